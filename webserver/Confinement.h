#pragma once
// What the client's SQL may touch, enforced by SQLite's authorizer while the statement is
// compiled: the kinds of statement a script allows, on the client's tables only, with a short list
// of harmless functions. PRAGMA, ATTACH, DDL, transactions and the server's own tables (users,
// groups, descriptors...) are out of reach.
#include "webserver/Accounts.h"
#include "webserver/SqlDialect.h"

#include <optional>

#include <set>
#include <string>

struct sqlite3;

namespace webserver {

struct Confinement {
    std::set<sql::StatementKind> kinds;
    // Lower-case names of the tables the statement may read and write; the client's tables when empty.
    std::set<std::string> tables;
    // With accounts on, the requesting user as the server's tables know him: the statement reaches
    // his dealership's rows (and the common ones) alone, and his rights bound what it writes. Unset:
    // accounts off, every row. Set with an empty dealership: nothing is reached (fail closed).
    std::optional<accounts::Account> account;

    // The dealership whose rows alone the statement reaches; empty when every row is.
    std::string dealership() const { return account ? account->dealership : std::string(); }
};

// The tables the client's statements work on.
const std::set<std::string>& clientTables();

// The same rules checked on the statement's words, for a database without SQLite's authorizer
// (PostgreSQL, where the client's role and a read-only transaction are the second wall): no name
// of a table outside the rules, nor of the database's catalog, and no function outside a short
// list. Throws sql::SqlError.
void confineTokens(const sql::Statement& statement, const Confinement& rules);

// Installs the authorizer on `db` for the life of the guard; `refusal()` tells what it refused.
// `rowScope`, with accounts on: the names of the views and triggers that alone may reach the rows
// of the dealership tables (SqliteRowScope.h). The client's own text reaches those tables only
// through the views named like them, or as the target of its write, no subquery in it.
class ConfinementGuard {
public:
    ConfinementGuard(sqlite3* db, const Confinement& rules, const std::set<std::string>* rowScope = nullptr);
    ~ConfinementGuard();
    ConfinementGuard(const ConfinementGuard&) = delete;
    ConfinementGuard& operator=(const ConfinementGuard&) = delete;

    const std::string& refusal() const { return m_refusal; }

private:
    friend int authorize(void*, int, const char*, const char*, const char*, const char*);
    sqlite3* m_db;
    const Confinement& m_rules;
    const std::set<std::string>* m_rowScope;
    std::string m_refusal;
    bool m_declaring = false; // SQLite is declaring a table-valued function's table
};

} // namespace webserver
