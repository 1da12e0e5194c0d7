#pragma once
// One dealership's rows, whatever SQL the client sends: every table a statement reads is read
// through a subquery of that dealership's rows, and an UPDATE or DELETE changes only rows of the
// dealership. Done on the statement's tokens, so that a name is a table only where the grammar
// puts one. Rows reach their dealership through their own Concession, or through their vehicle or
// customer; the shared reference lists (rubrics, models) stay common to all.
#include "webserver/SqlDialect.h"

#include <string>
#include <vector>

namespace webserver::sql {

// An INSERT must be "INSERT INTO t (columns) VALUES (values)": a row of a table with a dealership
// column gets the dealership whatever it says.
// On SQLite, a row written under a vehicle or a customer is judged by the engine (SqliteRowScope.h),
// which refuses a subquery in a write.
void confineRows(std::vector<Token>& tokens, StatementKind kind, const std::string& dealership,
                 Dialect dialect);

// For a table whose rows reach their dealership through a vehicle or a customer (an owned vehicle
// also through its customer): a SELECT of the
// server's own SQL that answers a row when the row of key "?" belongs to the dealership "?", to be
// run after the INSERT; empty for other tables.
std::string insertedRowCheck(const std::string& table, Dialect dialect);

} // namespace webserver::sql
