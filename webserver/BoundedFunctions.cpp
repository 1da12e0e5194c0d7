/*
 * Replaces SQLite's replace, instr, trim, ltrim and rtrim on a connection with versions that bound
 * their work. Searches go through search, which reads the clock after each 1<<20 bytes compared
 * and gives up when the thread's current StatementDeadline has passed; the function then fails
 * with SQLITE_INTERRUPT. replace also refuses to build a result past the connection's length
 * limit. StatementDeadline objects chain through a thread-local pointer, so a caller sets one
 * around a statement and the functions only need passed().
 */
#include "webserver/BoundedFunctions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace webserver {
namespace {

// The innermost deadline on this thread; null means no deadline, and passed() is then false.
thread_local const StatementDeadline* t_deadline = nullptr;

// Letters compared between two looks at the clock.
constexpr std::size_t kWorkBetweenChecks = 1 << 20;

std::string_view textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value)))
                : std::string_view();
}

std::size_t lengthLimit(sqlite3_context* ctx) {
    return static_cast<std::size_t>(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
}

// Walks the places where `needle` starts in `text`, left to right and without overlap, as
// SQLite's replace and instr do: found(position) is called for each, and returns false to stop.
// False when the statement's time ran out on the way.
template <typename Found> bool search(std::string_view text, std::string_view needle, Found found) {
    // work counts bytes of needle compared since the clock was last read; with a 10-byte needle
    // the clock is read about every 104,858 candidates.
    std::size_t work = 0, at = 0;
    while (at + needle.size() <= text.size()) {
        // memchr jumps to the next byte equal to the needle's first; the length searched stops at
        // the last start where the needle still fits. Callers handle an empty needle before
        // calling.
        const void* first = std::memchr(text.data() + at, needle[0], text.size() - needle.size() + 1 - at);
        if (!first) break;
        const std::size_t candidate = static_cast<const char*>(first) - text.data();
        work += needle.size();
        if (work > kWorkBetweenChecks) {
            work = 0;
            if (StatementDeadline::passed()) return false;
        }
        if (std::memcmp(text.data() + candidate, needle.data(), needle.size()) != 0) {
            at = candidate + 1;
        } else {
            if (!found(candidate)) break;
            // Matches do not overlap: "aa" in "aaaa" is found at 0 and 2.
            at = candidate + needle.size();
        }
    }
    return true;
}

void replaceFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Returning without setting a result makes the value NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
    const std::string_view text = textOf(argv[0]), pattern = textOf(argv[1]);
    // An empty pattern returns the text as is, and is checked before the third argument, so a NULL
    // replacement does not matter then.
    if (pattern.empty()) {
        sqlite3_result_text64(ctx, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    if (sqlite3_value_type(argv[2]) == SQLITE_NULL) return;
    const std::string_view by = textOf(argv[2]);
    const std::size_t limit = lengthLimit(ctx);
    std::string out;
    std::size_t copied = 0;
    bool tooLong = false;
    const bool inTime = search(text, pattern, [&](std::size_t at) {
        // The size is checked before appending; !(tooLong = true) records the overflow and returns
        // false to stop the search.
        if (out.size() + (at - copied) + by.size() > limit) return !(tooLong = true);
        out.append(text, copied, at - copied).append(by);
        copied = at + pattern.size();
        return true;
    });
    if (!inTime) return sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    // The tail after the last match counts too. replace('abab','b','xy') gives 'axyaxy'.
    if (tooLong || out.size() + (text.size() - copied) > limit) return sqlite3_result_error_toobig(ctx);
    out.append(text, copied);
    sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The character position (from 1) of the first `needle` in `haystack`, 0 when absent; bytes
// count when both are blobs, characters otherwise.
void instrFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int haystackType = sqlite3_value_type(argv[0]), needleType = sqlite3_value_type(argv[1]);
    if (haystackType == SQLITE_NULL || needleType == SQLITE_NULL) return;
    // Positions count bytes only when both values are blobs; one text argument makes both be read
    // as text.
    const bool bytes = haystackType == SQLITE_BLOB && needleType == SQLITE_BLOB;
    const auto read = [bytes](sqlite3_value* v) {
        if (!bytes) return textOf(v);
        const auto* blob = static_cast<const char*>(sqlite3_value_blob(v));
        return std::string_view(blob ? blob : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
    };
    const std::string_view haystack = read(argv[0]), needle = read(argv[1]);
    // An empty needle is found at position 1.
    if (needle.empty()) return sqlite3_result_int64(ctx, 1);
    std::size_t found = std::string_view::npos;
    // The callback keeps the first match and stops the walk.
    if (!search(haystack, needle, [&](std::size_t at) {
            found = at;
            return false;
        }))
        return sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    if (found == std::string_view::npos) return sqlite3_result_int64(ctx, 0);
    sqlite3_int64 position = 1;
    for (std::size_t i = 0; i < found; ++i)
        position += bytes || (static_cast<unsigned char>(haystack[i]) & 0xC0) != 0x80;
    sqlite3_result_int64(ctx, position);
}

// trim(X), trim(X, Y), ltrim, rtrim: the characters of Y (a blank without Y) taken off either end,
// each compared once with a set of Y's characters instead of with each of them in turn.
void trimFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    if (argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
    std::string_view text = textOf(argv[0]);
    const std::string_view charSet = argc == 2 ? textOf(argv[1]) : std::string_view(" ");
    // A character is a lead byte and the continuation bytes after it, as SQLite splits them.
    std::unordered_set<std::string_view> characters;
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < charSet.size();) {
        std::size_t length = 1;
        // A lead byte of 0xC0 or more takes the continuation bytes after it; any other byte is a
        // character of its own.
        if (static_cast<unsigned char>(charSet[i]) >= 0xC0)
            while (i + length < charSet.size() &&
                   (static_cast<unsigned char>(charSet[i + length]) & 0xC0) == 0x80)
                ++length;
        characters.insert(charSet.substr(i, length));
        // Each distinct character length is kept once, so each end tries at most one lookup per
        // length.
        if (std::find(lengths.begin(), lengths.end(), length) == lengths.end()) lengths.push_back(length);
        i += length;
    }
    // The registration's user data carries the ends to trim: 1 the front, 2 the back, 3 both.
    const auto ends = reinterpret_cast<std::intptr_t>(sqlite3_user_data(ctx));
    const auto trimmed = [&](bool front) {
        // The first matching length is cut and the end is tried again: trim('xxhixx','x') gives
        // 'hi'.
        for (std::size_t length : lengths)
            if (length <= text.size() &&
                characters.count(front ? text.substr(0, length) : text.substr(text.size() - length))) {
                text = front ? text.substr(length) : text.substr(0, text.size() - length);
                return true;
            }
        return false;
    };
    if (ends & 1)
        while (trimmed(true)) {
        }
    if (ends & 2)
        while (trimmed(false)) {
        }
    // SQLITE_TRANSIENT makes SQLite copy the result, since text still points into the argument.
    sqlite3_result_text64(ctx, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

void installBoundedFunctions(sqlite3* db) {
    // SQLITE_INNOCUOUS lets SQLite use these functions in views and triggers even when the schema
    // is not trusted, as it does for its own versions.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "replace", 3, flags, nullptr, replaceFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "instr", 2, flags, nullptr, instrFunction, nullptr, nullptr, nullptr);
    const struct {
        const char* name;
        std::intptr_t ends; // 1: the front, 2: the back
    } trims[] = {{"ltrim", 1}, {"rtrim", 2}, {"trim", 3}};
    // One trim routine is registered six times, with one and two arguments for each name, told
    // apart by its ends value.
    for (const auto& t : trims)
        for (int argc : {1, 2})
            sqlite3_create_function_v2(db, t.name, argc, flags, reinterpret_cast<void*>(t.ends), trimFunction,
                                       nullptr, nullptr, nullptr);
}

// Each deadline saves the one it shadows and restores it on destruction, so nested deadlines must
// end in reverse order on the thread that made them.
StatementDeadline::StatementDeadline(std::chrono::steady_clock::time_point at)
    : m_at(at), m_previous(t_deadline) {
    t_deadline = this;
}

StatementDeadline::~StatementDeadline() {
    t_deadline = m_previous;
}

// Only the innermost deadline is checked; one saved underneath it is not.
bool StatementDeadline::passed() {
    return t_deadline && std::chrono::steady_clock::now() > t_deadline->m_at;
}

} // namespace webserver
