#pragma once
// The request client: every exchange with the server scripts, its response files and the warning
// line. One instance per window; it keeps its connection and cookies for the life of the process.
#include "server/RequestHost.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace server {

// A multipart/form-data body: text fields and files, in the order added.
struct MultipartForm {
    struct Part {
        QString name;
        QByteArray data;
        QString fileName;    // empty for a plain field
        QString contentType; // for files
    };
    std::vector<Part> parts;

    // The text in Windows-1252, as every script reads it.
    void AddField(const QString& name, const QString& value);
    // Bytes the caller has already encoded, sent as they are.
    void AddRawField(const QString& name, QByteArray data);
    void AddFile(const QString& name, const QString& fileName, QByteArray data,
                 const QString& contentType = QStringLiteral("image/jpeg"));
};

class Requests {
public:
    explicit Requests(RequestHost& host);
    ~Requests();
    Requests(const Requests&) = delete;
    Requests& operator=(const Requests&) = delete;

    // An empty host switches the proxy off.
    void SetProxy(const QString& host, int port);
    void SetServerCredentials(const QString& server, const QByteArray& token, const QString& caFile);
    // True when requests carry an account's token (the server then asks for one).
    bool SendsToken() const;
    // Closes the open connection; the next request opens a new one (cookies are kept).
    void DropConnection();

    // Each of these writes its answer to `file` (a full path) and sets the warning line; true when
    // the warning line is empty, that is when the file is fresh and clean.

    // A write (AxUpdate, AxInsert) carries a request key (WriteKeys.h): `requestKey` when given (a
    // write queued earlier keeps the key it was given then), else a new one or the one of the
    // same request left undecided. Its answer lost, it goes out again with that key, the server
    // applying it once.

    // GET with "&idClient=" appended and up to five attempts while the server answers with a
    // time-out marker. A failed exchange keeps the old file.
    bool HttpExecute(const QString& address, const QString& file, const QByteArray& requestKey = {});
    // One multipart POST; when it fails the file holds " - Erreur de transfert sur le serveur ".
    bool HttpPost(const QString& address, const QString& file, const MultipartForm& form,
                  const QByteArray& requestKey = {});
    // One multipart POST to an address of its own (not a script of the server): no response file,
    // no warning line; the answer as text, or nothing when the transfer failed (the trace says why).
    std::optional<QString> PostForm(const QString& address, const MultipartForm& form);
    // HttpExecute unless the file is less than twelve hours old (Ctrl held forces the request).
    bool HttpGetCached(const QString& address, const QString& file);
    // Whether the last HttpExecute or HttpPost ended with no answer from the server (none could
    // be reached, or its answer stayed lost through the retries), and the key its write went with.
    bool LastAnswerLost() const;
    QByteArray LastKey() const;
    // Refreshes XmlEquip.xml and XmlStruct.xml in TempDir.
    void UpdateParams(const QString& BaseHRef, const QString& UserConcession);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace server
