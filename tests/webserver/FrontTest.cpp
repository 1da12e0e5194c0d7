// Slow, idle, numerous and oversized clients against the real server over loopback: each is cut,
// refused or made to give its worker up with a French answer, and the desk is answered meanwhile.
// Clients of other addresses bind 127.0.0.x, which Linux routes to loopback as 127.0.0.1.
#include "WebServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace webserver::test {
namespace {

using namespace std::chrono;
using Clock = steady_clock;

// One connection made by hand, from a chosen loopback address.
class Raw {
public:
    Raw(const std::string& from, int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{}, server{};
        local.sin_family = server.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        server.sin_port = htons(uint16_t(port));
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        EXPECT_EQ(::connect(m_fd, reinterpret_cast<sockaddr*>(&server), sizeof server), 0);
    }
    ~Raw() { ::close(m_fd); }
    Raw(const Raw&) = delete;

    bool send(const std::string& bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += std::size_t(n);
        }
        return true;
    }
    // Some bytes from the server (or its close) within `wait`.
    bool readable(milliseconds wait) {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, int(wait.count())) > 0;
    }
    // What the server sends until it closes the connection, or `wait` passes.
    std::string untilClosed(milliseconds wait = seconds(10)) {
        std::string all;
        const auto until = Clock::now() + wait;
        char buffer[65536];
        while (Clock::now() < until && readable(duration_cast<milliseconds>(until - Clock::now()))) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            all.append(buffer, std::size_t(n));
        }
        return all;
    }
    // One answer on a connection kept alive (its Content-Length read).
    std::string oneAnswer() {
        std::string all;
        char buffer[65536];
        for (;;) {
            const auto head = all.find("\r\n\r\n");
            if (head != std::string::npos) {
                const auto at = all.find("Content-Length: ");
                if (at != std::string::npos && all.size() >= head + 4 + std::stoul(all.substr(at + 16))) return all;
            }
            if (!readable(seconds(10))) return all;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) return all;
            all.append(buffer, std::size_t(n));
        }
    }

private:
    int m_fd;
};

int status(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}
// The answer's LogItem, as the desk's warning line shows it.
QString said(const std::string& answer) {
    const auto body = answer.find("\r\n\r\n");
    QString text = body == std::string::npos ? QString() : warning(reader(answer.substr(body + 4)));
    if (text.endsWith(" - ")) text.chop(3);
    return text;
}

// The desk's structure request up to its headers' end, as the server at `port` wants it named.
std::string structure(int port) {
    return "GET /garvex/AxInfoStruct?UserConcession=MER HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nX-Garvex: 1\r\n";
}

class Front : public WebServerTest {
protected:
    static constexpr milliseconds kRequestTime{1500};
    void adjust(ServerOptions& o) override {
        o.threads = 4;
        o.front.queued = 2;
        o.front.perAddress = 3;
        o.front.requestTime = kRequestTime;
        o.front.keepAlive = seconds(60); // longer than any wait of these tests
    }
    // The desk reads a vehicle record; true when it reads it whole.
    bool deskReads() {
        const std::string id = scalar("SELECT min(idTVO) FROM tVehicles");
        return child(get("AxInfoVO", "idTVO=" + id + "&UserID=1000001"), "tVO", "NVO").toStdString() ==
               scalar("SELECT NVO FROM tVehicles WHERE idTVO=" + id);
    }
    // A client that sends a request line and then a header line every 200 ms, never the end of its
    // headers; the server's answer, and how long it kept the connection.
    static std::pair<std::string, milliseconds> trickle(const std::string& from, int port) {
        Raw slow(from, port);
        const auto start = Clock::now();
        slow.send(structure(port));
        for (int i = 0; Clock::now() - start < 3 * kRequestTime; ++i) {
            if (slow.readable(milliseconds(200))) break;
            slow.send("X-Line-" + std::to_string(i) + ": a\r\n");
        }
        const std::string answer = slow.untilClosed(milliseconds(100));
        return {answer, duration_cast<milliseconds>(Clock::now() - start)};
    }
};

TEST_P(Front, SlowHeadersAreCutAtTheDeadlineWhileTheDeskIsAnswered) {
    std::vector<std::future<std::pair<std::string, milliseconds>>> slow;
    for (int i = 0; i < 3; ++i)
        slow.push_back(std::async(std::launch::async, [this] { return trickle("127.0.0.2", m_port); }));
    std::this_thread::sleep_for(milliseconds(300)); // the three hold their workers
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(deskReads());
    for (auto& s : slow) {
        const auto [answer, held] = s.get();
        EXPECT_EQ(status(answer), 408) << answer;
        EXPECT_TRUE(said(answer).startsWith("Requête trop lente")) << answer;
        EXPECT_LT(held, 3 * kRequestTime);
    }
}

TEST_P(Front, AnAddressPastItsConnectionsIsRefusedAndGetsThemBackOnceClosed) {
    auto held = std::make_unique<std::vector<std::unique_ptr<Raw>>>();
    for (int i = 0; i < 3; ++i) {
        held->push_back(std::make_unique<Raw>("127.0.0.3", m_port));
        held->back()->send(structure(m_port)); // unfinished: each holds a worker
    }
    Raw fourth("127.0.0.3", m_port);
    fourth.send(structure(m_port) + "\r\n");
    const std::string refused = fourth.untilClosed();
    EXPECT_EQ(status(refused), 503) << refused;
    EXPECT_EQ(said(refused),
              "Trop de connexions ouvertes depuis l'adresse 127.0.0.3 (3 au plus) : réessayez dans un instant");
    EXPECT_TRUE(deskReads()); // another address
    held.reset();
    // Closed by the client, the three connections no longer count (once the server saw it).
    std::string answer;
    for (int attempt = 0; attempt < 50 && status(answer) != 200; ++attempt) {
        std::this_thread::sleep_for(milliseconds(100));
        Raw again("127.0.0.3", m_port);
        again.send(structure(m_port) + "\r\n");
        answer = again.oneAnswer();
    }
    EXPECT_EQ(status(answer), 200) << answer;
    EXPECT_EQ(said(answer), "");
}

TEST_P(Front, AFullQueueIsRefusedAndTheQueuedAreServedOnceWorkersFree) {
    std::vector<std::future<std::pair<std::string, milliseconds>>> slow;
    for (int i = 0; i < 4; ++i) // every worker, from four addresses
        slow.push_back(std::async(std::launch::async,
                                  [this, i] { return trickle("127.0.0." + std::to_string(10 + i), m_port); }));
    std::this_thread::sleep_for(milliseconds(300));
    Raw first("127.0.0.20", m_port), second("127.0.0.21", m_port);
    std::this_thread::sleep_for(milliseconds(100));
    Raw third("127.0.0.22", m_port);
    const std::string refused = third.untilClosed();
    EXPECT_EQ(status(refused), 503) << refused;
    EXPECT_TRUE(said(refused).startsWith("Serveur saturé : 2 connexions attendent déjà")) << refused;
    for (Raw* queued : {&first, &second}) {
        queued->send(structure(m_port) + "\r\n");
        const std::string answer = queued->oneAnswer();
        EXPECT_EQ(status(answer), 200) << answer;
        EXPECT_EQ(said(answer), "");
    }
    for (auto& s : slow)
        EXPECT_EQ(status(s.get().first), 408);
}

TEST_P(Front, IdleConnectionsGiveTheirWorkersUpWhenOthersWait) {
    std::vector<std::unique_ptr<Raw>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<Raw>("127.0.0." + std::to_string(30 + i), m_port));
        idle.back()->send(structure(m_port) + "\r\n");
        ASSERT_EQ(status(idle.back()->oneAnswer()), 200);
    }
    // Four idle connections kept alive for a minute on four workers: the desk still reads.
    EXPECT_TRUE(deskReads());
    int closed = 0;
    for (auto& c : idle)
        closed += c->readable(milliseconds(0)) && c->untilClosed(milliseconds(100)).empty();
    EXPECT_GE(closed, 1);
}

// Posted bodies over their script's limit: refused on their headers (nothing of the body is sent
// until the answer comes), or, chunked, as they arrive.
TEST_P(Front, BodiesOverTheirLimitAreRefusedBeforeTheyAreRead) {
    struct Case {
        const char* what;
        std::string head;
        int status;
        const char* said;
    } cases[] = {
        {"statement of 300 KB",
         "POST /garvex/AxQuery HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\nContent-Length: 307200\r\n\r\n",
         413, "Requête trop volumineuse : 307200 octets, ce script en accepte 262144 au plus"},
        {"photo of 9 MB",
         "POST /garvex/AxInsert HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
         "Content-Length: 9000000\r\n\r\n",
         413, "Requête trop volumineuse : 9000000 octets, ce script en accepte 8454144 au plus"},
        {"statement of 300 KB waiting for 100 Continue",
         "POST /garvex/AxUpdate HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\nExpect: 100-continue\r\n"
         "Content-Length: 307200\r\n\r\n",
         413, "Requête trop volumineuse : 307200 octets, ce script en accepte 262144 au plus"},
        {"compressed statement",
         "POST /garvex/AxQuery HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\nContent-Encoding: gzip\r\n"
         "Content-Length: 1000\r\n\r\n",
         415, "Corps de requête compressé : non accepté, envoyez-le tel quel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Raw client("127.0.0.1", m_port);
        client.send(c.head);
        const std::string answer = client.untilClosed();
        EXPECT_EQ(status(answer), c.status) << answer;
        EXPECT_EQ(said(answer), QString::fromUtf8(c.said));
    }
    // The refused connections count against the address until the server has read their close,
    // which a busy machine may delay past the client's own close.
    const auto until = Clock::now() + seconds(5);
    bool read = deskReads();
    while (!read && Clock::now() < until) {
        std::this_thread::sleep_for(milliseconds(100));
        read = deskReads();
    }
    EXPECT_TRUE(read);
}

TEST_P(Front, AChunkedBodyIsCutWhenItPassesTheLimit) {
    Raw client("127.0.0.1", m_port);
    client.send("POST /garvex/AxQuery HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
                "Transfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    std::size_t sent = 0;
    while (sent < 16 * 1024 * 1024 && !client.readable(milliseconds(20)) && client.send(chunk))
        sent += 0x10000;
    const std::string answer = client.untilClosed();
    EXPECT_EQ(status(answer), 413) << answer;
    EXPECT_EQ(said(answer), "Requête trop volumineuse : ce script accepte 262144 octets au plus");
    EXPECT_LT(sent, 16u * 1024 * 1024);
}

// The front does not depend on the database.
INSTANTIATE_TEST_SUITE_P(Backends, Front, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace webserver::test
