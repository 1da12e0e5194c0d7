#include "webserver/SqlDialect.h"

#include "webserver/RowConfinement.h"
#include "webserver/Text.h"

#include <algorithm>

namespace webserver::sql {
namespace {

std::string quoteString(std::string_view text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + '\'';
}

std::string tableAfter(const std::vector<Token>& tokens, std::size_t i) {
    if (i < tokens.size() && (tokens[i].kind == Tok::Word || tokens[i].kind == Tok::Name)) return tokens[i].text;
    throw SqlError("Nom de table attendu après " + (i > 0 ? tokens[i - 1].text : std::string("l'instruction")));
}

// Maps each :NewID / :NewIDbis of "INSERT INTO t (columns) VALUES (values)" to its column.
std::vector<NewIdSlot> insertSlots(const std::vector<Token>& tokens) {
    std::vector<NewIdSlot> slots;
    std::size_t colOpen = 3;
    if (colOpen >= tokens.size() || !isSymbol(tokens[colOpen], "(")) return slots;
    const std::size_t colClose = closingParen(tokens, colOpen);
    std::size_t valOpen = colClose + 1;
    if (valOpen < tokens.size() && tokens[valOpen].is(Tok::Word, "VALUES")) ++valOpen;
    else return slots;
    if (valOpen >= tokens.size() || !isSymbol(tokens[valOpen], "(")) return slots;
    const auto columns = listItems(tokens, colOpen, colClose);
    const auto values = listItems(tokens, valOpen, closingParen(tokens, valOpen));
    for (std::size_t k = 0; k < values.size() && k < columns.size(); ++k) {
        const auto [b, e] = values[k];
        const auto [cb, ce] = columns[k];
        if (e - b == 1 && tokens[b].kind == Tok::Placeholder && ce - cb == 1)
            slots.push_back({tokens[b].text, tokens[cb].text});
    }
    return slots;
}

bool isColumn(const Token& t) { return t.kind == Tok::Word || t.kind == Tok::Name; }

// "SELECT ... FROM t GROUP BY c1, c2 HAVING (c1='a') and (c2='b')" without a WHERE of its own also
// gets "WHERE (c1='a') and (c2='b')" before its GROUP BY, so that an index on the grouped columns
// finds the rows instead of a scan of the whole table grouping them all. Only equalities of grouped
// columns with a constant move: rows grouped together are equal in the column's collation, so such
// a test keeps or drops a whole group, before the grouping as after it.
void pushHavingIntoWhere(std::vector<Token>& tokens) {
    std::size_t group = 0, having = 0;
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (isSymbol(tokens[i], "(")) ++depth;
        else if (isSymbol(tokens[i], ")")) --depth;
        else if (depth > 0) continue;
        else if (tokens[i].is(Tok::Word, "WHERE")) return;
        else if (tokens[i].is(Tok::Word, "GROUP") && i + 1 < tokens.size() &&
                 tokens[i + 1].is(Tok::Word, "BY"))
            group = i;
        else if (tokens[i].is(Tok::Word, "HAVING"))
            having = i;
    }
    if (group == 0 || having < group) return;
    std::vector<std::string> grouped;
    for (std::size_t i = group + 2; i < having; i += 2) {
        if (!isColumn(tokens[i]) || (i + 1 < having && !isSymbol(tokens[i + 1], ","))) return;
        grouped.push_back(asciiUpper(tokens[i].text));
    }
    // The condition: "(column = constant)" terms joined by AND, up to the end of the statement.
    std::size_t i = having + 1;
    for (;;) {
        if (i + 4 >= tokens.size() || !isSymbol(tokens[i], "(") || !isColumn(tokens[i + 1]) ||
            !isSymbol(tokens[i + 2], "=") ||
            (tokens[i + 3].kind != Tok::String && tokens[i + 3].kind != Tok::Number) ||
            !isSymbol(tokens[i + 4], ")") ||
            std::find(grouped.begin(), grouped.end(), asciiUpper(tokens[i + 1].text)) == grouped.end())
            return;
        i += 5;
        if (i == tokens.size()) break;
        if (!tokens[i].is(Tok::Word, "AND")) return;
        ++i;
    }
    std::vector<Token> where{{Tok::Word, "WHERE"}};
    where.insert(where.end(), tokens.begin() + static_cast<std::ptrdiff_t>(having) + 1, tokens.end());
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(group), where.begin(), where.end());
}

} // namespace

std::string quoteName(std::string_view name, Dialect dialect) {
    std::string out = "\"";
    for (char c : dialect == Dialect::Postgres ? asciiLower(name) : std::string(name))
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

const char* kindName(StatementKind kind) {
    switch (kind) {
    case StatementKind::Select: return "SELECT";
    case StatementKind::Insert: return "INSERT";
    case StatementKind::Update: return "UPDATE";
    case StatementKind::Delete: return "DELETE";
    }
    return "";
}

Statement translate(std::string_view accessSql, bool decodeClientEscapes, Dialect dialect,
                    const std::string& dealership) {
    const bool postgres = dialect == Dialect::Postgres;
    std::vector<Token> tokens = tokenize(accessSql, decodeClientEscapes);
    while (!tokens.empty() && isSymbol(tokens.back(), ";")) tokens.pop_back();
    if (tokens.empty()) throw SqlError("Instruction SQL vide");
    for (const auto& t : tokens)
        if (isSymbol(t, ";")) throw SqlError("Une seule instruction SQL par requête est acceptée");

    Statement st{};
    const std::string first = tokens[0].kind == Tok::Word ? asciiUpper(tokens[0].text) : tokens[0].text;
    if (first == "SELECT") st.kind = StatementKind::Select;
    else if (first == "INSERT") st.kind = StatementKind::Insert;
    else if (first == "UPDATE") st.kind = StatementKind::Update;
    else if (first == "DELETE") st.kind = StatementKind::Delete;
    else throw SqlError("Instruction non autorisée : " + tokens[0].text);

    // Access writes "Delete * From t"; SQLite knows only "DELETE FROM t".
    if (st.kind == StatementKind::Delete && tokens.size() > 1 && isSymbol(tokens[1], "*"))
        tokens.erase(tokens.begin() + 1);

    // "UPDATE OR REPLACE" would delete a row that stands in its way, whoever's, and no trigger
    // would see it; the desk never sends a conflict clause.
    if (st.kind == StatementKind::Update && tokens.size() > 1 && tokens[1].is(Tok::Word, "OR"))
        throw SqlError(
            "Clause de conflit (UPDATE OR ...) refusée : une modification ne remplace aucune ligne");
    switch (st.kind) {
    case StatementKind::Insert:
        if (tokens.size() < 2 || !tokens[1].is(Tok::Word, "INTO")) throw SqlError("INSERT INTO attendu");
        st.table = tableAfter(tokens, 2);
        st.newIds = insertSlots(tokens);
        break;
    case StatementKind::Update: st.table = tableAfter(tokens, 1); break;
    case StatementKind::Delete:
        if (tokens.size() < 2 || !tokens[1].is(Tok::Word, "FROM")) throw SqlError("DELETE FROM attendu");
        st.table = tableAfter(tokens, 2);
        break;
    case StatementKind::Select: pushHavingIntoWhere(tokens); break;
    }
    if (!dealership.empty()) {
        confineRows(tokens, st.kind, dealership, dialect);
        // On SQLite the client's plain names are views of the dealership's rows
        // (SqliteRowScope.h); the table it writes is the table itself, whose triggers check
        // each row.
        const std::size_t target = st.kind == StatementKind::Update ? 1 : 2;
        if (!postgres && st.kind != StatementKind::Select && target + 1 < tokens.size() &&
            !isSymbol(tokens[target + 1], "."))
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(target),
                          {{Tok::Word, "main"}, {Tok::Symbol, "."}});
    }

    // One number per placeholder: a second :NewID would be a second number in the same slot, which
    // no column could both receive (and SQLite binds one value per name).
    std::vector<std::string> seen;
    for (const auto& t : tokens) {
        if (t.kind != Tok::Placeholder) continue;
        if (std::find(seen.begin(), seen.end(), t.text) != seen.end())
            throw SqlError("Le paramètre :" + t.text +
                           " est utilisé deux fois dans l'instruction : chaque nouveau "
                           "numéro (:NewID, :NewIDbis) ne remplit qu'une colonne");
        seen.push_back(t.text);
    }
    for (auto& slot : st.newIds)
        slot.parameter =
            static_cast<int>(std::find(seen.begin(), seen.end(), slot.placeholder) - seen.begin()) + 1;
    if (seen.size() != st.newIds.size())
        throw SqlError("Les paramètres :NewID et :NewIDbis ne sont acceptés que comme valeurs d'une "
                       "instruction INSERT INTO table (colonnes) VALUES (valeurs)");

    // Builds the SQLite text; `closers` holds what each open parenthesis ends with.
    std::string out;
    std::vector<std::string> closers;
    bool whereAtTop = false, conditionAtTop = false;
    const auto emit = [&out](std::string_view piece) {
        if (!out.empty()) out += ' ';
        out += piece;
    };
    // PostgreSQL: the aliases of the select list keep their spelling (quoted), and the ORDER BY
    // that names them names them the same way.
    std::vector<std::string> aliases;
    bool beforeFrom = st.kind == StatementKind::Select, orderBy = false;
    const auto alias = [&](const std::string& word) -> const std::string* {
        for (const auto& a : aliases)
            if (asciiUpper(a) == asciiUpper(word)) return &a;
        return nullptr;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (closers.empty() && whereAtTop) conditionAtTop = true;
        if (postgres && closers.empty() && t.kind == Tok::Word) {
            const std::string up = asciiUpper(t.text);
            if (up == "FROM") beforeFrom = false;
            if (up == "ORDER") orderBy = true;
            if (beforeFrom && i > 0 && tokens[i - 1].is(Tok::Word, "AS")) {
                aliases.push_back(t.text);
                emit(quoteName(t.text));
                continue;
            }
            if (orderBy && alias(t.text) && !(i + 1 < tokens.size() && isSymbol(tokens[i + 1], "("))) {
                emit(quoteName(*alias(t.text)));
                continue;
            }
        }
        switch (t.kind) {
        case Tok::Word: {
            const std::string up = asciiUpper(t.text);
            if (up == "ISNULL" && i + 1 < tokens.size() && isSymbol(tokens[i + 1], "(")) {
                emit("( (");
                closers.push_back(") IS NULL )");
                ++i; // the "(" is part of what was just written
            } else if (up == "TRUE") {
                emit(postgres ? "true" : "1");
            } else if (up == "FALSE") {
                emit(postgres ? "false" : "0");
            } else if (up == "REPLACE" && postgres && i + 1 < tokens.size() && isSymbol(tokens[i + 1], "(")) {
                emit("garvex_replace"); // bounded as SQLite's own is (schema-postgresql.sql)
            } else if (up == "LIKE" && postgres) {
                emit("ILIKE"); // SQLite's LIKE ignores the case of ASCII letters; so does ILIKE in the C
                               // locale
            } else {
                if (up == "WHERE" && closers.empty()) whereAtTop = true;
                emit(t.text);
            }
            break;
        }
        case Tok::Name:
            emit(quoteName(t.text, dialect));
            break;
        case Tok::String: emit(quoteString(t.text)); break;
        case Tok::Date: emit(quoteString(t.text)); break;
        case Tok::Number: emit(t.text); break;
        case Tok::Placeholder:
            emit(postgres
                     ? "$" + std::to_string(std::find(seen.begin(), seen.end(), t.text) - seen.begin() + 1)
                     : ":" + t.text);
            break;
        case Tok::Symbol:
            if (t.text == "(") {
                emit("(");
                closers.emplace_back(")");
            } else if (t.text == ")") {
                if (closers.empty()) throw SqlError("Parenthèse fermante sans ouvrante");
                emit(closers.back());
                closers.pop_back();
            } else if (t.text == "&") {
                emit("||"); // Access joins texts with "&"
            } else {
                emit(t.text);
            }
            break;
        }
    }
    if (!closers.empty()) throw SqlError("Parenthèse ouvrante sans fermante");
    if ((st.kind == StatementKind::Update || st.kind == StatementKind::Delete) && !conditionAtTop)
        throw SqlError(std::string("Instruction ") + kindName(st.kind) +
                       " sans condition refusée : elle toucherait toutes les lignes de la table");
    st.sql = std::move(out);
    if (postgres) st.tokens = std::move(tokens);
    return st;
}

} // namespace webserver::sql
