/*
 * Runs each HTTP request to its end before returning, driving a libcurl multi handle and calling
 * the pump function on every pass meanwhile. One session keeps the proxy, the bearer token and the
 * origin it goes to, the CA file, shared cookies and the pool of open connections. Perform builds
 * a fresh easy handle per request and sends a GET, a multipart form, or a POST of the query when
 * the address is too long for a request line. It returns a Result with a French sentence for the
 * warning line and technical detail for the trace.
 */
#include "CurlSession.h"

#include "Requests.h"

#include <QElapsedTimer>
#include <curl/curl.h>
#include <map>
#include <utility>

namespace server {
namespace {

// The longest address sent as it is; the web server's limit on a request line is 8 KB.
constexpr qsizetype kMaxRequestLine = 7168;

// sinceData restarts at every header and body chunk, so the read timeout measures silence, not the
// whole transfer. A download that sends data each second never trips a 10 s timeout, however long
// it lasts.
struct Transfer {
    QByteArray body;
    QElapsedTimer sinceData;
};

// Returning the full byte count lets libcurl go on; a smaller count would make it abort the
// transfer.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->body.append(data, static_cast<qsizetype>(size * count));
    t->sinceData.restart();
    return size * count;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->sinceData.restart();
    return size * count;
}

// What the user reads in the warning line: short, French, and fitting the line. libcurl's own
// words go to the trace.
QString describe(CURLcode code) {
    static const std::pair<CURLcode, const char*> sentences[] = {
        {CURLE_COULDNT_CONNECT, "Connexion au serveur impossible"},
        {CURLE_COULDNT_RESOLVE_HOST, "Serveur introuvable : vérifier son adresse"},
        {CURLE_COULDNT_RESOLVE_PROXY, "Proxy introuvable : vérifier son adresse"},
        {CURLE_UNSUPPORTED_PROTOCOL, "Adresse du serveur invalide"},
        {CURLE_URL_MALFORMAT, "Adresse du serveur invalide"},
        {CURLE_OPERATION_TIMEDOUT, "Le serveur ne répond pas"},
        {CURLE_GOT_NOTHING, "Le serveur a fermé la connexion sans répondre"},
        {CURLE_PARTIAL_FILE, "Réponse du serveur interrompue"},
        {CURLE_RECV_ERROR, "Réponse du serveur interrompue"},
        {CURLE_WEIRD_SERVER_REPLY, "Réponse du serveur illisible"},
        {CURLE_SEND_ERROR, "Envoi de la requête interrompu"},
        {CURLE_SSL_CONNECT_ERROR, "Connexion sécurisée au serveur impossible"},
        {CURLE_PEER_FAILED_VERIFICATION,
         "Certificat du serveur non reconnu : connexion refusée (voir ServerCAFile)"},
        {CURLE_TOO_MANY_REDIRECTS, "Le serveur renvoie sans fin vers une autre adresse"},
        {CURLE_OUT_OF_MEMORY, "Mémoire insuffisante pour la requête"},
    };
    for (const auto& [known, sentence] : sentences)
        if (code == known) return QString::fromUtf8(sentence);
    return QStringLiteral("Erreur réseau (code %1)").arg(int(code));
}

QString describeStatus(long status) {
    static const std::pair<long, const char*> meanings[] = {
        {400, "requête refusée par le serveur"},
        {401, "accès refusé par le serveur"},
        {403, "accès refusé par le serveur"},
        {404, "page introuvable sur le serveur"},
        {407, "le proxy demande une identification"},
        {408, "le serveur n'a pas répondu à temps"},
        {421, "le serveur ne se reconnaît pas sous cette adresse (voir BaseHRef)"},
        {500, "erreur interne du serveur"},
        {502, "passerelle en erreur"},
        {503, "serveur indisponible"},
        {504, "le serveur n'a pas répondu à temps"},
    };
    for (const auto& [known, meaning] : meanings)
        if (status == known)
            return QStringLiteral("Erreur HTTP %1 : ").arg(status) + QString::fromUtf8(meaning);
    // A status missing from the table, say 418, gives "Erreur HTTP 418 du serveur".
    return QStringLiteral("Erreur HTTP %1 du serveur").arg(status);
}

// Control bytes, and a "?" after the one that starts the query, cannot stand raw in a request
// line; they travel %-escaped, which the server decodes like any other escape.
QByteArray escapeForRequestLine(const QByteArray& url) {
    QByteArray out;
    out.reserve(url.size());
    bool inQuery = false;
    for (const char c : url) {
        const auto b = static_cast<unsigned char>(c);
        // A tab gives "%09", with the single hex digit padded and capitalised. In "a?b?c" only the
        // second "?" becomes "%3F". Bytes from 0x80 up pass unchanged.
        if (b < 0x20 || b == 0x7F || (c == '?' && inQuery))
            out += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
        inQuery = inQuery || c == '?';
    }
    return out;
}

} // namespace

struct CurlSession::Impl {
    std::function<void()> pump;
    CURLSH* share = nullptr;
    CURLM* multi = nullptr;
    QByteArray proxy;
    QByteArray authorization, origin, caFile;
    int active = 0;
    // collect keeps every finished transfer's code, not only the caller's. A Perform started from
    // the pump shares this multi handle, so whichever loop reads a message leaves it here for the
    // loop waiting on that handle.
    std::map<CURL*, CURLcode> finished;

    void collect() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE) finished[msg->easy_handle] = msg->data.result;
    }
};

CurlSession::CurlSession(std::function<void()> pump) : d(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    d->pump = std::move(pump);
    d->share = curl_share_init();
    // Cookies that one response sets go with every later request of the session, whichever easy
    // handle sends them.
    curl_share_setopt(d->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    d->multi = curl_multi_init();
}

CurlSession::~CurlSession() {
    curl_multi_cleanup(d->multi);
    curl_share_cleanup(d->share);
}

void CurlSession::SetProxy(const QString& host, int port) {
    // "proxy" with 8080 gives "proxy:8080". An empty host stores an empty value, which Perform
    // passes on so that no proxy is used.
    d->proxy = host.isEmpty() ? QByteArray() : (host + u':' + QString::number(port)).toUtf8();
}

void CurlSession::SetServerCredentials(const QString& server, const QByteArray& token,
                                       const QString& caFile) {
    d->authorization = token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token;
    // "http://host:port/folder/" -> "http://host:port/": every address the scripts are asked at.
    const qsizetype host = server.indexOf(QStringLiteral("://"));
    const qsizetype path = host < 0 ? -1 : server.indexOf(u'/', host + 3);
    d->origin = host < 0 ? QByteArray() : (path < 0 ? server + u'/' : server.left(path + 1)).toUtf8();
    d->caFile = caFile.toLocal8Bit();
}

bool CurlSession::SendsToken() const {
    return !d->authorization.isEmpty();
}

void CurlSession::DropConnection() {
    // Connections live in the multi handle's pool; a transfer still running keeps it.
    if (d->active > 0) return;
    curl_multi_cleanup(d->multi);
    d->multi = curl_multi_init();
}

CurlSession::Result CurlSession::Perform(const QByteArray& url, const MultipartForm* form,
                                         int readTimeoutMs, const QByteArray& requestKey) {
    Result result;
    CURL* easy = curl_easy_init();
    if (!easy) {
        result.error = QStringLiteral("Erreur réseau (initialisation impossible)");
        result.detail = QStringLiteral("curl_easy_init failed");
        return result;
    }
    Transfer transfer;
    char errors[CURL_ERROR_SIZE] = {};
    QByteArray address = escapeForRequestLine(url);
    // Servers refuse request lines beyond about 8 KB, and a statement with a long text goes past
    // that: such a query travels as the body of a POST instead, "+" escaped since a body reads it
    // as a blank. It is sent as plain text: the web server library caps bodies declared as
    // url-encoded forms at 8 KB too, and our server reads the body the same way whatever its type.
    QByteArray longQuery;
    // The length is measured after escaping. A 9000-byte address
    // "…/AxQuery?XMLC_OutputFormat=XML&SQL=…" goes to "…/AxQuery", with everything after the "?"
    // as its body.
    if (!form && address.size() > kMaxRequestLine && address.contains('?')) {
        const qsizetype q = address.indexOf('?');
        longQuery = address.mid(q + 1).replace("+", "%2B");
        address.truncate(q);
    }
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(easy, CURLOPT_SHARE, d->share);
    // An empty cookie file name turns on libcurl's cookie engine without reading a file, so the
    // shared cookies are kept and sent.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(easy, CURLOPT_PROXY, d->proxy.constData()); // "" ignores the environment
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    if (!d->caFile.isEmpty()) curl_easy_setopt(easy, CURLOPT_CAINFO, d->caFile.constData());
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    // The server's scripts answer only requests that carry it: a page of another site open in a
    // browser of this machine could not send it.
    headers = curl_slist_append(headers, "X-Garvex: 1");
    // The token is attached only to addresses that begin with the server origin, so a request to
    // any other host goes without it.
    if (!d->authorization.isEmpty() && !d->origin.isEmpty() && address.startsWith(d->origin))
        headers = curl_slist_append(headers, d->authorization.constData());
    if (!requestKey.isEmpty()) headers = curl_slist_append(headers, ("Idempotency-Key: " + requestKey).constData());
    curl_mime* mime = nullptr;
    if (form) {
        mime = curl_mime_init(easy);
        for (const auto& part : form->parts) {
            curl_mimepart* p = curl_mime_addpart(mime);
            curl_mime_name(p, part.name.toUtf8().constData());
            curl_mime_data(p, part.data.constData(), static_cast<size_t>(part.data.size()));
            if (!part.fileName.isEmpty()) {
                curl_mime_filename(p, part.fileName.toUtf8().constData());
                curl_mime_type(p, part.contentType.toUtf8().constData());
            }
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        // An empty "Expect:" stops libcurl from sending "100-continue" and waiting for the
        // server's go-ahead before the body.
        headers = curl_slist_append(headers, "Expect:");
    } else if (!longQuery.isEmpty()) {
        // The size is set first because COPYPOSTFIELDS copies as many bytes as the size already
        // set. libcurl then holds its own copy for the whole transfer.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(longQuery.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, longQuery.constData());
        headers = curl_slist_append(headers, "Content-Type: text/plain");
        headers = curl_slist_append(headers, "Expect:");
    } else {
        headers = curl_slist_append(headers, "Content-Type: text/html");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    CURLM* multi = d->multi;
    curl_multi_add_handle(multi, easy);
    ++d->active;
    transfer.sinceData.start();
    bool timedOut = false;
    for (;;) {
        int running = 0;
        curl_multi_perform(multi, &running);
        d->collect();
        if (d->finished.count(easy)) break;
        // A readTimeoutMs of 0 or less leaves the wait to libcurl alone. Otherwise the wait counts
        // from the last byte or header received.
        if (readTimeoutMs > 0 && transfer.sinceData.elapsed() > readTimeoutMs) {
            timedOut = true;
            break;
        }
        // Each pass waits at most 20 ms for socket activity before running the pump, so the
        // interface is served between short waits throughout the transfer.
        curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        if (d->pump) d->pump();
    }
    const auto done = d->finished.find(easy);
    // A timed-out transfer has no message and reads as CURLE_OK here. The timeout branch below is
    // tested first, so that value is never shown.
    const CURLcode code = done == d->finished.end() ? CURLE_OK : done->second;
    if (done != d->finished.end()) d->finished.erase(done);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // A protocol refused once connected is the server's reply (bytes that are no HTTP), not the address.
    char* peer = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &peer);
    const bool connected = peer && *peer;
    // The easy handle leaves the multi handle before it is cleaned up. The form and header list
    // are freed only afterwards, because libcurl reads them while the handle exists.
    curl_multi_remove_handle(multi, easy);
    --d->active;
    curl_easy_cleanup(easy);
    curl_mime_free(mime);
    curl_slist_free_all(headers);

    if (timedOut) {
        // A 30000 ms timeout reads "délai de 30 s dépassé".
        result.error =
            QStringLiteral("Le serveur ne répond plus (délai de %1 s dépassé)").arg(readTimeoutMs / 1000.0);
        result.detail = QStringLiteral("aucune donnée depuis %1 ms").arg(readTimeoutMs);
    } else if (code != CURLE_OK) {
        result.error = code == CURLE_UNSUPPORTED_PROTOCOL && connected ? describe(CURLE_WEIRD_SERVER_REPLY)
                                                                       : describe(code);
        result.detail = QString::fromUtf8(*errors ? errors : curl_easy_strerror(code));
    } else if (status >= 400) {
        result.status = status;
        result.error = describeStatus(status);
        result.detail = QStringLiteral("HTTP %1").arg(status);
        // An error page's body is kept along with its status for the caller; ok stays false.
        result.body = std::move(transfer.body);
    } else {
        result.ok = true;
        result.status = status;
        result.body = std::move(transfer.body);
    }
    return result;
}

} // namespace server
