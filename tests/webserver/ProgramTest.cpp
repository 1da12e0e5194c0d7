// The program garvex-webserver as a user starts it.
#include "Program.h"
#include "server/Requests.h"
#include "support/RecordingHost.h"
#include "support/PostgresCluster.h"
#include "webserver/RequestOrigin.h"

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <string>

namespace {

using webserver::test::portOf;
using webserver::test::Program;

using ProgramTest = webserver::test::ProgramFolder;

TEST_F(ProgramTest, InitDemoThenServeOnAFreePortUntilTerminated) {
    Program server({"--db", m_db, "--init-demo", "--port", "0", "--demo-vehicles", "20", "--demo-customers", "10"});
    const int port = portOf(server.readUntil("\n" "garvex-webserver: URLImages"));
    ASSERT_GT(port, 0);
    {
        httplib::Client http("127.0.0.1", port);
        // Each request from this client carries the desk header set to "1".
        http.set_default_headers({{webserver::kDeskHeader, "1"}});
        auto res = http.Get("/AxInfoStruct?XMLC_OutputFormat=XML&UserConcession=MER&idClient=");
        ASSERT_TRUE(res);
        EXPECT_NE(res->body.find("<axStruct>"), std::string::npos);
    }
    // Without --photos, the photos folder is created beside the database, inside m_dir.
    EXPECT_TRUE(std::filesystem::exists(m_dir / "photos"));

    // A second server on the same port says so and stops.
    Program second({"--db", m_db, "--port", std::to_string(port)});
    // Exit code 4 means the port is already taken. exitCode first reads the output to its end, so
    // the readUntil("") that follows matches at once and returns everything already read without
    // reading again.
    EXPECT_EQ(second.exitCode(), 4);
    EXPECT_NE(second.readUntil("").find("Impossible d'écouter sur 127.0.0.1:" + std::to_string(port)), std::string::npos);

    server.terminate();
    // SIGTERM from terminate is expected to end the server with code 0.
    EXPECT_EQ(server.exitCode(), 0);
}

TEST_F(ProgramTest, BadDatabaseFilesAreReportedAndLeftAlone) {
    Program missing({"--db", m_db, "--port", "0"});
    // Code 3 means the database cannot be used. A missing file is reported as "introuvable", and
    // the check on the next lines proves the path was only opened for reading.
    EXPECT_EQ(missing.exitCode(), 3);
    EXPECT_NE(missing.readUntil("").find("introuvable"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_db)) << "a wrong path must not create a file";

    std::ofstream(m_db) << "des notes, pas une base";
    Program foreign({"--db", m_db, "--port", "0"});
    // A file that is not a database is refused with the same code 3.
    EXPECT_EQ(foreign.exitCode(), 3);
    Program overwrite({"--db", m_db, "--init-demo", "--port", "0"});
    // With --init-demo over an existing file, the program exits with 5. The first line read back
    // proves the notes were not overwritten.
    EXPECT_EQ(overwrite.exitCode(), 5);
    std::ifstream in(m_db);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "des notes, pas une base");

    // Port 99999 is outside 0–65535, so the arguments are refused with usage code 2, even though
    // --db comes after --port.
    Program usage({"--port", "99999", "--db", m_db});
    EXPECT_EQ(usage.exitCode(), 2);
}

using Host = RecordingHost;

TEST_F(ProgramTest, AnOpenAddressNeedsTlsAndTheClientTrustsOnlyACertificateItCanVerify) {
    Program open({"--db", m_db, "--bind", "0.0.0.0", "--port", "0"});
    EXPECT_EQ(open.exitCode(), 2);
    EXPECT_NE(open.readUntil("").find("Écoute sur 0.0.0.0 refusée sans TLS"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_db));

    const std::string cert = (m_dir / "cert.pem").string(), key = (m_dir / "key.pem").string();
    const std::string openssl = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert +
                                " 2>/dev/null";
    ASSERT_EQ(std::system(openssl.c_str()), 0);
    Program server({"--db", m_db, "--init-demo", "--port", "0", "--demo-vehicles", "10", "--demo-customers", "10",
                    "--cert", cert, "--key", key});
    const std::string output = server.readUntil("\n" "garvex-webserver: URLImages");
    const int port = portOf(output);
    ASSERT_GT(port, 0) << output;
    EXPECT_NE(output.find("garvex-webserver: https://127.0.0.1:" + std::to_string(port) + "/"), std::string::npos);

    QTemporaryDir temp;
    Host host;
    host.temp = temp.path();
    const QString address =
        QString("https://127.0.0.1:%1/AxInfoStruct?XMLC_OutputFormat=XML&UserConcession=MER").arg(port);
    const QString file = temp.filePath("XmlStruct.xml");
    {
        server::Requests requests(host);
        // The first call fails because nothing trusts the self-signed certificate yet.
        // SetServerCredentials then gives the same certificate as the file to verify against, and
        // the same request succeeds.
        EXPECT_FALSE(requests.HttpExecute(address, file));
        EXPECT_EQ(host.warning, "Exception : Certificat du serveur non reconnu : connexion refusée (voir ServerCAFile)");
        requests.SetServerCredentials(QString("https://127.0.0.1:%1/").arg(port), {}, QString::fromStdString(cert));
        EXPECT_TRUE(requests.HttpExecute(address, file)) << host.warning.toStdString();
        requests.DropConnection();
    }
    QFile answer(file);
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(answer.readAll().contains("<axStruct>"));
    // Plain HTTP gets nothing from an HTTPS server.
    httplib::Client plain("127.0.0.1", port);
    // A plain-HTTP request to the TLS port gets no result.
    EXPECT_FALSE(plain.Get("/AxInfoStruct?XMLC_OutputFormat=XML&UserConcession=MER"));
    server.terminate();
    EXPECT_EQ(server.exitCode(), 0);

    // On a network the operator trusts, --insecure opens it without TLS, accounts still on.
    Program trusted({"--db", m_db, "--bind", "0.0.0.0", "--insecure", "--port", "0"});
    const std::string opened = trusted.readUntil("garvex-webserver: URLImages");
    EXPECT_GT(portOf(opened, "0.0.0.0"), 0);
    EXPECT_NE(opened.find("jeton exigé à chaque requête"), std::string::npos);
    trusted.terminate();
    EXPECT_EQ(trusted.exitCode(), 0);
}

TEST_F(ProgramTest, ATokenIsPrintedOnceForAKnownUserAndRevoked) {
    Program demo({"--db", m_db, "--init-demo", "--port", "0", "--demo-vehicles", "5", "--demo-customers", "5"});
    // The demo run only creates the database that the token commands work on.
    ASSERT_GT(portOf(demo.readUntil("listening on")), 0);
    demo.terminate();
    EXPECT_EQ(demo.exitCode(), 0);

    Program issue({"--db", m_db, "--issue-token", "1000003"});
    EXPECT_EQ(issue.exitCode(), 0);
    const std::string out = issue.readUntil("");
    // The token is taken as the 64 characters that start at the first lowercase hex digit of the
    // output. Each of them must be hex.
    const auto first = out.find_first_of("0123456789abcdef");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.substr(first, 64).find_first_not_of("0123456789abcdef"), std::string::npos) << out;
    EXPECT_NE(out.find("il ne sera plus affiché"), std::string::npos);

    Program unknown({"--db", m_db, "--issue-token", "999"});
    // Code 6 means an unknown user id; no token is printed.
    EXPECT_EQ(unknown.exitCode(), 6);
    EXPECT_NE(unknown.readUntil("").find("Utilisateur inconnu : 999"), std::string::npos);
    Program revoke({"--db", m_db, "--revoke-token", "1000003"});
    EXPECT_EQ(revoke.exitCode(), 0);
    EXPECT_NE(revoke.readUntil("").find("1 jeton(s) de l'utilisateur 1000003 révoqué(s)"), std::string::npos);
}

TEST_F(ProgramTest, InitDemoAndServeOnPostgresql) {
    auto& cluster = testsupport::PostgresCluster::shared();
    // createDatabase returns the address that --db takes in place of a file path.
    const std::string db = cluster.createDatabase();
    const std::string photos = (m_dir / "photos").string();
    Program server({"--db", db, "--init-demo", "--photos", photos, "--port", "0", "--demo-vehicles", "20",
                    "--demo-customers", "10"});
    const int port = portOf(server.readUntil("\ngarvex-webserver: URLImages"));
    ASSERT_GT(port, 0);
    {
        httplib::Client http("127.0.0.1", port);
        http.set_default_headers({{webserver::kDeskHeader, "1"}});
        // idTVO 1001 is expected in the demo data; only the idtVO tag echoing it is checked.
        auto res = http.Get("/AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001&UserID=1000001&idClient=");
        ASSERT_TRUE(res);
        EXPECT_NE(res->body.find("<idtVO>1001</idtVO>"), std::string::npos) << res->body.substr(0, 300);
    }
    server.terminate();
    EXPECT_EQ(server.exitCode(), 0);

    // The demo is never loaded over a database that holds one; an unreachable or foreign database
    // is reported.
    Program again({"--db", db, "--init-demo", "--photos", photos, "--port", "0"});
    // A second --init-demo on the same PostgreSQL database exits with 5, as it does for a file.
    EXPECT_EQ(again.exitCode(), 5);
    EXPECT_NE(again.readUntil("").find("contient déjà des tables Garvex"), std::string::npos);
    // Port 1 is expected to refuse the connection, giving code 3 with "injoignable".
    Program unreachable({"--db", "postgresql://postgres@127.0.0.1:1/garvex", "--port", "0"});
    EXPECT_EQ(unreachable.exitCode(), 3);
    EXPECT_NE(unreachable.readUntil("").find("Base PostgreSQL injoignable"), std::string::npos);
    // The cluster's own postgres database has no Garvex tables and is refused with code 3.
    Program foreign({"--db", cluster.address("postgres"), "--port", "0"});
    EXPECT_EQ(foreign.exitCode(), 3);
    EXPECT_NE(foreign.readUntil("").find("n'est pas une base Garvex"), std::string::npos);
}

} // namespace
