/*
 * Copies files to an FTP server with libcurl. ChooseFtpAccess builds the host, port, account and
 * password from INI lookups, and behind a proxy it sends the connection to a gateway instead.
 * FtpSession owns one easy handle and one multi handle for its whole life, and every Upload reuses
 * them. Upload runs the transfer through the multi interface: it polls up to 50 ms at a time and
 * calls `pump` between polls. It then maps libcurl's result code to a French message and keeps
 * libcurl's own text in m_detail.
 */
#include "photos/FtpUpload.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <curl/curl.h>

namespace photos {

FtpAccess ChooseFtpAccess(bool behindProxy, const std::function<QString(const QString& key)>& ini) {
    FtpAccess access;
    const QString host = ini(QStringLiteral("FtpHost"));
    const int port = ini(QStringLiteral("FtpPort")).toInt();
    access.Host = host;
    // A missing, non-numeric or out-of-range port reads as 0 or is rejected, and falls back to 21.
    access.Port = port > 0 && port < 65536 ? port : 21;
    access.Account = ini(QStringLiteral("FtpAccount"));
    access.Password = ini(QStringLiteral("FtpPassword"));
    if (behindProxy) {
        const QString gateway = ini(QStringLiteral("FtpGateway"));
        const qsizetype colon = gateway.lastIndexOf(u':');
        // The last colon splits off the port: "gateway:2121" gives host "gateway" and port 2121.
        // Text with no colon, or a colon at index 0, is taken whole as the host, with port 21.
        const int gatewayPort = colon > 0 ? gateway.mid(colon + 1).toInt() : 0;
        access.Host = colon > 0 ? gateway.left(colon) : gateway;
        access.Port = gatewayPort > 0 && gatewayPort < 65536 ? gatewayPort : 21;
        // The account names the configured FtpHost, not the gateway: "photos" with host "srv"
        // becomes "photos@srv".
        access.Account += u'@' + host;
    }
    return access;
}

struct FtpSession::Impl {
    FtpAccess access;
    std::function<void()> pump;
    // Both handles are created once per session and freed in ~Impl, the multi handle first.
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    ~Impl() {
        curl_multi_cleanup(multi);
        curl_easy_cleanup(easy);
    }
};

FtpSession::FtpSession(FtpAccess access, std::function<void()> pump) : d(std::make_unique<Impl>()) {
    d->access = std::move(access);
    d->pump = std::move(pump);
}

FtpSession::~FtpSession() = default;

namespace {

size_t readFile(char* buffer, size_t size, size_t count, void* file) {
    const qint64 n = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
    // libcurl's read callback. 0 at end of file ends the upload. A read error aborts the transfer,
    // which comes back as CURLE_ABORTED_BY_CALLBACK.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

} // namespace

QString FtpSession::Upload(const QString& localPath, const QString& remoteName) {
    const FtpAccess& a = d->access;
    const QString server = QStringLiteral("%1:%2").arg(a.Host).arg(a.Port);
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_detail = file.errorString();
        return QString("Le fichier « %1 » n'a pas pu être lu pour le transfert.")
            .arg(QDir::toNativeSeparators(localPath));
    }
    // The folder's path is relative to the account's home; names are percent-encoded in the URL.
    QString url = QStringLiteral("ftp://") + server + u'/';
    for (const QString& part : (a.Folder + u'/' + remoteName).split(u'/', Qt::SkipEmptyParts))
        url += QString::fromLatin1(QUrl::toPercentEncoding(part)) + u'/';
    // Removes the slash left after the last segment.
    url.chop(1);
    const QByteArray urlBytes = url.toUtf8(), user = a.Account.toUtf8(), password = a.Password.toUtf8();

    CURL* e = d->easy;
    curl_easy_setopt(e, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(e, CURLOPT_FTPPORT, "-");     // active: the server connects back to us
    curl_easy_setopt(e, CURLOPT_TRANSFERTEXT, 0L); // image type: bytes unchanged
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, readFile);
    // The read data points to this call's local QFile, so it is valid only during this transfer.
    curl_easy_setopt(e, CURLOPT_READDATA, &file);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(e, CURLOPT_ACCEPTTIMEOUT_MS, 10000L);
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, 10L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L); // no byte for 5 s fails the transfer
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // The buffer lives on this call's stack, so it is detached after the transfer and the handle
    // never keeps a pointer to it.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);

    curl_multi_add_handle(d->multi, e);
    CURLcode code = CURLE_OK;
    // Each round performs, then reads completion messages, and only when none has come waits up to
    // 50 ms and runs `pump`.
    for (bool done = false; !done;) {
        int running = 0;
        curl_multi_perform(d->multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(d->multi, &left))
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
                done = true;
            }
        if (done) break;
        curl_multi_poll(d->multi, nullptr, 0, 50, nullptr);
        if (d->pump) d->pump();
    }
    // Taking the easy handle out of the multi handle lets the next Upload add it again.
    curl_multi_remove_handle(d->multi, e);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK) {
        m_detail.clear();
        return {};
    }
    // libcurl's detailed text is preferred; when the buffer stayed empty, the code's generic
    // description is used.
    m_detail = QString::fromLocal8Bit(*errorBuffer ? errorBuffer : curl_easy_strerror(code));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_WEIRD_SERVER_REPLY:
        return QString("Le serveur FTP des photos (%1) ne répond pas.").arg(server);
    case CURLE_LOGIN_DENIED:
        return QString("Le serveur FTP des photos (%1) a refusé le compte « %2 » ou son mot de passe.")
            .arg(server, a.Account);
    case CURLE_REMOTE_ACCESS_DENIED:
        return QString("Le dossier « %1 » du serveur FTP des photos est introuvable ou interdit.")
            .arg(a.Folder);
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PORT_FAILED:
        return QString("Le serveur FTP des photos (%1) n'a pas pu ouvrir la connexion de données.")
            .arg(server);
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
        return QString("Le fichier « %1 » n'a pas pu être lu pour le transfert.")
            .arg(QDir::toNativeSeparators(localPath));
    default:
        return QString("Le serveur FTP des photos (%1) a refusé le fichier « %2 ».").arg(server, remoteName);
    }
}

} // namespace photos
