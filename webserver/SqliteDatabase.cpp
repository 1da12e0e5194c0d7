/*
 * Opens one SQLite file in WAL mode with a busy time-out and serves the connection's work on it:
 * internal queries, transactions, client statements and new identifiers. Internal queries go
 * through cursor(), which rewrites each distinct text with onMainTables, prepares it once and
 * keeps its SqliteCursor for reuse; the destructor empties that cache before closing the handle,
 * so the statements are finalized first. fail() and exec() map busy or locked results to
 * DatabaseBusy and all other errors to DatabaseError, with French messages.
 */
#include "webserver/SqliteDatabase.h"

#include "webserver/BoundedFunctions.h"
#include "webserver/Text.h"

#include <cstdio>
#include <limits>
#include <sqlite3.h>

namespace webserver {
namespace {

// Extended result codes are on, so only the low byte gives the primary code; busy or locked
// variants still map to DatabaseBusy.
[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what) {
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        throw DatabaseBusy("Base de données occupée : " + detail);
    throw DatabaseError(what + " : " + detail);
}

class SqliteCursor final : public Cursor {
public:
    SqliteCursor(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    // The cursor owns its prepared statement; the connection's cache owns the cursors.
    ~SqliteCursor() override { sqlite3_finalize(m_stmt); }

    void bind(int index, std::string_view text) override {
        const int rc =
            sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) fail(m_db, rc, "Paramètre refusé");
    }
    void bind(int index, long long number) override {
        const int rc = sqlite3_bind_int64(m_stmt, index, number);
        if (rc != SQLITE_OK) fail(m_db, rc, "Paramètre refusé");
    }
    void bindNull(int index) override { sqlite3_bind_null(m_stmt, index); }
    bool step() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(m_db, rc, "Erreur de la base de données");
    }
    int columns() const override { return sqlite3_column_count(m_stmt); }
    std::string name(int column) const override { return sqlite3_column_name(m_stmt, column); }
    std::string text(int column) const override { return formatColumn(m_stmt, column); }
    long long integer(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    // Clearing the bindings after the reset means a cached cursor reused for another query starts
    // with every parameter NULL.
    void reset() override {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
};

} // namespace

// NULL reads as "". The declared type exists only for plain columns; for an expression it is empty
// and the value is formatted by its storage type, floats in shortest form.
std::string formatColumn(sqlite3_stmt* stmt, int column) {
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL) return {};
    const char* decl = sqlite3_column_decltype(stmt, column);
    const std::string_view declared = decl ? decl : "";
    if (declared == "MONEY" && (type == SQLITE_INTEGER || type == SQLITE_FLOAT))
        return clientAmount(sqlite3_column_double(stmt, column));
    if (type == SQLITE_FLOAT) return shortestNumber(sqlite3_column_double(stmt, column));
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    std::string_view text(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    if (declared == "DATE") return clientDate(text);
    return std::string(text);
}

// SQLITE_OPEN_NOMUTEX lets SQLite skip per-connection locking, so one connection must not be used
// by two threads at once.
SqliteConnection::SqliteConnection(const std::string& path, std::chrono::milliseconds busyTimeout) {
    const int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string detail = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        // A handle may be allocated even when opening fails; it is closed here because the
        // destructor never runs after a constructor throws.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError("Impossible d'ouvrir la base " + path + " : " + detail);
    }
    sqlite3_busy_timeout(m_db, static_cast<int>(busyTimeout.count()));
    sqlite3_extended_result_codes(m_db, 1);
    installBoundedFunctions(m_db);
    m_scope = std::make_unique<SqliteRowScope>(m_db);
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    m_cache.clear();
    sqlite3_close(m_db);
}

Cursor& SqliteConnection::cursor(const std::string& sql) {
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        sqlite3_stmt* stmt = nullptr;
        // The cache is keyed on the caller's text while the rewritten text is what gets prepared.
        const std::string text = onMainTables(sql);
        const int rc = sqlite3_prepare_v3(m_db, text.c_str(), static_cast<int>(text.size()),
                                          SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) fail(m_db, rc, "Requête interne invalide");
        it = m_cache.emplace(sql, std::make_unique<SqliteCursor>(m_db, stmt)).first;
    }
    return *it->second;
}

void SqliteConnection::exec(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string detail = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
            throw DatabaseBusy("Base de données occupée : " + detail);
        throw DatabaseError("Erreur de la base de données : " + detail);
    }
}

// A reader needs no transaction of its own: each statement reads one snapshot of the file.
void SqliteConnection::begin(bool readOnly) {
    // BEGIN IMMEDIATE takes the write lock at once, so a busy database is reported at begin
    // instead of partway through the writes.
    if (!readOnly) exec("BEGIN IMMEDIATE");
}

void SqliteConnection::commit() {
    // After a read-only begin no transaction is open, so commit and rollback do nothing.
    if (sqlite3_get_autocommit(m_db) == 0) exec("COMMIT");
}

void SqliteConnection::rollback() noexcept {
    if (sqlite3_get_autocommit(m_db) == 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::unique_ptr<ClientStatement> SqliteConnection::client(const sql::Statement& statement,
                                                          const Confinement& rules, const SqlLimits& limits) {
    // The row scope's views and triggers are installed or removed to match whether an account is
    // given, before the statement is compiled.
    m_scope->prepareFor(rules.account.has_value());
    return std::make_unique<SqliteClientStatement>(m_db, statement.sql, rules, limits, *m_scope);
}

// The new number exceeds both the column's current maximum and the stored last value, so a number
// freed at the top is not reissued: maximum 40 and stored 45 give 46, stored back as 46. An empty
// table yields NULL, read as 0, so numbering starts at 1; names are upper-cased so spelling does
// not split a sequence.
long long SqliteConnection::nextId(const std::string& table, const std::string& column) {
    long long top = 0;
    {
        auto q = query("SELECT max(" + sql::quoteName(column) + ") FROM " + sql::quoteName(table));
        if (q.step()) top = q.integer(0);
    }
    const std::string key = asciiUpper(table), col = asciiUpper(column);
    {
        auto q = query("SELECT LastValue FROM IdSequences WHERE TableName=? AND ColumnName=?");
        q.bind(1, key).bind(2, col);
        if (q.step()) top = std::max(top, q.integer(0));
    }
    // A key at the top of the range would have no successor: refused, never wrapped round.
    if (top == std::numeric_limits<long long>::max())
        throw sql::SqlError("Plus aucun nouveau numéro pour " + table + "." + column +
                            " : le plus grand numéro possible est déjà pris");
    auto q = query("INSERT OR REPLACE INTO IdSequences (TableName, ColumnName, LastValue) VALUES (?, ?, ?)");
    q.bind(1, key).bind(2, col).bind(3, top + 1);
    q.step();
    return top + 1;
}

} // namespace webserver
