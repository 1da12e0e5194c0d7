#pragma once
// The SQLite back end: one file, WAL mode, a busy time-out; the client's statements confined by
// SQLite's authorizer and bounded by its limits and progress handler.
#include "webserver/BoundedFunctions.h"
#include "webserver/ClientStatement.h"
#include "webserver/Database.h"
#include "webserver/SqliteRowScope.h"

#include <optional>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace webserver {

class SqliteConnection final : public Connection {
public:
    SqliteConnection(const std::string& path, std::chrono::milliseconds busyTimeout);
    ~SqliteConnection() override;

    sql::Dialect dialect() const override { return sql::Dialect::Sqlite; }
    void exec(const std::string& sql) override;
    void begin(bool readOnly) override;
    void commit() override;
    void rollback() noexcept override;
    std::unique_ptr<ClientStatement> client(const sql::Statement& statement, const Confinement& rules,
                                            const SqlLimits& limits) override;
    long long nextId(const std::string& table, const std::string& column) override;
    sqlite3* handle() const { return m_db; }

protected:
    Cursor& cursor(const std::string& sql) override;

private:
    sqlite3* m_db = nullptr;
    std::unique_ptr<SqliteRowScope> m_scope;
    std::unordered_map<std::string, std::unique_ptr<Cursor>> m_cache;
};

// The value of column `column` of a row, formatted as the client reads values.
std::string formatColumn(sqlite3_stmt* stmt, int column);

class SqliteClientStatement final : public ClientStatement {
public:
    // The statement's account is the row scope's while it lives.
    SqliteClientStatement(sqlite3* db, const std::string& sqliteText, const Confinement& rules,
                          const SqlLimits& limits, SqliteRowScope& scope);
    ~SqliteClientStatement() override;

    void bindNewId(const sql::NewIdSlot& slot, long long id) override;
    bool step() override;
    int columns() const override;
    std::string name(int column) const override;
    std::string text(int column) const override { return formatColumn(m_stmt, column); }
    long long changes() const override;
    long long insertedKey() const override;

private:
    static int overtime(void* self);
    // The French reason of a failed compile or step.
    std::string refusal(int rc) const;
    sqlite3* m_db;
    SqliteRowScope& m_scope;
    sqlite3_stmt* m_stmt = nullptr;
    const SqlLimits& m_limits;
    std::chrono::steady_clock::time_point m_deadline;
    std::optional<StatementDeadline> m_running; // the deadline the text functions see
};

} // namespace webserver
