/*
 * Rewrites the tokens of a client statement so that it sees and changes only one dealership's
 * rows. An INSERT goes to forceDealership, which checks its shape and sets the dealership column.
 * Other statements are walked token by token with one Level per parenthesis depth. Each table in a
 * FROM or JOIN list that has a rule is replaced by a subquery of its dealership's rows, and an
 * UPDATE or DELETE then has the write condition added to its top-level WHERE. insertedRowCheck
 * gives the query used to verify a row inserted into a table that reaches its dealership through a
 * parent.
 */
#include "webserver/RowConfinement.h"

#include "webserver/Text.h"

#include <set>

namespace webserver::sql {
namespace {

// The condition on a table's rows, read and written, as the client's dialect writes it; "?" stands
// for the dealership. Tables without one are common to all dealerships.
struct RowRule {
    // This is compared with the lower-cased token, so "tClients" and "TCLIENTS" both match.
    const char* table; // lower case
    const char* read;
    const char* write;
};
// Each read and write text holds exactly one "?", which condition() replaces.
constexpr RowRule kRules[] = {
    {"tvehicles", "Concession = ?", "Concession = ?"},
    {"tclients", "Concession = ?", "Concession = ?"},
    {"tvehicleskundor", "Concession = ?", "Concession = ?"},
    {"tactions", "idClient IN (SELECT idClient FROM tClients WHERE Concession = ?)",
     "idClient IN (SELECT idClient FROM tClients WHERE Concession = ?)"},
    {"tvo - frevo", "idVO IN (SELECT idVO FROM tVehicles WHERE Concession = ?)",
     "idVO IN (SELECT idVO FROM tVehicles WHERE Concession = ?)"},
    {"tvo - liens images", "idVO IN (SELECT idVO FROM tVehicles WHERE Concession = ?)",
     "idVO IN (SELECT idVO FROM tVehicles WHERE Concession = ?)"},
    // Versions: the common ones ('..') are read by all, changed by none.
    {"listversions", "(VConcession = ? OR VConcession = '..')", "VConcession = ?"},
};

const RowRule* ruleOf(const Token& table) {
    // Tokens of any other kind never name a ruled table.
    if (table.kind != Tok::Word && table.kind != Tok::Name) return nullptr;
    const std::string name = asciiLower(table.text);
    for (const RowRule& r : kRules)
        if (name == r.table) return &r;
    return nullptr;
}

// The condition's tokens, the dealership a text token of its own (never spliced into SQL text).
std::vector<Token> condition(const char* rule, const std::string& dealership) {
    std::string text = rule;
    // The "?" is quoted so the tokenizer makes a String token of it; its text is then replaced.
    // For dealership "O'B", "Concession = ?" yields Concession, =, String("O'B"), and the
    // dealership is never parsed as SQL.
    text.replace(text.find('?'), 1, "'?'");
    std::vector<Token> tokens = tokenize(text, false);
    for (Token& t : tokens)
        if (t.kind == Tok::String && t.text == "?") t.text = dealership;
    return tokens;
}

// Words after which a table name is not followed by an alias.
bool endsTableReference(const Token& t) {
    static const std::set<std::string> kWords = {"WHERE", "GROUP",  "ORDER", "HAVING", "LIMIT", "UNION",
                                                 "INNER", "LEFT",   "RIGHT", "FULL",   "CROSS", "JOIN",
                                                 "ON",    "NATURAL", "OUTER", "EXCEPT", "INTERSECT", "SET"};
    // Any symbol, such as ",", ")" or ";", also ends the reference, so a table followed by one
    // gets "AS name".
    return t.kind == Tok::Symbol || (t.kind == Tok::Word && kWords.count(asciiUpper(t.text)) > 0);
}

bool endsFromClause(const Token& t) {
    // JOIN and ON are left out: they continue the FROM clause and are handled in confineRows.
    static const std::set<std::string> kWords = {"WHERE", "GROUP", "ORDER", "HAVING", "LIMIT",
                                                 "UNION", "EXCEPT", "INTERSECT"};
    return t.kind == Tok::Word && kWords.count(asciiUpper(t.text)) > 0;
}

// The column that holds a row's dealership, for the tables that have one.
const char* dealershipColumn(const Token& table) {
    if (table.kind != Tok::Word && table.kind != Tok::Name) return nullptr;
    const std::string name = asciiLower(table.text);
    // Tables reached through a vehicle or customer have no column of their own; their inserts are
    // checked afterwards with insertedRowCheck.
    if (name == "tvehicles" || name == "tclients" || name == "tvehicleskundor") return "Concession";
    if (name == "listversions") return "VConcession";
    return nullptr;
}

// "INSERT INTO t (c1, ...) VALUES (v1, ...)": the dealership column's value, or a new column, is
// the dealership.
void forceDealership(std::vector<Token>& tokens, const std::string& dealership) {
    // Tokens 0 to 2 are INSERT, INTO and the table. In "INSERT INTO tClients (Nom, Concession)
    // VALUES ('A', 'X')", colOpen is 3, colClose is 7 and valOpen is 9, and the values' ")" is the
    // last token, at 13.
    const std::size_t colOpen = 3;
    const std::size_t colClose = colOpen < tokens.size() && isSymbol(tokens[colOpen], "(") ? closingParen(tokens, colOpen)
                                                                                          : tokens.size();
    const std::size_t valOpen = colClose + 2;
    // Anything else is refused, such as an INSERT without a column list, INSERT ... SELECT, or
    // tokens after the values.
    if (valOpen >= tokens.size() || !tokens[colClose + 1].is(Tok::Word, "VALUES") || !isSymbol(tokens[valOpen], "(") ||
        closingParen(tokens, valOpen) != tokens.size() - 1)
        throw SqlError("Seule la forme INSERT INTO table (colonnes) VALUES (valeurs) est acceptée");
    const char* column = dealershipColumn(tokens[2]);
    if (!column) return;
    const auto values = listItems(tokens, valOpen, tokens.size() - 1);
    std::size_t position = 0;
    for (std::size_t i = colOpen + 1; i < colClose; ++i) {
        if (isSymbol(tokens[i], ",")) {
            ++position;
            continue;
        }
        // The column name is compared case-insensitively. The position check ignores a column that
        // has no matching value.
        if (asciiUpper(tokens[i].text) == asciiUpper(column) && position < values.size()) {
            const auto [b, e] = values[position];
            // The whole value expression, 'X' in the example, is replaced by one String token
            // holding the dealership.
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(b), tokens.begin() + static_cast<std::ptrdiff_t>(e));
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(b), {Tok::String, dealership});
            return;
        }
    }
    // The value is appended before the last ")" first, because inserting the column at colClose
    // would shift every later index. "(Nom) VALUES ('A')" becomes "(Nom, Concession) VALUES ('A',
    // 'D')".
    tokens.insert(tokens.end() - 1, {{Tok::Symbol, ","}, {Tok::String, dealership}});
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(colClose), {{Tok::Symbol, ","}, {Tok::Word, column}});
}

struct Level {
    // Set while inside a FROM list at this depth, so that a comma starts another table.
    bool inFrom = false;
    // Set when the next word token is a table name.
    bool expectTable = false;
};

} // namespace

void confineRows(std::vector<Token>& tokens, StatementKind kind, const std::string& dealership,
                 Dialect dialect) {
    if (kind == StatementKind::Insert) {
        forceDealership(tokens, dealership);
        return;
    }
    std::vector<Token> out;
    out.reserve(tokens.size() * 2);
    std::vector<Level> levels(1);
    // The table an UPDATE or DELETE changes is its target, not a read: its rows are limited by
    // its WHERE below.
    const std::size_t target = kind == StatementKind::Update ? 1 : kind == StatementKind::Delete ? 2 : 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        Level& level = levels.back();
        if (isSymbol(t, "(")) {
            const bool subquery = i + 1 < tokens.size() && tokens[i + 1].is(Tok::Word, "SELECT");
            // An Access join in parentheses starts with a table; a subquery with its SELECT.
            const bool joinInParentheses = level.expectTable && !subquery;
            level.expectTable = false;
            levels.push_back({joinInParentheses, joinInParentheses}); // `level` is gone from here
            out.push_back(t);
            continue;
        }
        if (isSymbol(t, ")")) {
            // The top level is never popped, so a stray ")" cannot empty the stack.
            if (levels.size() > 1) levels.pop_back();
            out.push_back(t);
            continue;
        }
        if (t.is(Tok::Word, "FROM")) {
            // In "DELETE FROM tClients", FROM sits at 1 and the next index is the target 2, so
            // this FROM expects no table and its target is not wrapped.
            level.inFrom = level.expectTable = i + 1 != target;
        } else if (t.is(Tok::Word, "JOIN")) {
            level.expectTable = true;
        } else if (isSymbol(t, ",") && level.inFrom) {
            // Only commas inside a FROM list start a table; commas in a select list are left
            // alone.
            level.expectTable = true;
        } else if (t.is(Tok::Word, "ON") || endsFromClause(t)) {
            level.expectTable = false;
            if (endsFromClause(t)) level.inFrom = false;
        } else if (level.expectTable && (t.kind == Tok::Word || t.kind == Tok::Name)) {
            level.expectTable = false;
            // "FROM tClients c" becomes "FROM (SELECT * FROM tClients WHERE Concession = 'D') c".
            if (const RowRule* rule = ruleOf(t)) {
                out.push_back({Tok::Symbol, "("});
                for (const char* w : {"SELECT"}) out.push_back({Tok::Word, w});
                out.push_back({Tok::Symbol, "*"});
                out.push_back({Tok::Word, "FROM"});
                out.push_back(t);
                out.push_back({Tok::Word, "WHERE"});
                for (Token& c : condition(rule->read, dealership)) out.push_back(std::move(c));
                out.push_back({Tok::Symbol, ")"});
                // An unaliased or final table name is reused as the alias, so columns written as
                // tClients.Nom still resolve.
                const bool aliased = i + 1 < tokens.size() && !endsTableReference(tokens[i + 1]);
                if (!aliased) {
                    out.push_back({Tok::Word, "AS"});
                    out.push_back(t);
                }
                continue;
            }
        }
        out.push_back(t);
    }
    if (kind == StatementKind::Update || kind == StatementKind::Delete) {
        const RowRule* rule = target < tokens.size() ? ruleOf(tokens[target]) : nullptr;
        const bool throughParent =
            rule && std::string_view(rule->write).find("SELECT") != std::string_view::npos;
        // On SQLite, the rules that go through a parent table are left to the engine, as the
        // header describes.
        if (rule && !(throughParent && dialect == Dialect::Sqlite)) {
            // "WHERE c" at the top becomes "WHERE (c) AND (rows of the dealership)".
            int depth = 0;
            for (std::size_t i = 0; i < out.size(); ++i) {
                if (isSymbol(out[i], "(")) ++depth;
                else if (isSymbol(out[i], ")")) --depth;
                else if (depth == 0 && out[i].is(Tok::Word, "WHERE")) {
                    // "WHERE idClient = 5" becomes "WHERE (idClient = 5) AND (Concession = 'D')".
                    // The opening parenthesis goes right after WHERE; the rest is appended at the
                    // end.
                    out.insert(out.begin() + static_cast<std::ptrdiff_t>(i) + 1, {Tok::Symbol, "("});
                    out.push_back({Tok::Symbol, ")"});
                    out.push_back({Tok::Word, "AND"});
                    out.push_back({Tok::Symbol, "("});
                    for (Token& c : condition(rule->write, dealership)) out.push_back(std::move(c));
                    out.push_back({Tok::Symbol, ")"});
                    break;
                }
            }
        }
    }
    tokens = std::move(out);
}

// The first "?" is the inserted row's key and the second the dealership. tClients and tVehicles
// give "" because they carry their own column.
std::string insertedRowCheck(const std::string& table, Dialect dialect) {
    const std::string name = asciiLower(table);
    if (name == "tactions")
        return "SELECT 1 FROM tActions a JOIN tClients c ON c.idClient = a.idClient WHERE a.idAction = ? AND "
               "c.Concession = ?";
    // An owned vehicle carries its own dealership, and shows in its customer's record: both must agree.
    if (name == "tvehicleskundor")
        return "SELECT 1 FROM TVehiclesKundor k JOIN tClients c ON c.idClient = k.idClient WHERE k.idTVO = ? "
               "AND "
               "c.Concession = ?";
    const char* key = name == "tvo - frevo" ? "idFrevo" : name == "tvo - liens images" ? "idImage" : nullptr;
    if (!key) return {};
    // quoteName lets names with blanks, such as "tVO - FreVO", be used in the query.
    return "SELECT 1 FROM " + quoteName(table, dialect) + " x JOIN tVehicles v ON v.idVO = x.idVO WHERE x." + key +
           " = ? AND v.Concession = ?";
}

} // namespace webserver::sql
