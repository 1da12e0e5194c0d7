// One user floods the statement slots while another dealership's desk goes on working: the
// flooding user (MER) sends its heavy cross joins in parallel, each stopped by the time limit,
// and during 3 of the 4 seconds they run a user of BOR sends ordinary searches, several at once, as a desk's
// screens do. Prints how many of each were answered, refused ("Serveur occupé") or stopped, and
// the latency of the ordinary ones. Accounts on, so that each request is its user's.
//
//   bench_webserver_fairness [HEAVY] [SEARCHES_AT_ONCE] [postgresql://... (an empty database)]
#include "BenchDemo.h"
#include "Encoded.h"
#include "webserver/Accounts.h"
#include "webserver/Database.h"
#include "webserver/DemoLoader.h"
#include "webserver/Server.h"
#include "webserver/Text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How an answer ended: its first LogItem's opening words, or "répondue".
std::string outcome(const httplib::Result& r) {
    if (!r) return "sans réponse (" + httplib::to_string(r.error()) + ")";
    const auto from = r->body.find("<LogItem>");
    if (from == std::string::npos) return r->status == 200 ? "répondue" : "HTTP " + std::to_string(r->status);
    const std::string item = r->body.substr(from + 9, r->body.find("</LogItem>", from) - from - 9);
    return webserver::utf8FromWin1252(item.substr(0, item.find(" :")));
}

struct Tally {
    std::mutex mutex;
    std::map<std::string, int> outcomes;
    std::vector<double> latencies; // ms
    void add(const std::string& what, double ms) {
        const std::lock_guard lock(mutex);
        ++outcomes[what];
        latencies.push_back(ms);
    }
    void print(const char* who) {
        std::sort(latencies.begin(), latencies.end());
        std::printf("%s :", who);
        for (const auto& [what, n] : outcomes)
            std::printf(" %d %s ;", n, what.c_str());
        if (!latencies.empty())
            std::printf(" médiane %.0f ms, max %.0f ms", latencies[latencies.size() / 2], latencies.back());
        std::printf("\n");
    }
};

httplib::Result ask(int port, const std::string& token, const std::string& path) {
    httplib::Client http("127.0.0.1", port);
    http.set_read_timeout(30, 0);
    http.set_default_headers({{"Authorization", "Bearer " + token}, {"X-Garvex", "1"}});
    return http.Get(path);
}

} // namespace

int main(int argc, char** argv) {
    const int heavy = argc > 1 ? std::stoi(argv[1]) : 6;
    const int atOnce = argc > 2 ? std::stoi(argv[2]) : 3;
    const std::string postgres = argc > 3 ? argv[3] : "";

    webserver::ServerOptions options = benchDemo("garvex-bench-fairness", postgres);
    options.requireToken = true;
    std::string flooder, desk;
    {
        webserver::Database db(options.dbPath, {});
        flooder = webserver::accounts::issueToken(db, "1000001");
        desk = webserver::accounts::issueToken(db, "2000001");
    }
    webserver::Server server;
    const int port = server.start(options);

    // Four copies of the customers joined: far more rows than the time limit lets it count.
    const std::string cross =
        "/AxQuery?XMLC_OutputFormat=XML&UserID=1000001&SQL=" +
        encoded("SELECT count(*) AS n FROM tClients a, tClients b, tClients c, tClients d");
    const std::string search = "/AxQuery?XMLC_OutputFormat=XML&UserID=2000001&MaxRows=50&SQL=" +
                               encoded("SELECT idTVO, NVO, InfoMarque, InfoModele, PrixVente FROM tVehicles "
                                       "WHERE NVO >= 5000 ORDER BY NVO");

    Tally heavyTally, ordinaryTally;
    const auto timed = [port](Tally& tally, const std::string& token, const std::string& path) {
        const Clock::time_point start = Clock::now();
        const httplib::Result r = ask(port, token, path);
        tally.add(outcome(r), std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    std::vector<std::thread> flood;
    for (int i = 0; i < heavy; ++i)
        flood.emplace_back(timed, std::ref(heavyTally), flooder, cross);
    // The flood has its slots before the desk's searches come.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Clock::time_point start = Clock::now(), end = start + std::chrono::seconds(3);
    std::vector<std::thread> screens;
    for (int s = 0; s < atOnce; ++s)
        screens.emplace_back([&] {
            while (Clock::now() < end)
                timed(ordinaryTally, desk, search);
        });
    for (std::thread& t : screens)
        t.join();
    const double ordinarySeconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::thread& t : flood)
        t.join();
    server.stop();

    std::printf(
        "Partage des instructions SQL (%s) : %d jointures lourdes d'un utilisateur de MER en parallèle ; "
        "pendant 3 s de leurs 4, des recherches d'un utilisateur de BOR, %d à la fois\n",
        postgres.empty() ? "SQLite" : "PostgreSQL", heavy, atOnce);
    heavyTally.print("jointures lourdes (MER)");
    ordinaryTally.print("recherches (BOR)");
    std::printf("recherches de BOR pendant %.1f s\n", ordinarySeconds);
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "garvex-bench-fairness");
    return 0;
}
