// What a request key costs a write: the same statements sent over one keep-alive connection with
// and without the header Idempotency-Key (a new key each time), taken in turn so that the
// machine's load falls on both alike, and a keyed write sent again (its stored answer). Prints the
// latency percentiles of each; exits non-zero on any refused write.
//
//   bench_webserver_keys [ROUNDS] [postgresql://... (an empty database)]
#include "BenchDemo.h"
#include "Encoded.h"
#include "webserver/DemoLoader.h"
#include "webserver/RequestOrigin.h"
#include "webserver/Server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <httplib.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string newKey(std::mt19937_64& random) {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

void print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    double sum = 0;
    for (double m : ms) sum += m;
    std::printf("| %s | %zu | %.3f ms | %.3f ms | %.3f ms | %.3f ms |\n", what, ms.size(), sum / double(ms.size()),
                at(0.5), at(0.9), at(0.99));
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 2000;
    const std::string postgres = argc > 2 ? argv[2] : "";
    const webserver::ServerOptions options = benchDemo("garvex-bench-keys", postgres);
    webserver::Server server;
    const int port = server.start(options);
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);

    std::mt19937_64 random{42};
    int refused = 0;
    const auto send = [&](const std::string& target, const std::string& key) {
        httplib::Headers headers{{webserver::kDeskHeader, "1"}};
        if (!key.empty()) headers.emplace("Idempotency-Key", key);
        const auto start = Clock::now();
        const auto res = http.Get(target, headers);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!res || res->status != 200 || res->body.find("LogItem") != std::string::npos ||
            res->body.find("WAIT_TIMEOUT") != std::string::npos)
            if (++refused == 1) std::fprintf(stderr, "refused: %s -> %s\n", target.c_str(), res ? res->body.c_str() : "");
        return ms;
    };
    // An update of a price and an insert of an action, each with values no other sending uses.
    const auto update = [](int n) {
        return "/AxUpdate?XMLC_OutputFormat=XML&SQLExecute=" +
               encoded("Update tVehicles set PrixVente=" + std::to_string(10000 + n) + " where (idTVO=1001)") +
               "&idClient=";
    };
    const auto insert = [](int n) {
        return "/AxInsert?XMLC_OutputFormat=XML&SQLExecute=" +
               encoded("Insert into tActions (idAction, idClient, CommentaireAction) Values (:NewID, 80, 'bench " +
                       std::to_string(n) + "')") +
               "&idClient=";
    };
    std::map<std::string, std::vector<double>> times;
    for (int n = 0; n < 50; ++n) send(update(-n), ""); // connections and caches warm
    for (int n = 0; n < rounds; ++n) {
        const bool keyedFirst = n % 2 == 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool keyed = (pass == 0) == keyedFirst;
            const std::string updateKey = keyed ? newKey(random) : "", insertKey = keyed ? newKey(random) : "";
            const char* kind = keyed ? "keyed" : "plain";
            times[std::string("update, ") + kind].push_back(send(update(2 * n + pass), updateKey));
            times[std::string("insert, ") + kind].push_back(send(insert(2 * n + pass), insertKey));
            if (keyed) times["insert sent again (stored answer)"].push_back(send(insert(2 * n + pass), insertKey));
        }
    }
    std::printf("%s, %d rounds, one keep-alive connection\n\n", postgres.empty() ? "SQLite" : "PostgreSQL", rounds);
    std::printf("| write | count | mean | p50 | p90 | p99 |\n|---|---|---|---|---|---|\n");
    for (const char* what : {"update, plain", "update, keyed", "insert, plain", "insert, keyed",
                             "insert sent again (stored answer)"})
        print(what, times[what]);
    std::printf("\n%d refused\n", refused);
    server.stop();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "garvex-bench-keys");
    return refused == 0 ? 0 : 1;
}
