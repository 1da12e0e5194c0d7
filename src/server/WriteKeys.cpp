#include "WriteKeys.h"

#include "Requests.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace server {
namespace {

// A desk leaves few writes undecided; past this many, one of them is forgotten.
constexpr std::size_t kMostUndecided = 256;

void Add(QCryptographicHash& hash, const QByteArray& piece) {
    hash.addData(QByteArray::number(piece.size()) + ':');
    hash.addData(piece);
}

} // namespace

QByteArray WriteKeys::New() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

bool WriteKeys::IsWrite(const QByteArray& url) {
    const qsizetype query = url.indexOf('?');
    const QByteArray path = query < 0 ? url : url.left(query);
    const QByteArray script = path.mid(path.lastIndexOf('/') + 1);
    return script == "AxUpdate" || script == "AxInsert";
}

QByteArray WriteKeys::Request(const QByteArray& url, const MultipartForm* form) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Add(hash, url);
    if (form)
        for (const auto& part : form->parts) {
            Add(hash, part.name.toUtf8());
            Add(hash, part.fileName.toUtf8());
            Add(hash, part.data);
        }
    return hash.result();
}

QByteArray WriteKeys::For(const QByteArray& url, const MultipartForm* form) const {
    const auto kept = m_undecided.find(Request(url, form));
    return kept == m_undecided.end() ? New() : kept->second;
}

void WriteKeys::Settle(const QByteArray& url, const MultipartForm* form, const QByteArray& key, bool lost) {
    const QByteArray request = Request(url, form);
    if (!lost) {
        m_undecided.erase(request);
        return;
    }
    if (m_undecided.size() >= kMostUndecided && !m_undecided.count(request)) m_undecided.erase(m_undecided.begin());
    m_undecided[request] = key;
}

} // namespace server
