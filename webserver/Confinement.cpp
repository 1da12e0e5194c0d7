#include "webserver/Confinement.h"

#include "webserver/PostgresSchema.h"
#include "webserver/SqliteRowScope.h"
#include "webserver/Text.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sqlite3.h>

namespace webserver {
namespace {

std::string lower(const char* text) {
    std::string out = text ? text : "";
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool harmlessFunction(const std::string& name) {
    static const std::set<std::string> kAllowed = {
        "count", "sum",   "total",  "avg",    "min",      "max",      "upper",  "lower",   "length",
        "substr", "substring", "trim", "ltrim", "rtrim", "coalesce", "ifnull", "nullif", "iif",
        "abs",   "round", "replace", "instr", "like",     "date",     "datetime", "strftime", "julianday",
        "typeof", "group_concat"};
    return kAllowed.count(name) > 0;
}

// With accounts on and the row scope of SqliteRowScope.h: what may reach the dealership tables.
// Unset: the ordinary rules decide; empty: allowed; else the refusal.
std::optional<std::string> scopedVerdict(const std::set<std::string>& scope, bool writing, int action,
                                         const char* a1, const char* a2, const char* database,
                                         const char* inner) {
    const bool ours = inner && scope.count(inner);
    const auto scoped = [](const char* table) {
        for (const std::string& t : scopedTables())
            if (table && lower(t.c_str()) == lower(table)) return true;
        return false;
    };
    switch (action) {
    case SQLITE_SELECT:
        // A subquery of a write could read the table written under its own name (main.t), past
        // the views: the desk's writes name their row by its key.
        if (writing && !inner)
            return "Sous-requête refusée dans une écriture : une ligne se désigne par sa clé";
        return std::nullopt;
    case SQLITE_READ:
        if (ours) return "";
        if (lower(database) == "temp")
            return scoped(a1) || (a1 && scope.count(a1))
                       ? ""
                       : std::string("Table non autorisée : ") + (a1 ? a1 : "");
        // In a write, with no subquery: the columns of the row written, and the cascades of the
        // schema's own triggers.
        if (lower(database) == "main" && scoped(a1) && !writing)
            return std::string("Table non autorisée : main.") + a1 + " (la nommer sans préfixe)";
        return std::nullopt;
    case SQLITE_FUNCTION:
        if (ours) return "";
        if (lower(a2).starts_with("garvex_")) return std::string("Fonction non autorisée : ") + a2;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

const std::set<std::string>& clientTables() {
    static const std::set<std::string> kTables = {
        "tvehicles",    "tclients",    "tactions",   "tvehicleskundor", "tvo - frevo",
        "tvo - liens images", "listrubrics", "listmodels", "listversions"};
    return kTables;
}

int authorize(void* context, int action, const char* a1, const char* a2, const char* database,
              const char* inner) {
    auto& guard = *static_cast<ConfinementGuard*>(context);
    const auto& rules = guard.m_rules;
    const auto& tables = rules.tables.empty() ? clientTables() : rules.tables;
    const auto refuse = [&guard](std::string why) {
        if (guard.m_refusal.empty()) guard.m_refusal = std::move(why);
        return SQLITE_DENY;
    };
    const auto tableAllowed = [&](const char* table) {
        // No database name comes with some reads (count(*)); only "main" exists, ATTACH being refused.
        return (database == nullptr || lower(database) == "main") && tables.count(lower(table)) > 0;
    };
    const auto write = [&](sql::StatementKind kind, const char* table) {
        if (!rules.kinds.count(kind))
            return refuse(std::string("Instruction ") + sql::kindName(kind) + " non autorisée par ce script");
        if (!tableAllowed(table)) return refuse(std::string("Table non autorisée : ") + (table ? table : ""));
        return SQLITE_OK;
    };
    if (guard.m_rowScope && rules.account)
        if (const auto verdict =
                scopedVerdict(*guard.m_rowScope, !rules.kinds.count(sql::StatementKind::Select), action, a1,
                              a2, database, inner))
            return verdict->empty() ? SQLITE_OK : refuse(*verdict);
    // The first use of a table-valued function on a connection (json_each, pragma_table_info...)
    // declares its table, which SQLite checks as an update of the schema table and a read of its
    // rowid. That declaration never runs: let it through, so that the read of the function's own
    // columns is what gets refused, under its name. A client's own update of the schema table is
    // refused by SQLite before the authorizer is asked.
    const bool schemaTable = a1 && lower(a1) == "sqlite_master";
    if (action == SQLITE_UPDATE && schemaTable) {
        guard.m_declaring = true;
        return SQLITE_IGNORE;
    }
    if (action == SQLITE_READ && schemaTable && guard.m_declaring && a2 && lower(a2) == "rowid")
        return SQLITE_IGNORE;
    switch (action) {
    case SQLITE_SELECT: return SQLITE_OK;
    case SQLITE_READ:
        // SQLite reads with an empty table name for expressions of a view or subquery result.
        if (a1 && *a1 == '\0') return SQLITE_OK;
        return tableAllowed(a1) ? SQLITE_OK : refuse(std::string("Table non autorisée : ") + (a1 ? a1 : ""));
    case SQLITE_INSERT: return write(sql::StatementKind::Insert, a1);
    case SQLITE_UPDATE: return write(sql::StatementKind::Update, a1);
    case SQLITE_DELETE: return write(sql::StatementKind::Delete, a1);
    case SQLITE_FUNCTION:
        return harmlessFunction(lower(a2)) ? SQLITE_OK : refuse(std::string("Fonction non autorisée : ") + (a2 ? a2 : ""));
    case SQLITE_PRAGMA: return refuse("PRAGMA interdit");
    case SQLITE_ATTACH:
    case SQLITE_DETACH: return refuse("ATTACH et DETACH interdits");
    case SQLITE_RECURSIVE: return refuse("Requêtes récursives interdites");
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return refuse("Les transactions sont gérées par le serveur");
    default: return refuse("Opération SQL interdite (code " + std::to_string(action) + ")");
    }
}

void confineTokens(const sql::Statement& statement, const Confinement& rules) {
    using sql::Tok;
    const auto& allowed = rules.tables.empty() ? clientTables() : rules.tables;
    // Words a "(" may follow without being a function call.
    static const std::set<std::string> kKeywords =
        {
            "IN",     "EXISTS", "VALUES", "ON",     "AND",       "OR",       "NOT",  "WHERE",
            "SELECT", "FROM",   "JOIN",   "CASE",   "WHEN",      "THEN",     "ELSE", "BY",
            "HAVING", "ALL",    "ANY",    "SOME",   "LIKE",      "ILIKE",    "IS",   "BETWEEN",
            "AS",     "SET",    "UNION",  "EXCEPT", "INTERSECT", "DISTINCT", "CAST", "LIMIT",
            "OFFSET", "USING",  "END",    "ISNULL"}; // isNull( is the dialect's, rewritten as IS NULL
    // The harmless functions of the SQLite list that PostgreSQL has under the same name.
    static const std::set<std::string> kFunctions = {
        "count",     "sum",  "avg",   "min",   "max",      "upper",  "lower", "length", "substr",
        "substring", "trim", "ltrim", "rtrim", "coalesce", "nullif", "abs",   "round",  "replace"};
    const auto& tokens = statement.tokens;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        if (t.kind != Tok::Word && t.kind != Tok::Name) continue;
        const std::string name = asciiLower(t.text);
        const bool call =
            i + 1 < tokens.size() && tokens[i + 1].kind == Tok::Symbol && tokens[i + 1].text == "(";
        const bool tableName = i > 0 && tokens[i - 1].is(Tok::Word, "INTO");
        // A [bracketed] name is never a keyword: before "(" it is a call like any other.
        if (call && !tableName && (t.kind == Tok::Name || !kKeywords.count(asciiUpper(t.text))) &&
            !kFunctions.count(name))
            throw sql::SqlError("Instruction refusée : Fonction non autorisée : " + t.text);
        if (name.starts_with("pg_") || name == "information_schema" ||
            (schemaTables().count(name) && !allowed.count(name)))
            throw sql::SqlError("Instruction refusée : Table non autorisée : " + t.text);
    }
}

ConfinementGuard::ConfinementGuard(sqlite3* db, const Confinement& rules,
                                   const std::set<std::string>* rowScope)
    : m_db(db), m_rules(rules), m_rowScope(rowScope) {
    sqlite3_set_authorizer(m_db, authorize, this);
}

ConfinementGuard::~ConfinementGuard() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }

} // namespace webserver
