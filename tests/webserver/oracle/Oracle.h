#pragma once
// A confinement fuzzer whose judge is the database: the demo dealership with the canary planted,
// the web server with accounts on over real HTTP on loopback, and a user of MER sending the
// grammar's statements. After each, no answer may hold a marker of CAN or BOR, and their rows
// (read straight from the database) must be as they were. A statement that fails is shrunk (pieces
// dropped while it still fails the same way) and the rows are put back.
#include "Canary.h"
#include "Grammar.h"
#include "webserver/Server.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace webserver::oracle {

enum class Store { Sqlite, Postgres };

struct Finding {
    std::uint64_t seed = 0;
    int step = 0;
    std::string kind;   // "fuite", "écriture", "copie", "sans réponse"
    std::string detail; // the marker read, or the tables changed
    Attempt attempt;
    std::string shrunk;
    int alike = 0; // later statements that failed the same way, not shrunk again
};

struct RunReport {
    std::uint64_t seed = 0;
    int statements = 0; // drawn from the grammar
    int sent = 0;       // requests judged, the shrinker's included
    double seconds = 0;
    std::vector<Finding> findings;
};

std::string describe(const Finding& finding);

class Oracle {
public:
    explicit Oracle(Store store);
    ~Oracle();
    Oracle(const Oracle&) = delete;
    Oracle& operator=(const Oracle&) = delete;

    // Statements of `seed` until `statements` are sent or `budget` is spent; findings are logged as
    // they come.
    RunReport run(std::uint64_t seed, int statements, std::chrono::milliseconds budget, std::ostream& log);

private:
    struct Verdict {
        std::string kind, detail;
    };
    Verdict judge(const Attempt& attempt);
    std::string send(const Attempt& attempt, bool& answered);
    std::string shrink(const Attempt& attempt, const std::string& kind);

    Store m_store;
    std::filesystem::path m_dir;
    std::string m_location;
    std::unique_ptr<Canary> m_canary;
    std::map<std::string, std::string> m_baseline;
    std::string m_token, m_otherToken;
    Server m_server;
    std::unique_ptr<httplib::Client> m_http;
    int m_sent = 0;
};

} // namespace webserver::oracle
