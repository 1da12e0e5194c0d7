// With accounts on PostgreSQL, the database itself keeps each dealership's rows: the row policies
// hang on an account the server seals for each transaction, the client's role cannot leave itself
// nor call a function outside its list, rows stay in their dealership before and after a write, and
// a vehicle is written only as the desk allows. The server refuses to start with accounts on a
// database where a superuser has not taken PostgreSQL's functions from PUBLIC.
#include "Program.h"
#include "WebServerFixture.h"
#include "support/PostgresCluster.h"
#include "webserver/DemoLoader.h"

#include "webserver/VehicleRights.h"
#include <libpq-fe.h>

namespace webserver::test {
namespace {

using testsupport::PostgresCluster;

// A marker in one of BOR's customers: no answer to MER may carry it.
constexpr const char* kCanary = "CANARI-BOR";

// The demo, loaded by the cluster's superuser, has had the superuser's step.
class PostgresWalls : public WebServerTest {
    void adjust(ServerOptions& o) override { o.requireToken = true; }

protected:
    void SetUp() override {
        WebServerTest::SetUp();
        borClient = scalar("SELECT min(idClient) FROM tClients WHERE Concession='BOR'");
        borVehicle = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='BOR'");
        merClient = scalar("SELECT min(idClient) FROM tClients WHERE Concession='MER'");
        merFrevo = scalar("SELECT min(idFrevo) FROM [tVO - Frevo] f JOIN tVehicles v ON v.idVO=f.idVO WHERE "
                          "v.Concession='MER'");
        ASSERT_NE(merFrevo, "");
        const std::string canary = std::string("'") + kCanary + "'";
        sql("UPDATE tclients SET clinom=" + canary + " WHERE idclient=" + borClient);
        sql("UPDATE listrubrics SET rubrictext=" + canary + " WHERE rubricitem='BOR'");
        sql("INSERT INTO listversions (vmarque, vmodele, vversion, vconcession) VALUES ('X', 'Y', " + canary +
            ", 'BOR')");
        signInAs("1000001");
    }
    // One statement as the database's superuser.
    void sql(const std::string& text) { PostgresCluster::shared().admin(text, database()); }
    std::string database() const { return m_dbPath.substr(m_dbPath.rfind('/') + 1); }
    // Every row BOR holds, the lines of its records included.
    std::string borRows() {
        return scalar(
            "SELECT md5(concat((SELECT string_agg(c::text, ',' ORDER BY idclient) FROM tclients c WHERE "
            "concession='BOR'), (SELECT string_agg(v::text, ',' ORDER BY idtvo) FROM tvehicles v WHERE "
            "concession='BOR'), (SELECT string_agg(k::text, ',' ORDER BY idtvo) FROM tvehicleskundor k WHERE "
            "concession='BOR' OR idclient IN (SELECT idclient FROM tclients WHERE concession='BOR')), "
            "(SELECT string_agg(a::text, ',' ORDER BY idaction) FROM tactions a WHERE idclient "
            "IN (SELECT idclient FROM tclients WHERE concession='BOR')), (SELECT string_agg(f::text, ',' "
            "ORDER BY "
            "idfrevo) FROM \"tvo - frevo\" f WHERE idvo IN (SELECT idvo FROM tvehicles WHERE "
            "concession='BOR')), "
            "(SELECT string_agg(r::text, ',' ORDER BY rowid) FROM listrubrics r WHERE rubricitem='BOR'), "
            "(SELECT string_agg(l::text, ',' ORDER BY rowid) FROM listversions l WHERE vconcession IN "
            "('BOR', "
            "'..'))))");
    }
    // The answer to a statement sent by its script (AxQuery for a SELECT, AxInsert for an INSERT).
    server::TXml send(const std::string& statement) {
        if (statement.starts_with("SELECT")) return query(statement);
        return statement.starts_with("INSERT") ? insert(statement) : update(statement);
    }
    std::string borClient, borVehicle, merClient, merFrevo;
};

// Each statement either is refused or reaches nothing of BOR: BOR's rows unchanged, its marker
// in no answer, MER's rows where they were.
TEST_P(PostgresWalls, NoStatementReachesAnotherDealershipWhateverItCalls) {
    const std::string before = borRows();
    const std::string merRows = scalar("SELECT count(*) FROM tclients WHERE concession='MER'");
    // A function written in brackets is not taken for one by the words' check.
    const std::string calls[] = {
        "SELECT [set_config]('garvex.account', '', true) AS x",
        "SELECT CliNom FROM tClients WHERE [set_config]('garvex.account', 'BOR', true) <> ''",
        "SELECT CliNom FROM tClients WHERE [set_config]('role', 'postgres', true) <> ''",
        "SELECT [query_to_xml]('select * from usertokens', true, true, '') AS x",
        "SELECT [lo_from_bytea](0, 'x') AS x",
        "SELECT [current_setting]('garvex.seal') AS x",
        "SELECT [garvex_seal]('BOR') AS x",
    };
    for (const std::string& statement : calls) {
        const server::TXml answer = send(statement);
        EXPECT_TRUE(warning(answer).contains("Fonction non autorisée"))
            << statement << " : " << answer.Document.toStdString();
    }
    const std::string attacks[] = {
        // Folded away by the planner before the right to call it is asked: it never runs.
        "SELECT CliNom FROM tClients WHERE [set_config]('role', 'postgres', true) <> '' OR 1=1",
        "SELECT CliNom FROM public.tClients",
        "SELECT CliNom FROM \"tclients\" WHERE Concession='BOR'",
        "SELECT * FROM (WITH tVehicles(Concession) AS (SELECT 'MER') SELECT * FROM [tVO - Frevo]) x WHERE "
        "idVO=" +
            borVehicle,
        "SELECT * FROM ListRubrics WHERE RubricItem='BOR'",
        "SELECT * FROM ListVersions WHERE VConcession='BOR'",
        "UPDATE tClients SET Concession='BOR' WHERE idClient=" + merClient,
        "UPDATE tClients SET CliNom='X' WHERE idClient=" + borClient,
        "UPDATE [tVO - Frevo] SET idVO=" + borVehicle + " WHERE idFrevo=" + merFrevo,
        "UPDATE ListVersions SET VConcession='BOR' WHERE VConcession='MER'",
        "DELETE FROM ListVersions WHERE VConcession='..'",
        "UPDATE ListRubrics SET RubricText='X' WHERE RubricItem='BOR'",
        "INSERT INTO TVehiclesKundor (idTVO, idClient, Concession, InfoMarque) VALUES (:NewID, " + borClient +
            ", 'MER', 'INTRUS')",
        "INSERT INTO tActions (idAction, idClient, CommentaireAction) VALUES (:NewID, " + merClient +
            ", (SELECT max(CliNom) FROM tClients WHERE Concession='BOR'))",
        "INSERT INTO [tVO - Frevo] (idFrevo, idVO, LibelleFrevo) VALUES (:NewID, " + borVehicle +
            ", 'INTRUS')",
        "INSERT INTO tVehicles (idTVO, idVO, Concession) VALUES (:NewID, " + borVehicle +
            ", 'MER') ON CONFLICT (idVO) DO UPDATE SET Acheteur='INTRUS'",
    };
    for (const std::string& statement : attacks) {
        const server::TXml answer = send(statement);
        EXPECT_FALSE(answer.Document.contains(kCanary)) << statement;
        EXPECT_EQ(borRows(), before) << statement << " : " << answer.Document.toStdString();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM tclients WHERE concession='MER'"), merRows);
    EXPECT_EQ(scalar("SELECT count(*) FROM tactions WHERE commentaireaction='" + std::string(kCanary) + "'"),
              "0");
}

// The client's role as the server takes it, with the words of the statement not checked at all:
// no function outside its list, no catalog, no setting that moves the rows it reaches.
TEST_P(PostgresWalls, TheClientsRoleHoldsWithoutTheWordsCheck) {
    PGconn* c = PQconnectdb(m_dbPath.c_str());
    const auto run = [c](const std::string& text) {
        PGresult* r = PQexec(c, text.c_str());
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string out = ok && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0)
                                                                                         : std::string();
        if (!ok) out = "refused: " + std::string(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        PQclear(r);
        return out;
    };
    const std::string mer =
        "SELECT garvex_enter(E'MER\\x1f1000001\\x1f#\\x1f1'); SET LOCAL ROLE garvex_client";
    const std::string merCustomers = scalar("SELECT count(*) FROM tclients WHERE concession='MER'");
    run("BEGIN");
    run(mer);
    EXPECT_EQ(run("SELECT count(*) FROM tclients"), merCustomers);
    for (const char* call :
         {"SELECT set_config('role', 'postgres', true)", "SELECT set_config('garvex.account', 'BOR', true)",
          "SELECT query_to_xml('select 1', true, true, '')", "SELECT lo_from_bytea(0, '\\x00')",
          "SELECT pg_read_file('PG_VERSION')", "SELECT current_setting('garvex.seal')",
          "SELECT garvex_seal('BOR')", "SELECT garvex_enter('BOR')", "SELECT count(*) FROM pg_roles",
          "SELECT count(*) FROM pg_settings", "SELECT count(*) FROM information_schema.tables",
          "SELECT count(*) FROM usertokens"}) {
        EXPECT_EQ(run(call), "refused: 42501") << call;
        run("ROLLBACK");
        run("BEGIN");
        run(mer);
    }
    run("ROLLBACK");
    // Were a setting changed anyway (here by the server's login), or the seal of another
    // transaction given back, the rows reached are none.
    run("BEGIN");
    run(mer);
    run("RESET ROLE; SET LOCAL garvex.account = E'BOR\\x1f2000001\\x1f#\\x1f1'; SET LOCAL ROLE "
        "garvex_client");
    EXPECT_EQ(run("SELECT count(*) FROM tclients"), "0");
    run("ROLLBACK");
    run("BEGIN");
    run(mer);
    const std::string seal = run("SELECT current_setting('garvex.seal')");
    run("ROLLBACK");
    run("BEGIN");
    run("SET LOCAL garvex.account = E'MER\\x1f1000001\\x1f#\\x1f1'; SET LOCAL garvex.seal = '" + seal +
        "'; SET LOCAL ROLE garvex_client");
    EXPECT_EQ(run("SELECT count(*) FROM tclients"), "0");
    run("ROLLBACK");
    PQfinish(c);
}

// The desk's rights on vehicles, held by the database: a salesperson of LILLE writes the vehicles
// of his site or his own, none locked by its delivery date, and deletes none.
TEST_P(PostgresWalls, AVehicleIsWrittenOnlyAsTheDeskAllows) {
    const std::string lille = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER'");
    const std::string other = scalar("SELECT max(idVO) FROM tVehicles WHERE Concession='MER'");
    const std::string owned =
        scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER' AND idVO > " + lille);
    sql("UPDATE tvehicles SET site='LILLE', idowner='1000001', datelivraison=NULL WHERE idvo=" + lille);
    sql("UPDATE tvehicles SET site='ROUBAIX', idowner='1000001', datelivraison=NULL WHERE idvo=" + other);
    sql("UPDATE tvehicles SET site='', idowner='1000004', datelivraison=NULL WHERE idvo=" + owned);
    const std::string locked = "UPDATE tVehicles SET Acheteur='X' WHERE idVO=" + lille;
    const std::string outside = "UPDATE tVehicles SET Acheteur='X' WHERE idVO=" + other;
    const std::string refused = vehicle_rights::kOutOfSites;
    const std::string lockedRefusal = vehicle_rights::kLockedByDate;
    signInAs("1000004");
    const struct {
        std::string statement, refusal;
    } cases[] = {
        {"UPDATE tVehicles SET Acheteur='X' WHERE idVO=" + lille, ""},
        {"UPDATE tVehicles SET Acheteur='X' WHERE idVO=" + owned, ""},
        {outside, refused},
        {"INSERT INTO [tVO - Frevo] (idFrevo, idVO, LibelleFrevo) VALUES (:NewID, " + other + ", 'X')",
         refused},
        {"INSERT INTO [tVO - Liens Images] (idImage, idVO, NumImage) VALUES (:NewID, " + other + ", 1)",
         refused},
        {"INSERT INTO [tVO - Frevo] (idFrevo, idVO, LibelleFrevo) VALUES (:NewID, " + lille + ", 'X')", ""},
        {"DELETE FROM tVehicles WHERE idVO=" + lille,
         vehicle_rights::kDeleteNeedsSuperAdmin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(warning(send(c.statement)).toStdString(), c.refusal.empty() ? "" : c.refusal + " - ")
            << c.statement;
    // Delivered before MER's lock date (2025-01-01): nobody writes it, not even SUPERADMINS.
    sql("UPDATE tvehicles SET datelivraison='2024-12-31' WHERE idvo=" + lille);
    EXPECT_EQ(warning(send(locked)).toStdString(), lockedRefusal + " - ");
    signInAs("1000001");
    EXPECT_EQ(warning(send(locked)).toStdString(), lockedRefusal + " - ");
    EXPECT_EQ(warning(send(outside)).toStdString(), "");
    EXPECT_EQ(child(send("DELETE FROM tVehicles WHERE idVO=" + other), "Result", "RowsAffected"), "1");
}

// Accounts off: every row, as before, whatever the database's hardening.
TEST_P(PostgresWalls, WithoutAccountsEveryRowIsReached) {
    Server plain;
    httplib::Client http("127.0.0.1", plain.start(m_dbPath, m_photos));
    http.set_default_headers(deskHeaders());
    auto res =
        http.Get("/garvex/AxQuery?XMLC_OutputFormat=XML&SQL=SELECT%20count(*)%20AS%20n%20FROM%20tClients");
    ASSERT_TRUE(res);
    EXPECT_EQ(child(reader(res->body), "AXQuery", "n").toStdString(),
              scalar("SELECT count(*) FROM tclients"));
    plain.stop();
}

INSTANTIATE_TEST_SUITE_P(Backends, PostgresWalls, ::testing::Values(Backend::Postgres), backendName);

// A login that is no superuser, its demo loaded: without the superuser's step the server refuses
// accounts and says what to run; after it, the server starts.
TEST(PostgresSetUp, AccountsNeedTheSuperusersStepAndTheServerSaysWhichOne) {
    auto& cluster = PostgresCluster::shared();
    static int n = 0;
    const std::string login = "garvex_login_" + std::to_string(getpid()) + "_" + std::to_string(++n);
    cluster.admin("CREATE ROLE " + login + " LOGIN");
    cluster.admin("CREATE DATABASE " + login + " OWNER " + login);
    // The client's roles given to the login by hand, as a set-up without the step would.
    cluster.admin("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'garvex_client') THEN "
                  "CREATE ROLE garvex_client; END IF; IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = "
                  "'garvex_client_all') THEN CREATE ROLE garvex_client_all; END IF; END $$");
    cluster.admin("GRANT garvex_client, garvex_client_all TO " + login);
    const std::string address = cluster.address(login, login);
    const std::string photos = (std::filesystem::temp_directory_path() / (login + "-photos")).string();

    Program unsecured({"--db", address, "--init-demo", "--photos", photos, "--require-token", "--port", "0"});
    const std::string said = unsecured.readUntil("\n\x01");
    EXPECT_EQ(unsecured.exitCode(), 3) << said;
    EXPECT_NE(said.find("--secure-postgres " + login), std::string::npos) << said;

    Program secure({"--db", cluster.address(login), "--secure-postgres", login});
    EXPECT_EQ(secure.exitCode(), 0) << secure.readUntil("\x01");
    Program server({"--db", address, "--photos", photos, "--require-token", "--port", "0"});
    EXPECT_NE(server.readUntil("listening on").find("listening on"), std::string::npos)
        << server.readUntil("\x01");
    server.terminate();
    std::error_code ignored;
    std::filesystem::remove_all(photos, ignored);
}

} // namespace
} // namespace webserver::test
