// The web server under load: 32 keep-alive connections for 60 s (or the seconds given), each a
// client of its own (user and dealership of the demo), mixing record reads, searches, updates and
// inserts. Each update writes a value no other write uses and reads it back at once; each insert
// adds an action with a comment of its own. At the end every record and action is checked
// against the writes that were answered: nothing lost, nothing doubled. Prints the counts and the
// latency percentiles of each kind of request; exits non-zero on any error. With --accounts, the
// server asks for tokens and each client sends its user's; its writes go to the vehicles within its
// user's reach (sites, lock date) and to its own dealership's customers.
//
//   bench_webserver_load [--accounts] [SECONDS] [CONNECTIONS] [postgresql://... (an empty database)]
#include "BenchDemo.h"
#include "Encoded.h"
#include "webserver/Accounts.h"
#include "webserver/Database.h"
#include "webserver/DemoLoader.h"
#include "webserver/RequestOrigin.h"
#include "webserver/Server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <httplib.h>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The database the server runs on: a SQLite file made in a temporary folder, or the empty
// PostgreSQL database given; either is loaded with the same demo, and the run is the same.
struct Backend {
    const char* name;
    std::filesystem::path dir;
    webserver::ServerOptions options;
};

Backend makeBackend(const std::string& postgres) {
    return {postgres.empty() ? "SQLite" : "PostgreSQL", std::filesystem::temp_directory_path() / "garvex-bench-load",
            benchDemo("garvex-bench-load", postgres)};
}

struct Identity {
    const char* user;
    const char* concession;
    int firstVehicle, lastVehicle; // idTVO of the dealership's demo vehicles
};
const Identity kIdentities[] = {{"1000001", "MER", 1001, 1120}, {"1000002", "MER", 1001, 1120},
                                {"1000003", "MER", 1001, 1120}, {"1000005", "MER", 1001, 1120},
                                {"2000001", "BOR", 1121, 1240}, {"2000002", "BOR", 1121, 1240}};

// What one identity writes: the vehicles it may change, the customers whose actions it adds, and
// its token when the server asks for one.
struct Reach {
    std::vector<int> vehicles, customers;
    std::string token;
};

// Accounts off: every vehicle of its dealership's range and customer 80 + the connection's index,
// as before accounts existed. Accounts on: what its user may write, as the server judges it.
Reach reachOf(webserver::Database& db, const Identity& who, bool accounts) {
    Reach r;
    if (!accounts) {
        for (int id = who.firstVehicle; id <= who.lastVehicle; ++id)
            r.vehicles.push_back(id);
        return r;
    }
    r.token = webserver::accounts::issueToken(db, who.user);
    webserver::accounts::Account user{who.user, who.concession, {}, {}};
    auto c = db.acquire();
    {
        auto q = c->query("SELECT UserSite FROM Users WHERE idUser = ?");
        q.bind(1, std::string(who.user));
        if (q.step()) user.sites = q.text(0);
    }
    auto vehicles = c->query("SELECT v.idTVO, v.Site, v.idOwner FROM tVehicles v LEFT JOIN OptDates o ON "
                             "o.Concession = v.Concession WHERE v.Concession = ? AND v.idTVO BETWEEN ? AND ? "
                             "AND (v.DateLivraison IS NULL OR o.Opt_LimiteDateVerrouVNVO IS NULL OR "
                             "v.DateLivraison >= o.Opt_LimiteDateVerrouVNVO)");
    vehicles.bind(1, std::string(who.concession))
        .bind(2, static_cast<long long>(who.firstVehicle))
        .bind(3, static_cast<long long>(who.lastVehicle));
    while (vehicles.step())
        if (user.reachesSite(vehicles.text(1)) || vehicles.text(2) == who.user)
            r.vehicles.push_back(static_cast<int>(vehicles.integer(0)));
    auto customers = c->query("SELECT idClient FROM tClients WHERE Concession = ? ORDER BY idClient");
    customers.bind(1, std::string(who.concession));
    while (customers.step())
        r.customers.push_back(static_cast<int>(customers.integer(0)));
    return r;
}

enum Kind { Read, Search, Update, Insert, Kinds };
const char* const kKindNames[] = {"lecture de fiche", "recherche", "mise à jour", "insertion"};

std::string between(const std::string& body, const std::string& tag) {
    const std::size_t from = body.find('<' + tag + '>');
    if (from == std::string::npos) return {};
    const std::size_t start = from + tag.size() + 2;
    const std::size_t end = body.find("</" + tag + '>', start);
    return end == std::string::npos ? std::string() : body.substr(start, end - start);
}

struct Results {
    std::mutex mutex;
    std::vector<double> latencies[Kinds]; // milliseconds
    long long errors = 0;
    long long lostWrites = 0;
    std::vector<std::string> firstErrors;
    std::map<int, std::string> lastWritten;    // idTVO -> last value answered
    std::vector<std::string> insertedComments; // one per insert answered

    void error(const std::string& what) {
        const std::lock_guard lock(mutex);
        ++errors;
        if (firstErrors.size() < 10) firstErrors.push_back(what);
    }
};

// One connection: its own client identity, its own vehicles to update (none shared with another
// connection, so that a value read back can only be its own).
void connection(int port, int index, int connections, const Reach& reach, Clock::time_point end,
                Results& results) {
    const Identity& who = kIdentities[index % std::size(kIdentities)];
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_read_timeout(5, 0);
    httplib::Headers headers{{webserver::kDeskHeader, "1"}};
    if (!reach.token.empty()) headers.emplace("Authorization", "Bearer " + reach.token);
    http.set_default_headers(headers);
    std::mt19937 random(unsigned(index) * 7919u + 1u);
    std::vector<int> own;
    for (const int id : reach.vehicles)
        if (id % connections == index % connections) own.push_back(id);
    const int customer = reach.customers.empty()
                             ? 80 + index
                             : reach.customers[static_cast<std::size_t>(index) % reach.customers.size()];
    std::vector<double> latencies[Kinds];
    std::map<int, std::string> written;
    std::vector<std::string> comments;
    long long n = 0;

    const auto get = [&](Kind kind, const std::string& path, std::string& body) {
        const Clock::time_point start = Clock::now();
        const httplib::Result r = http.Get(path);
        latencies[kind].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!r || r->status != 200) {
            results.error(std::string(kKindNames[kind]) + " : " +
                          (r ? "HTTP " + std::to_string(r->status) : httplib::to_string(r.error())));
            return false;
        }
        body = r->body;
        if (body.find("<LogItem>") != std::string::npos) {
            results.error(std::string(kKindNames[kind]) + " : " + between(body, "LogItem"));
            return false;
        }
        return true;
    };
    const std::string who_ = std::string("&UserID=") + who.user + "&UserConcession=" + who.concession;

    while (Clock::now() < end) {
        ++n;
        const int roll = int(random() % 100);
        const int vehicle =
            who.firstVehicle + int(random() % unsigned(who.lastVehicle - who.firstVehicle + 1));
        std::string body;
        if (roll < 50) {
            get(Read, "/AxInfoVO?XMLC_OutputFormat=XML&idTVO=" + std::to_string(vehicle) + who_, body);
        } else if (roll < 75) {
            const std::string sql =
                "SELECT idTVO, NVO, InfoMarque, InfoModele, PrixVente FROM tVehicles Where "
                "(Concession='" +
                std::string(who.concession) + "') and (NVO>=" + std::to_string(5000 + random() % 100) +
                ") ORDER BY NVO";
            get(Search, "/AxQuery?XMLC_OutputFormat=XML&SQL=" + encoded(sql) + "&MaxRows=50" + who_, body);
        } else if (roll < 95 && !own.empty()) {
            const int id = own[random() % own.size()];
            const std::string value = "charge " + std::to_string(index) + "-" + std::to_string(n);
            const std::string sql =
                "Update tVehicles set Observations='" + value + "' where (idTVO=" + std::to_string(id) + ")";
            if (!get(Update, "/AxUpdate?XMLC_OutputFormat=XML&SQLExecute=" + encoded(sql) + who_, body))
                continue;
            written[id] = value;
            std::string back;
            if (get(Read, "/AxInfoVO?XMLC_OutputFormat=XML&idTVO=" + std::to_string(id) + who_, back) &&
                between(back, "Observations") != value) {
                const std::lock_guard lock(results.mutex);
                ++results.lostWrites;
            }
        } else {
            const std::string comment = "action " + std::to_string(index) + "-" + std::to_string(n);
            const std::string sql =
                "Insert into tActions (idAction, idClient, CommentaireAction) Values (:NewID, " +
                std::to_string(customer) + ", '" + comment + "')";
            if (get(Insert, "/AxInsert?XMLC_OutputFormat=XML&SQLExecute=" + encoded(sql) + who_, body))
                comments.push_back(comment);
        }
    }
    const std::lock_guard lock(results.mutex);
    for (int k = 0; k < Kinds; ++k)
        results.latencies[k].insert(results.latencies[k].end(), latencies[k].begin(), latencies[k].end());
    results.lastWritten.insert(written.begin(), written.end());
    results.insertedComments.insert(results.insertedComments.end(), comments.begin(), comments.end());
}

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    const std::size_t at = std::min(values.size() - 1, std::size_t(p / 100.0 * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(at), values.end());
    return values[at];
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool accounts = std::erase(args, "--accounts") > 0;
    const int seconds = args.size() > 0 ? std::stoi(args[0]) : 60;
    const int connections = args.size() > 1 ? std::stoi(args[1]) : 32;
    Backend backend = makeBackend(args.size() > 2 ? args[2] : "");
    backend.options.requireToken = accounts;
    // Every connection comes from loopback but stands for a desk of its own address.
    backend.options.front.perAddress = std::size_t(connections);
    std::vector<Reach> reaches;
    {
        webserver::Database db(backend.options.dbPath, {});
        for (const Identity& who : kIdentities)
            reaches.push_back(reachOf(db, who, accounts));
    }
    webserver::Server server;
    const int port = server.start(backend.options);
    Results results;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i)
        threads.emplace_back(connection, port, i, connections, std::cref(reaches[i % reaches.size()]), end,
                             std::ref(results));
    for (std::thread& t : threads)
        t.join();
    server.stop();

    // What the database holds against what was answered.
    long long lostAtEnd = 0, doubled = 0, missingInserts = 0;
    {
        webserver::Database db(backend.options.dbPath, {});
        auto c = db.acquire();
        for (const auto& [id, value] : results.lastWritten) {
            auto q = c->query("SELECT Observations FROM tVehicles WHERE idTVO = ?");
            q.bind(1, std::to_string(id));
            if (!q.step() || q.text(0) != value) ++lostAtEnd;
        }
        for (const std::string& comment : results.insertedComments) {
            auto q = c->query("SELECT count(*) FROM tActions WHERE CommentaireAction = ?");
            q.bind(1, comment);
            const long long count = q.step() ? q.integer(0) : 0;
            if (count == 0) ++missingInserts;
            if (count > 1) doubled += count - 1;
        }
        auto q = c->query("SELECT count(*) FROM tActions WHERE CommentaireAction LIKE 'action %'");
        if (q.step() && q.integer(0) != static_cast<long long>(results.insertedComments.size()))
            doubled += q.integer(0) - static_cast<long long>(results.insertedComments.size());
    }

    long long total = 0;
    std::printf("Charge du serveur (%s%s) : %d connexions pendant %d s\n", backend.name,
                accounts ? ", comptes" : "", connections, seconds);
    std::printf("%-18s %9s %9s %9s %9s %9s\n", "requête", "nombre", "p50 ms", "p90 ms", "p99 ms", "max ms");
    for (int k = 0; k < Kinds; ++k) {
        std::vector<double>& v = results.latencies[k];
        total += static_cast<long long>(v.size());
        std::printf("%-18s %9zu %9.2f %9.2f %9.2f %9.2f\n", kKindNames[k], v.size(), percentile(v, 50),
                    percentile(v, 90), percentile(v, 99),
                    v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
    }
    std::printf("requêtes : %lld (%.0f par seconde)\n", total, double(total) / seconds);
    std::printf("erreurs : %lld ; écritures perdues (relues) : %lld ; perdues (à la fin) : %lld ; "
                "insertions manquantes : %lld ; doublées : %lld\n",
                results.errors, results.lostWrites, lostAtEnd, missingInserts, doubled);
    for (const std::string& e : results.firstErrors)
        std::printf("  %s\n", e.c_str());
    std::filesystem::remove_all(backend.dir);
    return results.errors + results.lostWrites + lostAtEnd + missingInserts + doubled == 0 ? 0 : 1;
}
