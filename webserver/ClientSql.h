#pragma once
// The three scripts that run the client's own SQL: AxQuery (SELECT), AxUpdate (INSERT, UPDATE,
// DELETE) and AxInsert (INSERT with new identifiers). Each answers XML: the rows, the new
// identifier, or LogItems with a French message and nothing changed.
#include "webserver/Accounts.h"
#include "webserver/ClientStatement.h"
#include "webserver/Database.h"
#include "webserver/RequestKeys.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace webserver {

// `sql` is the statement as received (Windows-1252). `fromForm`: it came in a multipart body,
// where the client's "%22"-style escapes were not decoded by the query string. `account`: the
// requesting user's (accounts on), whose dealership's rows alone the statement reaches; unset with
// accounts off (every row). `once`: the request's key, with which a write is applied once (RequestKeys.h).
std::string runAxQuery(Database& db, std::string_view sql, bool fromForm, std::string_view maxRows,
                       const SqlLimits& limits, const std::optional<accounts::Account>& account = std::nullopt);
std::string runAxUpdate(Database& db, std::string_view sql, bool fromForm, const SqlLimits& limits,
                        const std::optional<accounts::Account>& account = std::nullopt, KeyedWrite* once = nullptr);
// The row an INSERT put in, its transaction still open on `conn`.
struct InsertedRow {
    Connection& conn;
    const std::string& table; // as the statement names it, without brackets
    long long key;  // of the last row it inserted
    long long rows; // how many it inserted
};
// Called inside the write transaction once the statement has run, with its row and the commit to
// call: what goes with the row outside the database (the photo files) is put in place around it,
// and undone when the commit fails. Whatever it throws rolls the statement back.
using AroundCommit = std::function<void(const InsertedRow& row, const std::function<void()>& commit)>;
// An INSERT that inserted no row is refused: the answer's NewID is always this statement's row.
std::string runAxInsert(Database& db, std::string_view sql, bool fromForm, const SqlLimits& limits,
                        const std::optional<accounts::Account>& account = std::nullopt, const AroundCommit& aroundCommit = {},
                        KeyedWrite* once = nullptr);

} // namespace webserver
