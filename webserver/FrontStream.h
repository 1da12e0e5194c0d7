#pragma once
// One connection as the front serves it: a non-blocking socket, plain or TLS, read by cpp-httplib
// through a stream that counts what each request sends and stops it at its deadline.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace webserver {

struct FrontLimits;
using FrontClock = std::chrono::steady_clock;

// The socket's bytes, through TLS or not. read and write return the count moved, 0 when the peer
// closed (read), -1 otherwise; `wouldBlock` then says whether waiting may help.
class Transport {
public:
    enum class Wait { None, Read, Write };
    // Makes the socket non-blocking and, with a context, completes the TLS handshake by `deadline`;
    // null when the handshake fails.
    static std::unique_ptr<Transport> open(socket_t sock, SSL_CTX* tls, FrontClock::time_point deadline);
    virtual ~Transport() = default;
    virtual ssize_t read(char* data, std::size_t size, Wait& wait) = 0;
    virtual ssize_t write(const char* data, std::size_t size, Wait& wait) = 0;
    virtual bool buffered() const { return false; } // bytes already decrypted
    // Writes everything within `time`, waiting as needed.
    bool writeAll(const char* data, std::size_t size, std::chrono::milliseconds time);
    socket_t socket() const { return m_sock; }

protected:
    explicit Transport(socket_t sock) : m_sock(sock) {}
    socket_t m_sock;
};

// Waits until `sock` is readable (or writable) or `until` passes; false on the latter.
bool waitFor(socket_t sock, Transport::Wait wait, FrontClock::time_point until);

// Closes the socket; after a refusal or a cut (`linger`), first sends the end of the answer and
// reads and drops what the client still sends, a second at most, so that it reads the answer
// rather than a reset.
void closeConnection(socket_t sock, bool linger);

// The numeric address of the socket's peer ("127.0.0.1", "::1").
std::string peerAddress(socket_t sock);

// A complete HTTP answer of the front: status, a French LogItems, and the connection closed.
std::string frontAnswer(int status, const std::string& message);

class FrontStream final : public httplib::Stream {
public:
    FrontStream(Transport& transport, const FrontLimits& limits);

    // A new request from `start`: its headers may take `headerBytes`.
    void beginRequest(FrontClock::time_point start);
    // The headers are read: the body may take `limit` bytes, each earning time.
    void beginBody(std::size_t limit) { m_bodyLimit = limit, m_body = 0, m_inBody = true; }
    // This answer is the connection's last (its request's body is left unread).
    void closeAfterAnswer() { m_closeAfter = true; }
    bool closeAfter() const { return m_closeAfter; }
    bool hasBytes() const { return m_begin < m_end || m_transport.buffered(); }
    // The request was cut (408, 413, or 431: 414 when its first line did not end); the library's own answer to it is then dropped, and
    // answerCut() sends the front's.
    int cut() const { return m_cut; }
    void answerCut();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_transport.socket(); }

private:
    FrontClock::time_point deadline() const;
    ssize_t stop(int status);

    Transport& m_transport;
    const FrontLimits& m_limits;
    char m_buffer[4096];
    std::size_t m_begin = 0, m_end = 0;
    FrontClock::time_point m_start;
    std::size_t m_headers = 0, m_body = 0, m_bodyLimit = 0;
    bool m_inBody = false, m_closeAfter = false, m_lineEnded = false;
    int m_cut = 0;
};

} // namespace webserver
