#include "Requests.h"

#include "CurlSession.h"
#include "TagReader.h"
#include "WriteKeys.h"
#include "platform/DelphiDate.h"
#include "platform/Win1252.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

namespace server {
namespace {

constexpr int kReadTimeoutMs = 5000;
constexpr int kAttempts = 5;
constexpr int kPauseMs = 250;
constexpr int kIdleDropSeconds = 300;
// A write whose answer is lost goes out again with its key, after these growing pauses.
constexpr int kLostAttempts = 3;
constexpr int kFirstLostPauseMs = 500;

QString markerOf(const QByteArray& answer) {
    const QByteArray upper = answer.toUpper();
    QString marker;
    if (upper.contains("WAIT_TIMEOUT")) marker = QStringLiteral("WAIT_TIMEOUT");
    if (upper.contains("<![CDATA[TIMEOUT]]>")) marker = QStringLiteral("TIMEOUT");
    if (upper.contains("<![CDATA[WAIT_TIMEOUT]]>")) marker = QStringLiteral("WAIT_TIMEOUT");
    return marker;
}

// The answers declare ISO-8859-15 now and then; the files always say ISO-8859-1.
QByteArray withLatin1Declaration(const QByteArray& answer) {
    const QByteArray upper = answer.toUpper();
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype at = upper.indexOf("8859-15"); at >= 0; at = upper.indexOf("8859-15", from)) {
        out += answer.mid(from, at - from) + "8859-1";
        from = at + 7;
    }
    return from == 0 ? answer : out + answer.mid(from);
}

QString logItemsOf(const QString& answer) {
    TXml xml(answer);
    XmlSelect(xml, QStringLiteral("LogItems"));
    QString text;
    while (XmlNext(xml, QStringLiteral("LogItem")) != 0)
        text += xml.Item + QStringLiteral(" - ");
    return text;
}

QString escapedAddress(QString address) {
    return address.replace(u' ', QStringLiteral("%20")).replace(u'#', QStringLiteral("%23"));
}

QByteArray wireAddress(QString address) {
    return platform::toWin1252(address.replace(u'\\', u'/'));
}

// The trace keeps what the user was told and libcurl's own words, for whoever looks into it.
QString failureText(const CurlSession::Result& answer) {
    return answer.detail.isEmpty() ? answer.error
                                   : answer.error + QStringLiteral(" (") + answer.detail + u')';
}

// Nothing says whether the server did it: no whole answer, or a gateway's that the server never
// gave. Any other answer is the server's own, a refusal included.
bool lost(const CurlSession::Result& answer) {
    return !answer.ok && (answer.status == 0 || answer.status == 502 || answer.status == 503 || answer.status == 504);
}

// A write's outcome is unknown: its answer lost, or the server busy (maybe with an earlier sending
// of it still under way).
bool undecided(const CurlSession::Result& answer) {
    return lost(answer) || (answer.ok && !markerOf(answer.body).isEmpty());
}

// Why the server refused a request, when it said so in its answer (an account refused, say).
QString refusalOf(const CurlSession::Result& answer) {
    const QString items = logItemsOf(platform::fromWin1252(answer.body));
    return items.isEmpty() ? QString() : QStringLiteral(" - ") + items;
}

} // namespace

void MultipartForm::AddField(const QString& name, const QString& value) {
    parts.push_back({name, platform::toWin1252(value), {}, {}});
}

void MultipartForm::AddRawField(const QString& name, QByteArray data) {
    parts.push_back({name, std::move(data), {}, {}});
}

void MultipartForm::AddFile(const QString& name, const QString& fileName, QByteArray data,
                            const QString& contentType) {
    parts.push_back({name, std::move(data), fileName, contentType});
}

struct Requests::Impl {
    RequestHost& host;
    CurlSession session;
    WriteKeys keys;
    bool lastLost = false;
    QByteArray lastKey;

    explicit Impl(RequestHost& h) : host(h), session([&h] { h.ProcessEvents(); }) {}

    void startRequest() {
        if (host.IdleSeconds() > kIdleDropSeconds) session.DropConnection();
        host.IdleSeconds() = 0;
    }

    void pause(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            host.ProcessEvents();
            QThread::msleep(5);
        }
    }

    // A write's key: the one given, or the one WriteKeys keeps for the request; none for a read.
    QByteArray keyOf(const QByteArray& wire, const MultipartForm* form, const QByteArray& given) const {
        if (!WriteKeys::IsWrite(wire)) return {};
        return given.isEmpty() ? keys.For(wire, form) : given;
    }

    // One exchange; a keyed write whose answer is lost goes out again with the same key, which
    // the server applies once, a few times before its failure is told.
    CurlSession::Result send(const QByteArray& wire, const MultipartForm* form, const QByteArray& key) {
        CurlSession::Result answer;
        int wait = kFirstLostPauseMs;
        for (int attempt = 1;; ++attempt) {
            answer = session.Perform(wire, form, kReadTimeoutMs, key);
            if (key.isEmpty() || !lost(answer) || attempt == kLostAttempts) return answer;
            host.WriteTrace(QStringLiteral("Réponse perdue (") + failureText(answer) +
                            QStringLiteral("), nouvel envoi avec la même clé ") + QString::fromLatin1(key));
            pause(wait);
            wait *= 2;
        }
    }

    // What became of a keyed write: undecided, its key goes with the same request next time.
    void settle(const QByteArray& wire, const MultipartForm* form, const QByteArray& key, bool open) {
        if (!key.isEmpty()) keys.Settle(wire, form, key, open);
    }

    CurlSession::Result post(const QString& url, const MultipartForm& form, const QByteArray& givenKey = {}) {
        startRequest();
        const QByteArray wire = wireAddress(url);
        const QByteArray key = keyOf(wire, &form, givenKey);
        CurlSession::Result answer = send(wire, &form, key);
        lastLost = lost(answer);
        lastKey = key;
        settle(wire, &form, key, undecided(answer));
        if (!answer.ok) host.WriteTrace(QStringLiteral("HttpPost Exception : ") + failureText(answer));
        return answer;
    }

    // Writes the answer and sets the warning line from its LogItems, after `warning`.
    bool store(const QByteArray& answer, const QString& file, QString warning) {
        const QByteArray stored = withLatin1Declaration(answer);
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(stored) != stored.size() || !out.commit()) {
            const QString why = QStringLiteral("Impossible d'écrire le fichier de réponse ") + file;
            host.WriteTrace(why);
            host.SetWarningLine(why);
            return false;
        }
        warning += logItemsOf(platform::fromWin1252(stored));
        host.SetWarningLine(warning);
        return warning.isEmpty();
    }
};

Requests::Requests(RequestHost& host) : d(std::make_unique<Impl>(host)) {}
Requests::~Requests() = default;

void Requests::SetProxy(const QString& host, int port) {
    d->session.SetProxy(host, port);
}
void Requests::SetServerCredentials(const QString& server, const QByteArray& token, const QString& caFile) {
    d->session.SetServerCredentials(server, token, caFile);
}
bool Requests::SendsToken() const {
    return d->session.SendsToken();
}
void Requests::DropConnection() {
    d->session.DropConnection();
}

bool Requests::HttpExecute(const QString& address, const QString& file, const QByteArray& requestKey) {
    const QString url = escapedAddress(address + QStringLiteral("&idClient=") + d->host.idClient());
    d->startRequest();
    d->host.WriteTrace(QStringLiteral("HttpExecute : ") + url + QStringLiteral(" -> ") + file);
    const QByteArray wire = wireAddress(url);
    // One key through every attempt: a busy answer may come while an earlier sending still runs.
    const QByteArray key = d->keyOf(wire, nullptr, requestKey);
    CurlSession::Result answer;
    QString marker;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (attempt > 1) d->pause(kPauseMs);
        answer = d->send(wire, nullptr, key);
        d->lastLost = lost(answer);
        d->lastKey = key;
        if (!answer.ok) {
            d->settle(wire, nullptr, key, undecided(answer));
            d->host.SetWarningLine(QStringLiteral("Exception : ") + answer.error + refusalOf(answer));
            d->host.WriteTrace(QStringLiteral("HttpExecute Exception : ") + failureText(answer));
            return false;
        }
        marker = markerOf(answer.body);
        if (marker.isEmpty()) break;
    }
    d->settle(wire, nullptr, key, undecided(answer));
    // Still marked after the last attempt: the whole answer says what the server was doing.
    const QString warning = marker.isEmpty() ? QString() : platform::fromWin1252(answer.body);
    return d->store(answer.body, file, warning);
}

bool Requests::HttpPost(const QString& address, const QString& file, const MultipartForm& form,
                        const QByteArray& requestKey) {
    const QString url = escapedAddress(address);
    d->host.WriteTrace(QStringLiteral("HttpPost : ") + url + QStringLiteral(" -> ") + file);
    const CurlSession::Result answer = d->post(url, form, requestKey);
    if (!answer.ok) {
        // The file carries the agreed failure text; the warning line says it too, so that no
        // caller takes a failed transfer for a success.
        d->store(platform::toWin1252(u" - Erreur de transfert sur le serveur "), file, {});
        d->host.SetWarningLine(QStringLiteral("Exception : ") + answer.error + refusalOf(answer));
        return false;
    }
    return d->store(answer.body, file, {});
}

std::optional<QString> Requests::PostForm(const QString& address, const MultipartForm& form) {
    const QString url = escapedAddress(address);
    d->host.WriteTrace(QStringLiteral("PostForm : ") + url);
    const CurlSession::Result answer = d->post(url, form);
    if (!answer.ok) return std::nullopt;
    return platform::fromWin1252(answer.body);
}

bool Requests::LastAnswerLost() const {
    return d->lastLost;
}
QByteArray Requests::LastKey() const {
    return d->lastKey;
}

bool Requests::HttpGetCached(const QString& address, const QString& file) {
    const QFileInfo info(file);
    if (!d->host.CtrlHeld() && info.exists()) {
        // File dates count in steps of two seconds.
        QDateTime written = info.lastModified();
        written = written.addSecs(-(written.time().second() % 2)).addMSecs(-written.time().msec());
        if (platform::FromQDateTime(written) > platform::Now() - 0.5) return true;
    }
    return HttpExecute(address, file);
}

void Requests::UpdateParams(const QString& BaseHRef, const QString& UserConcession) {
    if (BaseHRef.isEmpty()) return;
    const QString equip = d->host.TempDir() + QStringLiteral("/XmlEquip.xml");
    if (QFile::exists(equip)) {
        const std::optional<QString> text = LoadTextFile(equip);
        if (!text) return;
        TXml xml(*text);
        XmlSelect(xml, QStringLiteral("document"));
        QString concession;
        XmlGet(xml, QStringLiteral("Concession"), concession);
        // Another dealership's lists must never be reused.
        if (concession != UserConcession && !QFile::remove(equip)) return;
    }
    HttpGetCached(BaseHRef + QStringLiteral("AxInfoEquip?XMLC_OutputFormat=XML&UserConcession=") +
                      UserConcession +
                      QStringLiteral("&WHERE_CLAUSE=Where (RubricItem='..') or (RubricItem='") +
                      UserConcession + QStringLiteral("')"),
                  equip);
    HttpGetCached(BaseHRef + QStringLiteral("AxInfoStruct?XMLC_OutputFormat=XML&UserConcession=") +
                      UserConcession,
                  d->host.TempDir() + QStringLiteral("/XmlStruct.xml"));
}

} // namespace server
