/*
 * Splits the client's Access-style statement into typed tokens in one left-to-right pass, throwing
 * SqlError with a 1-based position for any byte it cannot place. Quoted texts lose their doubled
 * quotes and, on request, the client's percent escapes; #date# literals are checked and rewritten
 * as ISO dates; only the :NewID and :NewIDbis placeholders pass. closingParen and listItems then
 * work on the finished vector, counting parenthesis depth to find where a list ends and where each
 * of its comma-separated items lies.
 */
#include "webserver/SqlTokenizer.h"

#include "webserver/Text.h"

#include <cctype>
#include <cstdio>

namespace webserver::sql {
namespace {

// Bytes 0x80 and above count as letters, so the UTF-8 bytes of an accented name stay inside one
// Word token.
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isWordChar(unsigned char c) { return isWordStart(c) || std::isdigit(c); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Offsets are 0-based and the message is 1-based: offset 0 reads " (position 1)".
std::string position(std::size_t at) { return " (position " + std::to_string(at + 1) + ")"; }

// The escapes QuoteSqlText writes for the query string, in the order it writes them.
std::string decodeQuoteEscapes(std::string text) {
    static constexpr std::pair<std::string_view, std::string_view> kEscapes[] = {
        {"%22", "\""}, {"%26", "&"}, {"%3C", "<"}, {"%3E", ">"}, {"%0D%0A", "\r\n"}};
    // Each search resumes just past the replacement, so the replaced text is not scanned again for
    // the same escape.
    for (const auto& [from, to] : kEscapes)
        for (auto p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
            text.replace(p, from.size(), to);
    return text;
}

// "m/d/yyyy" with an optional " h:m[:s]" -> "yyyy-mm-dd[ hh:mm:ss]"; empty when not a real date.
std::string isoFromAccessDate(std::string_view text) {
    // h = -1 marks "no time given", which selects the date-only format below; mi and s start at 0,
    // so "1/2/2024 9:05" ends with ":00" seconds.
    int month = 0, day = 0, year = 0, h = -1, mi = 0, s = 0, consumed = 0;
    const std::string copy(text);
    // %n stores how many characters the date took, so the remainder can be parsed as a time:
    // "12/25/2023 9:05" gives month 12, day 25, year 2023 and consumed 10.
    if (std::sscanf(copy.c_str(), "%2d/%2d/%4d%n", &month, &day, &year, &consumed) != 3) return {};
    std::string_view rest = std::string_view(copy).substr(consumed);
    if (!rest.empty()) {
        int used = 0;
        const std::string tail(rest);
        // The second %n is reached only when seconds are read, so `used` always marks the end of
        // the last field parsed; comparing it with the tail's size refuses trailing text such as "
        // 9:05pm".
        const int n = std::sscanf(tail.c_str(), " %2d:%2d%n:%2d%n", &h, &mi, &used, &s, &used);
        if (n < 2 || static_cast<std::size_t>(used) != tail.size() || h > 23 || mi > 59 || s > 59) return {};
    }
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table allows February 29 and the leap test refuses it in common years; years below 1000
    // are refused, so the output always has four real digits.
    if (year < 1000 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap))
        return {};
    char buf[64];
    if (h < 0) std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    else std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, h, mi, s);
    return buf;
}

} // namespace

// Only the token's text is upper-cased, so `upperText` must already be upper case.
bool Token::is(Tok k, std::string_view upperText) const {
    return kind == k && asciiUpper(text) == upperText;
}

std::vector<Token> tokenize(std::string_view sql, bool decodeClientEscapes) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    // A doubled quote inside the text stands for one quote: 'it''s' gives it's. `start` is kept so
    // an unterminated text is reported where it opened.
    const auto quoted = [&](char quote) {
        const std::size_t start = i++;
        std::string text;
        for (;;) {
            if (i >= sql.size()) throw SqlError("Texte entre guillemets non terminé" + position(start));
            if (sql[i] == quote) {
                if (i + 1 < sql.size() && sql[i + 1] == quote) {
                    text += quote;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            if (sql[i] == '\0') throw SqlError("Caractère nul dans un texte de l'instruction" + position(i));
            text += sql[i++];
        }
        // Decoding runs after the doubled quotes are undone and touches String tokens alone.
        tokens.push_back({Tok::String, decodeClientEscapes ? decodeQuoteEscapes(std::move(text)) : std::move(text)});
    };
    while (i < sql.size()) {
        const auto c = static_cast<unsigned char>(sql[i]);
        if (isBlank(sql[i])) {
            ++i;
        } else if (isWordStart(c)) {
            const std::size_t start = i;
            while (i < sql.size() && isWordChar(static_cast<unsigned char>(sql[i]))) ++i;
            tokens.push_back({Tok::Word, std::string(sql.substr(start, i - start))});
        } else if (std::isdigit(c) || (c == '.' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            const std::size_t start = i;
            while (i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
            if (i < sql.size() && sql[i] == '.') {
                ++i;
                while (i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
            }
            // The exponent is taken only when a digit follows the optional sign; otherwise i stays
            // on the "e", and the next check refuses "1e" or "1e+" as a malformed number, as it
            // refuses "12abc".
            if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < sql.size() && (sql[j] == '+' || sql[j] == '-')) ++j;
                if (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j]))) {
                    i = j;
                    while (i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
                }
            }
            if (i < sql.size() && isWordStart(static_cast<unsigned char>(sql[i])))
                throw SqlError("Nombre mal formé" + position(start));
            tokens.push_back({Tok::Number, std::string(sql.substr(start, i - start))});
        } else if (c == '\'' || c == '"') {
            quoted(static_cast<char>(c));
        } else if (c == '[') {
            // The first "]" ends the name, so a name cannot hold "]"; an empty name, or one
            // holding "[" or a null byte, is refused.
            const auto end = sql.find(']', i + 1);
            if (end == std::string_view::npos) throw SqlError("Nom entre crochets non terminé" + position(i));
            const auto name = sql.substr(i + 1, end - i - 1);
            if (name.empty() || name.find('\0') != std::string_view::npos || name.find('[') != std::string_view::npos)
                throw SqlError("Nom entre crochets invalide" + position(i));
            tokens.push_back({Tok::Name, std::string(name)});
            i = end + 1;
        } else if (c == '#') {
            const auto end = sql.find('#', i + 1);
            if (end == std::string_view::npos) throw SqlError("Date #...# non terminée" + position(i));
            const auto raw = sql.substr(i + 1, end - i - 1);
            std::string iso = isoFromAccessDate(raw);
            if (iso.empty()) throw SqlError("Date invalide : #" + std::string(raw) + "#" + position(i));
            tokens.push_back({Tok::Date, std::move(iso)});
            i = end + 1;
        } else if (c == ':') {
            // `start` is just past the ":", so an error points at the colon. A bare ":" gives an
            // empty name and is refused; accepted names are matched in any case and stored in one
            // fixed spelling.
            const std::size_t start = ++i;
            while (i < sql.size() && isWordChar(static_cast<unsigned char>(sql[i]))) ++i;
            const std::string name(sql.substr(start, i - start));
            if (asciiUpper(name) != "NEWID" && asciiUpper(name) != "NEWIDBIS")
                throw SqlError("Paramètre inconnu : \":" + name + "\" (seuls :NewID et :NewIDbis sont acceptés)" + position(start - 1));
            tokens.push_back({Tok::Placeholder, asciiUpper(name) == "NEWID" ? "NewID" : "NewIDbis"});
        } else {
            // Two-character operators are tried first, so "<=" is not split into "<" and "="; at
            // the last byte substr yields one character, which matches no pair.
            static constexpr std::string_view kPairs[] = {"<>", "<=", ">=", "!="};
            static constexpr std::string_view kSingles = "(),;.*=<>+-/&%";
            const auto two = sql.substr(i, 2);
            bool matched = false;
            for (auto p : kPairs)
                if (two == p) {
                    tokens.push_back({Tok::Symbol, std::string(p)});
                    i += 2;
                    matched = true;
                    break;
                }
            if (matched) continue;
            // Any other byte is refused with its hex code, "?" reading "0x3F".
            if (kSingles.find(static_cast<char>(c)) == std::string_view::npos || c == '\0') {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", c);
                throw SqlError(std::string("Caractère non autorisé dans l'instruction SQL : ") + code + position(i));
            }
            tokens.push_back({Tok::Symbol, std::string(1, static_cast<char>(c))});
            ++i;
        }
    }
    return tokens;
}

bool isSymbol(const Token& t, std::string_view s) { return t.kind == Tok::Symbol && t.text == s; }

// Depth counts from `open`; an unbalanced list returns tokens.size(), which callers must check
// before indexing.
std::size_t closingParen(const std::vector<Token>& tokens, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < tokens.size(); ++i) {
        if (isSymbol(tokens[i], "(")) ++depth;
        else if (isSymbol(tokens[i], ")") && --depth == 0) return i;
    }
    return tokens.size();
}

// Commas inside nested parentheses do not split items. For "( a , f ( b , c ) )" with open 0 and
// close 9 the ranges are [1,2) and [3,9); "()" gives one empty range.
std::vector<std::pair<std::size_t, std::size_t>> listItems(const std::vector<Token>& tokens, std::size_t open,
                                                           std::size_t close) {
    std::vector<std::pair<std::size_t, std::size_t>> items;
    int depth = 0;
    std::size_t begin = open + 1;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (isSymbol(tokens[i], "(")) ++depth;
        else if (isSymbol(tokens[i], ")")) --depth;
        else if (depth == 0 && isSymbol(tokens[i], ",")) {
            items.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    items.emplace_back(begin, close);
    return items;
}

} // namespace webserver::sql
