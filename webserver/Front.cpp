#include "webserver/Front.h"

#include "webserver/FrontStream.h"
#include "webserver/XmlAnswer.h"

#include <poll.h>
#include <unistd.h>

namespace webserver {
namespace {

using namespace std::chrono;

// The connection this worker serves, for the body checks the library calls on the same thread.
thread_local FrontStream* tServed = nullptr;
// How often a connection waiting for its next request looks whether others wait.
constexpr milliseconds kIdleSlice{20};
// A refused client has this long for the TLS handshake and for reading the answer.
constexpr milliseconds kRefusalTime{1000};

} // namespace

// The library's task queue: it runs each accepted connection's task at once on the accept loop,
// where FrontServer hands the socket to admit(); the front's workers do the rest.
class Front::Queue final : public httplib::TaskQueue {
public:
    explicit Queue(Front& front) : m_front(front) { front.start(); }
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { m_front.stop(); }

private:
    Front& m_front;
};

Front::Front(const FrontLimits& limits, std::size_t workers, BodyLimit bodyLimit)
    : m_limits(limits), m_workers(workers), m_bodyLimit(std::move(bodyLimit)) {}

Front::~Front() {
    stop();
}

void Front::attach(httplib::Server& http, Process process, SSL_CTX* tls) {
    m_process = std::move(process);
    m_tls = tls;
    http.new_task_queue = [this] { return new Queue(*this); };
    http.set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) { return checkBody(req, res); });
    // A client that waits before sending its body is refused without sending it.
    http.set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
        return checkBody(req, res) == httplib::Server::HandlerResponse::Handled ? res.status : 100;
    });
}

httplib::Server::HandlerResponse Front::checkBody(const httplib::Request& req, httplib::Response& res) {
    const std::size_t limit = m_bodyLimit(req);
    const std::string encoding = req.get_header_value("Content-Encoding");
    const auto length = req.get_header_value<uint64_t>("Content-Length");
    std::string refusal;
    // The library would inflate a compressed body past any limit.
    if (!encoding.empty() && encoding != "identity") {
        res.status = 415;
        refusal = "Corps de requête compressé : non accepté, envoyez-le tel quel";
    } else if (length > limit) {
        res.status = 413;
        refusal = "Requête trop volumineuse : " + std::to_string(length) + " octets, ce script en accepte " +
                  std::to_string(limit) + " au plus";
    } else {
        if (tServed) tServed->beginBody(limit);
        return httplib::Server::HandlerResponse::Unhandled;
    }
    if (tServed) tServed->closeAfterAnswer();
    res.set_header("Connection", "close");
    res.set_content(logItemsAnswer({refusal}), "text/xml; charset=ISO-8859-1");
    return httplib::Server::HandlerResponse::Handled;
}

void Front::start() {
    const std::lock_guard lock(m_mutex);
    m_stopping = false;
    m_idle = m_workers;
    for (std::size_t i = 0; i < m_workers; ++i)
        m_threads.emplace_back([this] { work(); });
    m_threads.emplace_back([this] { refuseLoop(); });
}

// Requests under way finish; connections waiting for a worker or a refusal are closed.
void Front::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_wakeRefuser.notify_all();
    for (auto& t : m_threads)
        t.join();
    m_threads.clear();
    for (const auto& w : m_waiting)
        ::close(w.sock);
    for (const auto& r : m_refusals)
        ::close(r.first);
    m_waiting.clear();
    m_refusals.clear();
    m_perAddress.clear();
}

void Front::admit(socket_t sock) {
    const std::string address = peerAddress(sock);
    std::unique_lock lock(m_mutex);
    std::size_t& count = m_perAddress[address];
    std::string refusal;
    if (m_stopping) {
        refusal = "Serveur en cours d'arrêt";
    } else if (count >= m_limits.perAddress) {
        refusal = "Trop de connexions ouvertes depuis l'adresse " + address + " (" +
                  std::to_string(m_limits.perAddress) + " au plus) : réessayez dans un instant";
    } else if (unserved() >= m_limits.queued) {
        refusal = "Serveur saturé : " + std::to_string(unserved()) +
                  " connexions attendent déjà un poste de travail ; réessayez dans un instant";
    } else {
        ++count;
        m_waiting.push_back({sock, address});
        m_wake.notify_one();
        return;
    }
    if (count == 0) m_perAddress.erase(address);
    // Past as many refusals as connections may wait, the next are closed unanswered.
    if (m_stopping || m_refusals.size() >= m_limits.queued) {
        lock.unlock();
        ::close(sock);
        return;
    }
    m_refusals.emplace_back(sock, std::move(refusal));
    m_wakeRefuser.notify_one();
}

std::size_t Front::unserved() const {
    return m_waiting.size() > m_idle ? m_waiting.size() - m_idle : 0;
}

void Front::work() {
    for (;;) {
        Waiting next;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping) return;
            next = std::move(m_waiting.front());
            m_waiting.pop_front();
            --m_idle;
            if (m_yielding > 0) --m_yielding;
        }
        serve(next);
        const std::lock_guard lock(m_mutex);
        ++m_idle;
        if (--m_perAddress[next.address] == 0) m_perAddress.erase(next.address);
    }
}

void Front::serve(const Waiting& connection) {
    const auto start = FrontClock::now();
    bool linger = false;
    if (auto transport = Transport::open(connection.sock, m_tls, start + m_limits.requestTime)) {
        FrontStream stream(*transport, m_limits);
        tServed = &stream;
        for (bool first = true; awaitRequest(stream, first); first = false) {
            stream.beginRequest(first ? start : FrontClock::now());
            bool closed = false;
            const bool answered = m_process(stream, closed);
            if (stream.cut()) stream.answerCut();
            linger = stream.closeAfter();
            if (!answered || closed || linger) break;
        }
        tServed = nullptr;
    }
    closeConnection(connection.sock, linger);
}

// Until the next request's first byte: a new connection has the request time, a kept-alive one
// the keep-alive time, and either gives its worker up as soon as a connection waits for one.
bool Front::awaitRequest(FrontStream& stream, bool first) {
    const auto until = FrontClock::now() + (first ? m_limits.requestTime : m_limits.keepAlive);
    // Readable: a request, or the peer's close, which the library then reads.
    const auto readable = [&stream](milliseconds wait) {
        pollfd p{stream.socket(), POLLIN, 0};
        return stream.hasBytes() || ::poll(&p, 1, int(wait.count())) > 0;
    };
    for (;;) {
        if (readable(milliseconds(0))) return true;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping) return false;
            if (unserved() > m_yielding) {
                ++m_yielding;
                return false;
            }
        }
        const auto now = FrontClock::now();
        if (now >= until) return false;
        if (readable(std::min(kIdleSlice, duration_cast<milliseconds>(until - now)))) return true;
    }
}

void Front::refuseLoop() {
    for (;;) {
        std::pair<socket_t, std::string> next;
        {
            std::unique_lock lock(m_mutex);
            m_wakeRefuser.wait(lock, [this] { return m_stopping || !m_refusals.empty(); });
            if (m_stopping) return;
            next = std::move(m_refusals.front());
            m_refusals.pop_front();
        }
        refuse(next.first, next.second);
    }
}

void Front::refuse(socket_t sock, std::string message) {
    if (auto transport = Transport::open(sock, m_tls, FrontClock::now() + kRefusalTime)) {
        const std::string answer = frontAnswer(503, message);
        transport->writeAll(answer.data(), answer.size(), kRefusalTime);
    }
    closeConnection(sock, true);
}

} // namespace webserver
