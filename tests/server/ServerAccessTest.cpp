// The account's token and the server's certificate, against real servers on loopback: the token
// travels in a header of every request and nowhere else, a refusal says why in the warning line,
// and an HTTPS server is trusted only when its certificate can be verified.
#include "server/Requests.h"
#include "support/RecordingHost.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using namespace server;

namespace {

using Host = RecordingHost;

constexpr const char* kToken = "7f3a9c0e5b2d4a61";
const std::string kRecord = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><AXInfoVO><TVC><idTVO>1001</idTVO></TVC>"
                            "</AXInfoVO>";

// Answers the record to a request that carries the token, and a French refusal to any other.
void routeScripts(httplib::Server& http, std::vector<std::string>& authorizations) {
    http.Get("/AxInfoVO", [&authorizations](const httplib::Request& req, httplib::Response& res) {
        authorizations.push_back(req.get_header_value("Authorization"));
        if (req.get_header_value("Authorization") == std::string("Bearer ") + kToken) {
            res.set_content(kRecord, "text/xml");
            return;
        }
        res.status = 401;
        res.set_content("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><document><LogItems><LogItem>Acc\xe8s "
                        "refus\xe9 : jeton absent ou invalide</LogItem></LogItems></document>",
                        "text/xml");
    });
}

template <class S> class Running {
public:
    explicit Running(S& http) : m_http(http) {
        port = http.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_http.listen_after_bind(); });
        while (!m_http.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Running() {
        m_http.stop();
        m_thread.join();
    }
    int port = 0;

private:
    S& m_http;
    std::thread m_thread;
};

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ServerAccess, TheTokenTravelsOnlyInTheHeaderAndARefusalSaysWhy) {
    QTemporaryDir dir;
    Host host;
    host.temp = dir.path();
    std::vector<std::string> authorizations;
    httplib::Server http;
    routeScripts(http, authorizations);
    Running running(http);
    const QString address = QStringLiteral("http://127.0.0.1:%1/AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001").arg(running.port);
    const QString file = dir.filePath("XmlVO.xml");
    {
        Requests requests(host);
        EXPECT_FALSE(requests.HttpExecute(address, file));
        EXPECT_EQ(host.warning, QStringLiteral("Exception : Erreur HTTP 401 : accès refusé par le serveur - "
                                               "Accès refusé : jeton absent ou invalide - "));
        EXPECT_FALSE(QFile::exists(file));

        requests.SetServerCredentials(QStringLiteral("http://127.0.0.1:%1/garvex/").arg(running.port), kToken, {});
        host.warning.clear();
        EXPECT_TRUE(requests.HttpExecute(address, file)) << host.warning.toStdString();
        EXPECT_EQ(host.warning, "");
        // Another host (an SMS gateway, say) never sees the token.
        std::vector<std::string> elsewhere;
        httplib::Server other;
        routeScripts(other, elsewhere);
        Running otherRunning(other);
        EXPECT_FALSE(requests.HttpExecute(
            QStringLiteral("http://127.0.0.1:%1/AxInfoVO?XMLC_OutputFormat=XML").arg(otherRunning.port),
            dir.filePath("other.xml")));
        EXPECT_EQ(elsewhere, std::vector<std::string>{""});
        requests.DropConnection();
    }
    ASSERT_EQ(authorizations.size(), 2u);
    EXPECT_EQ(authorizations[0], "");
    EXPECT_EQ(authorizations[1], std::string("Bearer ") + kToken);
    EXPECT_TRUE(contents(file).contains("<idTVO>1001</idTVO>"));
    EXPECT_FALSE(contents(file).contains(kToken));
    for (const QString& line : host.traces)
        EXPECT_FALSE(line.contains(QLatin1String(kToken))) << line.toStdString();
}

TEST(ServerAccess, AnHttpsServerIsTrustedOnlyWhenItsCertificateCanBeVerified) {
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    Host host;
    host.temp = dir.path();
    std::vector<std::string> authorizations;
    httplib::SSLServer https(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData());
    ASSERT_TRUE(https.is_valid());
    routeScripts(https, authorizations);
    Running running(https);
    const QString address =
        QStringLiteral("https://127.0.0.1:%1/AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001").arg(running.port);
    const QString file = dir.filePath("XmlVO.xml");

    Requests requests(host);
    const QString server = QStringLiteral("https://127.0.0.1:%1/").arg(running.port);
    requests.SetServerCredentials(server, kToken, {});
    EXPECT_FALSE(requests.HttpExecute(address, file));
    EXPECT_EQ(host.warning,
              "Exception : Certificat du serveur non reconnu : connexion refusée (voir ServerCAFile)");
    EXPECT_TRUE(authorizations.empty()); // nothing, the token least of all, went to that server
    EXPECT_FALSE(QFile::exists(file));

    requests.SetServerCredentials(server, kToken, cert); // the private authority that signed it
    EXPECT_TRUE(requests.HttpExecute(address, file)) << host.warning.toStdString();
    EXPECT_TRUE(contents(file).contains("<idTVO>1001</idTVO>"));
    requests.DropConnection();
}
