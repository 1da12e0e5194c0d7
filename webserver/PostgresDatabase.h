#pragma once
// The PostgreSQL back end, through libpq: several web servers share one database. The client's
// statements run under the role garvex_client, which holds rights on the client's tables only,
// a SELECT in a read-only transaction, each with a statement time-out; a lock held by another
// writer past the busy time-out answers as SQLite's busy database does.
#include "webserver/Database.h"

#include <optional>
#include <unordered_map>

struct pg_conn;
struct pg_result;

namespace webserver {

// The roles the client's statements run under: with accounts on (the rows of the account the
// server seals for the transaction), and without (every row).
inline constexpr const char* kClientRole = "garvex_client";
inline constexpr const char* kClientRoleAll = "garvex_client_all";

class PostgresConnection final : public Connection {
public:
    PostgresConnection(const std::string& address, std::chrono::milliseconds busyTimeout);
    ~PostgresConnection() override;

    sql::Dialect dialect() const override { return sql::Dialect::Postgres; }
    void exec(const std::string& sql) override;
    void begin(bool readOnly) override;
    void commit() override;
    void rollback() noexcept override;
    std::unique_ptr<ClientStatement> client(const sql::Statement& statement, const Confinement& rules,
                                            const SqlLimits& limits) override;
    long long nextId(const std::string& table, const std::string& column) override;
    bool usable() const override;

    using Values = std::vector<std::optional<std::string>>;
    // Runs `text` ($1... for its parameters), prepared once per connection when `prepared`. A
    // connection found lost before a statement that is safe to send again is opened anew once.
    // Throws DatabaseBusy or DatabaseError, with the database's own message unless `client`
    // asks for the refusal as the client reads it (sql::SqlError).
    pg_result* run(const std::string& text, const Values& values, bool prepared,
                   const SqlLimits* client = nullptr);
    pg_conn* handle() const { return m_conn; }

protected:
    Cursor& cursor(const std::string& sql) override;

private:
    void configure();
    pg_conn* m_conn = nullptr;
    std::chrono::milliseconds m_busyTimeout;
    std::unordered_map<std::string, std::string> m_prepared; // text -> statement name
    std::unordered_map<std::string, std::unique_ptr<Cursor>> m_cache;
};

// The server's own SQL for PostgreSQL: "?" parameters numbered ($1, $2...), and [names] quoted
// in lower case as the schema's names are.
std::string postgresText(const std::string& sql);
// The value of a result cell as the client reads it, as SQLite's back end answers it: a table's
// dates dd/mm/yyyy and amounts with two decimals, computed numbers as short as they can be,
// booleans 1 and 0.
std::string postgresValue(const pg_result* result, int row, int column);
// The result's column names in the schema's spelling; the table's hidden row number left out.
std::vector<int> visibleColumns(const pg_result* result);
std::string postgresName(const pg_result* result, int column);

} // namespace webserver
