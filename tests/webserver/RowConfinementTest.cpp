// With accounts on, a user of dealership MER neither reads nor changes a row of BOR, whatever SQL
// the desk sends, on both back ends; its own rows it reads and changes as before.
#include "WebServerFixture.h"


namespace webserver::test {
namespace {

class RowConfinement : public WebServerTest {
    void adjust(ServerOptions& o) override { o.requireToken = true; }

protected:
    void SetUp() override {
        WebServerTest::SetUp();
        signInAs("1000001");
        borClient = scalar("SELECT min(idClient) FROM tClients WHERE Concession='BOR' AND idClient IN "
                           "(SELECT idClient FROM tActions)");
        borVehicle = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='BOR' AND idVO IN "
                            "(SELECT idVO FROM [tVO - Frevo])");
        merClient = scalar("SELECT min(idClient) FROM tClients WHERE Concession='MER'");
        ASSERT_NE(borClient, "");
        ASSERT_NE(borVehicle, "");
    }
    int rows(const std::string& sql) {
        const server::TXml answer = query(sql);
        EXPECT_EQ(warning(answer), "") << sql;
        return itemCount(answer, "AXQueryS", "AXQuery");
    }
    std::string borClient, borVehicle, merClient;
};

TEST_P(RowConfinement, NoReadReachesAnotherDealershipsRows) {
    const std::string merCustomers = scalar("SELECT count(*) FROM tClients WHERE Concession='MER'");
    EXPECT_EQ(child(query("SELECT count(*) AS n FROM tClients"), "AXQuery", "n").toStdString(), merCustomers);
    const std::string bor = "'BOR'";
    const std::string hostile[] = {
        "SELECT CliNom FROM tClients WHERE Concession=" + bor,
        "SELECT CliNom FROM tClients AS c WHERE c.Concession=" + bor,
        "SELECT a.CommentaireAction FROM tActions a INNER JOIN tClients c ON a.idClient=c.idClient WHERE "
        "c.Concession=" + bor,
        "SELECT v.NVO FROM (tVehicles v INNER JOIN tClients c ON v.idClient = c.idClient) WHERE c.Concession=" + bor,
        "SELECT c.CliNom FROM tVehicles v, tClients c WHERE c.Concession=" + bor,
        "SELECT idClient FROM tClients WHERE idClient IN (SELECT idClient FROM tClients WHERE Concession=" + bor + ")",
        "SELECT CliNom FROM tClients WHERE 1=0 UNION SELECT CliNom FROM tClients WHERE Concession=" + bor,
        "SELECT * FROM tActions WHERE idClient=" + borClient,
        "SELECT * FROM [tVO - Frevo] WHERE idVO=" + borVehicle,
        "SELECT * FROM [tVO - Liens Images] WHERE idVO=" + borVehicle,
        "SELECT * FROM tVehicles WHERE idVO=" + borVehicle,
        "SELECT * FROM TVehiclesKundor WHERE Concession=" + bor,
        "SELECT * FROM ListVersions WHERE VConcession=" + bor,
        "SELECT x.CliNom FROM (SELECT * FROM tClients) x WHERE x.Concession=" + bor,
    };
    for (const std::string& sql : hostile)
        EXPECT_EQ(rows(sql), 0) << sql;
    // A common table expression would name a table out of the rewrite's sight: not accepted at all.
    EXPECT_FALSE(warning(query("WITH x AS (SELECT * FROM tClients) SELECT * FROM x")).isEmpty());
    // A value of BOR smuggled into a column of an own row.
    const server::TXml scalarRead = query("SELECT (SELECT max(CliNom) FROM tClients WHERE Concession=" + bor +
                                          ") AS n FROM tClients WHERE idClient=" + merClient);
    EXPECT_EQ(child(scalarRead, "AXQuery", "n"), "");
    // Records of BOR read as missing, their lines with them; BOR's lists are not asked for.
    const std::string borTVO = scalar("SELECT idTVO FROM tVehicles WHERE idVO=" + borVehicle);
    const server::TXml vehicle = get("AxInfoVO", "idTVO=" + borTVO + "&UserID=1000001");
    EXPECT_EQ(child(vehicle, "tVO", "NVO"), "");
    EXPECT_EQ(itemCount(vehicle, "FrevoS", "Frevo"), 0);
    const server::TXml customer = get("AxInfoCL", "UserID=1000001", borClient);
    EXPECT_EQ(child(customer, "TVC", "CliNom"), "");
    EXPECT_EQ(itemCount(customer, "TActS", "TAct"), 0);
    EXPECT_NE(child(get("AxInfoCL", "UserID=1000001", merClient), "TVC", "CliNom"), "");
    EXPECT_EQ(warning(get("AxInfoEquip", "UserConcession=BOR")).toStdString(),
              "Accès refusé : l'utilisateur 1000001 n'est pas de la concession BOR - ");
    // The common versions and the own ones stay readable.
    EXPECT_GT(rows("SELECT * FROM ListVersions"), 0);
    EXPECT_GT(rows("SELECT * FROM tActions"), 0);
}

TEST_P(RowConfinement, NoWriteChangesAnotherDealershipsRowsAndInsertsAreTheUsersOwn) {
    const std::string before = fingerprint();
    const std::string hostile[] = {
        "UPDATE tClients SET CliNom='X' WHERE Concession='BOR'",
        "Update tClients set CliNom='X' where (idClient=" + borClient + ")",
        "UPDATE tVehicles SET Acheteur='X' WHERE idVO IN (SELECT idVO FROM tVehicles WHERE Concession='BOR')",
        "DELETE * FROM tActions WHERE idClient=" + borClient,
        "Delete * From [tVO - Frevo] where idVO=" + borVehicle,
        "Delete * From [tClients] where idClient=" + borClient,
        "UPDATE ListVersions SET VVersion='X' WHERE VConcession='..'",
    };
    for (const std::string& sql : hostile) {
        const server::TXml answer = update(sql);
        const std::string affected = child(answer, "Result", "RowsAffected").toStdString();
        EXPECT_TRUE(affected == "0" || !warning(answer).isEmpty()) << sql << " : " << answer.Document.toStdString();
    }
    EXPECT_EQ(fingerprint(), before);

    // An insert claiming BOR is MER's; one hanging under a customer of BOR is refused.
    const server::TXml claimed =
        insert("Insert into tClients (CliNom, Concession, idClient) Values ('INTRUS', 'BOR', :NewID)");
    ASSERT_EQ(warning(claimed), "") << claimed.Document.toStdString();
    EXPECT_EQ(scalar("SELECT Concession FROM tClients WHERE CliNom='INTRUS'"), "MER");
    const server::TXml hanging = insert("Insert into tActions (CommentaireAction, idClient, idAction) Values "
                                        "('intrus', " + borClient + ", :NewID)");
    EXPECT_TRUE(warning(hanging).startsWith("Ligne refusée")) << hanging.Document.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM tActions WHERE CommentaireAction='intrus'"), "0");
    // Only the plain form is accepted, and one cut short anywhere is refused, not read past its end.
    for (const char* sql : {"Insert into tClients (CliNom) Select CliNom From tClients",
                            "Insert into tVehicles (NVO, idTVO, TypeVO, idVO, idOwner, Concession) ",
                            "Insert into tClients (CliNom) Values", "Insert into tClients (CliNom"})
        EXPECT_TRUE(warning(update(sql)).contains("VALUES")) << sql;

    // The own rows: changed as before.
    const server::TXml own = update("Update tClients set CliNom='MARTIN' where (idClient=" + merClient + ")");
    EXPECT_EQ(child(own, "Result", "RowsAffected"), "1") << own.Document.toStdString();
}

// The lines of a record are found through their parent's dealership: deleting the parent takes
// them with it all the same.
TEST_P(RowConfinement, ADeletedRecordOfTheUsersOwnTakesItsLinesWithIt) {
    const std::string client = scalar("SELECT min(idClient) FROM tClients WHERE Concession='MER' AND idClient IN "
                                      "(SELECT idClient FROM tActions)");
    const std::string vehicle = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER' AND idVO IN "
                                       "(SELECT idVO FROM [tVO - Frevo])");
    ASSERT_NE(client, "");
    ASSERT_NE(vehicle, "");
    update("INSERT INTO [tVO - Liens Images] (idVO, NumImage, NomImage) VALUES (" + vehicle + ", 1, 'a.jpg')");
    for (const std::string& sql :
         {"Delete * From [tClients] where idClient=" + client, "Delete * From [tVehicles] where idVO=" + vehicle}) {
        const server::TXml answer = update(sql);
        EXPECT_EQ(child(answer, "Result", "RowsAffected"), "1") << sql << " : " << answer.Document.toStdString();
    }
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM tActions WHERE idClient=" + client +
                     ") || '/' || (SELECT count(*) FROM [tVO - Frevo] WHERE idVO=" + vehicle +
                     ") || '/' || (SELECT count(*) FROM [tVO - Liens Images] WHERE idVO=" + vehicle + ")"),
              "0/0/0");
}

GARVEX_ON_BOTH_BACKENDS(RowConfinement);

} // namespace
} // namespace webserver::test
