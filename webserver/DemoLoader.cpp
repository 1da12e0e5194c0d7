/*
 * Builds the demo database, either as a new SQLite file or inside an empty PostgreSQL database.
 * For SQLite, one transaction runs the embedded schema, loads every embedded .tsv table with
 * parameterized inserts, then adds the generated records. For PostgreSQL, the same SQLite demo is
 * built in a temporary file, the PostgreSQL schema is created, and each table is streamed across
 * with COPY before its identity sequence is moved past the copied keys. On failure the partial
 * SQLite files are removed, and any error that is not a DemoError is rethrown as one.
 */
#include "webserver/DemoLoader.h"

#include "webserver/DemoGenerator.h"
#include "webserver/EmbeddedData.h"
#include "webserver/PostgresDatabase.h"
#include "webserver/PostgresHardening.h"
#include "webserver/PostgresSchema.h"
#include "webserver/SqliteDatabase.h"
#include "webserver/Text.h"

#include <filesystem>
#include <libpq-fe.h>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace webserver::demo {
namespace {

// Splits on every tab and keeps empty cells: "a\t\tb" gives "a", "" and "b", and an empty line
// gives one empty cell.
std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return cells;
        start = tab + 1;
    }
}

// One table per file "Table.tsv": a header line of column names, then one row per line; "#"
// starts a comment line, an empty cell is NULL.
void loadTable(SqliteConnection& c, std::string_view file, std::string_view text) {
    std::size_t lineNo = 0;
    // The next line that is neither empty nor a comment; false at the end of the file.
    const auto nextLine = [&](std::string_view& line) {
        while (!text.empty()) {
            const auto eol = text.find('\n');
            line = text.substr(0, eol);
            text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
            // Counts every line read, blanks and comments too, so error messages point at the
            // file's real line.
            ++lineNo;
            // Drops a trailing carriage return so CRLF files parse like LF ones.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!line.empty() && line[0] != '#') return true;
        }
        return false;
    };
    std::string_view line;
    // A file that is empty or holds only comments inserts nothing.
    if (!nextLine(line)) return;
    const std::vector<std::string> columns = splitTabs(line);
    // The table name is the file name without its last four characters: "X.tsv" gives "X".
    std::string sql = "INSERT INTO \"" + std::string(file.substr(0, file.size() - 4)) + "\" (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", \"" : "\"") + columns[i] + "\"";
    sql += ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    while (nextLine(line)) {
        const auto cells = splitTabs(line);
        // A row with more or fewer cells than the header stops the whole load and reports the file
        // and line.
        if (cells.size() != columns.size())
            throw DemoError(std::string(file) + ", ligne " + std::to_string(lineNo) + " : " +
                            std::to_string(cells.size()) + " colonnes au lieu de " + std::to_string(columns.size()));
        auto insert = c.query(sql);
        for (std::size_t i = 0; i < cells.size(); ++i)
            insert.bindOrNull(static_cast<int>(i + 1), cells[i]);
        insert.step();
    }
}

void removeDatabase(const std::string& path) {
    std::error_code ignored;
    // Errors are ignored, so a missing main, WAL or shared-memory file does not throw.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ignored);
}

// A text as one field of COPY's text format.
void appendCopyField(std::string& line, const unsigned char* text) {
    // A null pointer, which is SQLite's NULL, becomes \N, COPY's null marker.
    if (!text) {
        line += "\\N";
        return;
    }
    // Backslash, tab, newline and carriage return are escaped because COPY's text format uses them
    // as escape, field separator and row end; every other byte passes through unchanged.
    for (const unsigned char* p = text; *p; ++p) {
        switch (*p) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += static_cast<char>(*p);
        }
    }
}

void checked(PGresult* r, const std::string& what) {
    const auto status = PQresultStatus(r);
    const std::string message = PQresultErrorMessage(r);
    // The result is freed before any throw, so it is not leaked on failure.
    PQclear(r);
    // PGRES_COPY_IN is accepted because COPY FROM STDIN reports it when the server is ready for
    // data.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN)
        throw DemoError(what + " : " + message);
}

// Every row of every table of the SQLite file into the PostgreSQL database, in the order of
// their row numbers, so that both hold the same demo; then each identity goes on after its rows.
void copyInto(PostgresConnection& pg, const std::string& sqlitePath) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(sqlitePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Closes the SQLite handle on every exit, including throws.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    for (const auto& table : schemaTableList()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &stmt,
                               nullptr) != SQLITE_OK)
            throw DemoError("Lecture de la table " + table + " impossible : " + sqlite3_errmsg(db));
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(stmt, sqlite3_finalize);
        std::string columns;
        // The column list comes from SQLite's result, so COPY matches columns by name, not by
        // position.
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            columns += (c ? ", " : "") + sql::quoteName(sqlite3_column_name(stmt, c), sql::Dialect::Postgres);
        const std::string name = sql::quoteName(table, sql::Dialect::Postgres);
        checked(PQexec(pg.handle(), ("COPY " + name + " (" + columns + ") FROM STDIN").c_str()),
                "COPY " + table);
        std::string line;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            line.clear();
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (c) line += '\t';
                // sqlite3_column_text returns numbers as text, and PostgreSQL parses each one by
                // its target column's type.
                appendCopyField(line, sqlite3_column_text(stmt, c));
            }
            line += '\n';
            PQputCopyData(pg.handle(), line.data(), static_cast<int>(line.size()));
        }
        PQputCopyEnd(pg.handle(), nullptr);
        // The final result is where PostgreSQL reports rows it rejected during the copy.
        checked(PQgetResult(pg.handle()), "COPY " + table);
        const std::string key = keyColumn(table);
        // The sequence continues after the largest key: with max 42 the next id is 43. For an
        // empty table max is NULL, and greatest ignores NULL, so the sequence is set to 1.
        pg.exec("SELECT setval(pg_get_serial_sequence('" + name + "', '" + key +
                "'), greatest(1, (SELECT max(" + sql::quoteName(key, sql::Dialect::Postgres) + ") FROM " +
                name + ")))");
    }
}

void createSqliteDemo(const std::string& path, const DemoOptions& options) {
    const auto& files = embeddedFiles();
    SqliteConnection c(path, std::chrono::milliseconds(2000));
    // The schema, the tables and the generated records commit together or not at all.
    c.exec("BEGIN");
    c.exec(std::string(files.at("schema.sql")));
    for (const auto& [name, text] : files)
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tsv") loadTable(c, name, text);
    // Runs after the tables are loaded because the generator builds on that reference data.
    generateRecords(c, options);
    c.exec("COMMIT");
}

// The demo made in a SQLite file of its own, then copied: one generator for both databases.
void createPostgresDemo(const DemoOptions& options) {
    PostgresConnection pg(options.dbPath, std::chrono::milliseconds(2000));
    {
        // An existing tvehicles table is taken as the sign that the database already holds the
        // application's tables.
        auto q = pg.query("SELECT count(*) FROM pg_tables WHERE tablename = 'tvehicles'");
        if (q.step() && q.integer(0) > 0)
            throw DemoError(
                "La base " + options.dbPath +
                " contient déjà des tables Garvex : --init-demo ne charge la démonstration que dans "
                "une base vide");
    }
    std::random_device rd;
    // Two random numbers in the name keep concurrent runs from sharing a staging file.
    const auto staging = std::filesystem::temp_directory_path() /
                         ("garvex-demo-" + std::to_string(rd()) + std::to_string(rd()) + ".db");
    try {
        createSqliteDemo(staging.string(), options);
        pg.begin(false);
        pg.exec(postgresSchema());
        copyInto(pg, staging.string());
        pg.commit();
        // Loaded by a superuser, the demo gets the superuser's step at once, for that user.
        auto q = pg.query("SELECT current_user FROM pg_roles WHERE rolname = current_user AND rolsuper");
        // The hardening step runs only when the connected role is a superuser.
        if (q.step()) securePostgres(options.dbPath, q.text(0));
    } catch (...) {
        pg.rollback();
        removeDatabase(staging.string());
        throw;
    }
    // The staging file is removed on success as well as on failure.
    removeDatabase(staging.string());
}

} // namespace

void createDemo(const DemoOptions& options) {
    // A DemoError passes through unchanged, and any other exception is wrapped with a French
    // prefix.
    if (isPostgresAddress(options.dbPath)) {
        try {
            createPostgresDemo(options);
        } catch (const DemoError&) {
            throw;
        } catch (const std::exception& e) {
            throw DemoError(std::string("Chargement de la démonstration impossible : ") + e.what());
        }
        return;
    }
    std::error_code ec;
    // An existing path is refused so the demo never mixes with existing data.
    if (std::filesystem::exists(options.dbPath, ec))
        throw DemoError("Le fichier " + options.dbPath +
                        " existe déjà : --init-demo ne charge la démonstration que dans un nouveau fichier");
    try {
        createSqliteDemo(options.dbPath, options);
    } catch (const DemoError&) {
        // The file did not exist before this run, so removing it deletes only the partial demo.
        removeDatabase(options.dbPath);
        throw;
    } catch (const std::exception& e) {
        removeDatabase(options.dbPath);
        throw DemoError(std::string("Chargement de la démonstration impossible : ") + e.what());
    }
}

} // namespace webserver::demo
