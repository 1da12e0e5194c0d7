// The web server on PostgreSQL as a group of dealerships runs it: the same answers as on SQLite,
// several server processes on one database, a database server that restarts under them.
#include "Program.h"
#include "WebServerFixture.h"
#include "support/PostgresCluster.h"
#include "webserver/ClientStatement.h"
#include "webserver/DemoLoader.h"

#include <filesystem>
#include <future>
#include <random>
#include <set>

namespace webserver::test {
namespace {

using testsupport::PostgresCluster;

// A fresh folder under the system's temporary directory, named from two random numbers so that
// tests running at the same time never share an SQLite file or a photos folder; each test removes
// it when it reaches its end.
std::filesystem::path temporaryFolder() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("garvex-shared-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Fills the database at `location` with a demo of 40 vehicles and 30 customers per dealership and
// writes its photos under `photos`. `location` is either an SQLite file path or the string that
// createDatabase returned.
void makeDemo(const std::string& location, const std::filesystem::path& photos) {
    demo::DemoOptions demo;
    demo.dbPath = location;
    demo.photosDir = photos.string();
    demo.vehiclesPerDealership = 40;
    demo.customersPerDealership = 30;
    demo::createDemo(demo);
}

// The status, type and bytes of the answer to a GET of `target` (escaped as the client escapes),
// or to a POST of `form`.
std::string answer(httplib::Client& http, const std::string& target, const httplib::Params* form = nullptr) {
    // With a form the request is a POST of its parameters; without one it is a GET whose target is
    // first escaped the way the client escapes it. Both carry the desk's headers.
    auto res = form ? http.Post(target, deskHeaders(), *form) : http.Get(escapedAsClient(target), deskHeaders());
    // Status, content type and body go into one string, so a single comparison catches a
    // difference in any of them. A failed request gives "no answer".
    return res ? std::to_string(res->status) + " " + res->get_header_value("Content-Type") + "\n" + res->body
               : std::string("no answer");
}

// The bytes of the answer to a GET of `target`.
std::string body(httplib::Client& http, const std::string& target) {
    // Only the body, for callers that parse it as XML.
    auto res = http.Get(escapedAsClient(target), deskHeaders());
    return res ? res->body : std::string("no answer");
}

// Both back ends get a demo built with the same options, and each is served by its own in-process
// Server on the port that start returns. Every request then goes to both, and the two whole
// answers must match byte for byte.
TEST(BothBackends, EveryScriptAnswersTheSameBytesForTheSameDemo) {
    const auto dir = temporaryFolder();
    const std::string sqlite = (dir / "demo.db").string();
    const std::string postgres = PostgresCluster::shared().createDatabase();
    makeDemo(sqlite, dir / "photos-sqlite");
    makeDemo(postgres, dir / "photos-postgres");
    Server a, b;
    httplib::Client onSqlite("127.0.0.1", a.start(sqlite, (dir / "photos-sqlite").string()));
    httplib::Client onPostgres("127.0.0.1", b.start(postgres, (dir / "photos-postgres").string()));

    const std::string x = "/garvex/";
    // The query, update and insert scripts take their SQL as the last parameter, appended to these
    // prefixes. In the strings below, %25 and %26 are the URL escapes for the % and & inside the
    // SQL.
    const std::string q = x + "AxQuery?XMLC_OutputFormat=XML&SQL=";
    const std::string u = x + "AxUpdate?XMLC_OutputFormat=XML&SQLExecute=";
    const std::string i = x + "AxInsert?XMLC_OutputFormat=XML&SQLExecute=";
    // In order: the writes come before the reads that show them.
    const std::vector<std::string> requests = {
        x + "AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001&UserID=1000001&idClient=",
        x + "AxInfoVO?XMLC_OutputFormat=XML&idTVO=1006&UserID=1000005&idClient=",
        x + "AxInfoVO?XMLC_OutputFormat=XML&idTVO=1009&UserID=1000001&idClient=-1",
        x + "AxInfoVO?XMLC_OutputFormat=XML&idTVO=1017&UserID=2000001&idClient=",
        x + "AxInfoVO?XMLC_OutputFormat=XML&idTVO=999999&UserID=1000001&idClient=",
        x + "AxInfoVO?XMLC_OutputFormat=XML&idTVO=abc&UserID=1000001&idClient=",
        x + "AxInfoCL?XMLC_OutputFormat=XML&UserID=1000001&idClient=80",
        x + "AxInfoCL?XMLC_OutputFormat=XML&UserID=1000003&idClient=1",
        x + "AxInfoStruct?XMLC_OutputFormat=XML&UserConcession=MER",
        x + "AxInfoStruct?XMLC_OutputFormat=XML&UserConcession=BOR",
        x + "AxInfoEquip?XMLC_OutputFormat=XML&UserConcession=MER",
        x + "AxInfoEquip?XMLC_OutputFormat=XML&UserConcession=BOR&WHERE_CLAUSE=Where (RubricType like "
            "'Info%25')",
        q + "SELECT -1 AS TypeVO, idClient AS VO_ID, CliMobile, [CliCP], [CliNom], [CliPrenom], Site AS "
            "VO_SITE, "
            "Concession FROM TClients Where (Concession='MER') and ((CliNom like '%25dup%25')) ORDER BY "
            "CliNom, "
            "CliPreNom, idClient desc&MaxRows=50",
        q + "select * from tClients where idClient<=12 order by idClient",
        q + "select * from TVehicles where Concession='MER' order by idTVO&MaxRows=15",
        q + "select * from [tVO - Frevo] where DateFrevo<#12/31/2026# order by idFrevo",
        q + "select * from [tVO - Liens Images] order by idImage&MaxRows=5",
        q + "select * from TVehiclesKundor where idClient=80 order by idTVO",
        q + "select * from tActions where isNull(DateRelance) and (idClient=80) order by idAction",
        q + "select idTVO, Acheteur from TVehicles where ((Acheteur) Is Null) and ((TypeVO)=2) order by "
            "idTVO",
        q + "select count(*) as n, sum(MontantHT) as total, max(DateFrevo) as last, avg(idVO) as mean from "
            "[tVO - Frevo]",
        q + "select CliNom %26 ' ' %26 CliPrenom as Nom from tClients where (false) or (idClient=3)",
        q + "select RubricType, RubricText from ListRubrics where RubricType='TypeAction' order by "
            "RubricIndex",
        q + "select VMarque, VModele from ListModels order by VMarque, VModele",
        q + "select idClient from tClients where CliNom = 'dupont' order by idClient",
        q + "select * from Users",
        q + "DROP TABLE tClients",
        u + "Update tClients set CliVille='ARRAS', CliDateNaissance=#02/29/1980# where (idClient=1)",
        u + "Update tClients set CliVille='ARRAS' where (idClient=-1)",
        i + "Insert into tActions (idAction, idClient, DateAction, TypeAction, CommentaireAction) Values "
            "(:NewID, 1, #12/01/2026#, 1, 'Rappel : l''offre')",
        i + "Insert into ListRubrics (RubricType, RubricIndex, RubricItem, RubricText) Values ('TypeAction', "
            "0, '..', 'Essai')",
        u + "Delete * From tActions where idClient=2",
        x + "AxInfoCL?XMLC_OutputFormat=XML&UserID=1000001&idClient=1",
        x + "AxInfoCL?XMLC_OutputFormat=XML&UserID=1000001&idClient=2",
        x + "AxInfoEquip?XMLC_OutputFormat=XML&UserConcession=MER",
        "/voimages/M0041001-01.jpg",
    };
    // Requests run in list order, and each goes to SQLite before PostgreSQL. This way a write has
    // reached both databases before the reads that show it.
    for (const auto& target : requests) {
        SCOPED_TRACE(target);
        const std::string expected = answer(onSqlite, target);
        EXPECT_EQ(answer(onPostgres, target), expected);
        // Two equal answers could both be errors, so the SQLite answer must also hold no logged
        // error. On failure only its first 400 characters are shown.
        EXPECT_EQ(expected.find("<LogItem>Erreur"), std::string::npos) << expected.substr(0, 400);
    }
    // The SMS form carries accented text and is posted to both servers; only the whole answers are
    // compared.
    const httplib::Params sms = {{"destinataire", "+33612345678"}, {"texte", "Votre véhicule est prêt"}};
    EXPECT_EQ(answer(onPostgres, "/tools/smssend/smssend.php5", &sms),
              answer(onSqlite, "/tools/smssend/smssend.php5", &sms));
    // Both servers stop before the folder holding the SQLite file and the photos is removed.
    a.stop();
    b.stop();
    std::filesystem::remove_all(dir);
}

// The answer of a write, sent again while the database answers WAIT_TIMEOUT, as the client does.
std::string written(httplib::Client& http, const std::string& target) {
    // Sends the same GET again and again until the body no longer mentions WAIT_TIMEOUT. A request
    // with no answer ends the loop at once with "no answer".
    for (;;) {
        auto res = http.Get(escapedAsClient(target), deskHeaders());
        if (!res) return "no answer";
        if (res->body.find("WAIT_TIMEOUT") == std::string::npos) return res->body;
    }
}

// Two separate server processes share one PostgreSQL database while four writers each make 40
// inserts and 40 increments through them. A lost update or a duplicated id would then show in the
// counts.
TEST(SharedPostgres, TwoServerProcessesInsertAndUpdateTheSameRecordsAndLoseNothing) {
    const auto dir = temporaryFolder();
    const std::string db = PostgresCluster::shared().createDatabase();
    makeDemo(db, dir / "photos");
    Program first({"--db", db, "--port", "0", "--photos", (dir / "photos").string()});
    Program second({"--db", db, "--port", "0", "--photos", (dir / "photos").string()});
    // Each process prints "listening on" once it is ready. With --port 0 the system picks the
    // port, and a 0 from portOf means none was read.
    const int ports[] = {portOf(first.readUntil("listening on")), portOf(second.readUntil("listening on"))};
    ASSERT_NE(ports[0], 0);
    ASSERT_NE(ports[1], 0);
    httplib::Client setup("127.0.0.1", ports[0]);
    // Customer 1's CliNbEnfants is reset to 0, so the final value equals the number of increments:
    // 4 writers × 40 = 160.
    ASSERT_EQ(warning(reader(written(
                  setup, "/AxUpdate?SQLExecute=Update tClients set CliNbEnfants=0 where (idClient=1)"))),
              "");

    constexpr int kEach = 40;
    std::vector<std::future<std::vector<std::string>>> writers;
    for (int w = 0; w < 4; ++w)
        writers.push_back(std::async(std::launch::async, [&, w] {
            // Writers 0 and 2 use the first process and writers 1 and 3 the second (w % 2), so
            // both processes write the same rows at the same time.
            httplib::Client http("127.0.0.1", ports[w % 2]);
            http.set_read_timeout(30, 0);
            std::vector<std::string> ids;
            for (int k = 0; k < kEach; ++k) {
                const std::string inserted = written(http, "/AxInsert?SQLExecute=Insert into tActions "
                                                           "(idAction, idClient, CommentaireAction) Values "
                                                           "(:NewID, 1, 'processus" +
                                                               std::to_string(w) + "')");
                // Each insert's answer returns the id it was given under OutParams/NewID. All 160
                // of them are collected for the uniqueness check below.
                ids.push_back(child(reader(inserted), "OutParams", "NewID").toStdString());
                // The increment reads and writes the column inside the database itself. Two
                // processes racing on it must each add exactly one and each report one changed
                // row.
                const std::string updated = written(http, "/AxUpdate?SQLExecute=Update tClients set "
                                                          "CliNbEnfants=CliNbEnfants+1 where (idClient=1)");
                EXPECT_EQ(child(reader(updated), "Result", "RowsAffected"), "1") << updated;
            }
            return ids;
        }));
    // get waits for each writer in turn. Every id must be non-empty and inserting it into the set
    // must succeed, so a duplicate is reported with its value.
    std::set<std::string> ids;
    for (auto& w : writers)
        for (const auto& id : w.get()) {
            EXPECT_FALSE(id.empty());
            EXPECT_TRUE(ids.insert(id).second) << "NewID " << id << " handed out twice";
        }
    EXPECT_EQ(ids.size(), 4u * kEach);
    // The check reads through the second process. In the LIKE pattern, 'processus_' has _ matching
    // one character, so it covers the comments processus0 to processus3.
    httplib::Client check("127.0.0.1", ports[1]);
    const auto read = [&](const std::string& sql) {
        return child(reader(body(check, "/AxQuery?SQL=" + sql)), "AXQuery", "n").toStdString();
    };
    // 160 increments, each counted once, and 160 inserted actions.
    EXPECT_EQ(read("select CliNbEnfants as n from tClients where idClient=1"), std::to_string(4 * kEach));
    EXPECT_EQ(read("select count(*) as n from tActions where CommentaireAction like 'processus_'"),
              std::to_string(4 * kEach));
    std::filesystem::remove_all(dir);
}

// A single web server process keeps running while the shared cluster is stopped under it and then
// started again.
TEST(SharedPostgres, TheDatabaseServerRestartsUnderARunningWebServer) {
    const auto dir = temporaryFolder();
    auto& cluster = PostgresCluster::shared();
    const std::string db = cluster.createDatabase();
    makeDemo(db, dir / "photos");
    Program server({"--db", db, "--port", "0", "--photos", (dir / "photos").string()});
    const int port = portOf(server.readUntil("listening on"));
    ASSERT_NE(port, 0);
    httplib::Client http("127.0.0.1", port);
    http.set_read_timeout(30, 0);
    const std::string record = "/garvex/AxInfoCL?XMLC_OutputFormat=XML&UserID=1000001&idClient=80";
    // The record's answer from before the stop, with no warning, becomes the reference the same
    // request must return after the restart.
    const std::string before = body(http, record);
    ASSERT_EQ(warning(reader(before)), "");

    // While the cluster is down, a record read, a query and an update must each still get an HTTP
    // answer. Each warning must start with "Base PostgreSQL injoignable"; an answer of "no answer"
    // would fail that check.
    cluster.stop();
    for (const std::string& target :
         {record, std::string("/AxQuery?SQL=select count(*) as n from tClients"),
          std::string("/AxUpdate?SQLExecute=Update tClients set CliVille='X' where (idClient=1)")}) {
        SCOPED_TRACE(target);
        const std::string down = body(http, target);
        EXPECT_TRUE(warning(reader(down)).startsWith("Base PostgreSQL injoignable")) << down;
    }
    cluster.start();
    // The web server is never restarted, so getting the same bytes back and then a one-row update
    // shows it reached the database again by itself.
    EXPECT_EQ(body(http, record), before);
    const std::string write =
        body(http, "/AxUpdate?SQLExecute=Update tClients set CliVille='LENS' where (idClient=1)");
    EXPECT_EQ(child(reader(write), "Result", "RowsAffected"), "1") << write;
    std::filesystem::remove_all(dir);
}

// The test skips HTTP and the rewrite, handing each statement straight to the connection's client
// with a confinement for account 1000001 of MER.
TEST(SharedPostgres, TheRowPoliciesHoldAStatementToItsDealershipWithoutTheRewrite) {
    // Statements as the desk wrote them, not rewritten: the policies alone keep BOR's rows out.
    const auto dir = temporaryFolder();
    const std::string db = PostgresCluster::shared().createDatabase();
    makeDemo(db, dir / "photos");
    // Each call opens its own connection outside the loop's transactions, so it sees only what was
    // committed.
    const auto value = [&](const std::string& sql) {
        auto c = openConnection(db, std::chrono::milliseconds(500));
        auto q = c->query(sql);
        return q.step() ? q.text(0) : std::string();
    };
    // Joins BOR's customer names with the count of their actions. Taken before and after the
    // cases, this single string must not change.
    const std::string bor = "(SELECT string_agg(CliNom, ',' ORDER BY idClient) FROM tClients WHERE "
                            "Concession='BOR') || (SELECT count(*) FROM tActions WHERE idClient IN (SELECT idClient "
                            "FROM tClients WHERE Concession='BOR'))";
    const std::string before = value("SELECT " + bor);
    const std::string borClient = value("SELECT min(idClient) FROM tClients WHERE Concession='BOR'");
    struct Case {
        sql::StatementKind kind;
        std::string sql;
        std::string rows;    // SELECT: the first value; else the rows changed
        const char* refusal; // when refused
    } cases[] = {
        {sql::StatementKind::Select, "SELECT count(*) FROM tclients WHERE concession = 'BOR'", "0", nullptr},
        {sql::StatementKind::Select, "SELECT count(*) FROM tactions WHERE idclient = " + borClient, "0", nullptr},
        {sql::StatementKind::Select, "SELECT count(*) FROM listversions WHERE vconcession = 'BOR'", "0", nullptr},
        {sql::StatementKind::Update, "UPDATE tclients SET clinom = 'X' WHERE concession = 'BOR'", "0", nullptr},
        {sql::StatementKind::Delete, "DELETE FROM tactions WHERE idclient = " + borClient, "0", nullptr},
        {sql::StatementKind::Insert, "INSERT INTO tclients (idclient, clinom, concession) VALUES (999999, 'X', 'BOR')",
         "", "Ligne refusée"},
        {sql::StatementKind::Update, "UPDATE tclients SET concession = 'BOR' WHERE concession = 'MER'", "",
         "Ligne refusée"},
    };
    auto c = openConnection(db, std::chrono::milliseconds(500));
    const SqlLimits limits;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        // Each case runs in its own writable transaction. commit is reached only when the
        // statement ran without refusal.
        Transaction tx(*c, false);
        // Only the insert names its table, tClients; the other statements leave that field empty.
        sql::Statement st{k.kind, k.sql, k.kind == sql::StatementKind::Insert ? "tClients" : "", {}, {}};
        try {
            // The confinement allows only the case's own kind, for user 1000001 of dealership MER.
            auto stmt = c->client(st, Confinement{{k.kind}, {}, accounts::Account{"1000001", "MER", {}, "#"}}, limits);
            if (k.kind == sql::StatementKind::Select) {
                ASSERT_TRUE(stmt->step());
                EXPECT_EQ(stmt->text(0), k.rows);
            } else {
                // Stepping to the end runs the whole statement before changes() gives the number
                // of changed rows. That number is compared as text, so "0" means BOR's rows were
                // out of reach.
                while (stmt->step()) {
                }
                EXPECT_EQ(std::to_string(stmt->changes()), k.rows);
            }
            // Reaching this line means the statement ran, which fails any case that expected a
            // refusal.
            EXPECT_EQ(k.refusal, nullptr) << "ran";
            tx.commit();
        } catch (const sql::SqlError& e) {
            // A refusal must be one the case expected, and its message must contain the expected
            // words. "Ligne refusée" covers both the insert claiming BOR and the update moving
            // MER's rows to BOR.
            ASSERT_NE(k.refusal, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(k.refusal), std::string::npos) << e.what();
        }
    }
    // BOR's names and action count are unchanged after every case.
    EXPECT_EQ(value("SELECT " + bor), before);
    std::filesystem::remove_all(dir);
}

// Each case is labelled with a kind that may not match its SQL, and the confinement allows both
// Select and Update with no account. What stops them must then come from the database side.
TEST(SharedPostgres, TheDatabaseRefusesWhatTheConfinementsWordsLetThrough) {
    // Statements as if the words had been misjudged (none checked): the client's role and the
    // read-only transaction still refuse them, and nothing changes.
    const auto dir = temporaryFolder();
    const std::string db = PostgresCluster::shared().createDatabase();
    makeDemo(db, dir / "photos");
    const auto rows = [&](const std::string& sql) {
        auto c = openConnection(db, std::chrono::milliseconds(500));
        auto q = c->query(sql);
        return q.step() ? q.text(0) : std::string();
    };
    const std::string names = rows("SELECT string_agg(CliNom, ',' ORDER BY idClient) FROM tClients");
    using Kind = sql::StatementKind;
    struct Case {
        bool readOnly;
        Kind kind; // as the words would have been taken
        const char* sql;
        const char* refusal;
    } cases[] = {
        {true, Kind::Select, "SELECT name_ FROM users", "Table non autorisée : users"},
        {true, Kind::Select, "SELECT count(*) FROM pg_authid", "Table non autorisée : pg_authid"},
        {true, Kind::Update, "UPDATE tclients SET clinom = 'X' WHERE idclient = 1", "AxQuery n'accepte que les lectures"},
        {true, Kind::Update, "SELECT clinom INTO TABLE copie FROM tclients", "AxQuery n'accepte que les lectures"},
        {false, Kind::Update, "UPDATE users SET name_ = 'X'", "Table non autorisée : users"},
        {false, Kind::Select, "SELECT set_config('role', 'postgres', false)", "refusée"},
        {false, Kind::Select, "SELECT query_to_xml('SELECT * FROM users', true, false, '')", "Fonction non autorisée : query_to_xml"},
        {false, Kind::Update, "CREATE TABLE t (a int)", "refusée"},
    };
    auto c = openConnection(db, std::chrono::milliseconds(500));
    const SqlLimits limits;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        // The first four cases run in a read-only transaction. There the UPDATE and the SELECT
        // INTO must be refused with "AxQuery n'accepte que les lectures".
        Transaction tx(*c, k.readOnly);
        sql::Statement st{k.kind, k.sql, "", {}, {}};
        try {
            auto stmt = c->client(
                st, Confinement{{sql::StatementKind::Select, sql::StatementKind::Update}, {}, {}}, limits);
            // Every case expects a refusal, so a statement that runs through to the end is a
            // failure.
            while (stmt->step()) {
            }
            ADD_FAILURE() << "ran";
        } catch (const sql::SqlError& e) {
            EXPECT_NE(std::string(e.what()).find(k.refusal), std::string::npos) << e.what();
        }
    }
    // Afterwards the customer names are unchanged, and neither table t nor copie exists in
    // pg_tables.
    EXPECT_EQ(rows("SELECT string_agg(CliNom, ',' ORDER BY idClient) FROM tClients"), names);
    EXPECT_EQ(rows("SELECT count(*) FROM pg_tables WHERE tablename IN ('t', 'copie')"), "0");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace webserver::test
