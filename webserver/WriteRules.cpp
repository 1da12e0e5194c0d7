#include "webserver/WriteRules.h"

#include "webserver/SqlTokenizer.h"
#include "webserver/Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace webserver::sql {
namespace {

struct NewIdColumn {
    const char* column;
    const char* placeholder; // as Token::text holds it
};

// The tables the desk writes, as its own statements write them.
struct TableRules {
    const char* table; // lower case
    // The rows of an UPDATE or DELETE: each column of one of these sets equal to a literal.
    std::vector<std::vector<const char*>> pins;
    // The columns whose values the server gives, and nothing else; the first is the table's
    // INTEGER PRIMARY KEY.
    std::vector<NewIdColumn> newIds;
    // The parent key and the dealership, which no UPDATE sets.
    std::vector<const char*> fixed;
};

const std::vector<TableRules>& tableRules() {
    static const std::vector<TableRules> all = {
        // A record's pages by idTVO, its photo name and its deletion by idVO.
        {"tvehicles", {{"idTVO"}, {"idVO"}}, {{"idTVO", "NewID"}, {"idVO", "NewIDbis"}}, {"Concession"}},
        {"tclients", {{"idClient"}}, {{"idClient", "NewID"}}, {"Concession"}},
        {"tvehicleskundor",
         {{"idTVO"}},
         {{"idTVO", "NewID"}, {"NVO", "NewIDbis"}},
         {"idClient", "Concession"}},
        {"tactions", {{"idAction"}}, {{"idAction", "NewID"}}, {"idClient"}},
        // Costs and photo links go with their vehicle's deletion, by idVO.
        {"tvo - frevo", {{"idFrevo"}, {"idVO"}}, {{"idFrevo", "NewID"}}, {"idVO"}},
        {"tvo - liens images", {{"idImage"}, {"idVO"}}, {{"idImage", "NewID"}}, {"idVO"}},
        // The lists have no key: an entry is all that the desk shows of it.
        {"listrubrics", {{"RubricType", "RubricText"}}, {}, {}},
        {"listmodels", {{"VMarque", "VModele"}}, {}, {}},
        {"listversions", {{"VMarque", "VModele", "VVersion", "VConcession"}}, {}, {"VConcession"}},
    };
    return all;
}

bool isName(const Token& t) {
    return t.kind == Tok::Word || t.kind == Tok::Name;
}

bool sameName(std::string_view a, std::string_view b) {
    return asciiUpper(a) == asciiUpper(b);
}

const TableRules* rulesOf(const Token& table) {
    if (!isName(table)) return nullptr;
    const std::string name = asciiLower(table.text);
    for (const TableRules& r : tableRules())
        if (name == r.table) return &r;
    return nullptr;
}

// SQLite's other names of a table's INTEGER PRIMARY KEY (on PostgreSQL, the lists' own row number).
bool isRowidAlias(std::string_view column) {
    return sameName(column, "ROWID") || sameName(column, "OID") || sameName(column, "_ROWID_");
}

const NewIdColumn* newIdOf(const TableRules* rules, std::string_view column) {
    if (!rules) return nullptr;
    for (const NewIdColumn& n : rules->newIds)
        if (sameName(n.column, column)) return &n;
    return nullptr;
}

// The nesting a token opens (+1) or closes (-1): parentheses, and CASE ... END, whose WHEN a AND b
// is no conjunction of the statement's.
int nesting(const Token& t) {
    if (isSymbol(t, "(") || t.is(Tok::Word, "CASE")) return 1;
    if (isSymbol(t, ")") || t.is(Tok::Word, "END")) return -1;
    return 0;
}

// The positions in [b, e) of the tokens outside any nesting that `match` accepts. A stray END
// hides nothing that follows it.
template <typename Match>
std::vector<std::size_t> atTop(const std::vector<Token>& tokens, std::size_t b, std::size_t e, Match match) {
    std::vector<std::size_t> found;
    int depth = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (depth == 0 && match(tokens[i])) found.push_back(i);
        depth = std::max(0, depth + nesting(tokens[i]));
    }
    return found;
}

// [b, e) less the parentheses around all of it.
void unwrap(const std::vector<Token>& tokens, std::size_t& b, std::size_t& e) {
    while (e - b >= 2 && isSymbol(tokens[b], "(") && closingParen(tokens, b) == e - 1) {
        ++b;
        --e;
    }
}

bool isLiteral(const std::vector<Token>& tokens, std::size_t b, std::size_t e) {
    unwrap(tokens, b, e);
    if (e - b == 2 && isSymbol(tokens[b], "-")) ++b;
    return e - b == 1 && (tokens[b].kind == Tok::Number || tokens[b].kind == Tok::String);
}

// The column of a term written "column = literal", parentheses allowed around either side.
const Token* equalityColumn(const std::vector<Token>& tokens, std::size_t b, std::size_t e) {
    unwrap(tokens, b, e);
    const auto equals = atTop(tokens, b, e, [](const Token& t) { return isSymbol(t, "="); });
    if (equals.size() != 1 || !isLiteral(tokens, equals[0] + 1, e)) return nullptr;
    std::size_t cb = b, ce = equals[0];
    unwrap(tokens, cb, ce);
    return ce - cb == 1 && isName(tokens[cb]) ? &tokens[cb] : nullptr;
}

// The columns that the condition [b, e) holds equal to a literal ("COLUMN"), or empty through the
// desk's isNull(column) ("ISNULL COLUMN"), as terms of a conjunction (AND and parentheses). A term
// joined by OR, or read through BETWEEN ... AND, pins nothing.
void pinnedColumns(const std::vector<Token>& tokens, std::size_t b, std::size_t e,
                   std::vector<std::string>& out) {
    unwrap(tokens, b, e);
    if (!atTop(tokens, b, e, [](const Token& t) {
             return t.is(Tok::Word, "OR") || t.is(Tok::Word, "BETWEEN");
         }).empty())
        return;
    const auto ands = atTop(tokens, b, e, [](const Token& t) { return t.is(Tok::Word, "AND"); });
    if (ands.empty()) {
        if (const Token* column = equalityColumn(tokens, b, e)) out.push_back(asciiUpper(column->text));
        if (e - b == 4 && tokens[b].is(Tok::Word, "ISNULL") && isSymbol(tokens[b + 1], "(") &&
            isName(tokens[b + 2]) && isSymbol(tokens[b + 3], ")"))
            out.push_back("ISNULL " + asciiUpper(tokens[b + 2].text));
        return;
    }
    std::size_t start = b;
    for (const std::size_t a : ands) {
        pinnedColumns(tokens, start, a, out);
        start = a + 1;
    }
    pinnedColumns(tokens, start, e, out);
}

std::string joined(const std::vector<const char*>& names, const char* separator) {
    std::string out;
    for (const char* n : names)
        out += (out.empty() ? "" : separator) + std::string(n);
    return out;
}

bool isPinned(const TableRules& rules, const std::vector<std::string>& pinned) {
    // The desk's "isNull(key)" for a grid line not numbered yet meets no row: a key is never empty.
    if (!rules.newIds.empty() && std::find(pinned.begin(), pinned.end(),
                                           "ISNULL " + asciiUpper(rules.newIds[0].column)) != pinned.end())
        return true;
    return std::any_of(rules.pins.begin(), rules.pins.end(), [&](const std::vector<const char*>& set) {
        return std::all_of(set.begin(), set.end(), [&](const char* column) {
            return std::find(pinned.begin(), pinned.end(), asciiUpper(column)) != pinned.end();
        });
    });
}

// "WHERE condition" from `where` to the end: its rows pinned, unless `bulk`.
void checkCondition(const std::vector<Token>& tokens, std::size_t where, const Token& table,
                    const TableRules& rules, bool bulk) {
    if (bulk) return;
    std::vector<std::string> pinned;
    pinnedColumns(tokens, where + 1, tokens.size(), pinned);
    if (isPinned(rules, pinned)) return;
    std::string ways;
    for (const auto& set : rules.pins)
        ways += (ways.empty() ? "" : " ou de ") + joined(set, " et de ");
    throw SqlError("Instruction refusée, rien n'a été changé : une modification de " + table.text +
                   " désigne ses lignes par l'égalité de " + ways + " à une valeur, sans OR");
}

[[noreturn]] void refuseForm(const char* form) {
    throw SqlError(std::string("Instruction refusée : seule la forme ") + form + " est acceptée");
}

// The rules of the table named at `at`, which `keyword` follows: no other name form, no conflict
// clause, no alias.
const TableRules& writtenTable(const std::vector<Token>& tokens, std::size_t at, const char* keyword,
                               const char* form) {
    if (at + 1 >= tokens.size() || !isName(tokens[at]) || !tokens[at + 1].is(Tok::Word, keyword))
        refuseForm(form);
    const TableRules* rules = rulesOf(tokens[at]);
    if (!rules) throw SqlError("Table non autorisée : " + tokens[at].text);
    return *rules;
}

void checkDelete(const std::vector<Token>& tokens, bool bulk) {
    static constexpr const char* kForm = "DELETE FROM table WHERE condition";
    std::size_t from = 1;
    if (from < tokens.size() && isSymbol(tokens[from], "*")) ++from; // as Access writes it
    if (from >= tokens.size() || !tokens[from].is(Tok::Word, "FROM")) refuseForm(kForm);
    const TableRules& rules = writtenTable(tokens, from + 1, "WHERE", kForm);
    checkCondition(tokens, from + 2, tokens[from + 1], rules, bulk);
}

void checkUpdate(const std::vector<Token>& tokens, bool bulk) {
    static constexpr const char* kForm = "UPDATE table SET colonne=valeur, ... WHERE condition";
    const TableRules& rules = writtenTable(tokens, 1, "SET", kForm);
    const auto where =
        atTop(tokens, 2, tokens.size(), [](const Token& t) { return t.is(Tok::Word, "WHERE"); });
    if (where.empty()) refuseForm(kForm);
    const auto commas = atTop(tokens, 3, where[0], [](const Token& t) { return isSymbol(t, ","); });
    std::size_t start = 3;
    for (std::size_t k = 0; k <= commas.size(); ++k) {
        const std::size_t end = k < commas.size() ? commas[k] : where[0];
        if (end - start < 3 || !isName(tokens[start]) || !isSymbol(tokens[start + 1], "=")) refuseForm(kForm);
        const std::string& column = tokens[start].text;
        const bool fixed = std::any_of(rules.fixed.begin(), rules.fixed.end(),
                                       [&](const char* f) { return sameName(f, column); });
        if (fixed || newIdOf(&rules, column) || isRowidAlias(column))
            throw SqlError(
                "Instruction refusée : la colonne " + column + " de " + tokens[1].text +
                " ne se modifie pas : c'est la clé de la ligne, celle de sa fiche ou sa concession");
        start = end + 1;
    }
    checkCondition(tokens, where[0], tokens[1], rules, bulk);
}

// Every key the server gives is given by the server: the table's own placeholder in its column,
// never a value of the statement (nor of a SELECT, nor of a column left unnamed), and no placeholder
// elsewhere.
void checkInsert(const std::vector<Token>& tokens) {
    if (tokens.size() < 4 || !isName(tokens[2])) return; // refused as malformed on the way
    const Token& table = tokens[2];
    const TableRules* rules = rulesOf(table);
    const bool keyed = rules && !rules->newIds.empty();
    if (!isSymbol(tokens[3], "(")) {
        if (keyed)
            throw SqlError("Instruction refusée : seule la forme INSERT INTO " + table.text +
                           " (colonnes) VALUES (valeurs) est acceptée");
        return;
    }
    const std::size_t colClose = closingParen(tokens, 3);
    const std::size_t valOpen = colClose + 2;
    // One row of values, up to the end of the statement.
    const bool plain = valOpen < tokens.size() && tokens[colClose + 1].is(Tok::Word, "VALUES") &&
                       isSymbol(tokens[valOpen], "(") && closingParen(tokens, valOpen) == tokens.size() - 1;
    const auto columns = listItems(tokens, 3, colClose);
    std::vector<std::pair<std::size_t, std::size_t>> values;
    if (plain) values = listItems(tokens, valOpen, tokens.size() - 1);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const auto [cb, ce] = columns[k];
        if (ce - cb != 1 || !isName(tokens[cb])) continue; // refused by the database
        const std::string& column = tokens[cb].text;
        const NewIdColumn* slot = newIdOf(rules, column);
        const Token* value =
            k < values.size() && values[k].second - values[k].first == 1 ? &tokens[values[k].first] : nullptr;
        if (slot && !plain)
            throw SqlError("Instruction refusée : seule la forme INSERT INTO " + table.text +
                           " (colonnes) VALUES (valeurs) est acceptée, où " + column +
                           " reçoit :" + slot->placeholder);
        if (isRowidAlias(column) || (slot && !(value && value->kind == Tok::Placeholder)))
            throw SqlError("Instruction refusée : la colonne " + column + " de " + table.text +
                           " reçoit son numéro du serveur (:" + (slot ? slot->placeholder : "NewID") +
                           "), pas une valeur de l'instruction");
        if (value && value->kind == Tok::Placeholder && !(slot && value->text == slot->placeholder))
            throw SqlError("Instruction refusée : le paramètre :" + value->text +
                           " ne remplit pas la colonne " + column + " de " + table.text);
    }
}

} // namespace

void checkWrite(std::string_view utf8Sql, bool decodeClientEscapes, bool bulk) {
    std::vector<Token> tokens = tokenize(utf8Sql, decodeClientEscapes);
    while (!tokens.empty() && isSymbol(tokens.back(), ";"))
        tokens.pop_back();
    if (tokens.empty()) return;
    if (tokens[0].is(Tok::Word, "INSERT"))
        checkInsert(tokens);
    else if (tokens[0].is(Tok::Word, "UPDATE"))
        checkUpdate(tokens, bulk);
    else if (tokens[0].is(Tok::Word, "DELETE"))
        checkDelete(tokens, bulk);
}

} // namespace webserver::sql
