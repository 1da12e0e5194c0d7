#pragma once
// One dealership's rows on SQLite, enforced by the engine whatever SQL the client sends, with
// accounts on. SQLite has no row policies, so each connection gets TEMP objects:
// - a view named like each confined table, which SQLite finds before the table itself for an
//   unqualified name: every read of the client (FROM, joins, subqueries anywhere) sees only the
//   rows of the running statement's dealership and the common ones;
// - BEFORE triggers on the tables themselves, which the client writes as main.<table> (the text
//   rewrite qualifies the target): a row outside the dealership is skipped as if it did not exist,
//   a row that would leave the dealership, a changed key, a key already taken or a write the user
//   has no right to aborts the statement with a French reason.
// The views read the tables through inner views whose names carry a random part, and the
// authorizer lets a table be read from those names (or the triggers') only, never from the
// client's own text: a table expression named like a view cannot borrow its right.
// The dealership and rights come from functions whose value the server sets in C around each
// client statement; unset, they reach nothing.
#include "webserver/Accounts.h"

#include <optional>
#include <set>
#include <string>

struct sqlite3;

namespace webserver {

class SqliteRowScope {
public:
    explicit SqliteRowScope(sqlite3* db);

    // The TEMP objects exist while the connection serves accounts (made at the first such
    // statement) and are dropped for a statement with accounts off, which reaches every row.
    void prepareFor(bool accountsOn);
    // The names a confined table may be read or written from (the inner views and the triggers).
    const std::set<std::string>& privateNames() const { return m_privateNames; }

    // The account whose statement runs on the connection, until `leave`.
    void enter(const std::optional<accounts::Account>& account) { m_account = account; }
    void leave() { m_account.reset(); }
    const accounts::Account* account() const { return m_account ? &*m_account : nullptr; }

private:
    bool present() const;
    sqlite3* m_db;
    std::string m_tag; // the random part of the private names
    std::set<std::string> m_privateNames;
    std::optional<accounts::Account> m_account;
};

// The tables whose rows belong to a dealership, as the schema spells them.
const std::set<std::string>& scopedTables();

// The server's own SQL with every confined table named as main.<table>: the server reads every
// row, past the views the client is held to.
std::string onMainTables(const std::string& sql);

} // namespace webserver
