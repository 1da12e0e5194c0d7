#pragma once
// What stands between the network and the scripts. cpp-httplib gives each connection a worker for
// as long as it stays open, reads a request for as long as its bytes keep trickling, queues
// connections without bound and reads a chunked body of any size. The front takes each accepted
// socket from the library's accept loop and serves it on workers of its own:
// - at most `perAddress` connections per client address, at most `queued` waiting for a worker;
//   a connection over either is answered HTTP 503 with a French LogItems, by a thread of its own;
// - a request's headers and body must arrive within `requestTime` of its first byte, each body
//   byte adding 1/minBodyRate s (a photo on a slow line passes, a trickle is cut with HTTP 408);
// - a body over its route's limit is refused (413) on its Content-Length before it is read, or as
//   it arrives when chunked; a compressed body is refused (415);
// - a connection waiting for its next request gives its worker up when others wait.
// The library still parses, routes and answers each request.
#include "webserver/FrontLimits.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace webserver {

class FrontStream;

class Front {
public:
    // The largest body the route of a request (its headers read) accepts.
    using BodyLimit = std::function<std::size_t(const httplib::Request&)>;
    // The library's reading, routing and answering of one request on a stream.
    using Process = std::function<bool(httplib::Stream&, bool& connectionClosed)>;

    Front(const FrontLimits& limits, std::size_t workers, BodyLimit bodyLimit);
    ~Front();
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;

    // Installs the front in a server (see FrontServer): `tls` is its context, null for plain HTTP.
    void attach(httplib::Server& http, Process process, SSL_CTX* tls);
    // On the accept loop's thread: queues the connection or has it refused.
    void admit(socket_t sock);

private:
    class Queue;
    struct Waiting {
        socket_t sock;
        std::string address;
    };

    httplib::Server::HandlerResponse checkBody(const httplib::Request& req, httplib::Response& res);
    void start();
    void stop();
    // Connections waiting while no worker is free for them (under m_mutex).
    std::size_t unserved() const;
    void work();
    void refuseLoop();
    void serve(const Waiting& connection);
    bool awaitRequest(FrontStream& stream, bool first);
    void refuse(socket_t sock, std::string message);

    const FrontLimits m_limits;
    const std::size_t m_workers;
    const BodyLimit m_bodyLimit;
    Process m_process;
    SSL_CTX* m_tls = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_wake, m_wakeRefuser;
    std::deque<Waiting> m_waiting;
    std::deque<std::pair<socket_t, std::string>> m_refusals;
    std::map<std::string, std::size_t> m_perAddress;
    std::size_t m_idle = 0;     // workers not serving a connection
    std::size_t m_yielding = 0; // connections between requests closing for those waiting
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// A cpp-httplib server (Server or SSLServer) whose connections the front serves.
template <class Base>
class FrontServer final : public Base {
public:
    template <class... Args>
    explicit FrontServer(Front& front, Args&&... args) : Base(std::forward<Args>(args)...), m_front(front) {
        SSL_CTX* tls = nullptr;
        if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) tls = this->ssl_context();
        front.attach(
            *this,
            [this](httplib::Stream& stream, bool& closed) {
                return this->process_request(stream, false, closed, nullptr);
            },
            tls);
        // The library listens with a backlog of 5: in a burst of connections (refused ones too), the
        // others' would wait a second for their SYN's retry.
        this->new_task_queue = [this, queue = this->new_task_queue] {
            ::listen(this->svr_sock_, SOMAXCONN);
            return queue();
        };
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        m_front.admit(sock);
        return true;
    }
    Front& m_front;
};

} // namespace webserver
