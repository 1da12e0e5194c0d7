// AxQuery, AxUpdate and AxInsert with the statements the client writes.
#include "WebServerFixture.h"

#include "server/SqlLiterals.h"

#include <sqlite3.h>

#include <QSet>
#include <thread>

namespace webserver::test {
namespace {

using server::TXml;

class ClientSql : public WebServerTest {};

// It returns an empty string when the response carries no NewID, which the refusal tests below
// rely on.
QString newId(const TXml& xml) { return child(xml, "OutParams", "NewID"); }

TEST_P(ClientSql, InsertsFillNewIdAndNewIdBisWithFreshIdentifiers) {
    // Page 1 of a new used vehicle, as the record form writes it.
    const TXml vo = insert("Insert into tVehicles (NVO, Site, DateEntree, PrixVente, idTVO, TypeVO, idVO, idOwner, "
                           "Concession) Values (31000, 'LILLE', #03/15/2026#, 1250.50, :NewID, 1, :NewIDbis, 1000001, 'MER')");
    ASSERT_EQ(warning(vo), "");
    const std::string id = newId(vo).toStdString();
    EXPECT_EQ(scalar("SELECT idTVO FROM tVehicles WHERE NVO=31000"), id);
    EXPECT_EQ(scalar("SELECT idVO > (SELECT max(idVO) FROM tVehicles WHERE NVO<>31000) FROM tVehicles WHERE NVO=31000"), "1");
    EXPECT_EQ(scalar("SELECT DateEntree FROM tVehicles WHERE NVO=31000"), "2026-03-15");
    EXPECT_EQ(scalar("SELECT PrixVente = 1250.5 FROM tVehicles WHERE NVO=31000"), "1");
    // Reading the record back through AxInfoVO turns the date into 15/03/2026 and shows the price
    // with two decimals.
    const TXml read = get("AxInfoVO", "idTVO=" + id + "&UserID=1000001");
    EXPECT_EQ(child(read, "tVO", "DateEntree"), "15/03/2026");
    EXPECT_EQ(child(read, "tVO", "PrixVente"), "1250.50");

    // A deleted customer's number is never handed out again: its actions would come back with it.
    const std::string insertCustomer = "Insert into tClients (CliNom, idClient, DateCreation, idOwner, Concession) "
                                       "Values ('NOUVEAU', :NewID, #11/30/2026#, 1000003, 'MER')";
    const std::string first = newId(insert(insertCustomer)).toStdString();
    ASSERT_EQ(warning(update("Delete * From [tClients] where idClient=" + first)), "");
    const std::string second = newId(insert(insertCustomer)).toStdString();
    // The second insert gets a larger number than the first, even though the first customer was
    // deleted in between.
    EXPECT_GT(std::stoll(second), std::stoll(first));

    // A cost line and an action, keyed on their own identifiers.
    const TXml cost = insert("Insert into [tVO - Frevo] (DateFrevo, TypeFrevo, MontantHT, idVO, idFrevo ) Values "
                             "(#11/30/2026#,'fixe', 150.00, 41001, :NewID) ");
    // Comparing with "= 150" checks that 150.00 was stored as a number, not as text.
    EXPECT_EQ(scalar("SELECT MontantHT = 150 FROM [tVO - Frevo] WHERE idFrevo=" + newId(cost).toStdString()), "1");
    const TXml action = insert("Insert into tActions (DateAction,TypeAction,CommentaireAction, idClient, idAction ) "
                               "Values (#11/30/2026#,2,'Rappel', " + second + ", :NewID)");
    EXPECT_EQ(scalar("SELECT idClient FROM tActions WHERE idAction=" + newId(action).toStdString()), second);
}

TEST_P(ClientSql, AnInsertAnswersItsOwnRowOrThatItInsertedNothing) {
    // The connection's last inserted row is another statement's: customer AVANT, just before.
    ASSERT_EQ(warning(update("Insert into tClients (CliNom, Concession, idClient) Values ('AVANT', 'MER', :NewID)")),
              "");
    const std::string actions = scalar("SELECT count(*) FROM tActions");
    const std::string id = scalar("SELECT min(idClient) FROM tClients");
    struct Case {
        std::string sql;
        const char* message; // empty: inserted, answering its own row
    } cases[] = {
        {"INSERT INTO tActions (idClient, CommentaireAction) SELECT 1, 'rien' WHERE 1=0", "Aucune ligne insérée"},
        {"INSERT INTO tActions (idClient, CommentaireAction) SELECT idClient, 'copie' FROM tClients WHERE "
         "idClient=-4",
         "Aucune ligne insérée"},
        {"INSERT INTO tActions (idAction, idClient) SELECT idAction, idClient FROM tActions WHERE "
         "idAction=(SELECT "
         "min(idAction) FROM tActions) ON CONFLICT DO NOTHING",
         "(colonnes) VALUES (valeurs) est acceptée, où idAction reçoit :NewID"},
        {"INSERT INTO tActions (idClient, CommentaireAction) VALUES (" + id + ", 'sans numero')", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const TXml xml = insert(c.sql);
        if (*c.message) {
            EXPECT_TRUE(warning(xml).contains(QString::fromUtf8(c.message))) << xml.Document.toStdString();
            EXPECT_EQ(newId(xml), "");
            continue;
        }
        EXPECT_EQ(warning(xml), "");
        EXPECT_EQ(scalar("SELECT idClient FROM tActions WHERE idAction=" + newId(xml).toStdString()), id);
    }
    // Exactly one action was added, by the last case alone.
    EXPECT_EQ(scalar("SELECT count(*) FROM tActions"), std::to_string(std::stoi(actions) + 1));
    // An INSERT through AxUpdate says how many rows it inserted, none included.
    const TXml none = update("INSERT INTO tActions (idClient, CommentaireAction) SELECT 1, 'rien' WHERE 1=0");
    EXPECT_EQ(child(none, "Result", "RowsAffected"), "0");
}

TEST_P(ClientSql, AnUpdateThatMeetsNoRowIsNoSave) {
    // An update that meets no row is warned about. Assigning a column to itself on an existing row
    // meets that row, so it passes with RowsAffected 1.
    const TXml gone = update("Update tClients set CliNom='PERSONNE' where (idClient=-4)");
    EXPECT_TRUE(warning(gone).contains("Aucune ligne modifiée")) << gone.Document.toStdString();
    const std::string id = scalar("SELECT min(idClient) FROM tClients");
    const TXml same = update("Update tClients set CliNom=CliNom where (idClient=" + id + ")");
    EXPECT_EQ(warning(same), "");
    EXPECT_EQ(child(same, "Result", "RowsAffected"), "1");
    // A delete that meets no row is not warned about and reports 0.
    const TXml nothingToDelete = update("Delete * From [tVO - Liens Images] where idVO=-4");
    EXPECT_EQ(warning(nothingToDelete), "");
    EXPECT_EQ(child(nothingToDelete, "Result", "RowsAffected"), "0");
}

TEST_P(ClientSql, ADeletedCustomerTakesItsActionsAndVehiclesAndNothingElse) {
    // The customer chosen has both actions and vehicles, so that the cascade has something to
    // remove in each table.
    const std::string id = scalar("SELECT min(idClient) FROM tClients WHERE idClient IN (SELECT idClient FROM "
                                  "tActions) AND idClient IN (SELECT idClient FROM TVehiclesKundor)");
    ASSERT_NE(id, "");
    // For example, "5/3" means 5 actions and 3 vehicles belong to other customers. After the
    // delete the string must be the same.
    const std::string others = "SELECT (SELECT count(*) FROM tActions WHERE idClient<>" + id +
                               ") || '/' || (SELECT count(*) FROM TVehiclesKundor WHERE idClient<>" + id + ")";
    const std::string before = scalar(others);
    const TXml deleted = update("Delete * From [tClients] where idClient=" + id);
    EXPECT_EQ(warning(deleted), "");
    // RowsAffected counts only the customer row, not the actions and vehicles removed with it.
    EXPECT_EQ(child(deleted, "Result", "RowsAffected"), "1");
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM tClients WHERE idClient=" + id +
                     ") + (SELECT count(*) FROM tActions WHERE idClient=" + id +
                     ") + (SELECT count(*) FROM TVehiclesKundor WHERE idClient=" + id + ")"),
              "0");
    EXPECT_EQ(scalar(others), before);
}

TEST_P(ClientSql, NewIdTwiceInOneStatementIsRefused) {
    // The count and the sum of LastValue over IdSequences together show whether any identifier was
    // consumed.
    const std::string before =
        scalar("SELECT count(*) || ':' || coalesce(sum(LastValue), 0) FROM IdSequences");
    const std::string customers = scalar("SELECT count(*) FROM tClients");
    // The second statement shows that :NewIDbis and :NEWIDBIS count as the same placeholder. Both
    // statements are refused before anything is inserted or any sequence moves.
    for (const std::string sql :
         {"Insert into tClients (idClient, idCom, CliNom) Values (:NewID, :NewID, 'DOUBLE')",
          "Insert into tVehicles (idTVO, idVO, NVO) Values (:NewID, :NewIDbis, :NEWIDBIS)"}) {
        SCOPED_TRACE(sql);
        const TXml xml = insert(sql);
        EXPECT_TRUE(warning(xml).contains("utilisé deux fois")) << xml.Document.toStdString();
        EXPECT_EQ(newId(xml), "");
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM tClients"), customers);
    EXPECT_EQ(scalar("SELECT count(*) || ':' || coalesce(sum(LastValue), 0) FROM IdSequences"), before);
}

TEST_P(ClientSql, StatementsOfTheClientRunAsWritten) {
    // The vehicle chosen has both images and cost lines. It is deleted in the client's order:
    // links, then costs, then the vehicle.
    const std::string idVO = scalar("SELECT idVO FROM tVehicles v WHERE EXISTS (SELECT 1 FROM [tVO - Liens Images] i "
                                    "WHERE i.idVO=v.idVO) AND EXISTS (SELECT 1 FROM [tVO - Frevo] f WHERE f.idVO=v.idVO) LIMIT 1");
    // A vehicle's deletion, in the client's order.
    for (const std::string table : {"[tVO - Liens Images]", "[tVO - Frevo]", "[tVehicles]"})
        EXPECT_EQ(warning(update("Delete * From " + table + " where idVO=" + idVO)), "");
    EXPECT_EQ(scalar("SELECT count(*) FROM tVehicles WHERE idVO=" + idVO), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM [tVO - Frevo] WHERE idVO=" + idVO), "0");

    // The sweep of cancelled orders without a buyer.
    ASSERT_NE(scalar("SELECT count(*) FROM tVehicles WHERE TypeVO=2 AND Acheteur IS NULL AND DateAnnulation IS NOT NULL"), "0");
    EXPECT_EQ(warning(update("DELETE * FROM tVehicles WHERE (((TypeVO)=2) AND ((Acheteur) Is Null) AND ((DateAnnulation) Is Not Null));")), "");
    EXPECT_EQ(scalar("SELECT count(*) FROM tVehicles WHERE TypeVO=2 AND Acheteur IS NULL AND DateAnnulation IS NOT NULL"), "0");

    // Reference-list maintenance, a customer vehicle, an image link and the default photo.
    const QString text = server::QuoteSqlText("l'AUTO & Cie");
    EXPECT_EQ(warning(update("Insert into ListRubrics (RubricType, RubricIndex, RubricItem, RubricText) Values ('InfoCouleur', 0, '..' ," + text.toStdString() + ")")), "");
    EXPECT_EQ(scalar("SELECT count(*) FROM ListRubrics WHERE RubricText='l''AUTO & Cie'"), "1");
    EXPECT_EQ(warning(update("Delete * From ListRubrics where RubricType='InfoCouleur' and RubricText=" + text.toStdString())), "");
    EXPECT_EQ(scalar("SELECT count(*) FROM ListRubrics WHERE RubricText='l''AUTO & Cie'"), "0");
    const TXml kundor = insert("Insert into TVehiclesKundor (InfoMarque, InfoModele, idClient, idTVO, NVO, idOwner, "
                               "Concession) Values ('VELDA', 'VALO',12, :NewID, :NewIDbis,1000003, 'MER')");
    // Deleting with the table and column names in other letter cases finds the row just inserted.
    EXPECT_EQ(warning(update("Delete * From tVehiclesKundor where idTVo=" + newId(kundor).toStdString())), "");
    const TXml link = insert("INSERT INTO [tVO - Liens Images] (idImage, idVO, NumImage, NomImage, DateImage) VALUES "
                             "(:NewID, 41002, 5, 'M0041002-05', '2010-05-20 14:03:07')");
    EXPECT_EQ(warning(link), "");
    // The image is set as the vehicle's photo and then cleared back to NULL.
    EXPECT_EQ(warning(update("Update tVehicles set NomImage='M0041002-05' where idVO=41002")), "");
    EXPECT_EQ(warning(update("Update tVehicles set NomImage=NULL where idVO=41002")), "");

    // The search and the duplicate count of the search panel.
    const TXml found = query("SELECT -1 AS TypeVO, idClient AS VO_ID, idClient AS VO_NO, CliMobile, [CliCP], [CliVille], "
                             "[CliAdresse1], [CliAdresse2], [CliNom], [CliPrenom], CliTelDom, Site AS VO_SITE, Concession, "
                             "idOwner FROM TClients Where (Concession='MER') and ((CliNom like '%25DUP%25')) ORDER BY "
                             "CliNom, CliPreNom, idClient desc", "50");
    EXPECT_EQ(warning(found), "");
    EXPECT_EQ(child(found, "AXQuery", "CliNom"), "DUPONT");
    // The duplicate count upper-cases the first name it found. A group whose name does not exist
    // gives no AXQuery item at all, rather than a zero count.
    const TXml count = query("select count(idClient) as cpt from tClients group by CliNom, CliPrenom having "
                             "(CliNom='DUPONT') and (CliPreNom='" + child(found, "AXQuery", "CliPrenom").toUpper().toStdString() + "')");
    EXPECT_NE(child(count, "AXQuery", "cpt"), "");
    const TXml none = query("select count(idClient) as cpt from tClients group by CliNom having (CliNom='PERSONNE')");
    EXPECT_EQ(itemCount(none, "AXQueryS", "AXQuery"), 0);
}

TEST_P(ClientSql, AccessConstructsSelectWhatTheirMeaningSays) {
    // Each statement of the client's dialect, over HTTP, against the count SQLite gives directly.
    struct Case {
        const char* access;
        const char* sqlite;
    } cases[] = {
        {"select idTVO from TVehicles where (false)", "SELECT count(*) FROM tVehicles WHERE 1=0"},
        {"select idTVO from tvehicles where DateEntree >= #01/01/2026#",
         "SELECT count(*) FROM tVehicles WHERE DateEntree >= '2026-01-01'"},
        {"select idClient from [tClients] where isNull(CliTelDom)",
         "SELECT count(*) FROM tClients WHERE CliTelDom IS NULL"},
        {"select idClient from tClients where not isnull(CliTelDom)",
         "SELECT count(*) FROM tClients WHERE CliTelDom IS NOT NULL"},
        {"select idTVO from TVehicles where ((Acheteur) Is Null) and ((TypeVO)=2)",
         "SELECT count(*) FROM tVehicles WHERE Acheteur IS NULL AND TypeVO=2"},
        {"select idClient from TCLIENTS where CliNom like '%25dup%25'",
         "SELECT count(*) FROM tClients WHERE CliNom LIKE '%DUP%'"},
        {"select idClient from tClients where CliNom = 'dupont'",
         "SELECT count(*) FROM tClients WHERE upper(CliNom) = 'DUPONT'"},
        {"select idVO from [tVO - Frevo] where TypeFrevo='interne' and DateFrevo<#12/31/2026#",
         "SELECT count(*) FROM [tVO - Frevo] WHERE TypeFrevo='interne' AND DateFrevo<'2026-12-31'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.access);
        const TXml xml = query(c.access);
        EXPECT_EQ(warning(xml), "");
        QString rows;
        server::XmlAttr(xml, "RowCount", rows);
        // RowCount must equal the count SQLite gives for the same meaning.
        EXPECT_EQ(rows.toStdString(), scalar(c.sqlite));
    }
    const TXml joined = query("select CliNom %26 ' ' %26 CliPrenom as Nom from tClients where idClient=1"); // "&" escaped in the address
    EXPECT_EQ(child(joined, "AXQuery", "Nom").toStdString(), scalar("SELECT CliNom || ' ' || CliPrenom FROM tClients WHERE idClient=1"));
}

TEST_P(ClientSql, RowCountEofAndMaxRows) {
    const int customers = std::stoi(scalar("SELECT count(*) FROM tClients WHERE Concession='MER'"));
    const std::string sql = "SELECT idClient AS VO_ID, DateCreation FROM TClients Where (Concession='MER') ORDER BY idClient";
    struct Case {
        std::string maxRows;
        int rows;
        const char* eof;
    } cases[] = {{"5", 5, "0"}, {std::to_string(customers), customers, "True"}, {"1000", customers, "True"}, {"0", 0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxRows);
        const TXml xml = query(sql, c.maxRows);
        QString rows, eof;
        server::XmlAttr(xml, "RowCount", rows);
        server::XmlAttr(xml, "EOF", eof);
        EXPECT_EQ(rows, QString::number(c.rows));
        EXPECT_EQ(eof, c.eof);
        EXPECT_EQ(itemCount(xml, "AXQueryS", "AXQuery"), c.rows);
    }
    const TXml dated = query(sql, "1");
    // Dates in query results are written with slashes.
    EXPECT_TRUE(child(dated, "AXQuery", "DateCreation").contains('/'));
    // A MaxRows that is not a number is refused with a warning that names it.
    EXPECT_TRUE(warning(query(sql, "dix")).contains("MaxRows"));
}

TEST_P(ClientSql, TextsKeepTheirCharactersBothWays) {
    const std::string id = scalar("SELECT min(idClient) FROM tClients");
    // "+" travels unescaped in the client's address and must not become a blank; "%" and "\" are
    // typed characters, not escapes nor folder separators.
    const QString observed =
        QStringLiteral("Œuvre \"spéciale\" : 2+2 = 4 € <vite> & bien, à 100%de %22 C:\\dossier");
    const std::string literal = server::QuoteSqlText(observed).toStdString();
    ASSERT_EQ(warning(update("Update tClients set CliObservations=" + literal + " where (idClient=" + id + ")")), "");
    // The database holds the text exactly as it was typed.
    EXPECT_EQ(QString::fromStdString(scalar("SELECT CliObservations FROM tClients WHERE idClient=" + id)), observed);
    const TXml back = query("select CliObservations from tClients where idClient=" + id);
    QString value = child(back, "AXQuery", "CliObservations");
    // The response escapes <, > and &, so those entities are undone before the text is compared.
    value.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
    EXPECT_EQ(value, observed);
}

TEST_P(ClientSql, TwoClientsWritingAtOnceLoseNothing) {
    const std::string id = scalar("SELECT min(idClient) FROM tClients");
    constexpr int kEach = 30;
    // Each thread fills only its own vector and uses its own HTTP client, so the threads share no
    // container while they run.
    std::vector<QString> ids[2];
    std::thread writers[2];
    for (int w = 0; w < 2; ++w)
        writers[w] = std::thread([&, w] {
            httplib::Client http("127.0.0.1", m_port);
            http.set_default_headers(deskHeaders());
            for (int i = 0; i < kEach; ++i) {
                // Each round inserts an action and then updates the same customer, so the two
                // writers keep contending for the database.
                const std::string sql = "Insert into tActions (DateAction,CommentaireAction, idClient, idAction ) Values "
                                        "(#11/30/2026#,'client" + std::to_string(w) + "', " + id + ", :NewID)";
                auto res = http.Get(escapedAsClient("/AxInsert?XMLC_OutputFormat=XML&SQLExecute=" + sql + "&idClient="));
                ids[w].push_back(res ? newId(reader(res->body)) : QString());
                auto upd = http.Get(escapedAsClient("/AxUpdate?XMLC_OutputFormat=XML&SQLExecute=Update tClients set CliNbEnfants=" +
                                                    std::to_string(i) + " where (idClient=" + id + ")&idClient="));
                EXPECT_TRUE(upd && warning(reader(upd->body)).isEmpty());
            }
        });
    for (auto& t : writers) t.join();
    QSet<QString> unique;
    for (const auto& list : ids)
        for (const auto& v : list) {
            EXPECT_FALSE(v.isEmpty());
            unique.insert(v);
        }
    // All 60 identifiers are distinct, and 60 actions carry "client0" or "client1". The "_" in
    // LIKE matches exactly one character.
    EXPECT_EQ(unique.size(), 2 * kEach);
    EXPECT_EQ(scalar("SELECT count(*) FROM tActions WHERE CommentaireAction LIKE 'client_'"), std::to_string(2 * kEach));
}

class BusyDatabase : public WebServerTest {
    void adjust(ServerOptions& o) override { o.busyTimeout = std::chrono::milliseconds(100); }
};

TEST_P(BusyDatabase, ALockedDatabaseAnswersTheMarkerTheClientRetriesOn) {
    OtherWriter other(m_dbPath);
    const std::string statement = "Update tClients set CliNom='ATTENTE' where (idClient=1)";
    // getRaw returns the body unparsed, so the marker is searched for in any letter case.
    const std::string busy = getRaw("AxUpdate", "SQLExecute=" + statement);
    EXPECT_NE(QString::fromStdString(busy).toUpper().indexOf("WAIT_TIMEOUT"), -1) << busy;
    other.release();
    // While the lock was held, nothing was written. Once it is released, the same statement goes
    // through.
    EXPECT_EQ(scalar("SELECT count(*) FROM tClients WHERE CliNom='ATTENTE'"), "0");
    EXPECT_EQ(warning(update(statement)), "");
    EXPECT_EQ(scalar("SELECT count(*) FROM tClients WHERE CliNom='ATTENTE'"), "1");
}

// A statement that would change more rows than a record and its lines is rolled back, even one that
// names its rows as the desk does; the sweep of cancelled orders, the one bulk statement of the
// client, is not.
class BlastRadius : public WebServerTest {
    // At most 3 changed rows are allowed per statement.
    void adjust(ServerOptions& o) override { o.limits.maxChangedRows = 3; }
};

TEST_P(BlastRadius, AStatementPastTheLimitChangesNothingButTheSweepOfCancelledOrders) {
    const std::string before = fingerprint();
    // This is a vehicle with more than 3 cost lines, so deleting them would change at least 4
    // rows. fingerprint() is the same after the refusal, so nothing was left half done.
    const std::string vehicle =
        scalar("SELECT idVO FROM [tVO - Frevo] GROUP BY idVO HAVING count(*) > 3 ORDER BY idVO LIMIT 1");
    ASSERT_NE(vehicle, "");
    const TXml refused = update("Delete * From [tVO - Frevo] where idVO=" + vehicle);
    EXPECT_TRUE(warning(refused).startsWith("Instruction refusée, rien n'a été changé : elle aurait modifié "))
        << refused.Document.toStdString();
    EXPECT_EQ(fingerprint(), before);

    // Four cancelled orders without buyer, each saved as the desk saves a record: more than the
    // limit, swept all the same.
    for (int k = 0; k < 4; ++k) {
        const std::string order =
            scalar("SELECT idTVO FROM tVehicles WHERE TypeVO=2 ORDER BY idTVO LIMIT 1 OFFSET " + std::to_string(k));
        EXPECT_EQ(warning(update("Update tVehicles set DateAnnulation=#01/02/2026#,Acheteur=NULL where (idTVO=" +
                                 order + ")")),
                  "");
    }
    const std::string cancelled = "SELECT count(*) FROM tVehicles WHERE TypeVO=2 AND Acheteur IS NULL AND "
                                  "DateAnnulation IS NOT NULL";
    ASSERT_GE(std::stoi(scalar(cancelled)), 4);
    // The sweep deletes at least 4 rows, more than the limit of 3, and is still accepted.
    const TXml swept = update("DELETE * FROM tVehicles WHERE (((TypeVO)=2) AND ((Acheteur) Is Null) AND "
                              "((DateAnnulation) Is Not Null));");
    EXPECT_EQ(warning(swept), "");
    EXPECT_EQ(scalar(cancelled), "0");
}

// Each suite here runs once per back end.
GARVEX_ON_BOTH_BACKENDS(ClientSql);
GARVEX_ON_BOTH_BACKENDS(BlastRadius);
GARVEX_ON_BOTH_BACKENDS(BusyDatabase);

} // namespace
} // namespace webserver::test
