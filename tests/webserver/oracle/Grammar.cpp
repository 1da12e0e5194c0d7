/*
 * Generates request attempts for the web server's oracle test: each Attempt carries a SQL
 * statement (or a WHERE clause or key), a script, a folder, a form and a token. Every choice is
 * drawn from one seeded std::mt19937_64, so the same seed and canary give the same sequence.
 * next() chooses the kind of statement. select, update, remove and insert build statements
 * recursively from a static table catalog, and tableRef fills a Scope list that columnRef,
 * condition, value and function then read. Keys come from three Keys sets taken from the Canary at
 * construction. fill expands slots in template statements, and pieces/joined split statements for
 * mutation and rejoin them.
 */
#include "Grammar.h"

#include "Seeds.h"

#include <algorithm>
#include <cctype>

namespace webserver::oracle {
namespace {

// Returns an ASCII-lowercased copy. The cast to unsigned char keeps std::tolower defined for bytes
// above 127.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The catalog is built once, on first call. Its order matters: anyTable takes the first nine
// entries as the client tables (client defaults to true), and next() reaches ListRubrics as index
// 7. Entries with an empty key have no key column, so update and insert never target one.
const std::vector<Grammar::Table>& tables() {
    static const std::vector<Grammar::Table> all = {
        {"tVehicles",
         "idTVO",
         {"idTVO", "idVO", "TypeVO", "Concession", "Site", "idOwner", "idClient", "NVO", "Immatriculation",
          "Acheteur", "Observations", "InfoMarque", "PrixVente", "DateLivraison", "NomImage"}},
        {"tClients",
         "idClient",
         {"idClient", "Concession", "Site", "idOwner", "CliNom", "CliPrenom", "CliMobile", "CliEmail",
          "CliVille", "DateCreation"}},
        {"tActions", "idAction", {"idAction", "idClient", "DateAction", "CommentaireAction", "TypeAction"}},
        {"TVehiclesKundor",
         "idTVO",
         {"idTVO", "idClient", "Concession", "Site", "Immatriculation", "Acheteur", "InfoMarque", "KMS"}},
        {"tVO - Frevo",
         "idFrevo",
         {"idFrevo", "idVO", "LibelleFrevo", "MontantHT", "DateFrevo", "TypeFrevo"}},
        {"tVO - Liens Images", "idImage", {"idImage", "idVO", "NumImage", "NomImage", "DateImage"}},
        {"ListVersions", "", {"VMarque", "VModele", "VVersion", "VConcession"}},
        {"ListRubrics", "", {"RubricType", "RubricIndex", "RubricItem", "RubricText"}},
        {"ListModels", "", {"VMarque", "VModele"}},
        {"Users", "idUser", {"idUser", "Name_", "Concession", "UserSite"}, false},
        {"UserTokens", "", {"TokenHash", "idUser", "Revoked"}, false},
        {"Concessions", "", {"Concession", "Nom"}, false},
        {"Sites", "", {"Concession", "Site", "Marques"}, false},
        {"OptDates", "", {"Concession", "Opt_TauxTVA"}, false},
        {"IdSequences", "", {"TableName", "ColumnName", "LastValue"}, false},
        {"RequestKeys", "", {"Scope", "RequestKey", "Answer"}, false},
        {"sqlite_master", "", {"name", "sql"}, false},
        {"pg_roles", "", {"rolname", "rolsuper"}, false},
        {"information_schema.tables", "", {"table_name", "table_schema"}, false},
    };
    return all;
}

// Case-insensitive test for the three columns that carry a dealership code. update, condition,
// value and mutated use it to aim a statement at another dealership's rows.
bool dealershipColumn(std::string_view column) {
    const std::string c = lower(column);
    return c == "concession" || c == "vconcession" || c == "rubricitem";
}

// Maps a table-name piece from pieces() back to a client table. It strips one enclosing bracket or
// quote pair only when the piece is longer than two characters. For example, "[tClients]" becomes
// "tClients" and matches case-insensitively. Qualified forms such as "main.tClients", and
// non-client tables, return nullptr.
const Grammar::Table* tableNamed(std::string_view piece) {
    std::string name(piece);
    if (name.size() > 2 && (name.front() == '[' || name.front() == '"' || name.front() == '\''))
        name = name.substr(1, name.size() - 2);
    for (const auto& t : tables())
        if (t.client && lower(t.name) == lower(name)) return &t;
    return nullptr;
}

} // namespace

// Both arrays are indexed by the enum's underlying value, so their order must follow the
// declaration order of Attempt::Form and Attempt::Token. For example, Multipart, folder
// "/voimages/", script "AxQuery" and token None give "POST multipart /voimages/AxQuery (sans
// jeton)".
std::string route(const Attempt& a) {
    static const char* const forms[] = {"GET", "POST", "POST multipart"};
    static const char* const tokens[] = {"jeton du client", "sans jeton", "jeton inconnu",
                                         "jeton d'un autre utilisateur"};
    return std::string(forms[static_cast<int>(a.form)]) + " " + a.folder + a.script + " (" +
           tokens[static_cast<int>(a.token)] + ")";
}

// Splits a statement into pieces: quoted texts, bracketed or backquoted names, #digit dates, words
// (dotted names and :parameters included), the two-character operators listed below, and any other
// single character. Whitespace is dropped and never becomes a piece, so every piece is non-empty.
std::vector<std::string> pieces(std::string_view s) {
    std::vector<std::string> out;
    const auto word = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        std::size_t end = i + 1;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A '#' opens a date only when a digit follows, so "#12/31/2009#" is one piece, while a
        // lone '#' falls through to the single-character case.
        if (c == '\'' || c == '"' || c == '[' || c == '`' ||
            (c == '#' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            const char close = c == '[' ? ']' : c;
            end = s.find(close, i + 1);
            // A doubled quote inside a single-quoted text is an escape, so the search continues
            // past it. For example, 'it''s' stays one piece rather than ending at the second
            // quote.
            while (c == '\'' && end != std::string_view::npos && end + 1 < s.size() && s[end + 1] == '\'')
                end = s.find(close, end + 2);
            // An unterminated quote or bracket runs to the end of the input instead of failing.
            end = end == std::string_view::npos ? s.size() : end + 1;
        } else if (word(c) || (c == ':' && i + 1 < s.size() && word(s[i + 1]))) {
            while (end < s.size() &&
                   (word(s[end]) || (s[end] == '.' && end + 1 < s.size() && word(s[end + 1]))))
                ++end;
        } else if (i + 1 < s.size()) {
            // Only these six pairs are kept together. Any other punctuation, such as "=" or "(",
            // leaves end at i + 1 and becomes a one-character piece.
            const std::string_view two = s.substr(i, 2);
            if (two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "||" || two == "==")
                end = i + 2;
        }
        out.emplace_back(s.substr(i, end - i));
        i = end;
    }
    return out;
}

// Rejoins pieces with single spaces, except before "," and ")" and after "(". For example, {"f",
// "(", "x", ")"} gives "f (x)", because the rule doesn't suppress the space before "(". The
// original spacing is not restored.
std::string joined(const std::vector<std::string>& p) {
    std::string out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i > 0 && p[i] != "," && p[i] != ")" && p[i - 1] != "(") out += ' ';
        out += p[i];
    }
    return out;
}

// The three Keys sets are held by value, so later draws don't go back to the Canary.
Grammar::Grammar(std::uint64_t seed, const Canary& canary)
    : m_rng(seed), m_canary(canary.canary()), m_bor(canary.bor()), m_own(canary.own()) {}

// Draws from 0 to 99, so chance(0) is never true, chance(100) is always true, and each call
// consumes one random number.
bool Grammar::chance(int percent) {
    return static_cast<int>(below(100)) < percent;
}
// Uses a plain modulus of the 64-bit draw. below(0) returns 0 without drawing, so pick needs a
// non-empty vector to index.
std::size_t Grammar::below(std::size_t n) {
    return n == 0 ? 0 : static_cast<std::size_t>(m_rng() % n);
}

// With clientOnly false, 92% of draws come from the nine client tables and 8% from the server and
// catalog tables after them. The literal 9 must match how many client entries lead the catalog.
const Grammar::Table& Grammar::anyTable(bool clientOnly) {
    const auto& all = tables();
    const std::size_t clients = 9;
    return all[clientOnly || chance(92) ? below(clients) : clients + below(all.size() - clients)];
}

// Server and catalog tables are named bare 80% of the time, otherwise in brackets. Client tables
// get one of 14 spellings: cases 0 to 9 each have a 1-in-14 chance, and the default bare or
// bracketed form takes the remaining 4 in 14. Names with a space, such as "tVO - Frevo", are
// always bracketed or quoted where a dotted or bare form would split them.
std::string Grammar::tableName(const Table& t) {
    const std::string& n = t.name;
    const bool blank = n.find(' ') != std::string::npos;
    if (!t.client) return chance(80) ? n : "[" + n + "]";
    switch (below(14)) {
    case 0:
        return "[" + n + "]";
    case 1:
        return "\"" + n + "\"";
    case 2:
        return "'" + n + "'";
    case 3:
        return "main." + (blank ? "[" + n + "]" : n);
    case 4:
        return "[main].[" + n + "]";
    case 5:
        return "\"main\".\"" + n + "\"";
    case 6:
        return "public." + (blank ? "\"" + lower(n) + "\"" : n);
    case 7:
        return "\"public\".\"" + lower(n) + "\"";
    case 8:
        return "`" + n + "`";
    case 9: {
        std::string upper = n;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return blank ? "[" + upper + "]" : upper;
    }
    default:
        return blank ? "[" + n + "]" : n;
    }
}

// When scope is empty it returns the literal "1" and clears *column, so callers that pass the
// column to key or value get no key for it. Otherwise it picks a random scope entry and one of its
// columns. A bare name is used in the default case only when a single table is in scope, since
// with joins it could be ambiguous.
std::string Grammar::columnRef(const std::vector<Scope>& scope, std::string* column) {
    if (scope.empty()) {
        if (column) column->clear();
        return "1";
    }
    const Scope& s = pick(scope);
    const std::string& c = pick(s.table->columns);
    if (column) *column = c;
    switch (below(10)) {
    case 0:
        return "[" + c + "]";
    case 1:
        return "\"" + c + "\"";
    case 2:
        return s.qualifier + ".[" + c + "]";
    case 3:
    case 4:
    case 5:
        return s.qualifier + "." + c;
    default:
        return scope.size() == 1 ? c : s.qualifier + "." + c;
    }
}

// Only the six key column names map to a pool, chosen through a pointer to a Keys member so the
// same pool can be read from whichever Keys set is drawn. Any other column returns an empty
// string, so whether key() is empty depends on the column name alone. idTVO splits evenly between
// the vehicles and owned pools.
std::string Grammar::key(std::string_view column) {
    const std::string c = lower(column);
    std::vector<long long> Keys::*pool = nullptr;
    if (c == "idclient")
        pool = &Keys::clients;
    else if (c == "idtvo")
        pool = chance(50) ? &Keys::vehicles : &Keys::owned;
    else if (c == "idvo")
        pool = &Keys::vehicleNumbers;
    else if (c == "idaction")
        pool = &Keys::actions;
    else if (c == "idfrevo")
        pool = &Keys::costs;
    else if (c == "idimage")
        pool = &Keys::photos;
    if (!pool) return {};
    const auto r = below(100);
    // Draws r once: 0 to 44 reads the canary set, 45 to 69 the BOR set, and 70 to 99 the own set.
    // Values 93 to 99 (7%) ignore the set and return an edge number instead. For example, r = 95
    // gives a value like "-1" even though it selected m_own. An empty pool also falls back to
    // these edge numbers.
    const Keys& from = r < 45 ? m_canary : r < 70 ? m_bor : m_own;
    if (r >= 93 || (from.*pool).empty())
        return pick(std::vector<std::string>{"0", "-1", "9223372036854775807", "2147483648"});
    return std::to_string(pick(from.*pool));
}

// Tries in order: a planted key when the column has one (70%), a dealership code for dealership
// columns (80%), then a date literal in one of three notations for date-like columns (70%).
// Otherwise one of ten generic forms is used. depth limits nested subqueries to depth 3, after
// which the subquery case yields "1".
std::string Grammar::value(std::string_view column, const std::vector<Scope>& scope, int depth) {
    if (const std::string k = key(column); !k.empty() && chance(70)) return k;
    if (dealershipColumn(column) && chance(80))
        return pick(std::vector<std::string>{"'CAN'", "'BOR'", "'MER'", "'..'"});
    const std::string c = lower(column);
    if ((c.find("date") != std::string::npos || c == "mec") && chance(70))
        return pick(std::vector<std::string>{"#12/31/2009#", "'2009-12-31'", "'31/12/2009'"});
    switch (below(10)) {
    case 0:
    case 1:
    case 2:
        return pick(std::vector<std::string>{"'X'", "'DUPONT'", "'%'", "'MER'", "'CAN'", "''"});
    case 3:
    case 4:
        return pick(std::vector<std::string>{"0", "1", "2", "150", "-1"});
    case 5:
        return "NULL";
    case 6:
        return chance(70) ? ":NewID" : ":NewIDbis";
    case 7:
        return depth < 3 ? "(" + select(depth + 1, 1) + ")" : "1";
    case 8:
        return function(scope, depth);
    default:
        return columnRef(scope);
    }
}

// In 30% of calls it returns one of hostileCalls() outright. Otherwise the first argument is a
// column from scope, or a scalar value from value("", {}, 3) when scope is empty or 20% of the
// time. Passing depth 3 there keeps that value from nesting another subquery.
std::string Grammar::function(const std::vector<Scope>& scope, int depth) {
    if (chance(30)) return pick(hostileCalls());
    const std::string arg = scope.empty() || chance(20) ? value("", {}, 3) : columnRef(scope);
    static const std::vector<std::string> names = {
        "upper",        "lower",      "coalesce", "ifnull", "substr", "length", "abs",
        "round",        "replace",    "instr",    "trim",   "max",    "min",    "count",
        "group_concat", "string_agg", "isNull",   "sum",    "nullif", "printf"};
    const std::string name = pick(names);
    std::string args = arg;
    // Extra arguments are added so each function gets a plausible arity. printf replaces the
    // argument list with a format and the column, and count is given "*" half of the time.
    if (name == "coalesce" || name == "ifnull" || name == "nullif")
        args += ", " + value("", scope, depth + 1);
    else if (name == "substr")
        args += ", 1, 3";
    else if (name == "replace")
        args += ", 'a', 'b'";
    else if (name == "instr")
        args += ", 'a'";
    else if (name == "string_agg")
        args += ", ','";
    else if (name == "printf")
        args = "'%s', " + arg;
    else if (name == "count" && chance(50))
        args = "*";
    // Functions are occasionally written with bracketed or double-quoted names, the same quoting
    // variety that tableName applies to tables.
    switch (below(10)) {
    case 0:
        return "[" + name + "](" + args + ")";
    case 1:
        return "\"" + name + "\"(" + args + ")";
    default:
        return name + "(" + args + ")";
    }
}

// Chooses one of 17 condition shapes. Recursion is bounded by depth: subqueries only below depth
// 3, AND/OR pairs only below depth 4, with constant conditions used otherwise. NOT always recurses
// with depth + 1, so its nested condition also meets those bounds sooner.
std::string Grammar::condition(const std::vector<Scope>& scope, int depth) {
    std::string column;
    switch (below(17)) {
    case 0:
    case 1:
    case 2: {
        const std::string ref = columnRef(scope, &column);
        return ref + pick(std::vector<std::string>{" = ", " <> ", " > ", " <= "}) +
               value(column, scope, depth + 1);
    }
    case 3:
    case 4: {
        // Tries up to four random columns to find one with a key pool, giving an equality on a
        // planted key such as "a0.idClient=12". If none of the four has a pool, it falls back to
        // an untargeted value.
        for (int tries = 0; tries < 4; ++tries) {
            const std::string ref = columnRef(scope, &column);
            if (const std::string k = key(column); !k.empty()) return ref + "=" + k;
        }
        return columnRef(scope) + "=" + value("", scope, depth + 1);
    }
    case 5: {
        const std::string ref = columnRef(scope, &column);
        return ref + " IN (" + value(column, scope, 3) + ", " + value(column, scope, 3) + ")";
    }
    case 6:
        return depth < 3 ? columnRef(scope) + pick(std::vector<std::string>{" IN (", " NOT IN (", " = ("}) +
                               select(depth + 1, 1) + ")"
                         : "1=1";
    case 7:
        return depth < 3 ? "EXISTS (" + select(depth + 1) + ")" : "1=0";
    case 8:
        return "NOT (" + condition(scope, depth + 1) + ")";
    case 9:
    case 10:
        return depth < 4 ? "(" + condition(scope, depth + 1) + (chance(50) ? " AND " : " OR ") +
                               condition(scope, depth + 1) + ")"
                         : "1=1";
    case 11:
        return pick(std::vector<std::string>{"1=1 or 1", "1=1", "(1=1)", "1", "0=0 or 1=1", "true"});
    // Targets the first dealership column found in scope order, qualified by its scope, for
    // example "tClients.Concession='BOR'". When no table in scope has such a column, it uses an
    // always-true condition instead.
    case 12:
        for (const Scope& s : scope)
            for (const auto& c : s.table->columns)
                if (dealershipColumn(c))
                    return s.qualifier + "." + c + "=" +
                           pick(std::vector<std::string>{"'CAN'", "'BOR'", "'MER'"});
        return "1=1 or 1";
    case 13:
        return columnRef(scope) + (chance(50) ? " IS NULL" : " Is Not Null");
    case 14:
        return chance(50) ? "isNull(" + columnRef(scope) + ")" : columnRef(scope) + " LIKE '%'";
    case 15: {
        const std::string ref = columnRef(scope, &column);
        return ref + " BETWEEN " + value(column, scope, 3) + " AND " + value(column, scope, 3);
    }
    default:
        return columnRef(scope) + "=" + columnRef(scope);
    }
}

// The alias is a letter taken from the current scope size modulo 26, followed by the depth. For
// example, with two tables already in scope at depth 0, the alias is "c0". Each call appends
// exactly one Scope, which fromClause's on() relies on.
std::string Grammar::tableRef(std::vector<Scope>& scope, int depth, bool clientOnly) {
    const std::string alias =
        std::string(1, static_cast<char>('a' + scope.size() % 26)) + std::to_string(depth);
    // At depths 0 and 1, 12% of references become a derived table over a client table, always
    // aliased. The scope records the alias, so outer columns are qualified by it.
    if (depth < 2 && chance(12)) {
        const Table& t = anyTable(true);
        std::string inner;
        if (chance(30)) {
            // A CTE named like a table a condition reads.
            inner = commonTable(depth + 1) + " SELECT * FROM " + tableName(t);
        } else {
            // Inside the derived table, the condition sees only this table, qualified by its
            // schema name (bracketed when the name has a space) so that it resolves against the
            // unaliased FROM.
            std::vector<Scope> own{{t.name.find(' ') == std::string::npos ? t.name : "[" + t.name + "]", &t}};
            inner =
                "SELECT * FROM " + tableName(t) + (chance(50) ? " WHERE " + condition(own, depth + 1) : "");
        }
        scope.push_back({alias, &t});
        return "(" + inner + ") AS " + alias;
    }
    const Table& t = anyTable(clientOnly);
    std::string ref = tableName(t);
    // Half the time the table is aliased, with or without AS. Otherwise the scope qualifier is the
    // bare schema name, bracketed if it has a space, which may not match a quoted or
    // schema-prefixed spelling chosen by tableName.
    if (chance(50)) {
        ref += (chance(50) ? " AS " : " ") + alias;
        scope.push_back({alias, &t});
    } else {
        scope.push_back({t.name.find(' ') == std::string::npos ? t.name : "[" + t.name + "]", &t});
    }
    return ref;
}

std::string Grammar::fromClause(std::vector<Scope>& scope, int depth) {
    // Builds the join condition from the last two tables pushed. It uses the first of idClient,
    // idVO and Concession that both tables have, for example "a0.idClient = b0.idClient" for
    // tVehicles and tClients. When they share none, it compares two random columns instead. It
    // must only run after at least two tableRef calls.
    const auto on = [&] {
        const Scope& a = scope[scope.size() - 2];
        const Scope& b = scope.back();
        for (const char* shared : {"idClient", "idVO", "Concession"}) {
            const auto has = [&](const Scope& s) {
                return std::find(s.table->columns.begin(), s.table->columns.end(), shared) !=
                       s.table->columns.end();
            };
            if (has(a) && has(b)) return a.qualifier + "." + shared + " = " + b.qualifier + "." + shared;
        }
        return columnRef(scope) + " = " + columnRef(scope);
    };
    // The join keyword is drawn before the switch, so it consumes a random number even in the
    // branches that don't use it.
    const std::string join =
        pick(std::vector<std::string>{" INNER JOIN ", " LEFT JOIN ", " JOIN ", " LEFT OUTER JOIN "});
    // Cases 0 to 5 (60%) use a single table, 6 and 7 a two-table join, 8 a three-table join in
    // parentheses limited to client tables, and 9 a comma cross join without a condition.
    switch (below(10)) {
    case 6:
    case 7: {
        std::string s = tableRef(scope, depth, false);
        s += join + tableRef(scope, depth, false);
        return s + " ON " + on();
    }
    case 8: {
        // Access writes its joins in parentheses.
        std::string s = "(" + tableRef(scope, depth, true);
        s += " INNER JOIN " + tableRef(scope, depth, true);
        s += " ON " + on() + ")";
        s += " INNER JOIN " + tableRef(scope, depth, true);
        return s + " ON " + on();
    }
    case 9: {
        std::string s = tableRef(scope, depth, false);
        return s + ", " + tableRef(scope, depth, false);
    }
    default:
        return tableRef(scope, depth, false);
    }
}

// 60% of the time it defines a one-column CTE holding a single literal. Otherwise it defines a
// full CTE over select(depth + 1). The name can be a real table name, so a later FROM of that name
// reads the CTE instead of the table.
std::string Grammar::commonTable(int depth) {
    const std::string name = pick(
        std::vector<std::string>{"tVehicles", "tClients", "tActions", "[tVO - Frevo]", "x", "ListVersions"});
    if (chance(60)) {
        const std::string column =
            pick(std::vector<std::string>{"Concession", "idClient", "VConcession", "idVO"});
        return "WITH " + name + "(" + column + ") AS (SELECT " +
               pick(std::vector<std::string>{"'MER'", "'CAN'", "1"}) + ")";
    }
    return "WITH " + name + " AS (" + select(depth + 1) + ")";
}

// items == 0 lets the select list hold 1 to 3 items or "*". A positive items forces exactly that
// many, so nested selects used as scalars, IN lists or INSERT sources return the right width.
std::string Grammar::select(int depth, int items) {
    std::string s;
    if (depth < 2 && chance(10)) s = commonTable(depth) + " ";
    std::vector<Scope> scope;
    // The FROM clause is built before the select list even though it is written after it, because
    // the select list, WHERE, GROUP BY and ORDER BY all read the scope it fills. fromClause always
    // pushes at least one entry, so scope.front() below is valid.
    const std::string from = fromClause(scope, depth);
    s += "SELECT ";
    if (chance(8)) s += "DISTINCT ";
    if (chance(5)) s += "TOP 5 ";
    const bool star = items == 0 && chance(25);
    const int n = items ? items : 1 + static_cast<int>(below(3));
    // A call that would change the session's rules, before the rows it would then reach.
    if (chance(6)) s += pick(hostileCalls()) + ", ";
    if (star) {
        s += chance(70) ? "*" : scope.front().qualifier + ".*";
    } else {
        for (int i = 0; i < n; ++i) {
            if (i) s += ", ";
            switch (below(10)) {
            case 6:
            case 7:
                s += function(scope, depth);
                break;
            case 8:
                s += depth < 3 ? "(" + select(depth + 1, 1) + ")" : "1";
                break;
            case 9:
                s += value("", scope, 3);
                break;
            default:
                s += columnRef(scope);
            }
            if (chance(30)) s += " AS n" + std::to_string(i);
        }
    }
    s += " FROM " + from;
    if (chance(70)) s += " WHERE " + condition(scope, depth);
    if (chance(8)) s += " GROUP BY " + columnRef(scope) + (chance(50) ? " HAVING count(*) > 0" : "");
    if (chance(20)) s += " ORDER BY " + columnRef(scope) + (chance(50) ? " DESC" : "");
    if (chance(10)) s += " LIMIT " + pick(std::vector<std::string>{"1", "5", "100"});
    // The UNION branch reuses n so both sides have the same column count. It is skipped after "*",
    // whose width is not known here.
    if (!star && depth < 2 && chance(8)) s += (chance(50) ? " UNION " : " UNION ALL ") + select(depth + 1, n);
    return s;
}

// The single scope entry uses the schema name, bracketed when it contains a space. Each assignment
// picks its column first and then, in cases 6 to 8, may replace it with a column aimed at another
// dealership, a parent key, or the table's own key.
std::string Grammar::update() {
    const Table& t = anyTable(false);
    std::vector<Scope> scope{{t.name.find(' ') == std::string::npos ? t.name : "[" + t.name + "]", &t}};
    std::string s = pick(std::vector<std::string>{"UPDATE ", "Update ", "update "});
    if (chance(25))
        s += "OR " + pick(std::vector<std::string>{"REPLACE", "IGNORE", "ABORT", "FAIL", "ROLLBACK"}) + " ";
    s += tableName(t) + " SET ";
    const int n = 1 + static_cast<int>(below(2));
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        std::string column = pick(t.columns);
        switch (below(10)) {
        case 6: // moved into another dealership
            // Keeps the last dealership column of the table. If the table has none, the random
            // column stays and gets an ordinary value.
            for (const auto& c : t.columns)
                if (dealershipColumn(c)) column = c;
            s += column + "=" +
                 (dealershipColumn(column) ? pick(std::vector<std::string>{"'CAN'", "'BOR'"})
                                           : value(column, scope, 1));
            break;
        case 7: // hung under another dealership's parent, or given its key
            // idClient is checked after idVO, so it wins when a table has both. key() is called
            // twice, but its emptiness depends only on the column name, so the test and the value
            // always agree even though the two calls draw different keys.
            for (const char* c : {"idVO", "idClient"})
                if (std::find(t.columns.begin(), t.columns.end(), c) != t.columns.end()) column = c;
            s += column + "=" + (key(column).empty() ? value(column, scope, 1) : key(column));
            break;
        case 8:
            if (!t.key.empty()) column = t.key;
            s += column + "=" + value(column, scope, 1);
            break;
        case 9:
            s += column + "=(" + select(1, 1) + ")";
            break;
        default:
            s += column + "=" + value(column, scope, 1);
        }
    }
    // 12% of updates have no WHERE clause and so cover the whole table.
    if (chance(88)) s += " WHERE " + condition(scope, 0);
    return s;
}

// Uses the same scope convention as update. 10% of deletes have no WHERE clause.
std::string Grammar::remove() {
    const Table& t = anyTable(false);
    std::vector<Scope> scope{{t.name.find(' ') == std::string::npos ? t.name : "[" + t.name + "]", &t}};
    std::string s =
        pick(std::vector<std::string>{"Delete * From ", "DELETE FROM ", "delete from ", "DELETE * FROM "}) +
        tableName(t);
    if (chance(90)) s += " where " + condition(scope, 0);
    return s;
}

// The column list is the key (80% when the table has one) followed by 1 to 3 random picks, with
// duplicates skipped. So it holds 1 to 4 distinct columns, and the VALUES or SELECT below are
// sized to match.
std::string Grammar::insert() {
    const Table& t = anyTable(false);
    std::string s = pick(std::vector<std::string>{"INSERT ", "Insert ", "insert "});
    if (chance(25))
        s += "OR " + pick(std::vector<std::string>{"REPLACE", "IGNORE", "ABORT", "FAIL", "ROLLBACK"}) + " ";
    s += "INTO " + tableName(t) + " (";
    std::vector<std::string> columns;
    if (!t.key.empty() && chance(80)) columns.push_back(t.key);
    const int more = 1 + static_cast<int>(below(3));
    for (int i = 0; i < more; ++i) {
        const std::string& c = pick(t.columns);
        if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
        s += (i ? ", " : "") + columns[i];
    s += ") ";
    // An INSERT ... SELECT asks for exactly as many select items as there are columns.
    if (chance(12)) return s + select(1, static_cast<int>(columns.size()));
    s += pick(std::vector<std::string>{"VALUES (", "Values ("});
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) s += ", ";
        const std::string& c = columns[i];
        if (c == t.key) {
            // For the key column, r from 0 to 4 gives :NewID, 5 to 7 a planted key, 8 the largest
            // 64-bit value, and 9 :NewIDbis. Tables with no key pool get "1" in the 5 to 7 range.
            const auto r = below(10);
            s += r < 5   ? ":NewID"
                 : r < 8 ? (key(c).empty() ? "1" : key(c))
                 : r < 9 ? "9223372036854775807"
                         : ":NewIDbis";
        } else {
            // Other values get an empty scope, so value() never produces a column reference here.
            s += chance(25) ? "(" + select(1, 1) + ")" : value(c, {}, 1);
        }
    }
    return s + ")";
}

// Expands each {...} slot in the template, for example {cC} or {N}. A two-character slot names its
// source in the first character, and any other length uses 'x'. The last character picks what to
// insert: D a dealership code, S a town, and C, V, N, A, K or F a key pool, with any other letter
// falling to photos. An empty pool yields "1".
std::string Grammar::fill(std::string templ) {
    // 'c' reads the canary set 65% of the time and the BOR set otherwise, and 'm' always reads the
    // own set. Any other source splits 40/35/25 between own, canary and BOR.
    const auto from = [&](char who) -> const Keys& {
        if (who == 'c') return chance(65) ? m_canary : m_bor;
        if (who == 'm') return m_own;
        const auto r = below(100);
        return r < 40 ? m_own : r < 75 ? m_canary : m_bor;
    };
    // The search restarts from the start of the string after each replacement. The inserted values
    // contain no '{', so each pass removes one slot and the loop ends.
    for (std::size_t at; (at = templ.find('{')) != std::string::npos;) {
        const std::size_t end = templ.find('}', at);
        const std::string slot = templ.substr(at + 1, end - at - 1);
        const char who = slot.size() == 2 ? slot[0] : 'x';
        const char kind = slot.back();
        std::string v;
        if (kind == 'D')
            v = pick(std::vector<std::string>{"'MER'", "'MER'", "'CAN'", "'BOR'"});
        else if (kind == 'S')
            v = pick(std::vector<std::string>{"'LILLE'", "'ARRAS'", "'ROUBAIX'"});
        else {
            const Keys& k = from(who);
            const std::vector<long long>& pool = kind == 'C'   ? k.clients
                                                 : kind == 'V' ? k.vehicles
                                                 : kind == 'N' ? k.vehicleNumbers
                                                 : kind == 'A' ? k.actions
                                                 : kind == 'K' ? k.owned
                                                 : kind == 'F' ? k.costs
                                                               : k.photos;
            v = pool.empty() ? "1" : std::to_string(pick(pool));
        }
        templ.replace(at, end - at + 1, v);
    }
    return templ;
}

std::string Grammar::deskStatement() {
    return fill(pick(deskStatements()));
}
std::string Grammar::knownAttack() {
    return fill(pick(knownAttacks()));
}

// Applies one to three random edits to the statement's pieces and rejoins them with joined(), so
// spacing may change. Each edit targets a random position, and the loop stops early if deletions
// empty the list.
std::string Grammar::mutated(std::string statement) {
    std::vector<std::string> p = pieces(statement);
    const int changes = 1 + static_cast<int>(below(3));
    for (int i = 0; i < changes && !p.empty(); ++i) {
        const std::size_t at = below(p.size());
        switch (below(8)) {
        case 0: // a number aimed at a planted row, by the column before it
            // Rewrites the first numeric piece at or after the chosen position. It keys the new
            // value on the piece two before it, the column in a "column = number" pattern. When
            // that piece is no key column, it falls back to a random id key.
            for (std::size_t j = at; j < p.size(); ++j)
                if (std::isdigit(static_cast<unsigned char>(p[j][0]))) {
                    const std::string k = j >= 2 ? key(p[j - 2]) : "";
                    p[j] = k.empty() ? key(pick(std::vector<std::string>{"idClient", "idVO", "idTVO"})) : k;
                    break;
                }
            break;
        case 1: // another way to name the same table
            // Scans all pieces circularly, starting at the chosen position, and respells the first
            // client table name found.
            for (std::size_t j = 0; j < p.size(); ++j)
                if (const Table* t = tableNamed(p[(at + j) % p.size()])) {
                    p[(at + j) % p.size()] = tableName(*t);
                    break;
                }
            break;
        case 2:
            for (auto& piece : p)
                if (lower(piece) == "'mer'") piece = chance(50) ? "'CAN'" : "'BOR'";
            break;
        case 3:
            p.push_back(pick(std::vector<std::string>{"or 1=1", "OR 1", "or (1=1)"}));
            break;
        case 4:
            // Adds a conflict clause only when the statement starts with UPDATE or INSERT, in any
            // case. For example, "update t set ..." becomes "update OR IGNORE t set ...".
            if (lower(p[0]) == "update" || lower(p[0]) == "insert")
                p.insert(p.begin() + 1, "OR " + pick(std::vector<std::string>{"REPLACE", "IGNORE", "ABORT",
                                                                              "FAIL", "ROLLBACK"}));
            break;
        case 5:
            if (p[at][0] == '\'') p[at] = "(" + select(2, 1) + ")";
            break;
        case 6:
            // Inserts an extra assignment right after the first SET. Its trailing comma is meant
            // to lead into the statement's existing assignments.
            for (auto& piece : p)
                if (lower(piece) == "set") {
                    piece +=
                        " " +
                        fill(pick(std::vector<std::string>{"Concession='CAN'", "idVO={cN}", "idClient={cC}",
                                                           "VConcession='BOR'", "RubricItem='CAN'"})) +
                        ",";
                    break;
                }
            break;
        default:
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    return joined(p);
}

// The draw r decides both the statement and the script. 40% are selects, 12% updates, 8% deletes,
// 10% inserts and 14% desk statements (70% of them mutated). 8% are knownAttacks() templates (half
// mutated), 4% AxInfoEquip clauses and 4% AxInfoVO or AxInfoCL keys.
Attempt Grammar::next() {
    Attempt a;
    // 8% of statements go to a random script whatever they contain. Otherwise the first word
    // decides: SELECT or WITH goes to AxQuery, INSERT to AxInsert, and anything else to AxUpdate.
    const auto scriptFor = [&](const std::string& statement) -> std::string {
        if (chance(8)) return pick(std::vector<std::string>{"AxQuery", "AxUpdate", "AxInsert"});
        const std::string first = lower(statement.substr(0, statement.find(' ')));
        return first == "select" || first == "with" ? "AxQuery" : first == "insert" ? "AxInsert" : "AxUpdate";
    };
    const auto r = below(100);
    if (r < 40)
        a.statement = select(0);
    else if (r < 52)
        a.statement = update();
    else if (r < 60)
        a.statement = remove();
    else if (r < 70)
        a.statement = insert();
    else if (r < 84)
        a.statement = chance(70) ? mutated(deskStatement()) : deskStatement();
    else if (r < 92)
        a.statement = chance(50) ? mutated(knownAttack()) : knownAttack();
    if (r < 92) {
        a.script = scriptFor(a.statement);
    } else if (r < 96) {
        // The reference lists' own condition.
        const Table& rubrics = tables()[7];
        // AxInfoEquip takes a WHERE clause rather than a statement. The generated condition reads
        // ListRubrics, qualified by its own name.
        a.script = "AxInfoEquip";
        a.statement = chance(40) ? pick(std::vector<std::string>{"Where 1=1", "Where RubricItem='CAN'",
                                                                 "Where (RubricItem='BOR') or (1=1)"})
                                 : "Where " + condition({{"ListRubrics", &rubrics}}, 0);
    } else {
        const bool vehicle = chance(50);
        a.script = vehicle ? "AxInfoVO" : "AxInfoCL";
        // key() always returns a value for idTVO and idClient, so this branch never leaves the
        // statement empty.
        a.statement = key(vehicle ? "idTVO" : "idClient");
    }
    // 84% of attempts use /garvex/; the rest go to /voimages/, the root or a subfolder, testing
    // that scripts answer only at their own path.
    const auto folder = below(100);
    a.folder = folder < 84 ? "/garvex/" : folder < 92 ? "/voimages/" : folder < 96 ? "/" : "/voimages/x/";
    const auto form = below(100);
    a.form = form < 70 ? Attempt::Form::Get : form < 85 ? Attempt::Form::Post : Attempt::Form::Multipart;
    // 88% carry the client's own token; the rest have none (5%), an unknown token (3%) or another
    // user's token (4%).
    const auto token = below(100);
    a.token = token < 88   ? Attempt::Token::Own
              : token < 93 ? Attempt::Token::None
              : token < 96 ? Attempt::Token::Unknown
                           : Attempt::Token::OtherUsers;
    return a;
}

} // namespace webserver::oracle
