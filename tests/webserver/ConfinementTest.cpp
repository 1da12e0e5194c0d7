// Hostile or broken statements: each answers LogItems with a French message and changes nothing.
#include "WebServerFixture.h"

namespace webserver::test {
namespace {

using server::TXml;

class Confinement : public WebServerTest {
    // The 300 ms limit on a statement's duration is what the five-way cross join of tClients below
    // is expected to hit, so that case answers "Requête interrompue" quickly instead of running at
    // length.
    void adjust(ServerOptions& o) override { o.limits.maxDuration = std::chrono::milliseconds(300); }
};

TEST_P(Confinement, RefusedStatementsChangeNothing) {
    // One refused statement: the script it is sent to, its text, and the piece of the warning it
    // must produce; postgresMessage replaces message only on the PostgreSQL backend and only when
    // it is not null.
    struct Case {
        const char* script;
        std::string sql;
        const char* message;                   // part of the French message
        const char* postgresMessage = nullptr; // when PostgreSQL's differs
    };
    const Case cases[] = {
        {"AxUpdate", "Update tClients set CliNom='X' where (idClient=1); DROP TABLE tClients",
         "Une seule instruction"},
        {"AxUpdate", "DROP TABLE tClients", "Instruction non autorisée : DROP"},
        {"AxQuery", "PRAGMA table_info(tClients)", "Instruction non autorisée : PRAGMA"},
        {"AxUpdate", "ATTACH DATABASE '/tmp/x.db' AS x", "Instruction non autorisée : ATTACH"},
        {"AxQuery", "select * from tInconnue", "Table inconnue : tInconnue"},
        {"AxQuery", "Update tClients set CliNom='X' where (idClient=1)",
         "AxQuery n'accepte que les instructions SELECT"},
        {"AxInsert", "Delete * From tClients where idClient=1",
         "AxInsert n'accepte que les instructions INSERT"},
        {"AxQuery", "select idUser, Name_ from Users", "Table non autorisée : Users"},
        {"AxQuery", "select name from sqlite_master", "Table non autorisée : sqlite_master",
         "Table inconnue : sqlite_master"},
        {"AxQuery", "select relname from pg_class", "Table inconnue : pg_class",
         "Table non autorisée : pg_class"},
        {"AxQuery", "select * from information_schema.tables", "Table inconnue", "Table non autorisée"},
        {"AxQuery", "select pg_sleep(10)", "no such function: pg_sleep", "Fonction non autorisée : pg_sleep"},
        {"AxQuery", "select set_config('role', 'postgres', false)", "no such function: set_config",
         "Fonction non autorisée : set_config"},
        {"AxQuery", "select [set_config]('role', 'postgres', true) as x", "no such function: set_config",
         "Fonction non autorisée : set_config"},
        {"AxQuery", "select [query_to_xml]('select 1', true, true, '') as x",
         "no such function: query_to_xml", "Fonction non autorisée : query_to_xml"},
        {"AxQuery", "select current_setting('data_directory')", "no such function: current_setting",
         "Fonction non autorisée : current_setting"},
        {"AxUpdate", "Update tClients set CliNom=(select max(Name_) from Users) where (idClient=1)",
         "Table non autorisée : Users"},
        {"AxQuery", "select idClient from tClients where idClient=1 for update", "Erreur de syntaxe",
         "AxQuery n'accepte que les lectures"},
        {"AxUpdate", "Update Users set Name_='X' where (idUser='1000001')", "Table non autorisée : Users"},
        {"AxUpdate", "Insert into tClients (CliNom) select Name_ from Users", "Table non autorisée : Users"},
        {"AxUpdate", "Update tClients set CliNom='X'", "sans condition"},
        {"AxUpdate", "Delete * From tActions where ", "sans condition"},
        {"AxQuery", "select load_extension('/tmp/x.so')", "Fonction non autorisée : load_extension"},
        // SQLite's table-valued functions, on their first use by a connection and after.
        {"AxQuery", "select * from pragma_table_info('tClients')", "Table non autorisée : pragma_table_info",
         "Fonction non autorisée : pragma_table_info"},
        {"AxQuery", "select * from pragma_table_info('Users')", "Table non autorisée : pragma_table_info",
         "Fonction non autorisée : pragma_table_info"},
        {"AxQuery", "select value from json_each('[1,2]')", "Table non autorisée : json_each",
         "Fonction non autorisée : json_each"},
        {"AxQuery", "select * from JSON_EACH", "Table non autorisée : json_each",
         "Table inconnue : JSON_EACH"},
        {"AxQuery", "select c.CliNom from tClients c join json_tree('[1]') j on 1 where c.idClient=1",
         "Table non autorisée : json_tree", "Fonction non autorisée : json_tree"},
        {"AxQuery", "with recursive n(i) as (select 1 union all select i+1 from n) select count(*) from n",
         "Instruction non autorisée : with"},
        {"AxQuery", "select count(*) from tClients a, tClients b, tClients c, tClients d, tClients e",
         "Requête interrompue"},
        {"AxQuery", "select * from tClients where CliNom='x' -- ", "Instruction SQL incomplète"},
        {"AxUpdate", "Update tClients set CliNom=#13/45/2026# where (idClient=1)", "Date invalide"},
        {"AxUpdate", "Update tClients set idClient=(select min(idClient) from tClients) where (idClient=2)",
         "la colonne idClient de tClients ne se modifie pas"},
        {"AxUpdate", "", "Aucune instruction"},
        {"AxUpdate", std::string(70000, 'x'), "trop longue"},
        // Smuggled in a comment, or behind look-alikes of a semicolon, of keywords and of a table's
        // name (their UTF-8 bytes, percent-encoded, read as the Windows-1252 text they are).
        {"AxUpdate", "Update tClients set CliNom='X' where (idClient=1)/* x */;DELETE FROM Users where 1=1",
         "Une seule instruction"},
        {"AxUpdate", "Update tClients set CliNom='X' where (idClient=1) and (1=1)%EF%BC%9B DELETE FROM tClients",
         "Erreur de syntaxe SQL"},
        {"AxUpdate", "%EF%BC%A4%EF%BC%A5%EF%BC%AC%EF%BC%A5 * From tClients where idClient=1",
         "Instruction non autorisée"},
        {"AxUpdate", "Update tCli%D0%B5nts set CliNom='X' where (idClient=1)", "Table non autorisée"},
    };
    // One fingerprint is taken before all cases and compared after the loop. A case that was
    // refused yet still wrote something fails the test, but the fingerprint alone does not say
    // which case did it.
    const std::string before = fingerprint();
    for (const auto& c : cases) {
        // The trace keeps only the first 80 characters, so the 70000-byte case does not flood the
        // failure output.
        SCOPED_TRACE(std::string(c.script) + ": " + c.sql.substr(0, 80));
        // AxQuery takes its statement in the SQL parameter; every other script here takes it in
        // SQLExecute.
        const std::string param = std::string(c.script) == "AxQuery" ? "SQL=" : "SQLExecute=";
        // Long statements exceed an address: they come as a multipart form, which the server also takes.
        const httplib::MultipartFormDataItems form = {{param.substr(0, param.size() - 1), c.sql, "", ""}};
        // Only statements over 4000 bytes go through the form. In this table that is just the
        // 70000-byte case, which must still reach the length check and answer "trop longue". Every
        // other case goes in the address through get().
        const TXml xml = c.sql.size() > 4000 ? reader(m_http->Post("/" + std::string(c.script), form)->body)
                                             : get(c.script, param + c.sql);
        const char* expected = postgres() && c.postgresMessage ? c.postgresMessage : c.message;
        // contains() matches a substring, so a case may give only part of the message. On failure
        // the output shows the whole warning and the first 300 characters of the answer.
        EXPECT_TRUE(warning(xml).contains(QString::fromUtf8(expected)))
            << warning(xml).toStdString() << xml.Document.left(300).toStdString();
    }
    EXPECT_EQ(fingerprint(), before);
}

// The test sends 512 requests in all: each of the 256 byte values, placed once after the statement
// and once inside its quoted text.
TEST_P(Confinement, EveryByteValueIsRefusedOrTakenWithoutHarm) {
    const std::string before = fingerprint();
    // idClient=-5 matches no row, so even a statement the server accepts updates nothing, and the
    // fingerprint must not move.
    for (int b = 0; b < 256; ++b) {
        // The byte, percent-encoded, inside a statement and inside a quoted text.
        char code[4];
        // "%%" writes a literal '%', so for example byte 10 gives "%0A". The buffer of 4 holds the
        // three characters and the terminating NUL.
        std::snprintf(code, sizeof code, "%%%02X", b);
        for (const std::string& sql : {"Update tClients set CliVille='X' where (idClient=-5)" + std::string(code),
                                      "Update tClients set CliVille='X" + std::string(code) + "' where (idClient=-5)"}) {
            auto res = m_http->Get("/AxUpdate?XMLC_OutputFormat=XML&SQLExecute=" + escapedAsClient(sql) + "&idClient=");
            // The server must answer every byte, refused or taken, with status 200 and an XML
            // document. ASSERT stops the test at the first byte where it does not.
            ASSERT_TRUE(res) << "byte " << b;
            ASSERT_EQ(res->status, 200) << "byte " << b;
            EXPECT_NE(res->body.find("<?xml"), std::string::npos) << "byte " << b;
        }
    }
    EXPECT_EQ(fingerprint(), before) << "idClient -5 does not exist: nothing may change";
}

TEST_P(Confinement, AStatementOfOneMegabyte) {
    const std::string before = fingerprint();
    // The text between the quotes is 1 << 20 = 1048576 bytes, with the statement's own words
    // around it.
    const std::string huge = "Update tClients set CliObservations='" + std::string(1 << 20, 'a') + "' where (idClient=1)";
    // In an address it is over the limit of a request line; in a form over the limit of a body.
    auto asGet = m_http->Get("/AxUpdate?XMLC_OutputFormat=XML&SQLExecute=" + escapedAsClient(huge));
    ASSERT_TRUE(asGet);
    // Each way of sending the statement has its own refusal: the address is too long for a request
    // line, and the form is too big for a body.
    EXPECT_TRUE(warning(reader(asGet->body)).contains("Adresse trop longue")) << asGet->status;
    auto asPost = m_http->Post("/AxUpdate", httplib::MultipartFormDataItems{{"SQLExecute", huge, "", ""}});
    ASSERT_TRUE(asPost);
    EXPECT_TRUE(warning(reader(asPost->body)).contains("Requête trop volumineuse"))
        << asPost->status << asPost->body.substr(0, 300);
    EXPECT_EQ(fingerprint(), before);
    // The server still answers.
    EXPECT_EQ(warning(query("select count(*) as n from tClients")), "");
}

GARVEX_ON_BOTH_BACKENDS(Confinement);

} // namespace
} // namespace webserver::test
