// A desk at work while the server is besieged (a client of a running garvex-webserver, so that
// any build can be measured, compare_front.sh):
//   siege: SLOW clients each sending a request line and then a header line every 2 s, never ending
//   their headers, and IDLE connections each kept alive after one answer; both start again as soon
//   as the server closes them. Meanwhile a desk (127.0.0.1, one kept-alive connection) reads a
//   vehicle record and saves it, in turn, for SECONDS; every latency is recorded.
//   The besiegers come from 127.0.0.2 (slow) and 127.0.0.3 (idle), or with --spread one loopback
//   address each (127.0.1.x, 127.0.2.x).
//   bodies: N clients at once posting a photo upload of BYTES to AxInsert; the server's peak memory
//   (VmHWM of PID) before and after.
//
//   webserver_siege PORT siege [SECONDS] [SLOW] [IDLE] [--spread]
//   webserver_siege PORT bodies PID N BYTES
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono;

std::atomic<bool> g_running{true};
std::atomic<long> g_cut{0}, g_refused{0}, g_idleClosed{0}, g_connects{0};

int connectFrom(const std::string& from, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{}, server{};
    local.sin_family = server.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    server.sin_port = htons(uint16_t(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd);
        return -1;
    }
    ++g_connects;
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

// Reads what is there within `wait`; false once the server closed the connection.
bool drain(int fd, milliseconds wait, std::string* into = nullptr) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(wait.count())) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0 && into) into->append(buffer, std::size_t(n));
    return n > 0;
}

const std::string kLine = "GET /garvex/AxInfoStruct?UserConcession=MER HTTP/1.1\r\nHost: 127.0.0.1\r\n";

void slowClient(std::string from, int port) {
    while (g_running) {
        const int fd = connectFrom(from, port);
        if (fd < 0) {
            std::this_thread::sleep_for(milliseconds(100));
            continue;
        }
        std::string answer;
        bool open = sendAll(fd, kLine);
        for (int i = 0; open && g_running; ++i) {
            const auto next = Clock::now() + seconds(2);
            while (open && g_running && Clock::now() < next)
                open = drain(fd, milliseconds(100), &answer);
            if (open) open = sendAll(fd, "X-Slow-" + std::to_string(i) + ": a\r\n");
        }
        if (answer.rfind("HTTP/1.1 503", 0) == 0) ++g_refused;
        else if (g_running) ++g_cut;
        ::close(fd);
    }
}

void idleClient(std::string from, int port) {
    while (g_running) {
        const int fd = connectFrom(from, port);
        if (fd < 0) {
            std::this_thread::sleep_for(milliseconds(100));
            continue;
        }
        std::string answer;
        bool open = sendAll(fd, kLine + "\r\n");
        while (open && g_running)
            open = drain(fd, milliseconds(100), &answer);
        if (answer.rfind("HTTP/1.1 503", 0) == 0) ++g_refused;
        else if (g_running) ++g_idleClosed;
        ::close(fd);
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p / 100 * double(v.size())))];
}

int siege(int port, int seconds_, int slow, int idle, bool spread) {
    std::vector<std::thread> besiegers;
    for (int i = 0; i < slow; ++i)
        besiegers.emplace_back(slowClient, spread ? "127.0.1." + std::to_string(1 + i % 250) : "127.0.0.2", port);
    for (int i = 0; i < idle; ++i)
        besiegers.emplace_back(idleClient, spread ? "127.0.2." + std::to_string(1 + i % 250) : "127.0.0.3", port);
    std::this_thread::sleep_for(seconds(3)); // the siege in place

    httplib::Client desk("127.0.0.1", port);
    desk.set_default_headers({{"X-Garvex", "1"}}); // the desk's header, which every script wants
    desk.set_read_timeout(60, 0);
    desk.set_connection_timeout(60, 0);
    std::vector<double> reads, saves;
    long failed = 0;
    const auto end = Clock::now() + seconds(seconds_);
    for (int n = 0; Clock::now() < end; ++n) {
        const bool save = n % 2 == 1;
        const std::string sql = "Update%20tVehicles%20set%20Observations='siege%20" + std::to_string(n) +
                                "'%20where%20(idTVO=1001)";
        const std::string path = save ? "/garvex/AxUpdate?XMLC_OutputFormat=XML&SQLExecute=" + sql +
                                            "&UserID=1000001&UserConcession=MER"
                                      : "/garvex/AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001&UserID=1000001";
        const auto start = Clock::now();
        auto res = desk.Get(path);
        const double ms = duration<double, std::milli>(Clock::now() - start).count();
        const bool ok = res && res->status == 200 && res->body.find("LogItem") == std::string::npos &&
                        (save || res->body.find("<tVO>") != std::string::npos);
        if (!ok) ++failed;
        (save ? saves : reads).push_back(ms);
        std::this_thread::sleep_for(milliseconds(100));
    }
    g_running = false;
    for (auto& t : besiegers)
        t.join();
    long over = 0;
    for (const auto* v : {&reads, &saves})
        over += std::count_if(v->begin(), v->end(), [](double ms) { return ms > 1000; });
    for (const auto& [name, v] : {std::pair("lecture", &reads), std::pair("enregistrement", &saves)})
        std::printf("%-15s %4zu requêtes : médiane %7.1f ms, 99 %% %7.1f ms, max %8.1f ms\n", name, v->size(),
                    percentile(*v, 50), percentile(*v, 99), percentile(*v, 100));
    std::printf("poste : %ld échecs, %ld au-delà de 1 s ; assiégeants : %ld connexions, %ld lents coupés, "
                "%ld inactifs fermés, %ld refus 503\n",
                failed, over, g_connects.load(), g_cut.load(), g_idleClosed.load(), g_refused.load());
    return failed == 0 && over == 0 ? 0 : 1;
}

long peakKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int bodies(int port, int pid, int n, std::size_t bytes) {
    const long before = peakKb(pid);
    std::vector<std::thread> clients;
    std::atomic<int> answered{0}, refused{0};
    const std::string file(bytes, '\xff');
    for (int i = 0; i < n; ++i)
        clients.emplace_back([&] {
            httplib::Client http("127.0.0.1", port);
            http.set_default_headers({{"X-Garvex", "1"}});
            http.set_read_timeout(120, 0);
            http.set_write_timeout(120, 0);
            auto res = http.Post("/garvex/AxInsert",
                                 httplib::MultipartFormDataItems{{"NFImage", "bench.jpg", "", ""},
                                                                 {"File", file, "bench.jpg", "image/jpeg"}});
            if (res) ++(res->status == 413 ? refused : answered);
        });
    for (auto& t : clients)
        t.join();
    std::printf("%d corps de %zu octets à la fois : %d traités, %d refusés (413) ; pic %ld kB -> %ld kB\n", n,
                bytes, answered.load(), refused.load(), before, peakKb(pid));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PORT siege [SECONDS] [SLOW] [IDLE] [--spread] | PORT bodies PID N BYTES\n",
                     argv[0]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN); // a body refused while it is sent
    const int port = std::atoi(argv[1]);
    const std::string mode = argv[2];
    if (mode == "bodies" && argc == 6)
        return bodies(port, std::atoi(argv[3]), std::atoi(argv[4]), std::stoul(argv[5]));
    std::vector<std::string> args(argv + 3, argv + argc);
    const bool spread = std::find(args.begin(), args.end(), "--spread") != args.end();
    args.erase(std::remove(args.begin(), args.end(), "--spread"), args.end());
    const auto arg = [&](std::size_t i, int fallback) { return i < args.size() ? std::atoi(args[i].c_str()) : fallback; };
    return siege(port, arg(0, 30), arg(1, 200), arg(2, 200), spread);
}
