#pragma once
// The FTP copy of a photo to the web server's photo folder: libcurl, active data connections,
// image type, the window kept alive between polls.
#include <QString>
#include <functional>
#include <memory>

namespace photos {

struct FtpAccess {
    QString Host; // a name or address
    int Port = 21;
    QString Account, Password;
    QString Folder = QStringLiteral("www/voimages");
};

// The access of the INI keys "FtpHost", "FtpPort", "FtpAccount" and "FtpPassword"; behind a proxy
// the connection goes to "FtpGateway" (host or host:port) as account@FtpHost, as FTP gateways want.
FtpAccess ChooseFtpAccess(bool behindProxy, const std::function<QString(const QString& key)>& ini);

class FtpSession {
public:
    FtpSession(FtpAccess access, std::function<void()> pump);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Sends the local file under `remoteName` into the folder, overwriting; the connection stays
    // open for the next file. Empty on success, else a French message; Detail() then holds
    // libcurl's own words for the trace.
    QString Upload(const QString& localPath, const QString& remoteName);
    const QString& Detail() const { return m_detail; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_detail;
};

} // namespace photos
