#pragma once
// One statement of the client's SQL, compiled under the confinement rules and stopped when it
// runs longer than the limit (a cross join of big tables must not hold a worker forever).
#include "webserver/BoundedFunctions.h"
#include "webserver/Confinement.h"
#include "webserver/Database.h"

#include <chrono>
#include <optional>
#include <string>

struct sqlite3_stmt;

namespace webserver {

// What one statement of the client may cost. Together with the number running at once, they bound
// the server's memory: a text, an answer and SQLite's work are each refused past their limit.
struct SqlLimits {
    std::size_t maxStatementBytes = 64 * 1024;
    std::chrono::milliseconds maxDuration{4000}; // below the client's 5 s read time-out
    long long maxRows = 10000;
    int maxValueBytes = 1000000; // a text or blob SQLite builds, a remark of a record included
    int maxExpressionDepth = 100;
    int maxLikePatternBytes = 200; // SQLite's LIKE compares in time of text length x pattern length
    std::size_t maxAnswerBytes = 4 * 1024 * 1024;
    // Client statements running at once (the two cores cannot run more any faster); the next one
    // waits this long for a free slot before it is refused.
    std::size_t statementsAtOnce = 4;
    std::chrono::milliseconds slotWait{1000};
};

// Refuses an answer that has grown past the limit, before it grows further.
void checkAnswerSize(std::size_t bytes, const SqlLimits& limits);

class ClientStatement {
public:
    // Throws sql::SqlError (refused or invalid) or DatabaseBusy.
    ClientStatement(Connection& c, const std::string& sqliteText, const Confinement& rules, const SqlLimits& limits);
    ~ClientStatement();
    ClientStatement(const ClientStatement&) = delete;
    ClientStatement& operator=(const ClientStatement&) = delete;

    sqlite3_stmt* handle() const { return m_stmt; }
    // True while a row is available; throws sql::SqlError or DatabaseBusy.
    bool step();

private:
    static int overtime(void* self);
    // The French reason of a failed compile or step.
    std::string refusal(int rc) const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    const SqlLimits& m_limits;
    std::chrono::steady_clock::time_point m_deadline;
    std::optional<StatementDeadline> m_running; // the deadline the text functions see
};

} // namespace webserver
