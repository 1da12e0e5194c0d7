#pragma once
// A write sent with a request key ("Idempotency-Key: 32 lower-case hexadecimal characters") is
// applied once. Its answer is stored with the key in the write's own transaction; the same request
// sent again (its answer lost on the way) gets that answer back, and the write is not applied
// again. Keys belong to the account that sent them, are kept a week, and a refused write stores
// nothing, so that sending it again is harmless.
#include "webserver/Accounts.h"
#include "webserver/Database.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace httplib {
struct Request;
}

namespace webserver {

inline constexpr const char* kRequestKeyHeader = "Idempotency-Key";
inline constexpr const char* kReplayedHeader = "Idempotent-Replayed";

// The key came before with another request; what() is French.
struct RequestKeyConflict : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RequestKey {
    std::string scope;       // whose: the account's user, without accounts the dealership and idClient named
    std::string value;       // as sent
    std::string fingerprint; // of the method, the script, the parameters and the files
};

// One keyed write, through its transaction.
class KeyedWrite {
public:
    explicit KeyedWrite(RequestKey key) : m_key(std::move(key)) {}
    // In the write transaction, before the statement: the answer stored for the key when this
    // request was applied already (the caller answers it and writes nothing); otherwise the key is
    // taken for this transaction. On PostgreSQL, a request whose key another transaction holds
    // waits here for that one's outcome. Throws RequestKeyConflict when the key came with another
    // request.
    std::optional<std::string> claim(Connection& conn);
    // In the write transaction, once the statement has run, just before the commit.
    void keep(Connection& conn, const std::string& answer);
    bool replayed() const { return m_replayed; }

private:
    RequestKey m_key;
    bool m_replayed = false;
};

// A write script's answer: its XML, its HTTP status, and whether it is the stored answer of an
// earlier sending.
struct WriteAnswer {
    std::string body;
    int status = 200;
    bool replayed = false;
};

class RequestKeys {
public:
    // Makes the table in a database of an earlier version, and purges it.
    RequestKeys(Database& db, std::chrono::seconds life, std::chrono::seconds purgeEvery);

    // Runs `write` with the request's key (none when the request carries no header: served as
    // ever). A key that is no 32 lower-case hexadecimal characters is refused (400), one that came
    // with another request too (422); neither writes anything.
    WriteAnswer once(const httplib::Request& req, const std::map<std::string, std::string>& params,
                     const std::optional<accounts::Account>& who,
                     const std::function<std::string(KeyedWrite*)>& write);
    // Removes the keys older than their life; how many went.
    long long purge();

private:
    // One request of the period purges, the others go on.
    void purgeWhenDue();
    Database& m_db;
    std::chrono::seconds m_life, m_purgeEvery;
    std::atomic<std::int64_t> m_lastPurge{0}; // seconds of the steady clock
};

} // namespace webserver
