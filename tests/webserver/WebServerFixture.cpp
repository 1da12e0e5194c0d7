/*
 * Builds, for each test, a demo database and a server on it, plus helpers that talk to that server
 * as the desk does. The database is a SQLite file in a fresh temporary folder or a new database of
 * the shared PostgreSQL cluster. SetUp creates the demo, lets the suite's adjust() override the
 * default options, then starts the server and a client; TearDown undoes this in reverse. Requests
 * are encoded to Windows-1252 and escaped as the desk escapes them, and answers are parsed with
 * the tag reader. rawRows reads the database directly on either back end for scalar() and
 * fingerprint(). OtherWriter keeps a write transaction open, so that statements block until it is
 * released.
 */
#include "WebServerFixture.h"

#include "platform/Win1252.h"
#include "webserver/Accounts.h"
#include "support/PostgresCluster.h"
#include "webserver/DemoLoader.h"
#include "webserver/PostgresDatabase.h"
#include "webserver/PostgresSchema.h"
#include "webserver/RequestOrigin.h"
#include "webserver/SqliteDatabase.h"

#include <functional>
#include <libpq-fe.h>
#include <random>
#include <sqlite3.h>

namespace webserver::test {

void WebServerTest::SetUp() {
    std::random_device rd;
    // Two random_device draws name the folder, so tests that run at the same time get folders of
    // their own.
    m_dir = std::filesystem::temp_directory_path() / ("garvex-ws-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_dir);
    m_dbPath =
        postgres() ? testsupport::PostgresCluster::shared().createDatabase() : (m_dir / "demo.db").string();
    m_photos = (m_dir / "photos").string();
    demo::DemoOptions demo;
    demo.dbPath = m_dbPath;
    demo.photosDir = m_photos;
    demo.vehiclesPerDealership = 40;
    demo.customersPerDealership = 30;
    demo::createDemo(demo);
    ServerOptions options;
    options.dbPath = m_dbPath;
    options.photosDir = m_photos;
    options.threads = 8;
    // adjust runs after the defaults are set, so a suite's values win; SlotShares, for example,
    // raises threads from 8 to 16.
    adjust(options);
    m_port = m_server.start(options);
    m_http = std::make_unique<httplib::Client>("127.0.0.1", m_port);
    m_http->set_default_headers(deskHeaders());
    // The ten-second read timeout makes a hung request fail the test instead of stalling it.
    m_http->set_read_timeout(10, 0);
}

void WebServerTest::TearDown() {
    // The client is dropped before the server stops. The error_code overload of remove_all reports
    // a failed removal there instead of throwing.
    m_http.reset();
    m_server.stop();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

// Only blanks and '#' are escaped, so "a b#c" becomes "a%20b%23c". Every other byte is passed as
// it is, including Windows-1252 bytes above 0x7F.
std::string escapedAsClient(const std::string& address) {
    std::string out;
    for (char c : address) {
        if (c == ' ') out += "%20";
        else if (c == '#') out += "%23";
        else out += c;
    }
    return out;
}

std::string WebServerTest::getRaw(const std::string& script, const std::string& queryText, const std::string& idClient) {
    const std::string address = "/garvex/" + script + "?XMLC_OutputFormat=XML&" + queryText + "&idClient=" + idClient;
    // The client's texts travel as Windows-1252 bytes; this file is UTF-8.
    const QByteArray bytes = platform::toWin1252(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
    auto res = m_http->Get(escapedAsClient(bytes.toStdString()));
    // A missing answer is recorded as a failure and yields an empty body, so the calling test goes
    // on and reports its own checks.
    if (!res) {
        ADD_FAILURE() << "no answer to " << address;
        return {};
    }
    return res->body;
}

httplib::Headers deskHeaders(const std::string& authorization) {
    // The desk header is always sent; Authorization is added only when it is non-empty.
    httplib::Headers headers{{kDeskHeader, "1"}};
    if (!authorization.empty()) headers.emplace("Authorization", authorization);
    return headers;
}

server::TXml reader(const std::string& answer) {
    server::TXml xml;
    xml.Document = platform::fromWin1252(QByteArrayView(answer.data(), static_cast<qsizetype>(answer.size())));
    return xml;
}

server::TXml WebServerTest::get(const std::string& script, const std::string& queryText, const std::string& idClient) {
    return reader(getRaw(script, queryText, idClient));
}

server::TXml WebServerTest::query(const std::string& sql, const std::string& maxRows) {
    // MaxRows is appended only when it is given.
    return get("AxQuery", "SQL=" + sql + (maxRows.empty() ? "" : "&MaxRows=" + maxRows));
}
server::TXml WebServerTest::update(const std::string& sql) { return get("AxUpdate", "SQLExecute=" + sql); }
server::TXml WebServerTest::insert(const std::string& sql) { return get("AxInsert", "SQLExecute=" + sql); }

namespace {

// Every row of `sql` as the database holds it, each value followed by "|", NULL as "<null>".
std::string rawRows(const std::string& location, const std::string& sql, bool firstOnly) {
    std::string out;
    if (isPostgresAddress(location)) {
        PGconn* c = PQconnectdb(location.c_str());
        // ISO DateStyle makes dates read back as yyyy-mm-dd, matching what scalar promises for
        // SQLite.
        PQclear(PQexec(c, "SET DateStyle = ISO"));
        PGresult* r = PQexec(c, postgresText(sql).c_str());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) ADD_FAILURE() << PQerrorMessage(c) << " in " << sql;
        const auto columns = visibleColumns(r);
        // With firstOnly at most one row is read, and values are appended without the "|"
        // separator.
        for (int row = 0; row < (firstOnly ? std::min(1, PQntuples(r)) : PQntuples(r)); ++row)
            for (int col : columns) {
                std::string v = PQgetisnull(r, row, col) ? "<null>" : PQgetvalue(r, row, col);
                // Type OID 16 is PostgreSQL's boolean. Its "t" and "f" become "1" and "0", so
                // checks read the same as on SQLite, which stores integers.
                if (PQftype(r, col) == 16) v = v == "t" ? "1" : "0";
                out += firstOnly ? v : v + "|";
            }
        PQclear(r);
        PQfinish(c);
        return out;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    // A failed prepare leaves stmt null, which ends the loop at once. With firstOnly only column 0
    // of the first row is read.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < (firstOnly ? 1 : sqlite3_column_count(stmt)); ++c) {
            const auto* t = sqlite3_column_text(stmt, c);
            // sqlite3_column_text returns null for SQL NULL, which is written as "<null>".
            const std::string v = t ? reinterpret_cast<const char*>(t) : "<null>";
            out += firstOnly ? v : v + "|";
        }
        if (firstOnly) break;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

} // namespace

void WebServerTest::signInAs(const std::string& user) {
    Database db(m_dbPath, {});
    m_http->set_default_headers(deskHeaders("Bearer " + accounts::issueToken(db, user)));
}

std::string WebServerTest::scalar(const std::string& sql) {
    const std::string v = rawRows(m_dbPath, sql, true);
    // NULL comes back as an empty string, so scalar cannot tell NULL apart from an empty text.
    return v == "<null>" ? std::string() : v;
}

std::string WebServerTest::fingerprint() {
    std::string all;
    for (const char* table :
         {"tVehicles", "tClients", "tActions", "TVehiclesKundor", "tVO - Frevo", "tVO - Liens Images",
          "ListRubrics", "ListModels", "ListVersions", "Users", "UserGroups"}) {
        // The rows are given a fixed order (the key column on PostgreSQL, rowid on SQLite), so
        // equal contents give an equal digest.
        const std::string order = postgres() ? keyColumn(table) : "rowid";
        all +=
            table + rawRows(m_dbPath, std::string("SELECT * FROM [") + table + "] ORDER BY " + order, false);
    }
    // The digest is the total length plus std::hash of everything read. Two digests are compared
    // within one test process, so the hash being stable only within a process is enough.
    return std::to_string(all.size()) + ":" + std::to_string(std::hash<std::string>{}(all));
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Postgres ? "Postgres" : "Sqlite";
}

OtherWriter::OtherWriter(const std::string& location)
    : m_conn(openConnection(location, std::chrono::milliseconds(100))) {
    m_conn->begin(false);
    // SQLite's writer holds the whole file; PostgreSQL's the client's tables (reads go on).
    if (m_conn->dialect() == sql::Dialect::Postgres)
        m_conn->exec("LOCK TABLE tvehicles, tclients, tactions, tvehicleskundor, \"tvo - frevo\", "
                     "\"tvo - liens images\", listrubrics, listmodels, listversions IN EXCLUSIVE MODE");
}

OtherWriter::~OtherWriter() {
    release();
}

void OtherWriter::release(bool commit) {
    // m_open makes release idempotent: after an explicit release() the destructor does nothing. By
    // default the transaction is rolled back, leaving the data as it was.
    if (!m_open) return;
    m_open = false;
    if (commit)
        m_conn->commit();
    else
        m_conn->rollback();
}

QString child(const server::TXml& xml, const QString& section, const QString& name) {
    // The cursor is a copy, because XmlSelect and XmlNext move it and the caller's xml must stay
    // as it is.
    server::TXml c = xml;
    server::XmlSelect(c, section);
    QString value;
    server::XmlGet(c, name, value);
    return value;
}

int itemCount(const server::TXml& xml, const QString& list, const QString& item) {
    server::TXml c = xml;
    server::XmlSelect(c, list);
    int n = 0;
    while (server::XmlNext(c, item) != 0) ++n;
    return n;
}

QString warning(const server::TXml& xml) {
    server::TXml c = xml;
    server::XmlSelect(c, QStringLiteral("LogItems"));
    QString out;
    while (server::XmlNext(c, QStringLiteral("LogItem")) != 0) out += c.Item + QStringLiteral(" - ");
    return out;
}

} // namespace webserver::test
