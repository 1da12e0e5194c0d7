#pragma once
// The request keys of the desk's writes (AxUpdate, AxInsert): the server applies a write once per
// key and answers the same request sent again with its first answer. A write gets a new key,
// unless the same request (address and body) went out before and ended without a definite
// answer: then its key goes out again, so that saving the same pending change cannot apply it
// twice.
#include <QByteArray>
#include <map>

namespace server {

struct MultipartForm;

class WriteKeys {
public:
    // 128 random bits in 32 lower-case hexadecimal characters.
    static QByteArray New();
    // True for an address of a write script.
    static bool IsWrite(const QByteArray& url);

    // The key for this request: the one kept for it, else a new one.
    QByteArray For(const QByteArray& url, const MultipartForm* form) const;
    // The request's answer was lost (no answer, cut, a gateway's 502, 503 or 504): its key is kept
    // for the next sending; any other answer settles it.
    void Settle(const QByteArray& url, const MultipartForm* form, const QByteArray& key, bool lost);

private:
    static QByteArray Request(const QByteArray& url, const MultipartForm* form);
    std::map<QByteArray, QByteArray> m_undecided; // request digest -> key
};

} // namespace server
