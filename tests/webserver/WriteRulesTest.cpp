// What the client may write, accounts on and off, on both back ends: the desk's own statements pass
// as the desk builds them; a change that does not name its rows by their key, a key the statement
// chooses itself, a placeholder in another column, and an UPDATE of a key, a parent key or a
// dealership are refused with their reason and change nothing. A key at the top of the range makes
// the next new number a refusal, not an overflow.
#include "WebServerFixture.h"

namespace webserver::test {
namespace {

// Base for both suites: SetUp reads real keys from the demo data as text, and the two helper
// methods build their SQL around those keys. The subclasses change only the server options and the
// sign-in, so each statement list runs once with accounts off and once with accounts on.
class WriteRulesBase : public WebServerTest {
protected:
    // Each key comes back from scalar as decimal text and is pasted straight into the statements.
    // Keys that depend on another one are read after it, so this order is required.
    void SetUp() override {
        WebServerTest::SetUp();
        // The customer must have both an action and an owned vehicle, so that action and owned
        // below find a row and the later deletions each hit something.
        customer = scalar("SELECT min(idClient) FROM tClients WHERE Concession='MER' AND idClient IN (SELECT "
                          "idClient FROM tActions) AND idClient IN (SELECT idClient FROM TVehiclesKundor)");
        action = scalar("SELECT min(idAction) FROM tActions WHERE idClient=" + customer);
        owned = scalar("SELECT min(idTVO) FROM TVehiclesKundor WHERE idClient=" + customer);
        // The vehicle must have both a cost line and a photo, so that cost and photo below are not
        // empty.
        vehicle =
            scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER' AND idVO IN (SELECT idVO FROM "
                   "[tVO - Frevo]) AND idVO IN (SELECT idVO FROM [tVO - Liens Images])");
        // record is the vehicle's idTVO, the key that record pages use for tVehicles; vehicle
        // itself holds its idVO.
        record = scalar("SELECT idTVO FROM tVehicles WHERE idVO=" + vehicle);
        cost = scalar("SELECT min(idFrevo) FROM [tVO - Frevo] WHERE idVO=" + vehicle);
        photo = scalar("SELECT min(NomImage) FROM [tVO - Liens Images] WHERE idVO=" + vehicle);
        // These two belong to BOR; the refused cases try to move MER rows onto them.
        otherCustomer = scalar("SELECT min(idClient) FROM tClients WHERE Concession='BOR'");
        otherVehicle = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='BOR'");
        // A key read back as empty would leave statements such as "where idClient=" with no value,
        // so SetUp stops at the first empty one.
        for (const std::string* key : {&customer, &action, &owned, &vehicle, &cost, &photo, &otherCustomer})
            ASSERT_NE(*key, "");
    }

    // The desk's statements, as its record pages, grids, photo transfer, lists and commands build
    // them, in an order that deletes last.
    void deskStatementsPass() {
        // Updates and inserts come before the deletions because a change that meets no row gets a
        // warning, as the isNull update below shows. Deleting the customer or vehicle first would
        // make the earlier statements fail their empty-warning check.
        const std::string statements[] = {
            // Record pages: the page's key before its first value.
            "Update tClients set CliVille='ARRAS',CliNom='MARTIN' where (idClient=" + customer + ")",
            "Update tVehicles set PrixVente=12500.00 where (idTVO=" + record + ")",
            "Update TVehiclesKundor set KMS=12000 where (idTVO=" + owned + ")",
            "Insert into tClients (CliNom,Site, idClient, DateCreation, idOwner, Concession) Values "
            "('NOUVEAU','LILLE', :NewID, #11/30/2026#,1000001, 'MER')",
            "Insert into tVehicles (NVO,Site, idTVO, TypeVO, idVO, idOwner, Concession) Values "
            "(31000,'LILLE', :NewID, 1, :NewIDbis,1000001, 'MER')",
            "Insert into TVehiclesKundor (InfoMarque,InfoModele,idClient, idTVO, NVO, idOwner, Concession) "
            "Values ('VELDA','VALO'," +
                customer + ", :NewID, :NewIDbis,1000001, 'MER')",
            // Grid lines: the first unchanged column.
            "Update [tVO - Frevo] set LibelleFrevo='Pneus' where (idFrevo=" + cost + ")",
            "Update tActions set CommentaireAction='Rappel' where (idAction=" + action + ")",
            "Insert into tActions (DateAction,TypeAction,CommentaireAction, idClient, idAction ) Values "
            "(#11/30/2026#,2,'Rappel', " +
                customer + ", :NewID)",
            "Insert into [tVO - Frevo] (DateFrevo, TypeFrevo, MontantHT, idVO, idFrevo ) Values "
            "(#11/30/2026#,'fixe', 150.00, " +
                vehicle + ", :NewID) ",
            // Photos.
            "INSERT INTO [tVO - Liens Images] (idImage, idVO, NumImage, NomImage, DateImage) VALUES "
            "(:NewID, " +
                vehicle + ", 9, 'M00" + vehicle + "-09', '2026-11-30 14:03:07')",
            "Update tVehicles set NomImage='" + photo + "' where idVO=" + vehicle,
            "Delete * From [tVO - Liens Images] where idVO=" + vehicle + " and NomImage='M00" + vehicle +
                "-09'",
            // Lists.
            "Insert into ListRubrics (RubricType, RubricIndex, RubricItem, RubricText) Values "
            "('InfoCouleur', 0, '..' ,'MAUVE')",
            "Delete * From ListRubrics where RubricType='InfoCouleur' and RubricText='MAUVE'",
            "Insert into ListModels (VMarque, VModele) Values ('VELDA', 'ZETA')",
            "Delete * From ListModels where VMarque='VELDA' and VModele='ZETA'",
            "Insert into ListVersions (VMarque, VModele, VVersion, VConcession) Values "
            "('VELDA', 'ZETA', 'Z1', 'MER')",
            "Delete * From ListVersions where VMarque='VELDA' and VModele='ZETA' and VVersion='Z1' and "
            "VConcession='MER'",
            // Deletions: a grid line, an owned vehicle, whole records, the sweep.
            "Delete * from [tVO - Frevo] where (idFrevo=" + cost + ")",
            "Delete * from tActions where (idAction=" + action + ")",
            "Delete * From tVehiclesKundor where idTVo=" + owned,
            "Delete * From [tVO - Liens Images] where idVO=" + vehicle,
            "Delete * From [tVO - Frevo] where idVO=" + vehicle,
            "Delete * From [tVehicles] where idVO=" + vehicle,
            "Delete * From [tClients] where idClient=" + customer,
            "DELETE * FROM tVehicles WHERE (((TypeVO)=2) AND ((Acheteur) Is Null) AND "
            "((DateAnnulation) Is Not Null));",
        };
        // Each statement is sent on its own, and SCOPED_TRACE adds its SQL to any failure message.
        for (const std::string& sql : statements) {
            SCOPED_TRACE(sql);
            // Only statements that ask for a new number go through insert; the list Inserts have
            // no :NewID, so they go through update, as every DELETE does.
            const bool newNumber = sql.find(":NewID") != std::string::npos;
            const server::TXml answer = newNumber ? insert(sql) : update(sql);
            // An empty warning is the pass condition; on failure the whole answer document is
            // printed.
            EXPECT_EQ(warning(answer), "") << answer.Document.toStdString();
            if (newNumber) {
                // Statements that also use :NewIDbis are checked only for NewID here.
                EXPECT_NE(child(answer, "OutParams", "NewID"), "");
            }
        }
        // This shows that the final tClients deletion actually removed the row, rather than being
        // accepted without effect.
        EXPECT_EQ(scalar("SELECT count(*) FROM tClients WHERE idClient=" + customer), "0");

        // A grid line saved but not numbered yet is keyed by its empty key, which meets no row.
        EXPECT_TRUE(warning(update("Update tActions set CommentaireAction='Vitre' where (isNull(idAction))"))
                        .startsWith("Aucune ligne modifiée"));
        // A DELETE that meets no row is not refused: it has no warning and reports 0 rows. The
        // UPDATE above, in the same case, warns "Aucune ligne modifiée".
        const server::TXml none = update("Delete * from [tVO - Frevo] where (isNull(idFrevo))");
        EXPECT_EQ(warning(none), "");
        EXPECT_EQ(child(none, "Result", "RowsAffected"), "0");
    }

    // Each case passes if its warning contains the given text; a substring is enough, so some
    // cases give only part of the reason. The database fingerprint taken before the loop must
    // match the one taken after it.
    void othersAreRefusedAndChangeNothing() {
        // The largest signed 64-bit value, 2^63−1, used as the planted key in the cases below.
        const std::string max = "9223372036854775807";
        // This names one ListVersions row by all four of its key columns, so the only remaining
        // reason to refuse the update is the changed VConcession.
        const std::string versionOfMer =
            "VMarque='VELDA' and VModele='VALO' and VVersion='V1' and VConcession='MER'";
        // message holds the expected part of the French warning as UTF-8 bytes, because it
        // contains accented letters.
        const struct {
            std::string sql;
            const char* message;
        } cases[] = {
            // Changes that do not name their rows by their key.
            {"Delete * From [tClients] where 1=1 or 1",
             "désigne ses lignes par l'égalité de idClient à une valeur"},
            {"Delete * From [tClients] where idClient>0",
             "désigne ses lignes par l'égalité de idClient à une valeur"},
            {"Delete * From tClients where idClient=" + customer + " or 1=1", "désigne ses lignes"},
            {"Delete * From tClients where ((idClient=" + customer + ") or (1=1))", "désigne ses lignes"},
            {"Delete * From tClients where CASE WHEN 1 AND idClient=" + customer + " AND 1 THEN 1 ELSE 1 END",
             "désigne ses lignes"},
            {"Update tClients set CliNom='X' where idClient=(select min(idClient) from tClients)",
             "désigne ses lignes"},
            {"Update tClients set CliNom='X' where idClient=" + customer + "+0 or 1", "désigne ses lignes"},
            {"Update tClients set CliNom='X' where CliNom=CliNom", "désigne ses lignes"},
            {"Delete * from [tVO - Frevo] where (isNull(idVO))", "par l'égalité de idFrevo ou de idVO"},
            {"Delete * from tClients where (isNull(CliNom))", "désigne ses lignes"},
            {"Delete * From tClients where idClient=" + customer + " and CliNom end or 1",
             "désigne ses lignes"},
            {"DELETE * FROM tActions WHERE 1=1 OR idAction>0",
             "désigne ses lignes par l'égalité de idAction"},
            {"Delete * From tActions where idClient=" + customer,
             "désigne ses lignes par l'égalité de idAction"},
            {"Update tVehicles set Acheteur='X' where (TypeVO=1)",
             "par l'égalité de idTVO ou de idVO à une valeur"},
            {"Delete * From ListRubrics where RubricType='InfoCouleur'",
             "par l'égalité de RubricType et de RubricText à une valeur"},
            {"Delete * From ListVersions where VMarque='VELDA' and VModele='VALO' and VVersion='V1'",
             "et de VConcession à une valeur"},
            {"Delete * From Users where idUser='1000001'", "Table non autorisée : Users"},
            // Other forms of the target than its plain name.
            {"Update OR REPLACE tClients set CliNom='X' where idClient=" + customer, "Clause de conflit"},
            {"Update main.tClients set CliNom='X' where idClient=" + customer, "seule la forme UPDATE"},
            {"Update tClients set tClients.Concession='BOR' where idClient=" + customer,
             "seule la forme UPDATE"},
            {"Delete From main.tClients where idClient=" + customer, "seule la forme DELETE"},
            // Rows moved through their key, their parent or their dealership.
            {"Update tClients set Concession='BOR' where (idClient=" + customer + ")",
             "la colonne Concession de tClients ne se modifie pas"},
            {"Update tClients set CliNom='X', idClient=" + max + " where (idClient=" + customer + ")",
             "la colonne idClient de tClients ne se modifie pas"},
            {"Update tClients set rowid=" + max + " where (idClient=" + customer + ")", "la colonne rowid"},
            {"Update tVehicles set idVO=" + max + " where (idTVO=" + record + ")", "la colonne idVO"},
            {"Update [tVO - Frevo] set idVO=" + otherVehicle + " where (idFrevo=" + cost + ")",
             "la colonne idVO de tVO - Frevo ne se modifie pas"},
            {"Update [tVO - Liens Images] set idVO=" + otherVehicle + " where idVO=" + vehicle,
             "la colonne idVO"},
            {"Update TVehiclesKundor set idClient=" + otherCustomer + " where (idTVO=" + owned + ")",
             "la colonne idClient de TVehiclesKundor"},
            {"Update tActions set idClient=" + otherCustomer + " where (idAction=" + action + ")",
             "la colonne idClient de tActions"},
            {"Update ListVersions set VConcession='BOR' where " + versionOfMer, "la colonne VConcession"},
            // Keys planted by the statement.
            {"Insert into tClients (CliNom, idClient, Concession) Values ('X', " + max + ", 'MER')",
             "la colonne idClient de tClients reçoit son numéro du serveur (:NewID)"},
            {"Insert into tClients (CliNom, rowid, Concession) Values ('X', " + max + ", 'MER')",
             "la colonne rowid de tClients reçoit son numéro du serveur"},
            {"Insert into tClients (CliNom, idClient, Concession) Select 'X', " + max + ", 'MER'",
             "(colonnes) VALUES (valeurs) est acceptée"},
            {"Insert into tClients (CliNom, idClient, Concession) Values ('X', :NewID, 'MER'), ('Y', " + max +
                 ", 'MER')",
             "(colonnes) VALUES (valeurs) est acceptée"},
            {"Insert into tClients Values (" + max + ", 'MER')", "(colonnes) VALUES (valeurs) est acceptée"},
            {"Insert into tVehicles (NVO, idTVO, TypeVO, idVO, Concession) Values (1, :NewID, 1, " + max +
                 ", 'MER')",
             "la colonne idVO de tVehicles reçoit son numéro du serveur (:NewIDbis)"},
            {"Insert into [tVO - Frevo] (idVO, idFrevo) Values (" + vehicle + ", -" + max + ")",
             "la colonne idFrevo"},
            // A new number in a column that is not the table's key: another column's maximum.
            {"Insert into tClients (CliNom, Concession, idCom) Values ('X', 'MER', :NewID)",
             "le paramètre :NewID ne remplit pas la colonne idCom de tClients"},
            {"Insert into tVehicles (NVO, idTVO, TypeVO, idVO, Concession) Values (1, :NewIDbis, 1, :NewID, "
             "'MER')",
             "le paramètre :NewIDbis ne remplit pas la colonne idTVO de tVehicles"},
            {"Insert into tActions (idClient, idAction, NumImage) Values (" + customer +
                 ", :NewIDbis, :NewID)",
             "le paramètre :NewIDbis ne remplit pas la colonne idAction de tActions"},
            {"Insert into ListModels (VMarque, VModele) Values ('X', :NewID)",
             "le paramètre :NewID ne remplit pas la colonne VModele de ListModels"},
        };
        // One fingerprint is taken for the whole list, so a change by any case shows up at the
        // end, but not which case made it.
        const std::string before = fingerprint();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.sql);
            // The routing is a case-sensitive "Insert" prefix test: every insert case here is
            // written that way, and everything else goes through update.
            const server::TXml answer = c.sql.starts_with("Insert") ? insert(c.sql) : update(c.sql);
            // The expected text is converted from UTF-8 so that its accented characters compare
            // equal to the QString warning.
            EXPECT_TRUE(warning(answer).contains(QString::fromUtf8(c.message)))
                << warning(answer).toStdString();
        }
        // Equal fingerprints mean that none of the refused statements, nor their sequence, changed
        // the database.
        EXPECT_EQ(fingerprint(), before);
    }

    // Keys as decimal text, filled in SetUp and concatenated into SQL without quoting.
    std::string customer, action, owned, vehicle, record, cost, photo, otherCustomer, otherVehicle;
};

// No members of its own; it gives the accounts-off suite a name of its own for TEST_P and the
// back-end instantiation.
class WriteRules : public WriteRulesBase {};

// Runs with the default server options and no sign-in.
TEST_P(WriteRules, TheDesksOwnStatementsPass) {
    deskStatementsPass();
}
TEST_P(WriteRules, OtherChangesAreRefusedAndChangeNothing) {
    othersAreRefusedAndChangeNothing();
}

// The same with accounts on, as a user of the dealership whose rows these are.
class WriteRulesWithAccounts : public WriteRulesBase {
    // Sets requireToken in the options this fixture's server is built with.
    void adjust(ServerOptions& o) override { o.requireToken = true; }

protected:
    // The sign-in must follow the base SetUp, which reads the keys through its own queries.
    void SetUp() override {
        WriteRulesBase::SetUp();
        // 1000001 is also the idOwner value written by the desk's own inserts.
        signInAs("1000001");
    }
};

TEST_P(WriteRulesWithAccounts, TheDesksOwnStatementsPass) {
    deskStatementsPass();
}
TEST_P(WriteRulesWithAccounts, OtherChangesAreRefusedAndChangeNothing) {
    othersAreRefusedAndChangeNothing();
}

// A customer just below the top of the key range: the next new customer takes the last number, and
// every one after it is refused in words, also once that customer is gone (numbers never go back);
// the other tables go on numbering.
TEST_P(WriteRules, TheTopOfTheKeyRangeEndsNewNumbersWithoutOverflow) {
    // 2^63−1, the last value a signed 64-bit key can hold.
    const std::string top = "9223372036854775807";
    // Writes go through a new connection to m_dbPath, not through the server, so the planted row
    // and the deletion are not judged by the write rules.
    const auto database = [this](const std::string& sql) {
        openConnection(m_dbPath, std::chrono::milliseconds(1000))->exec(sql);
    };
    // A customer at top−1: the next number is top, and the one after that would overflow.
    database(
        "INSERT INTO tClients (idClient, CliNom, Concession) VALUES (9223372036854775806, 'EN HAUT', 'MER')");
    const std::string newCustomer =
        "Insert into tClients (CliNom, idClient, DateCreation, idOwner, Concession) "
        "Values ('APRES', :NewID, #11/30/2026#, 1000001, 'MER')";
    // 9223372036854775806 + 1 gives 9223372036854775807, so the first new customer takes exactly
    // the last number.
    EXPECT_EQ(child(insert(newCustomer), "OutParams", "NewID").toStdString(), top);
    // In the second pass the top customer is deleted and the largest idClient is
    // 9223372036854775806 again, yet a new customer must still be refused.
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the last customer deleted" : "the last customer there");
        if (gone) database("DELETE FROM tClients WHERE idClient=" + top);
        // A fingerprint is taken in each pass, so each refusal is shown to leave the database
        // unchanged.
        const std::string before = fingerprint();
        const server::TXml refused = insert(newCustomer);
        EXPECT_TRUE(warning(refused).contains("Plus aucun nouveau numéro pour "))
            << refused.Document.toStdString();
        // A refused insert reports no number.
        EXPECT_EQ(child(refused, "OutParams", "NewID"), "");
        EXPECT_EQ(fingerprint(), before);
    }
    // Running out of tClients numbers must not stop tActions from numbering; the fixture customer
    // still exists because this test does not run the deletions.
    const server::TXml action = insert("Insert into tActions (CommentaireAction, idClient, idAction ) Values "
                                       "('Rappel', " +
                                       customer + ", :NewID)");
    EXPECT_EQ(warning(action), "");
}

// Instantiates each parameterized suite for both back ends, so every TEST_P runs on each of them.
GARVEX_ON_BOTH_BACKENDS(WriteRules);
GARVEX_ON_BOTH_BACKENDS(WriteRulesWithAccounts);

} // namespace
} // namespace webserver::test
