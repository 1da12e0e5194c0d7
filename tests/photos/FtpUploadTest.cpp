// The FTP copy against a real FTP server on loopback.
#include "photos/FtpUpload.h"

#include "support/FtpServer.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace photos {
namespace {

// A missing file yields the "<absent>" marker, so it never compares equal to any expected content,
// including empty content.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// With the gateway, the host and port come from FtpGateway split at the colon, and the account
// becomes account@FtpHost. Without it, the ini values are used as they are, with the folder
// "www/voimages".
TEST(FtpAccessChoice, DirectOrThroughTheGateway) {
    const std::map<QString, QString> ini = {{"FtpHost", "ftp.garvex.example"},
                                            {"FtpPort", "2121"},
                                            {"FtpAccount", "photos"},
                                            {"FtpPassword", "Ab12Cd34"},
                                            {"FtpGateway", "10.0.0.7:8021"}};
    // Keys that are not in the map read as an empty string, as the last check relies on: no port
    // at all gives 21.
    const auto read = [&](const QString& key) { return ini.count(key) ? ini.at(key) : QString(); };
    const FtpAccess direct = ChooseFtpAccess(false, read);
    EXPECT_EQ(direct.Host, "ftp.garvex.example");
    EXPECT_EQ(direct.Port, 2121);
    EXPECT_EQ(direct.Account, "photos");
    EXPECT_EQ(direct.Password, "Ab12Cd34");
    EXPECT_EQ(direct.Folder, "www/voimages");
    const FtpAccess gateway = ChooseFtpAccess(true, read);
    EXPECT_EQ(gateway.Host, "10.0.0.7");
    EXPECT_EQ(gateway.Port, 8021);
    EXPECT_EQ(gateway.Account, "photos@ftp.garvex.example");
    EXPECT_EQ(gateway.Password, "Ab12Cd34");
    EXPECT_EQ(ChooseFtpAccess(false, [](const QString&) { return QString(); }).Port, 21);
}

// Each test runs against a freshly started loopback server; Access() sets only the host, port and
// credentials, so the folder keeps its default.
class FtpUploadTest : public ::testing::Test {
protected:
    FtpServer ftp;
    QTemporaryDir local;
    void SetUp() override { ASSERT_TRUE(ftp.Start()) << "pyftpdlib did not start"; }
    FtpAccess Access() const {
        FtpAccess a;
        a.Host = "127.0.0.1";
        a.Port = ftp.Port();
        a.Account = FtpServer::Account;
        a.Password = FtpServer::Password;
        return a;
    }
    QString LocalFile(const QString& name, const QByteArray& bytes) {
        QFile f(local.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(FtpUploadTest, BothFilesArriveByteForByteOverOneSession) {
    // Every byte value, CR LF and lone LF included: an ASCII-mode transfer would change them.
    QByteArray binary;
    // Since 7 and 256 share no factor, i * 7 % 256 takes every byte value in each run of 256 (for
    // example i = 37 gives 259 % 256 = 3). The trailing CR/LF bytes would be changed by a
    // text-mode transfer.
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7 % 256));
    binary.append("\r\n\n\r");
    const QString big = LocalFile("A0001234-05.jpg", binary),
                  small = LocalFile("A0001234-05m.jpg", "\r\nmini\n");
    // A different file already sits at the target name, so the byte check below also proves it is
    // overwritten.
    QFile::copy(small, ftp.Folder() + "/A0001234-05.jpg"); // an older file of that name is replaced
    int pumped = 0;
    // The callback counts how often the session hands control back while it waits; both uploads
    // share this one session.
    FtpSession session(Access(), [&pumped] { ++pumped; });
    EXPECT_EQ(session.Upload(big, "A0001234-05.jpg"), "") << session.Detail().toStdString();
    EXPECT_EQ(session.Upload(small, "A0001234-05m.jpg"), "") << session.Detail().toStdString();
    EXPECT_EQ(ReadAll(ftp.Folder() + "/A0001234-05.jpg"), binary);
    EXPECT_EQ(ReadAll(ftp.Folder() + "/A0001234-05m.jpg"), "\r\nmini\n");
    EXPECT_GT(pumped, 0); // the window is kept alive while it waits
}

TEST_F(FtpUploadTest, FailuresSayWhyInFrench) {
    const QString file = LocalFile("x.jpg", "photo");
    struct Case {
        const char* name;
        std::function<void(FtpAccess&)> change;
        const char* says;
    } cases[] = {
        {"wrong password", [](FtpAccess& a) { a.Password = "mauvais"; }, "a refusé le compte « garvex »"},
        {"unknown account", [](FtpAccess& a) { a.Account = "inconnu"; }, "a refusé le compte « inconnu »"},
        {"missing folder", [](FtpAccess& a) { a.Folder = "www/absent"; }, "« www/absent »"},
        {"nobody listening",
         [this](FtpAccess& a) {
             a.Port = ftp.Port();
             // The port is read before the server stops, so the session connects where nothing
             // listens; this case stops the server, so it comes last.
             ftp.Stop();
         },
         "ne répond pas"},
    };
    for (const Case& c : cases) {
        FtpAccess access = Access();
        c.change(access);
        FtpSession session(access, {});
        const QString error = session.Upload(file, "x.jpg");
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.name << ": " << error.toStdString();
        EXPECT_FALSE(session.Detail().isEmpty()) << c.name;
        // No case may leave a partial upload behind.
        EXPECT_FALSE(QFile::exists(ftp.Folder() + "/x.jpg")) << c.name;
    }
    FtpSession session(Access(), {});
    // This runs after the server was stopped, so the expected error is the failure to read the
    // missing local file.
    EXPECT_TRUE(session.Upload(local.filePath("absent.jpg"), "x.jpg").contains("n'a pas pu être lu"));
}

} // namespace
} // namespace photos
