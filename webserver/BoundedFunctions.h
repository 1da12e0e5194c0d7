#pragma once
// SQLite's replace, instr, trim, ltrim and rtrim again, installed on every connection: the same
// answers, but a text never grows past the connection's length limit before it is refused, and a
// call stops when the client statement's time is up. SQLite checks the time only between steps of
// its program, and one call of these can compare letters for minutes (a 500,000-letter needle
// looked for in a 1,000,000-letter text).
#include <chrono>

struct sqlite3;

namespace webserver {

void installBoundedFunctions(sqlite3* db);

// The deadline of the client statement this thread runs, for the functions above: SQLite calls
// them on the thread that steps the statement. Outside a client statement none applies.
class StatementDeadline {
public:
    explicit StatementDeadline(std::chrono::steady_clock::time_point at);
    ~StatementDeadline();
    StatementDeadline(const StatementDeadline&) = delete;
    StatementDeadline& operator=(const StatementDeadline&) = delete;

    static bool passed();

private:
    std::chrono::steady_clock::time_point m_at;
    const StatementDeadline* m_previous;
};

} // namespace webserver
