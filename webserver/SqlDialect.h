#pragma once
// Translation of the client's Access-style SQL into SQLite's or PostgreSQL's SQL, token by token.
#include "webserver/SqlTokenizer.h"

#include <string>
#include <string_view>
#include <vector>

namespace webserver::sql {

enum class StatementKind { Select, Insert, Update, Delete };

// The database the statement is written for. PostgreSQL folds plain names to lower case, so the
// schema's names are lower case there: a [bracketed name] is quoted in lower case, and a column
// alias of the select list keeps the client's spelling in quotes, as it names an answer's element.
enum class Dialect { Sqlite, Postgres };

// Where an INSERT puts :NewID or :NewIDbis: the column the server fills with a new identifier.
struct NewIdSlot {
    std::string placeholder; // "NewID" or "NewIDbis", also the SQLite parameter name after ":"
    std::string column;
    int parameter = 0; // PostgreSQL's parameter number ($1, $2)
};

struct Statement {
    StatementKind kind;
    std::string sql;   // the database's text, UTF-8
    std::string table; // the table written by INSERT, UPDATE or DELETE
    std::vector<NewIdSlot> newIds;
    std::vector<Token> tokens; // PostgreSQL: what the confinement checks before the database does
};

// Throws SqlError with a French message for anything outside the dialect: several statements,
// an unknown statement kind, an UPDATE or DELETE without a condition, a malformed date...
// `dealership`: when given, the statement reaches that dealership's rows alone (RowConfinement.h).
Statement translate(std::string_view accessSql, bool decodeClientEscapes, Dialect dialect = Dialect::Sqlite,
                    const std::string& dealership = {});

const char* kindName(StatementKind kind);
// A table or column name as a quoted identifier.
std::string quoteName(std::string_view name, Dialect dialect = Dialect::Sqlite);

} // namespace webserver::sql
