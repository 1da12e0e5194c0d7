#pragma once
// One statement of the client's SQL, compiled under the confinement rules and stopped when it
// runs longer than the limit (a cross join of big tables must not hold a worker forever).
#include "webserver/Confinement.h"
#include "webserver/Database.h"

#include <chrono>
#include <string>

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
    // The most rows one UPDATE or DELETE may change: the client changes one record and its lines
    // at once (a vehicle's photos and costs); the sweep of cancelled orders is the one bulk
    // statement it sends. Past it the statement is rolled back and refused.
    long long maxChangedRows = 500;
    // Client statements running at once (the two cores cannot run more any faster); the next one
    // waits this long for a free slot before it is refused.
    std::size_t statementsAtOnce = 4;
    std::chrono::milliseconds slotWait{1000};
    // Of those, the most one user and one dealership hold at once: another dealership always
    // finds a slot, another user of the same one too.
    std::size_t statementsPerUser = 2;
    std::size_t statementsPerDealership = 3;
};

// Refuses an answer that has grown past the limit, before it grows further.
void checkAnswerSize(std::size_t bytes, const SqlLimits& limits);

// One statement of the client's SQL, compiled under the confinement rules and stopped when it runs
// longer than the limit. Each back end makes its own (Connection::client).
class ClientStatement {
public:
    virtual ~ClientStatement() = default;
    // Gives :NewID or :NewIDbis its number.
    virtual void bindNewId(const sql::NewIdSlot& slot, long long id) = 0;
    // True while a row is available; throws sql::SqlError or DatabaseBusy.
    virtual bool step() = 0;
    virtual int columns() const = 0;
    virtual std::string name(int column) const = 0;
    // The value as the client reads it (Query::text).
    virtual std::string text(int column) const = 0;
    // Rows inserted, updated or deleted, once the statement has run.
    virtual long long changes() const = 0;
    // The key of the row an INSERT inserted, once it has run.
    virtual long long insertedKey() const = 0;
};

} // namespace webserver
