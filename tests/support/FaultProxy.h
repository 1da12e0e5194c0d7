#pragma once
// A loopback HTTP proxy between the client and the real web server that passes requests through,
// or spoils the answer of those whose request line names a script: late, cut in the middle, the
// connection closed, bytes that are no HTTP, an HTTP 500, or no answer at all.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class FaultProxy {
public:
    enum class Fault {
        None,
        Delay,     // the answer arrives a second late, well within the client's time-out
        CutAnswer, // the request reaches the server; half its answer reaches the client
        Close,     // the connection is closed as soon as the request is read
        Garbage,   // the request reaches the server; bytes that are no HTTP come back
        Http500,   // an HTTP 500 instead of the server's answer
        Stall,     // the request is read and nothing ever comes back
    };

    explicit FaultProxy(int targetPort) : m_target(targetPort) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = loopback(0);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listener, 16);
        socklen_t len = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~FaultProxy() {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        ::close(m_listener);
        const std::lock_guard lock(m_mutex);
        for (std::thread& t : m_connections)
            t.join();
    }

    int port() const { return m_port; }
    // From now on, requests whose request line contains `script` meet `fault`; others pass.
    // `times`: only that many of them, the next ones pass (-1: all of them).
    void Set(Fault fault, std::string script, int times = -1) {
        const std::lock_guard lock(m_mutex);
        m_fault = fault;
        m_script = std::move(script);
        m_left = times;
    }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    // Waits for data while the proxy lives; false once it is stopping or the peer is gone.
    bool readable(int fd) const {
        while (!m_stopping) {
            pollfd p{fd, POLLIN, 0};
            const int n = ::poll(&p, 1, 100);
            if (n > 0) return true;
            if (n < 0) return false;
        }
        return false;
    }

    // One whole HTTP message (headers, then Content-Length bytes of body); none when the peer
    // closed first.
    std::optional<std::string> readMessage(int fd, std::string& pending) const {
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos)
            if (!receive(fd, pending)) return std::nullopt;
        std::size_t length = 0;
        std::string head = pending.substr(0, end);
        for (char& c : head)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (const std::size_t at = head.find("content-length:"); at != std::string::npos)
            length = std::stoul(head.substr(at + 15));
        while (pending.size() < end + 4 + length)
            if (!receive(fd, pending)) return std::nullopt;
        std::string message = pending.substr(0, end + 4 + length);
        pending.erase(0, end + 4 + length);
        return message;
    }
    bool receive(int fd, std::string& into) const {
        if (!readable(fd)) return false;
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        into.append(buffer, std::size_t(n));
        return true;
    }
    static void sendAll(int fd, const std::string& data) {
        for (std::size_t sent = 0; sent < data.size();) {
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += std::size_t(n);
        }
    }

    // The request goes on named for the server, as a reverse proxy sends it: the server answers
    // only requests for its own host and port.
    std::optional<std::string> forward(std::string request) const {
        if (const auto at = request.find("\r\nHost: "); at != std::string::npos) {
            const auto value = at + 8;
            request.replace(value, request.find("\r\n", value) - value, "127.0.0.1:" + std::to_string(m_target));
        }
        const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(m_target);
        std::optional<std::string> answer;
        if (::connect(upstream, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            sendAll(upstream, request);
            std::string pending;
            answer = readMessage(upstream, pending);
        }
        ::close(upstream);
        return answer;
    }

    void acceptLoop() {
        while (readable(m_listener)) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0) continue;
            const std::lock_guard lock(m_mutex);
            m_connections.emplace_back([this, client] {
                serve(client);
                ::close(client);
            });
        }
    }

    // Keeps the client's connection alive from request to request, as the server would.
    void serve(int client) {
        std::string pending;
        while (const std::optional<std::string> request = readMessage(client, pending)) {
            Fault fault = Fault::None;
            {
                const std::lock_guard lock(m_mutex);
                if (m_left != 0 && request->substr(0, request->find("\r\n")).find(m_script) != std::string::npos) {
                    fault = m_fault;
                    if (m_left > 0) --m_left;
                }
            }
            switch (fault) {
            case Fault::Close:
                return;
            case Fault::Stall:
                while (readable(client)) {
                    std::string ignored;
                    if (!receive(client, ignored)) break;
                }
                return;
            case Fault::Http500:
                sendAll(client, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 21\r\nContent-Type: "
                                "text/plain\r\n\r\nInternal Server Error");
                continue;
            default:
                break;
            }
            const std::optional<std::string> answer = forward(*request);
            if (!answer) return;
            if (fault == Fault::CutAnswer) {
                sendAll(client, answer->substr(0, answer->find("\r\n\r\n") + 4 +
                                                      (answer->size() - answer->find("\r\n\r\n") - 4) / 2));
                return;
            }
            if (fault == Fault::Garbage) {
                std::string garbage;
                for (int i = 0; i < 4096; ++i)
                    garbage += char((i * 7919 + 13) % 256);
                sendAll(client, garbage);
                return;
            }
            if (fault == Fault::Delay) std::this_thread::sleep_for(std::chrono::seconds(1));
            sendAll(client, *answer);
        }
    }

    const int m_target;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    Fault m_fault = Fault::None;
    std::string m_script;
    int m_left = -1;
};

// Each fault, and what the client's warning line says of it; a late answer is no fault.
struct WireFault {
    FaultProxy::Fault fault;
    const char* name;
    const char* warning; // empty: the request succeeds
};
inline const WireFault kWireFaults[] = {
    {FaultProxy::Fault::Delay, "delay", ""},
    {FaultProxy::Fault::CutAnswer, "answer cut", "Réponse du serveur interrompue"},
    {FaultProxy::Fault::Close, "connection closed", "Le serveur a fermé la connexion sans répondre"},
    {FaultProxy::Fault::Garbage, "garbage", "Réponse du serveur illisible"},
    {FaultProxy::Fault::Http500, "HTTP 500", "Erreur HTTP 500 : erreur interne du serveur"},
    {FaultProxy::Fault::Stall, "stall", "Le serveur ne répond plus"},
};
