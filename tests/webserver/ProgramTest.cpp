// The program garvex-webserver as a user starts it.
#include "Program.h"
#include "support/PostgresCluster.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <random>
#include <string>

namespace {

using webserver::test::portOf;
using webserver::test::Program;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("garvex-prog-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        m_db = (m_dir / "d.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
    std::string m_db;
};

TEST_F(ProgramTest, InitDemoThenServeOnAFreePortUntilTerminated) {
    Program server({"--db", m_db, "--init-demo", "--port", "0", "--demo-vehicles", "20", "--demo-customers", "10"});
    const int port = portOf(server.readUntil("\n" "garvex-webserver: URLImages"));
    ASSERT_GT(port, 0);
    {
        httplib::Client http("127.0.0.1", port);
        auto res = http.Get("/AxInfoStruct?XMLC_OutputFormat=XML&UserConcession=MER&idClient=");
        ASSERT_TRUE(res);
        EXPECT_NE(res->body.find("<axStruct>"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::exists(m_dir / "photos"));

    // A second server on the same port says so and stops.
    Program second({"--db", m_db, "--port", std::to_string(port)});
    EXPECT_EQ(second.exitCode(), 4);
    EXPECT_NE(second.readUntil("").find("Impossible d'écouter sur 127.0.0.1:" + std::to_string(port)), std::string::npos);

    server.terminate();
    EXPECT_EQ(server.exitCode(), 0);
}

TEST_F(ProgramTest, BadDatabaseFilesAreReportedAndLeftAlone) {
    Program missing({"--db", m_db, "--port", "0"});
    EXPECT_EQ(missing.exitCode(), 3);
    EXPECT_NE(missing.readUntil("").find("introuvable"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_db)) << "a wrong path must not create a file";

    std::ofstream(m_db) << "des notes, pas une base";
    Program foreign({"--db", m_db, "--port", "0"});
    EXPECT_EQ(foreign.exitCode(), 3);
    Program overwrite({"--db", m_db, "--init-demo", "--port", "0"});
    EXPECT_EQ(overwrite.exitCode(), 5);
    std::ifstream in(m_db);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "des notes, pas une base");

    Program usage({"--port", "99999", "--db", m_db});
    EXPECT_EQ(usage.exitCode(), 2);
}

TEST_F(ProgramTest, InitDemoAndServeOnPostgresql) {
    auto& cluster = testsupport::PostgresCluster::shared();
    const std::string db = cluster.createDatabase();
    const std::string photos = (m_dir / "photos").string();
    Program server({"--db", db, "--init-demo", "--photos", photos, "--port", "0", "--demo-vehicles", "20",
                    "--demo-customers", "10"});
    const int port = portOf(server.readUntil("\ngarvex-webserver: URLImages"));
    ASSERT_GT(port, 0);
    {
        httplib::Client http("127.0.0.1", port);
        auto res = http.Get("/AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001&UserID=1000001&idClient=");
        ASSERT_TRUE(res);
        EXPECT_NE(res->body.find("<idtVO>1001</idtVO>"), std::string::npos) << res->body.substr(0, 300);
    }
    server.terminate();
    EXPECT_EQ(server.exitCode(), 0);

    // The demo is never loaded over a database that holds one; an unreachable or foreign database
    // is reported.
    Program again({"--db", db, "--init-demo", "--photos", photos, "--port", "0"});
    EXPECT_EQ(again.exitCode(), 5);
    EXPECT_NE(again.readUntil("").find("contient déjà des tables Garvex"), std::string::npos);
    Program unreachable({"--db", "postgresql://postgres@127.0.0.1:1/garvex", "--port", "0"});
    EXPECT_EQ(unreachable.exitCode(), 3);
    EXPECT_NE(unreachable.readUntil("").find("Base PostgreSQL injoignable"), std::string::npos);
    Program foreign({"--db", cluster.address("postgres"), "--port", "0"});
    EXPECT_EQ(foreign.exitCode(), 3);
    EXPECT_NE(foreign.readUntil("").find("n'est pas une base Garvex"), std::string::npos);
}

} // namespace
