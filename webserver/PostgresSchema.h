#pragma once
// schema.sql read for PostgreSQL: the same tables and indexes with PostgreSQL's types (citext for
// texts compared without ASCII case, date, numeric amounts, identity keys), every name in lower
// case, and schema-postgresql.sql for what SQLite does its own way (the trigger, new numbers, the
// client's role).
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace webserver {

// The PostgreSQL text of the whole schema.
std::string postgresSchema();
// The schema's spelling of a table or column name given in any case ("clinom" -> "CliNom");
// the name itself when the schema has none such.
std::string schemaSpelling(std::string_view name);
// The tables of the schema, lower case.
const std::set<std::string>& schemaTables();
// The tables in the schema's order, as spelt there.
const std::vector<std::string>& schemaTableList();
// The column that numbers a table's rows (its integer key, or the hidden "rowid"), lower case.
std::string keyColumn(std::string_view table);

} // namespace webserver
