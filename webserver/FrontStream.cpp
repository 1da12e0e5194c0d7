/*
 * Moves a connection's bytes between a non-blocking socket and cpp-httplib, plain or through
 * OpenSSL, and bounds each request in size and time. Transport::open makes the socket non-blocking
 * and completes any TLS handshake. After that, each short read or write of PlainTransport and
 * TlsTransport says whether to wait for readability or writability, and waitFor polls for that
 * until a deadline. FrontStream reads through a 4096-byte buffer and counts header and body bytes
 * against FrontLimits, so beginRequest and beginBody must frame each request. Once a limit is
 * passed, stop records the status, later reads fail and writes are swallowed, and answerCut sends
 * the front's own answer.
 */
#include "webserver/FrontStream.h"

#include "webserver/Front.h"
#include "webserver/XmlAnswer.h"

#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace webserver {
namespace {

using namespace std::chrono;

class PlainTransport final : public Transport {
public:
    using Transport::Transport;
    // EINTR is reported as a wait for readability, so the caller polls and retries. recv returning
    // 0 leaves Wait::None, which callers take as the peer's close.
    ssize_t read(char* data, std::size_t size, Wait& wait) override {
        const ssize_t n = ::recv(m_sock, data, size, 0);
        wait = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? Wait::Read : Wait::None;
        return n;
    }
    ssize_t write(const char* data, std::size_t size, Wait& wait) override {
        const ssize_t n = ::send(m_sock, data, size, MSG_NOSIGNAL);
        wait = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? Wait::Write : Wait::None;
        return n;
    }
};

class TlsTransport final : public Transport {
public:
    TlsTransport(socket_t sock, SSL* ssl) : Transport(sock), m_ssl(ssl) {}
    ~TlsTransport() override {
        SSL_shutdown(m_ssl); // one try: the close notify, without waiting for the peer's
        SSL_free(m_ssl);
    }
    ssize_t read(char* data, std::size_t size, Wait& wait) override {
        // SSL_read takes an int count, so a request is capped at 1 GiB and the caller sees a short
        // read.
        const int n = SSL_read(m_ssl, data, int(std::min<std::size_t>(size, 1 << 30)));
        return n > 0 ? (wait = Wait::None, n) : failed(n, wait);
    }
    ssize_t write(const char* data, std::size_t size, Wait& wait) override {
        const int n = SSL_write(m_ssl, data, int(std::min<std::size_t>(size, 1 << 30)));
        return n > 0 ? (wait = Wait::None, n) : failed(n, wait);
    }
    // SSL_pending counts decrypted bytes held inside OpenSSL, which a poll on the socket cannot
    // see.
    bool buffered() const override { return SSL_pending(m_ssl) > 0; }

private:
    // SSL_ERROR_ZERO_RETURN is the peer's close notify and becomes 0, like a plain end of stream.
    // WANT_READ and WANT_WRITE become the wait to poll for, and anything else is -1 with
    // Wait::None. The error queue is cleared so a stale entry cannot change the next
    // SSL_get_error.
    ssize_t failed(int result, Wait& wait) {
        const int error = SSL_get_error(m_ssl, result);
        wait = error == SSL_ERROR_WANT_READ ? Wait::Read : error == SSL_ERROR_WANT_WRITE ? Wait::Write : Wait::None;
        ERR_clear_error();
        return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
    }
    SSL* m_ssl;
};

// NI_NUMERICHOST and NI_NUMERICSERV keep getnameinfo from any name lookup. On failure the string
// is empty and port is left untouched.
std::string numericAddress(const sockaddr_storage& address, socklen_t length, int& port) {
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    port = std::atoi(service);
    return host;
}

const char* reason(int status) {
    switch (status) {
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Service Unavailable";
    }
}

} // namespace

// When the handshake fails, the SSL object is freed but the socket stays open for the caller to
// close.
std::unique_ptr<Transport> Transport::open(socket_t sock, SSL_CTX* tls, FrontClock::time_point deadline) {
    fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
    if (!tls) return std::unique_ptr<Transport>(new PlainTransport(sock));
    SSL* ssl = SSL_new(tls);
    if (!ssl) return nullptr;
    SSL_set_fd(ssl, sock);
    // Partial writes make SSL_write return short counts like send, which writeAll loops over. The
    // moving-buffer mode lets a write retried after WANT_WRITE pass its data at another address.
    SSL_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Each WANT_READ or WANT_WRITE waits for the socket until `deadline` and then retries. Any
    // other error, or a timeout, ends the handshake.
    for (;;) {
        const int done = SSL_accept(ssl);
        if (done == 1) return std::make_unique<TlsTransport>(sock, ssl);
        const int error = SSL_get_error(ssl, done);
        ERR_clear_error();
        const Wait wait = error == SSL_ERROR_WANT_READ    ? Wait::Read
                          : error == SSL_ERROR_WANT_WRITE ? Wait::Write
                                                          : Wait::None;
        if (wait == Wait::None || !waitFor(sock, wait, deadline)) {
            SSL_free(ssl);
            return nullptr;
        }
    }
}

// `time` bounds the whole call, not each write: with 5000 ms and a client that stalls after 3 s,
// about 2 s are left.
bool Transport::writeAll(const char* data, std::size_t size, milliseconds time) {
    const auto until = FrontClock::now() + time;
    while (size > 0) {
        Wait wait;
        const ssize_t n = write(data, size, wait);
        if (n > 0) {
            data += n, size -= std::size_t(n);
        } else if (wait == Wait::None || !waitFor(m_sock, wait, until)) {
            return false;
        }
    }
    return true;
}

// `left` is recomputed on each turn and poll waits at most a second. `left` is truncated to
// milliseconds, so with 0.4 ms left the wait already fails. EINTR loops; other poll errors return
// false.
bool waitFor(socket_t sock, Transport::Wait wait, FrontClock::time_point until) {
    for (;;) {
        const auto left = duration_cast<milliseconds>(until - FrontClock::now()).count();
        if (left <= 0) return false;
        pollfd p{sock, short(wait == Transport::Wait::Write ? POLLOUT : POLLIN), 0};
        const int ready = ::poll(&p, 1, int(std::min<long long>(left, 1000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Retry-After goes only with 503, and Content-Length counts the XML body's bytes.
std::string frontAnswer(int status, const std::string& message) {
    const std::string body = logItemsAnswer({message});
    return "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
           "\r\nContent-Type: text/xml; charset=ISO-8859-1\r\nContent-Length: " + std::to_string(body.size()) +
           (status == 503 ? "\r\nRetry-After: 1" : "") + "\r\nConnection: close\r\n\r\n" + body;
}

FrontStream::FrontStream(Transport& transport, const FrontLimits& limits)
    : m_transport(transport), m_limits(limits) {}

// m_begin and m_end are kept, so bytes of a next request already read into the buffer stay for it.
void FrontStream::beginRequest(FrontClock::time_point start) {
    m_start = start;
    m_headers = m_body = m_bodyLimit = 0;
    m_inBody = m_closeAfter = m_lineEnded = false;
    m_cut = 0;
}

// Each body byte adds 1/minBodyRate s. With 10000 ms, 32768 bytes a second and 65536 body bytes
// read, 65536 * 1000000 / 32768 = 2000000 µs, so the deadline is start + 12 s. The max keeps a
// zero rate from dividing by zero.
FrontClock::time_point FrontStream::deadline() const {
    return m_start + m_limits.requestTime + microseconds(m_body * 1000000 / std::max<std::size_t>(m_limits.minBodyRate, 1));
}

// Once m_cut is set, read returns -1 and write reports success without sending, so httplib's own
// answer is dropped.
ssize_t FrontStream::stop(int status) {
    m_cut = status;
    m_closeAfter = true;
    return -1;
}

// Only bytes handed to the caller are counted. When a call passes the limit, its bytes are not
// copied and the request is cut.
ssize_t FrontStream::read(char* ptr, std::size_t size) {
    if (m_cut) return -1;
    if (m_begin == m_end) {
        m_begin = m_end = 0;
        for (;;) {
            Transport::Wait wait;
            const ssize_t n = m_transport.read(m_buffer, sizeof m_buffer, wait);
            if (n > 0) {
                m_end = std::size_t(n);
                break;
            }
            // 0 (peer closed) or a hard error goes straight to the caller.
            if (wait == Transport::Wait::None) return n;
            if (!waitFor(socket(), wait, deadline())) return stop(408);
        }
    }
    const std::size_t n = std::min(size, m_end - m_begin);
    // Example: with headerBytes 65536, a call taking the total from 65000 to 65500 passes, and the
    // next one taking it to 66000 cuts with 431.
    if (m_inBody ? (m_body += n) > m_bodyLimit : (m_headers += n) > m_limits.headerBytes)
        return stop(m_inBody ? 413 : 431);
    std::memcpy(ptr, m_buffer + m_begin, n);
    // Any line feed among the header bytes means the request line ended, and answerCut uses that
    // to choose between 431 and 414.
    if (!m_inBody && !m_lineEnded) m_lineEnded = std::memchr(ptr, '\n', n) != nullptr;
    m_begin += n;
    return ssize_t(n);
}

ssize_t FrontStream::write(const char* ptr, std::size_t size) {
    if (m_cut) return ssize_t(size);
    return m_transport.writeAll(ptr, size, m_limits.writeTime) ? ssize_t(size) : -1;
}

// requestTime is shown with %g, so 10000 ms prints 10 and 2500 ms prints 2.5. minBodyRate is
// divided by 1024 for Ko/s, so 32768 gives 32.
void FrontStream::answerCut() {
    std::string message;
    const auto seconds = duration_cast<milliseconds>(m_limits.requestTime).count() / 1000.0;
    char time[32];
    std::snprintf(time, sizeof time, "%g", seconds);
    switch (m_cut) {
    case 408:
        message = std::string("Requête trop lente : ses en-têtes doivent arriver en ") + time +
                  " s, son corps à " + std::to_string(m_limits.minBodyRate / 1024) + " Ko/s au moins";
        break;
    case 413:
        message = "Requête trop volumineuse : ce script accepte " + std::to_string(m_bodyLimit) +
                  " octets au plus";
        break;
    // 431 lands here: the message names the headers if a line ended and the address otherwise,
    // matching the 414 sent below.
    default:
        message = (m_lineEnded ? "En-têtes de la requête trop longs (" : "Adresse trop longue (") +
                  std::to_string(m_limits.headerBytes) + " octets au plus)";
    }
    const std::string answer = frontAnswer(m_cut == 431 && !m_lineEnded ? 414 : m_cut, message);
    // The write's result is ignored, since stop has already marked the connection to close after
    // this answer.
    m_transport.writeAll(answer.data(), answer.size(), m_limits.writeTime);
}

// Bytes already buffered, here or inside TLS, answer at once without polling.
bool FrontStream::is_readable() const {
    return hasBytes() || waitFor(socket(), Transport::Wait::Read, deadline());
}

// Each call waits a fresh writeTime counted from now.
bool FrontStream::is_writable() const {
    return waitFor(socket(), Transport::Wait::Write, FrontClock::now() + m_limits.writeTime);
}

// SHUT_WR sends the end of the answer while reading stays open. Draining stops at end of stream,
// on an error, at 16 MiB, or after 1 s.
void closeConnection(socket_t sock, bool linger) {
    if (linger) {
        ::shutdown(sock, SHUT_WR);
        // A client still sending the body of a refused request would meet a reset before reading
        // the answer: what it sends meanwhile is read and dropped, for a second at most.
        const auto until = FrontClock::now() + milliseconds(1000);
        char sink[16384];
        for (std::size_t drained = 0; drained < 16 * 1024 * 1024 && waitFor(sock, Transport::Wait::Read, until);) {
            const ssize_t n = ::recv(sock, sink, sizeof sink, MSG_DONTWAIT);
            if (n <= 0) break;
            drained += std::size_t(n);
        }
    }
    ::close(sock);
}

// Empty when getpeername or getnameinfo fails; the port is dropped.
std::string peerAddress(socket_t sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int port = 0;
    return getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0
               ? numericAddress(address, length, port)
               : std::string();
}

// If getpeername fails, ip and port stay as the caller set them.
void FrontStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(socket(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
        ip = numericAddress(address, length, port);
}

void FrontStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(socket(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
        ip = numericAddress(address, length, port);
}

} // namespace webserver
