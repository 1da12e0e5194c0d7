#pragma once
// The HTTP transport under the request client: libcurl's multi interface driven from the calling
// thread, pumping the window's events between polls, with cookies kept for the life of the
// session and an optional read time-out (no data for that long fails the transfer).
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace server {

struct MultipartForm;

class CurlSession {
public:
    struct Result {
        bool ok = false;
        QByteArray body; // also what the server said with an HTTP error
        QString error;   // a short French sentence, when not ok
        QString detail;  // for the trace: libcurl's own words, or the status or time-out, when not ok
        long status = 0; // the HTTP status; 0 when no answer came whole
    };

    explicit CurlSession(std::function<void()> pump);
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    void SetProxy(const QString& host, int port);
    // The account's token, sent as "Authorization: Bearer" with every request to `server` (its
    // scheme, host and port; empty token: none) and to no other host (the SMS gateway, say), and
    // the file of the certificate authority that vouches for an HTTPS server (empty: the system's).
    void SetServerCredentials(const QString& server, const QByteArray& token, const QString& caFile);
    bool SendsToken() const;
    void DropConnection();

    // 0 = no read time-out. A null form sends GET with the content type "text/html". A request key,
    // when given, goes in the header "Idempotency-Key".
    Result Perform(const QByteArray& url, const MultipartForm* form, int readTimeoutMs,
                   const QByteArray& requestKey = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace server
