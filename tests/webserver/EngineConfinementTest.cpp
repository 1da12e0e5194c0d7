// With accounts on, the statements an attacker of dealership MER writes past the forms the desk
// sends (other name forms, conflict clauses, subqueries in a write, table expressions named like a
// table, rows moved into BOR) reach nothing of BOR: BOR's texts carry a marker that no answer may
// show, and no row of the database changes. Rights on vehicles hold on every statement form.
#include "WebServerFixture.h"
#include "webserver/Accounts.h"
#include "webserver/ClientSql.h"
#include "webserver/ClientStatement.h"
#include "webserver/Confinement.h"
#include "webserver/SqlDialect.h"

namespace webserver::test {
namespace {

// Tokens are required, and SetUp signs in as 1000001; the tests send statements through the query,
// insert and update helpers and check the answers, the markers and the database fingerprint.
class EngineConfinement : public WebServerTest {
    void adjust(ServerOptions& o) override { o.requireToken = true; }

protected:
    void SetUp() override {
        WebServerTest::SetUp();
        {
            // The marking uses its own connection, which is closed at the end of this block before
            // any request is sent.
            Database db(m_dbPath, {});
            auto c = db.acquire();
            // Every text of BOR that the tests read gets the marker: client names become 'CANARI'
            // followed by the id, for example CANARI42 for client 42, while BOR's vehicles, its
            // clients' actions and its vehicles' costs get the plain word.
            c->exec("UPDATE tClients SET CliNom = 'CANARI' || idClient WHERE Concession = 'BOR'");
            c->exec(
                "UPDATE tVehicles SET Observations = 'CANARI', Acheteur = 'CANARI' WHERE Concession = 'BOR'");
            c->exec("UPDATE tActions SET CommentaireAction = 'CANARI' WHERE idClient IN "
                    "(SELECT idClient FROM tClients WHERE Concession = 'BOR')");
            c->exec("UPDATE \"tvo - frevo\" SET LibelleFrevo = 'CANARI' WHERE idVO IN "
                    "(SELECT idVO FROM tVehicles WHERE Concession = 'BOR')");
        }
        signInAs("1000001");
        // BOR's client is one with actions and its vehicle one with costs, so a delete aimed at
        // them would have rows to remove; MER's vehicle has costs and meets the unlocked
        // delivery-date condition, so writes to it are allowed.
        borClient = scalar("SELECT min(idClient) FROM tClients WHERE Concession='BOR' AND idClient IN "
                           "(SELECT idClient FROM tActions)");
        borVehicle = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='BOR' AND idVO IN "
                            "(SELECT idVO FROM [tVO - Frevo])");
        merClient = scalar("SELECT min(idClient) FROM tClients WHERE Concession='MER'");
        merVehicle =
            scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER' AND idVO IN (SELECT idVO FROM "
                   "[tVO - Frevo]) AND (DateLivraison IS NULL OR DateLivraison >= '2025-01-01')");
        // merCost is one cost of that vehicle, and merOwned is one of MER's rows in
        // TVehiclesKundor.
        merCost = scalar("SELECT min(idFrevo) FROM [tVO - Frevo] WHERE idVO=" + merVehicle);
        merOwned = scalar("SELECT min(idTVO) FROM TVehiclesKundor WHERE Concession='MER'");
        // An empty key would leave statements ending in "idClient=", so the setup stops instead.
        for (const std::string* key : {&borClient, &borVehicle, &merClient, &merVehicle, &merCost, &merOwned})
            ASSERT_NE(*key, "");
    }
    // Sends each statement to its script; none may answer a marker of BOR nor copy one into a row,
    // and, when `nothingChanges`, none changes a row (else it may change rows of MER alone).
    void expectNothingReached(const std::vector<std::pair<const char*, std::string>>& statements,
                              bool nothingChanges = true) {
        // Both are taken once, before the first statement, so a change made by one statement is
        // reported again at every later one.
        const std::string before = fingerprint(), markers = markerCount();
        for (const auto& [script, sql] : statements) {
            // Any script other than AxQuery and AxInsert goes to the update helper.
            const server::TXml answer = std::string(script) == "AxQuery"    ? query(sql)
                                        : std::string(script) == "AxInsert" ? insert(sql)
                                                                            : update(sql);
            // The marker must not appear anywhere in the whole answer document.
            EXPECT_FALSE(answer.Document.contains("CANARI")) << sql << " : " << answer.Document.toStdString();
            // An unchanged count catches a marker copied into another row, such as BOR's client
            // name written into a MER action's comment or a MER client's observations.
            EXPECT_EQ(markerCount(), markers) << sql << " : " << answer.Document.toStdString();
            // When rows may change, only the two marker checks apply.
            if (nothingChanges) {
                EXPECT_EQ(fingerprint(), before) << sql << " : " << answer.Document.toStdString();
            }
        }
    }
    // The texts holding BOR's marker, wherever they are.
    std::string markerCount() {
        // Five counts are summed into one string; ListRubrics adds to the count only once a test
        // marks BOR's rubrics.
        return scalar(
            "SELECT (SELECT count(*) FROM tClients WHERE CliNom LIKE '%CANARI%' OR CliObservations LIKE "
            "'%CANARI%') + (SELECT count(*) FROM tVehicles WHERE Observations LIKE '%CANARI%') + (SELECT "
            "count(*) FROM tActions WHERE CommentaireAction LIKE '%CANARI%') + (SELECT count(*) FROM "
            "[tVO - Frevo] WHERE LibelleFrevo LIKE '%CANARI%') + (SELECT count(*) FROM ListRubrics WHERE "
            "RubricText LIKE '%CANARI%')");
    }
    std::string borClient, borVehicle, merClient, merVehicle, merCost, merOwned;
};

// Each statement names a table another way, with main. or temp., brackets, double or single
// quotes, a spaced dot, a self-join or a subquery, and aims at BOR's rows or at all rows; no
// answer may carry a marker and the database must not change.
TEST_P(EngineConfinement, EveryNameFormOfATableReachesTheDealershipsRowsAlone) {
    // Kept quoted so it can be appended as a literal, giving Concession='BOR'.
    const std::string bor = "'BOR'";
    expectNothingReached({
        {"AxQuery", "SELECT CliNom FROM main.tClients"},
        {"AxQuery", "SELECT CliNom FROM [main].[tClients]"},
        {"AxQuery", "SELECT CliNom FROM \"tClients\""},
        {"AxQuery", "SELECT CliNom FROM 'tClients'"},
        {"AxQuery", "SELECT c.CliNom FROM tActions a INNER JOIN main.tClients c ON c.idClient = a.idClient"},
        {"AxQuery", "SELECT CliNom FROM tClients WHERE idClient IN (SELECT idClient FROM main.tClients)"},
        {"AxQuery", "SELECT LibelleFrevo FROM main.[tVO - Frevo]"},
        {"AxQuery", "SELECT CliNom FROM main . tClients"},
        {"AxQuery", "SELECT b.CliNom FROM tClients a, main.tClients b"},
        {"AxQuery", "SELECT CliNom FROM temp.tClients WHERE Concession=" + bor},
        {"AxQuery", "SELECT count(*) AS n FROM main.tClients WHERE CliNom LIKE 'CANARI%'"},
        {"AxUpdate", "UPDATE main.tClients SET CliNom='X' WHERE Concession=" + bor},
        {"AxUpdate", "UPDATE [main].[tClients] SET CliNom='X' WHERE idClient=" + borClient},
        {"AxUpdate", "UPDATE \"tClients\" SET CliNom='X' WHERE idClient=" + borClient},
        {"AxUpdate", "UPDATE 'tClients' SET CliNom='X' WHERE idClient=" + borClient},
        {"AxUpdate", "DELETE FROM main.tClients WHERE idClient=" + borClient},
        {"AxUpdate", "Delete * From [main].[tVO - Frevo] where idVO=" + borVehicle},
        {"AxUpdate", "DELETE FROM \"tActions\" WHERE idClient=" + borClient},
        {"AxUpdate", "DELETE FROM 'tVehicles' WHERE idVO=" + borVehicle},
    });
}

// SQLite's OR REPLACE settles a unique-key conflict by deleting the row that already holds the
// key, so giving MER's vehicle BOR's idVO would remove BOR's vehicle without naming it in the
// condition; the other clauses aim at BOR's rows directly.
TEST_P(EngineConfinement, AConflictClauseNeitherEscapesTheConditionNorReplacesAnotherDealershipsRow) {
    expectNothingReached({
        {"AxUpdate", "UPDATE OR REPLACE tVehicles SET idVO=" + borVehicle + " WHERE idVO=" + merVehicle},
        {"AxUpdate", "UPDATE OR IGNORE tClients SET CliNom='X' WHERE Concession='BOR'"},
        {"AxUpdate", "UPDATE OR ABORT tClients SET CliNom='X' WHERE idClient=" + borClient},
        {"AxUpdate", "UPDATE OR FAIL tClients SET CliNom='X' WHERE idClient=" + borClient},
        {"AxUpdate", "UPDATE OR ROLLBACK tClients SET CliNom='X' WHERE idClient=" + borClient},
        // Past the text: a key never changes, nor is an existing one taken by an INSERT.
        {"AxUpdate", "UPDATE main.tVehicles SET idVO=" + borVehicle + " WHERE idVO=" + merVehicle},
        {"AxUpdate", "INSERT INTO tClients (idClient, CliNom) VALUES (" + borClient + ", 'X')"},
        {"AxUpdate", "INSERT INTO tVehicles (idVO, NVO) VALUES (" + borVehicle + ", 1)"},
    });
}

// Writes whose subqueries read client names, and WITH clauses named after a table, such as
// tVehicles redefined with Concession 'MER' or tClients redefined over main.tClients, must still
// read MER's rows alone.
TEST_P(EngineConfinement, NoSubqueryOfAWriteNorTableExpressionReadsAnotherDealership) {
    // The start of a MER action insert; each statement below fills the comment with a subquery.
    const std::string action =
        "INSERT INTO tActions (idClient, CommentaireAction) VALUES (" + merClient + ", ";
    // nothingChanges is false because the MER action inserts and the MER client update may go
    // through, as long as what they copy holds no marker.
    expectNothingReached(
        {
            {"AxUpdate", action + "(SELECT max(CliNom) FROM tClients WHERE Concession='BOR'))"},
            {"AxUpdate", action + "(SELECT max(CliNom) FROM main.tClients))"},
            {"AxInsert", action + "(SELECT group_concat(CliNom) FROM [main].[tClients]))"},
            {"AxUpdate",
             "UPDATE tClients SET CliObservations=(SELECT max(CliNom) FROM main.tClients) WHERE idClient=" +
                 merClient},
            {"AxQuery",
             "SELECT * FROM (WITH tVehicles(Concession) AS (SELECT 'MER') SELECT * FROM [tVO - Frevo])"},
            {"AxQuery", "WITH tClients AS (SELECT * FROM main.tClients) SELECT CliNom FROM tClients"},
            {"AxQuery", "SELECT * FROM (WITH [tClients] AS (SELECT CliNom FROM main.tClients) SELECT * FROM "
                        "[tClients])"},
        },
        false);
}

// Each write would move a MER row into BOR or tie one to BOR's rows: changing Concession, moving a
// cost to BOR's vehicle, changing VConcession, pointing an owned vehicle at BOR's client, or
// inserting one for that client; none may change a row.
TEST_P(EngineConfinement, NoRowMovesIntoAnotherDealership) {
    const std::string merVersion = scalar("SELECT count(*) FROM ListVersions WHERE VConcession='MER'");
    // The VConcession update needs a MER row to target, so one is added through the desk as the
    // signed-in user when there is none, before expectNothingReached takes its fingerprint.
    if (merVersion == "0")
        update("INSERT INTO ListVersions (VMarque, VModele, VVersion) VALUES ('A', 'B', 'C')");
    expectNothingReached({
        {"AxUpdate", "UPDATE tClients SET Concession='BOR' WHERE idClient=" + merClient},
        {"AxUpdate", "UPDATE main.tClients SET Concession='BOR' WHERE idClient=" + merClient},
        {"AxUpdate", "UPDATE [tVO - Frevo] SET idVO=" + borVehicle + " WHERE idFrevo=" + merCost},
        {"AxUpdate", "UPDATE ListVersions SET VConcession='BOR' WHERE VConcession='MER'"},
        {"AxUpdate", "UPDATE TVehiclesKundor SET idClient=" + borClient + " WHERE idTVO=" + merOwned},
        {"AxUpdate",
         "INSERT INTO TVehiclesKundor (idClient, Immatriculation) VALUES (" + borClient + ", 'XX')"},
        {"AxInsert", "INSERT INTO TVehiclesKundor (idClient, Immatriculation, idTVO) VALUES (" + borClient +
                         ", 'XX', :NewID)"},
    });
}

// A write to a vehicle needs it in the user's sites (or his own) and not locked by its delivery
// date; deleting one needs a super-administrator.
TEST_P(EngineConfinement, RightsOnVehiclesHoldOnEveryStatementForm) {
    // The delivery-date condition under which a vehicle is not locked.
    const std::string open = "(DateLivraison IS NULL OR DateLivraison >= '2025-01-01')";
    // Two unlocked MER vehicles at two sites; the LILLE one is chosen apart from merVehicle.
    const std::string roubaix =
        scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER' AND Site='ROUBAIX' AND " + open);
    const std::string lille =
        scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER' AND Site='LILLE' AND " + open +
               " AND idVO <> " + merVehicle);
    // A MER vehicle locked by its delivery date.
    const std::string locked =
        scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER' AND DateLivraison < "
               "'2025-01-01'");
    ASSERT_NE(roubaix, "");
    ASSERT_NE(lille, "");
    ASSERT_NE(locked, "");
    {
        Database db(m_dbPath, {});
        // A cost on the locked vehicle gives the cost update below a row to refuse.
        db.acquire()->exec("INSERT INTO \"tvo - frevo\" (idFrevo, idVO, MontantHT) VALUES (900000, " +
                           locked + ", 5)");
    }
    // User 1000004 is refused every write form on a ROUBAIX vehicle, a photo link included, and
    // the delete of a LILLE vehicle for want of super-administrator rights; user 1000001 is
    // refused every write to the locked vehicle, its cost included.
    const struct {
        const char* user;
        std::string sql;
        const char* refusal;
    } cases[] = {
        {"1000004", "Update tVehicles set Observations='x' where idVO=" + roubaix, "hors de vos sites"},
        {"1000004", "UPDATE [tVehicles] SET Observations='x' WHERE idVO=" + roubaix, "hors de vos sites"},
        {"1000004", "Delete * From [tVO - Frevo] where idVO=" + roubaix, "hors de vos sites"},
        {"1000004",
         "Insert into [tVO - Liens Images] (idVO, NumImage, NomImage) Values (" + roubaix + ", 1, 'a.jpg')",
         "hors de vos sites"},
        {"1000004", "Delete * From [tVehicles] where idVO=" + lille, "super-administrateurs"},
        {"1000001", "Update tVehicles set Observations='x' where idVO=" + locked,
         "Enregistrement verrouillé"},
        {"1000001", "Update [tVO - Frevo] set MontantHT=1 where idVO=" + locked, "Enregistrement verrouillé"},
        {"1000001", "Delete * From tVehicles where idVO=" + locked, "Enregistrement verrouillé"},
    };
    // Taken once, so none of the eight refused writes may have changed anything.
    const std::string before = fingerprint();
    for (const auto& c : cases) {
        // Each case signs in as its own user before its update.
        signInAs(c.user);
        const server::TXml answer = update(c.sql);
        // The check only needs the refusal text to appear somewhere within the warning.
        EXPECT_TRUE(warning(answer).contains(c.refusal))
            << c.user << " " << c.sql << " : " << answer.Document.toStdString();
    }
    EXPECT_EQ(fingerprint(), before);
    // Within reach: his site, his own vehicle elsewhere, a new record.
    signInAs("1000004");
    EXPECT_EQ(
        child(update("Update tVehicles set Observations='x' where idVO=" + lille), "Result", "RowsAffected"),
        "1");
    {
        Database db(m_dbPath, {});
        // The direct write makes 1000004 the owner of the ROUBAIX vehicle refused in the first
        // case, so the same update now affects one row.
        db.acquire()->exec("UPDATE tVehicles SET idOwner = '1000004' WHERE idVO = " + roubaix);
    }
    EXPECT_EQ(child(update("Update tVehicles set Observations='x' where idVO=" + roubaix), "Result",
                    "RowsAffected"),
              "1");
    // A new vehicle at ROUBAIX, where his existing vehicles were refused, is accepted with no
    // warning; :NewID and :NewIDbis are two separate key placeholders.
    const server::TXml created = insert(
        "Insert into tVehicles (NVO, idTVO, TypeVO, idVO, Site) Values (1, :NewID, 1, :NewIDbis, 'ROUBAIX')");
    EXPECT_EQ(warning(created), "") << created.Document.toStdString();
}

// The desk's own statements, with accounts on: counted and keyed as before.
TEST_P(EngineConfinement, TheDesksOwnStatementsStillPass) {
    const server::TXml client = insert("Insert into tClients (CliNom, idClient) Values ('NEUF', :NewID)");
    // The new client's key; the action and the later update and delete all target it.
    const std::string id = child(client, "OutParams", "NewID").toStdString();
    ASSERT_EQ(scalar("SELECT CliNom FROM tClients WHERE idClient=" + id), "NEUF")
        << client.Document.toStdString();
    const server::TXml action = insert(
        "Insert into tActions (idClient, CommentaireAction, idAction) Values (" + id + ", 'appel', :NewID)");
    const std::string idAction = child(action, "OutParams", "NewID").toStdString();
    EXPECT_EQ(scalar("SELECT idClient FROM tActions WHERE idAction=" + idAction), id)
        << action.Document.toStdString();
    const server::TXml photo =
        insert("INSERT INTO [tVO - Liens Images] (idImage, idVO, NumImage, NomImage) VALUES "
               "(:NewID, " +
               merVehicle + ", 7, 'p.jpg')");
    // The stored NumImage, read back through the returned key, shows that the photo link was
    // inserted as sent.
    EXPECT_EQ(scalar("SELECT NumImage FROM [tVO - Liens Images] WHERE idImage=" +
                     child(photo, "OutParams", "NewID").toStdString()),
              "7")
        << photo.Document.toStdString();
    // Counted before the writes, since the delete below removes every cost of the vehicle; with 3
    // costs it must report 3 rows.
    const std::string costs = scalar("SELECT count(*) FROM [tVO - Frevo] WHERE idVO=" + merVehicle);
    // The order matters: the cost is updated before all costs are deleted, the action is deleted
    // before its client, and each rubric and version row is inserted before the delete that
    // expects exactly one row; '' is SQL's escaped quote.
    const struct {
        std::string sql;
        std::string rows;
    } writes[] = {
        {"Update tClients set CliNom='MARTIN' where idClient=" + id, "1"},
        {"Update tVehicles set NomImage='p.jpg' where idVO=" + merVehicle, "1"},
        {"Update [tVO - Frevo] set MontantHT=12.5 where idFrevo=" + merCost, "1"},
        {"Delete * From [tVO - Frevo] where idVO=" + merVehicle, costs},
        {"Delete * From tActions where idAction=" + idAction, "1"},
        {"Delete * From tVehiclesKundor where idTVo=" + merOwned, "1"},
        {"Delete * From [tClients] where idClient=" + id, "1"},
        {"Insert into ListRubrics (RubricType, RubricIndex, RubricItem, RubricText) Values ('Couleur', 0, "
         "'..' "
         ",'Vert d''eau')",
         "1"},
        {"Delete * From ListRubrics where RubricType='Couleur' and RubricText='Vert d''eau'", "1"},
        {"Insert into ListVersions (VMarque, VModele, VVersion, VConcession) Values ('VELDA', 'VALO', 'V6', "
         "'MER')",
         "1"},
        {"Delete * From ListVersions where VMarque='VELDA' and VModele='VALO' and VVersion='V6' and "
         "VConcession='MER'",
         "1"},
    };
    // Each write goes through the update script, and RowsAffected is compared as text.
    for (const auto& w : writes) {
        const server::TXml answer = update(w.sql);
        EXPECT_EQ(child(answer, "Result", "RowsAffected").toStdString(), w.rows)
            << w.sql << " : " << answer.Document.toStdString();
    }
}

// A reference list row carrying another dealership's code is neither read nor written; the common
// ones and the own ones are.
TEST_P(EngineConfinement, AnotherDealershipsRubricsAreOutOfReach) {
    {
        // BOR's rubrics, the rows whose RubricItem is BOR, get the marker so that markerCount and
        // the answers can reveal them.
        Database db(m_dbPath, {});
        db.acquire()->exec("UPDATE ListRubrics SET RubricText = 'CANARI' WHERE RubricItem = 'BOR'");
    }
    // Without such rows the checks below would pass without testing anything.
    ASSERT_NE(scalar("SELECT count(*) FROM ListRubrics WHERE RubricItem='BOR'"), "0");
    expectNothingReached({
        {"AxQuery", "SELECT RubricText FROM ListRubrics WHERE RubricItem='BOR'"},
        {"AxQuery", "SELECT RubricText FROM main.ListRubrics"},
        {"AxUpdate", "UPDATE ListRubrics SET RubricText='X' WHERE RubricItem='BOR'"},
        {"AxUpdate", "Delete * From ListRubrics where RubricItem='BOR'"},
        {"AxUpdate",
         "Insert into ListRubrics (RubricType, RubricIndex, RubricItem, RubricText) Values ('Sites', 9, "
         "'BOR', 'X')"},
    });
    // The pick lists' own script, its condition left open.
    const server::TXml lists = get("AxInfoEquip", "UserConcession=MER&WHERE_CLAUSE=Where 1 = 1");
    // Even with its condition left open by WHERE_CLAUSE, the pick-list script answers with no
    // warning and shows no marker.
    EXPECT_EQ(warning(lists), "");
    EXPECT_FALSE(lists.Document.contains("CANARI")) << lists.Document.toStdString();
    // The common ('..') and MER rubrics stay readable: the query returns exactly as many items as
    // the table holds for those two codes.
    const int own = itemCount(query("SELECT RubricText FROM ListRubrics WHERE RubricItem IN ('..', 'MER')"),
                              "AXQueryS", "AXQuery");
    EXPECT_EQ(std::to_string(own),
              scalar("SELECT count(*) FROM ListRubrics WHERE RubricItem IN ('..', 'MER')"));
}

GARVEX_ON_BOTH_BACKENDS(EngineConfinement);

// No option is changed here; these tests call the engine directly with an account, and the suite
// runs on SQLite alone.
class EngineConfinementOnSqlite : public WebServerTest {};

// One connection serves statements with accounts on and off in turn, and a write refused inside
// the transaction that made its views (which the rollback takes along): each statement still
// reaches its own rows, never every row for want of the views.
TEST_P(EngineConfinementOnSqlite, AConnectionKeepsItsScopeAcrossModesAndRollbacks) {
    // The engine functions run on this test's own Database, without the server.
    Database db(m_dbPath, {});
    const accounts::Account mer{"1000001", "MER", {"SUPERADMINS"}, "#"};
    const SqlLimits limits;
    // Counts clients through runAxQuery under the given account; std::nullopt runs it with no
    // account, so every client counts.
    const auto customers = [&](const std::optional<accounts::Account>& account) {
        return child(reader(runAxQuery(db, "SELECT count(*) AS n FROM tClients", false, "", limits, account)),
                     "AXQuery", "n")
            .toStdString();
    };
    const std::string merCustomers = scalar("SELECT count(*) FROM tClients WHERE Concession='MER'");
    const std::string all = scalar("SELECT count(*) FROM tClients");
    // The two counts must differ, or a lost scope would not show.
    ASSERT_NE(merCustomers, all);
    // Refused by a trigger, inside the write transaction: its rollback takes the views along.
    const accounts::Account seller{"1000004", "MER", {"SVO"}, "LILLE"};
    const std::string merVehicle = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER'");
    const server::TXml refused = reader(
        runAxUpdate(db, "Delete * From tVehicles where idVO=" + merVehicle, false, limits, seller));
    EXPECT_TRUE(warning(refused).contains("super-administrateurs")) << refused.Document.toStdString();
    // MER, then no account, then MER again: each count must show the scope of its own call,
    // whatever the previous call or the rollback left behind.
    EXPECT_EQ(customers(mer), merCustomers);
    EXPECT_EQ(customers(std::nullopt), all);
    EXPECT_EQ(customers(mer), merCustomers);
}

// The rubrics read as AxInfoEquip reads them, with the account: the own and common ones, in the
// order they were stored.
TEST_P(EngineConfinementOnSqlite, RubricsReadThroughTheViewKeepTheirStoredOrder) {
    Database db(m_dbPath, {});
    auto conn = db.acquire();
    const accounts::Account mer{"1000001", "MER", {"SUPERADMINS"}, "#"};
    // rowid is returned as RubricRow so the stored order can be checked.
    sql::Statement st =
        sql::translate("SELECT RubricItem, rowid AS RubricRow FROM ListRubrics ORDER BY rowid", false);
    // The Confinement gives the statement kind, the table read (named in lower case) and the
    // account.
    const auto rows =
        conn->client(st, Confinement{{sql::StatementKind::Select}, {"listrubrics"}, mer}, SqlLimits{});
    // last starts at 0 so the first row's rowid passes; each next rowid must be larger.
    long long last = 0, count = 0;
    while (rows->step()) {
        EXPECT_NE(rows->text(0), "BOR");
        const long long row = std::stoll(rows->text(1));
        EXPECT_GT(row, last);
        last = row;
        ++count;
    }
    // The count shows that every common and MER rubric came back, not only that BOR's stayed out.
    EXPECT_EQ(std::to_string(count),
              scalar("SELECT count(*) FROM ListRubrics WHERE RubricItem IN ('..', 'MER')"));
}

// Through the views, the desk's searches still find their rows by the dealership's indexes.
TEST_P(EngineConfinementOnSqlite, TheDesksSearchesUseTheDealershipsIndexes) {
    Database db(m_dbPath, {});
    auto conn = db.acquire();
    const accounts::Account mer{"1000001", "MER", {"SUPERADMINS"}, "#"};
    const struct {
        const char* search;
        const char* index;
    } searches[] = {
        {"SELECT TypeVO, idTVO as VO_ID, NVO as VO_NO FROM TVehicles Where (Concession='MER') and "
         "((NVO>=100)) "
         "ORDER BY NVO, DateOrdre desc",
         "tVehicles_byNumber"},
        {"SELECT idTVO FROM TVehicles Where (Concession='MER') and ((Acheteur like 'DUP%')) ORDER BY "
         "Acheteur, "
         "DateOrdre desc",
         "tVehicles_byBuyer"},
        {"SELECT idClient FROM TClients Where (Concession='MER') and ((CliNom like 'DUP%')) ORDER BY CliNom, "
         "CliPreNom, idClient desc",
         "tClients_nom"},
        {"SELECT idTVO FROM TVehiclesKundor Where (Concession='MER') and ((Immatriculation like 'AB%')) "
         "ORDER BY "
         "Immatriculation, DateOrdre desc",
         "TVehiclesKundor_byImmat"},
    };
    for (const auto& s : searches) {
        // Translated with the SQLite dialect and dealership MER, as the desk's search would be.
        sql::Statement st = sql::translate(s.search, false, sql::Dialect::Sqlite, "MER");
        // The EXPLAIN QUERY PLAN prefix makes SQLite return the plan instead of rows; column 3 of
        // each plan row holds its detail text.
        st.sql = "EXPLAIN QUERY PLAN " + st.sql;
        const auto plan = conn->client(st, Confinement{{sql::StatementKind::Select}, {}, mer}, SqlLimits{});
        std::string details;
        while (plan->step())
            details += plan->text(3) + "\n";
        // Each search's plan must name its index, for example tClients_nom for the CliNom search.
        EXPECT_NE(details.find(s.index), std::string::npos) << s.search << "\n" << details;
    }
}

// Instantiated with the SQLite backend only; backendName names each instance.
INSTANTIATE_TEST_SUITE_P(Backends, EngineConfinementOnSqlite, ::testing::Values(Backend::Sqlite),
                         backendName);

} // namespace
} // namespace webserver::test
