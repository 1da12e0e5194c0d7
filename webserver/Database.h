#pragma once
// The dealership database behind one interface: a SQLite file (SqliteDatabase.cpp) or a
// PostgreSQL database shared by several web servers (PostgresDatabase.cpp). A pool of connections
// (one per worker at a time), each with its own cache of compiled statements. The scripts never
// know which one they talk to: values come back as the client reads them.
#include "webserver/SqlDialect.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace webserver {

// A failure of the database itself; what() is a French message.
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The database stayed locked by another writer for the whole busy time-out.
struct DatabaseBusy : DatabaseError {
    using DatabaseError::DatabaseError;
};

struct Confinement;
struct SqlLimits;
class ClientStatement;

// One compiled statement of a back end, with the row it stands on.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual void bind(int index, std::string_view text) = 0;
    virtual void bind(int index, long long number) = 0;
    virtual void bindNull(int index) = 0;
    virtual bool step() = 0;
    virtual int columns() const = 0;
    virtual std::string name(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual long long integer(int column) const = 0;
    // Back to before the first step, bindings cleared.
    virtual void reset() = 0;
};

// One statement in use: bound, stepped, then reset when it goes out of scope.
class Query {
public:
    explicit Query(Cursor& cursor) : m_cursor(cursor) {}
    ~Query() { m_cursor.reset(); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, std::string_view text) {
        m_cursor.bind(index, text);
        return *this;
    }
    Query& bind(int index, long long number) {
        m_cursor.bind(index, number);
        return *this;
    }
    // An empty text is bound as NULL.
    Query& bindOrNull(int index, std::string_view text) {
        if (text.empty())
            m_cursor.bindNull(index);
        else
            m_cursor.bind(index, text);
        return *this;
    }
    // True while a row is available; throws DatabaseBusy or DatabaseError.
    bool step() { return m_cursor.step(); }
    int columns() const { return m_cursor.columns(); }
    std::string name(int column) const { return m_cursor.name(column); }
    // The value as the client reads it: dates "dd/mm/yyyy", amounts "0.00", "" for NULL.
    std::string text(int column) const { return m_cursor.text(column); }
    long long integer(int column) const { return m_cursor.integer(column); }
    // The index of the column named `name`, -1 when the row has none.
    int column(std::string_view name) const;

private:
    Cursor& m_cursor;
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual sql::Dialect dialect() const = 0;
    // A cached statement of the server's own SQL, "?" for its parameters. Names that differ from
    // the schema's spelling only by case are written as in the schema; an alias whose spelling
    // matters to an answer is written in double quotes.
    Query query(const std::string& sql) { return Query(cursor(sql)); }
    virtual void exec(const std::string& sql) = 0;
    // A transaction: a writer's takes the write lock at once (waits up to the busy time-out).
    virtual void begin(bool readOnly) = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    // One statement of the client's SQL, confined to `rules` and bounded by `limits`, inside the
    // transaction begun (a read-only one for a SELECT). Throws sql::SqlError or DatabaseBusy.
    virtual std::unique_ptr<ClientStatement> client(const sql::Statement& statement, const Confinement& rules,
                                                    const SqlLimits& limits) = 0;
    // A new identifier for table.column: above every value the column holds and every value ever
    // handed out for it, never the same twice. Runs inside the write transaction.
    virtual long long nextId(const std::string& table, const std::string& column) = 0;
    // False once the connection is lost: it is not given back to the pool.
    virtual bool usable() const { return true; }

protected:
    virtual Cursor& cursor(const std::string& sql) = 0;
};

// "yyyy-mm-dd..." -> "dd/mm/yyyy"; other texts unchanged.
std::string clientDate(std::string_view iso);
// An amount as the client reads it: two decimals.
std::string clientAmount(double value);
// A computed number with no more digits than it needs.
std::string shortestNumber(double value);

// A libpq connection address ("postgresql://..." or "postgres://...") rather than a file path.
bool isPostgresAddress(std::string_view location);

class Database {
public:
    struct Options {
        std::chrono::milliseconds busyTimeout{2000};
        bool create = false; // a new file is acceptable (demo loading)
    };
    // `location`: a SQLite file path, or a PostgreSQL connection address.
    Database(std::string location, Options options);

    class Lease {
    public:
        Lease(Database& owner, std::unique_ptr<Connection> c) : m_owner(owner), m_conn(std::move(c)) {}
        ~Lease();
        Lease(Lease&&) = default;
        Connection* operator->() const { return m_conn.get(); }
        Connection& operator*() const { return *m_conn; }

    private:
        Database& m_owner;
        std::unique_ptr<Connection> m_conn;
    };
    Lease acquire();
    sql::Dialect dialect() const {
        return isPostgresAddress(m_location) ? sql::Dialect::Postgres : sql::Dialect::Sqlite;
    }

private:
    std::unique_ptr<Connection> open() const;
    std::string m_location;
    Options m_options;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

// Opens one connection to `location` (a SQLite file or a PostgreSQL address).
std::unique_ptr<Connection> openConnection(const std::string& location,
                                           std::chrono::milliseconds busyTimeout);

class Transaction {
public:
    // Throws DatabaseBusy when the write lock stays taken.
    explicit Transaction(Connection& c, bool readOnly = false);
    ~Transaction(); // rolls back unless committed
    void commit();

private:
    Connection& m_conn;
    bool m_open = true;
};

} // namespace webserver
