// Pages of other sites open in a browser of the desk's machine: a rebinding page (its own name
// pointed at our address), an <img> or a form aimed at a script, a script of another origin. None
// of them reaches a script, reads an answer or changes a row; the desk's own requests, the sheet
// the desk opens in the browser and the photo files still pass.
#include "Program.h"
#include "PhotoForm.h"
#include "WebServerFixture.h"
#include "webserver/PhotoLink.h"
#include "server/Requests.h"
#include "support/RecordingHost.h"
#include "webserver/Accounts.h"
#include "webserver/PhotoGenerator.h"
#include "webserver/RequestOrigin.h"

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace webserver::test {
namespace {

struct Headers {
    Headers(std::string h, std::string o = "", std::string r = "", std::string f = "")
        : host(std::move(h)), origin(std::move(o)), referer(std::move(r)), fetchSite(std::move(f)) {}
    std::string host, origin, referer, fetchSite;
};

int statusOf(const RequestOrigin& rules, const Headers& h) {
    httplib::Request req;
    if (!h.host.empty()) req.headers.emplace("Host", h.host);
    if (!h.origin.empty()) req.headers.emplace("Origin", h.origin);
    if (!h.referer.empty()) req.headers.emplace("Referer", h.referer);
    if (!h.fetchSite.empty()) req.headers.emplace("Sec-Fetch-Site", h.fetchSite);
    return rules.check(req).status;
}

TEST(RequestOriginRules, TheServersOwnNamesPassAndEveryOtherSiteIsRefused) {
    const RequestOrigin loopback("127.0.0.1", 8080, false, {});
    const RequestOrigin web("127.0.0.1", 80, false, {});
    const RequestOrigin ipv6("::1", 8080, false, {});
    const RequestOrigin everywhere("0.0.0.0", 8443, true, {"garvex.lan"});
    const RequestOrigin oneAddress("192.168.1.5", 443, true, {});
    const struct {
        const RequestOrigin& rules;
        Headers headers;
        int status;
    } cases[] = {
        {loopback, {"127.0.0.1:8080"}, 0},
        {loopback, {"localhost:8080"}, 0},
        {loopback, {"LocalHost:8080"}, 0},
        {loopback, {"[::1]:8080"}, 0},
        {loopback, {"evil.example:8080"}, 421},
        {loopback, {"127.0.0.1.evil.example:8080"}, 421},
        {loopback, {"127.0.0.1:8081"}, 421},
        {loopback, {"127.0.0.1"}, 421}, // 80 is not our port
        {loopback, {"192.168.1.5:8080"}, 421},
        {loopback, {"[::1:8080"}, 421},
        {loopback, {""}, 421},
        {web, {"localhost"}, 0},
        {ipv6, {"[::1]:8080"}, 0},
        {loopback, {"127.0.0.1:8080", "http://127.0.0.1:8080"}, 0},
        {loopback, {"127.0.0.1:8080", "http://localhost:8080"}, 0},
        {loopback, {"127.0.0.1:8080", "http://evil.example"}, 403},
        {loopback, {"127.0.0.1:8080", "null"}, 403},
        {loopback, {"127.0.0.1:8080", "https://127.0.0.1:8080"}, 403},
        {loopback, {"127.0.0.1:8080", "http://127.0.0.1:8080@evil.example"}, 403},
        {loopback, {"127.0.0.1:8080", "http://127.0.0.1:9090"}, 403},
        {loopback, {"127.0.0.1:8080", "", "http://localhost:8080/garvex/ReportPDF?rptSelect=idVO=1"}, 0},
        {loopback, {"127.0.0.1:8080", "", "http://evil.example/page.html"}, 403},
        {loopback, {"127.0.0.1:8080", "", "http://127.0.0.1:8080.evil.example/"}, 403},
        {loopback, {"127.0.0.1:8080", "", "not an address"}, 403},
        {loopback, {"127.0.0.1:8080", "", "", "none"}, 0},
        {loopback, {"127.0.0.1:8080", "", "", "same-origin"}, 0},
        {loopback, {"127.0.0.1:8080", "", "", "same-site"}, 403},
        {loopback, {"127.0.0.1:8080", "", "", "cross-site"}, 403},
        {everywhere, {"garvex.lan:8443", "https://GARVEX.lan:8443"}, 0},
        {everywhere, {"192.168.1.5:8443"}, 0},
        {everywhere, {"[fe80::1]:8443"}, 0},
        {everywhere, {"localhost:8443"}, 0},
        {everywhere, {"evil.example:8443"}, 421},
        {everywhere, {"garvex.lan:8443", "http://garvex.lan:8443"}, 403},
        {oneAddress, {"192.168.1.5"}, 0},
        {oneAddress, {"192.168.1.5:443"}, 0},
        {oneAddress, {"10.0.0.1"}, 421},
        {oneAddress, {"127.0.0.1:443"}, 421},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusOf(c.rules, c.headers), c.status)
            << "Host " << c.headers.host << " Origin " << c.headers.origin << " Referer " << c.headers.referer
            << " Sec-Fetch-Site " << c.headers.fetchSite;
}

TEST(RequestOriginRules, OnlyTheDesksHeaderOpensAScript) {
    for (const auto& [value, status] : {std::pair{"1", 0}, {"", 403}, {"0", 403}, {"true", 403}}) {
        httplib::Request req;
        if (*value) req.headers.emplace(kDeskHeader, value);
        EXPECT_EQ(RequestOrigin::checkDesk(req).status, status) << "'" << value << "'";
    }
}

// A browser: it sends no desk header of its own, and the headers given.
class Origin : public WebServerTest {
protected:
    void SetUp() override {
        WebServerTest::SetUp();
        m_client = scalar("SELECT min(idClient) FROM tClients WHERE Concession='MER'");
        m_vo = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER'");
        m_rename = "/garvex/AxUpdate?SQLExecute=Update%20tClients%20set%20CliNom='PIRATE'%20where%20idClient=" + m_client;
        m_renameForm = "SQLExecute=Update+tClients+set+CliNom%3D%27PIRATE%27+where+idClient%3D" + m_client;
    }
    httplib::Result browse(const std::string& method, const std::string& target, httplib::Headers headers,
                           const std::string& body = "", const std::string& type = "") {
        httplib::Client browser("127.0.0.1", m_port);
        browser.set_read_timeout(10, 0);
        if (!headers.count("Host")) headers.emplace("Host", "127.0.0.1:" + std::to_string(m_port));
        if (method == "GET") return browser.Get(target, headers);
        if (method == "OPTIONS") return browser.Options(target, headers);
        return browser.Post(target, headers, body, type);
    }
    std::string own() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string photo() { return std::string(kPhotoPath) + scalar("SELECT NomImage FROM [tVO - Liens Images] LIMIT 1") + ".jpg"; }
    std::string sheet() const { return "/garvex/ReportPDF?rptSelect=idVO=" + m_vo + "&rptName=VO%20-%20Fiche%20Commerciale"; }
    std::string name() { return scalar("SELECT CliNom FROM tClients WHERE idClient=" + m_client); }
    // The desk's photo 9 of the vehicle, named as its link row names it.
    std::string photoFile() const { return photoName('M', std::stoll(m_vo), 9) + ".jpg"; }
    httplib::MultipartFormDataItems photoForm() const {
        const std::string jpeg = demo::makeJpeg(120, 90, {200, 20, 10}, 3);
        const std::string name = photoName('M', std::stoll(m_vo), 9);
        return {{"NFImage", name + ".jpg", "", ""},
                {"SQLExecute", photoLinkSql(std::stoll(m_vo), 9, name), "", ""},
                {"File", jpeg, name + ".jpg", "image/jpeg"}};
    }
    std::string nothingWritten() {
        return fingerprint() + scalar("SELECT count(*) FROM SmsMessages") +
               (std::filesystem::exists(std::filesystem::path(m_photos) / photoFile()) ? " photo" : "");
    }
    std::string m_client, m_vo, m_rename, m_renameForm;
};

httplib::MultipartFormDataItems smsForm() {
    return {{"destinataire", "+33612345678", "", ""}, {"texte", "payez ici", "", ""}};
}

TEST_P(Origin, ARebindingPageReadsAndWritesNothing) {
    // The page's own name now points to 127.0.0.1: to the browser, the server is that page's
    // origin, so it may send any header, the desk's too.
    const std::string before = nothingWritten();
    httplib::Headers rebound{{"Host", "evil.example:" + std::to_string(m_port)}, {kDeskHeader, "1"}};
    const std::string targets[] = {"/garvex/AxQuery?SQL=SELECT%20CliNom%20FROM%20tClients", m_rename, photo(),
                                   sheet(), "/garvex/AxInfoCL?UserID=1000001&idClient=" + m_client};
    for (const std::string& target : targets) {
        const auto res = browse("GET", target, rebound);
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 421) << target;
        EXPECT_NE(res->body.find("n'est pas celle de ce serveur"), std::string::npos) << res->body;
        EXPECT_EQ(res->body.find("PIRATE"), std::string::npos);
    }
    const auto sms = browse("POST", "/tools/smssend/smssend.php5", rebound, "destinataire=%2B33612345678&texte=x",
                            "application/x-www-form-urlencoded");
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->status, 421);
    EXPECT_EQ(nothingWritten(), before);
}

TEST_P(Origin, ACrossSiteImageOrFormChangesNothing) {
    const std::string before = nothingWritten();
    const httplib::Headers modernImage{{"Referer", "http://evil.example/promo.html"}, {"Sec-Fetch-Site", "cross-site"}};
    const httplib::Headers formFromEvil{{"Origin", "http://evil.example"}, {"Sec-Fetch-Site", "cross-site"}};
    const httplib::Headers nothingSaid{}; // an old browser, the referrer withheld
    const struct {
        const char* what;
        std::string method, target;
        httplib::Headers headers;
        std::string body, type;
    } attempts[] = {
        {"<img>", "GET", m_rename, modernImage, "", ""},
        {"<img referrerpolicy=no-referrer>, old browser", "GET", m_rename, nothingSaid, "", ""},
        {"<img> insert", "GET",
         "/AxInsert?SQLExecute=Insert%20into%20tActions%20(idAction,idClient,TypeAction)%20Values%20(:NewID," + m_client + ",1)",
         nothingSaid, "", ""},
        {"<form> url-encoded", "POST", "/garvex/AxUpdate", formFromEvil, m_renameForm,
         "application/x-www-form-urlencoded"},
        {"<form> url-encoded, old browser", "POST", "/garvex/AxUpdate", nothingSaid, m_renameForm,
         "application/x-www-form-urlencoded"},
        {"<form enctype=text/plain>", "POST", "/AxUpdate", nothingSaid, m_renameForm, "text/plain"},
        {"<form> to the SMS script", "POST", "/tools/smssend/smssend.php5", nothingSaid,
         "destinataire=%2B33612345678&texte=payez", "application/x-www-form-urlencoded"},
    };
    for (const auto& a : attempts) {
        const auto res = browse(a.method, a.target, a.headers, a.body, a.type);
        ASSERT_TRUE(res) << a.what;
        EXPECT_EQ(res->status, 403) << a.what;
        EXPECT_TRUE(warning(reader(res->body)).startsWith("Requête refusée")) << a.what << ": " << res->body;
    }
    // Multipart forms, the photo upload's and the SMS script's.
    httplib::Client browser("127.0.0.1", m_port);
    for (const auto& [target, form] : {std::pair{"/AxInsert", photoForm()}, {"/tools/smssend/smssend.php5", smsForm()}}) {
        const auto res = browser.Post(target, form);
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 403) << target;
    }
    EXPECT_EQ(nothingWritten(), before);

    // The same requests from the desk do what they say.
    const auto renamed = browse("GET", m_rename, deskHeaders());
    ASSERT_TRUE(renamed);
    EXPECT_EQ(warning(reader(renamed->body)), "");
    EXPECT_EQ(name(), "PIRATE");
    const auto photoRes = m_http->Post("/AxInsert", photoForm());
    ASSERT_TRUE(photoRes);
    EXPECT_EQ(warning(reader(photoRes->body)), "");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(m_photos) / photoFile()));
}

TEST_P(Origin, AnotherOriginIsRefusedEvenWithTheDesksHeaderAndNoPreflightIsGranted) {
    const struct {
        const char* header;
        std::string value;
        int status;
    } cases[] = {
        {"Origin", "http://evil.example", 403},
        {"Origin", "null", 403}, // a sandboxed frame, a file on disk
        {"Referer", "http://evil.example/page.html", 403},
        {"Sec-Fetch-Site", "same-site", 403}, // another port of this machine
        {"Origin", own(), 200},
        {"Referer", own() + "/garvex/ReportPDF", 200},
    };
    for (const auto& c : cases) {
        httplib::Headers headers = deskHeaders();
        headers.emplace(c.header, c.value);
        const auto res =
            browse("GET", "/garvex/AxQuery?SQL=SELECT%20CliNom%20FROM%20tClients%20WHERE%20idClient=" + m_client, headers);
        ASSERT_TRUE(res) << c.header << " " << c.value;
        EXPECT_EQ(res->status, c.status) << c.header << " " << c.value;
        EXPECT_EQ(res->body.find(name()) != std::string::npos,
                  c.status == 200)
            << res->body;
    }
    // The browser asks before sending the desk's header from another site; nothing says yes.
    for (const std::string& origin : {std::string("http://evil.example"), own()}) {
        const auto asked = browse("OPTIONS", "/garvex/AxUpdate",
                                  {{"Origin", origin},
                                   {"Access-Control-Request-Method", "GET"},
                                   {"Access-Control-Request-Headers", "x-garvex"}});
        ASSERT_TRUE(asked);
        EXPECT_FALSE(asked->has_header("Access-Control-Allow-Origin")) << origin;
        EXPECT_FALSE(asked->has_header("Access-Control-Allow-Headers")) << origin;
    }
}

TEST_P(Origin, TheSheetTheDeskOpensAndThePhotosStillOpenInABrowser) {
    const std::string before = nothingWritten();
    // As xdg-open's browser asks: no desk header, the user's own navigation.
    const httplib::Headers navigation{{"Host", "localhost:" + std::to_string(m_port)}, {"Sec-Fetch-Site", "none"}};
    const auto pdf = browse("GET", sheet(), navigation);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->status, 200) << pdf->body;
    EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(pdf->body.rfind("%PDF", 0), 0u);
    const auto jpeg = browse("GET", photo(), {{"Referer", own() + "/garvex/ReportPDF"}});
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->status, 200);
    EXPECT_EQ(jpeg->get_header_value("Content-Type"), "image/jpeg");
    // The sheet's address takes no statement: whatever it carries, it only reads.
    const auto sneaky = browse("GET", sheet() + "&SQLExecute=Update%20tClients%20set%20CliNom='PIRATE'%20where%20idClient=" + m_client,
                               navigation);
    ASSERT_TRUE(sneaky);
    EXPECT_EQ(sneaky->status, 200);
    const auto posted = browse("POST", "/garvex/ReportPDF", {}, m_renameForm, "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_NE(posted->status, 200);
    EXPECT_EQ(nothingWritten(), before);
}

// A refused request's body is read all the same: were it left on the connection, that body (whole
// requests with the desk's header, written by the page) would be answered as the next requests.
TEST_P(Origin, TheBodyOfARefusedRequestIsNotTakenForAnotherRequest) {
    const std::string before = nothingWritten();
    const std::string port = std::to_string(m_port);
    std::string smuggled;
    for (int i = 0; i < 64; ++i) // past what the library reads ahead
        smuggled += "GET " + m_rename + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n" + kDeskHeader + ": 1\r\n\r\n";
    const std::string refused = "POST /garvex/AxQuery HTTP/1.1\r\nHost: evil.example:" + port +
                                "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled;
    const std::string next = "GET /garvex/AxQuery?SQL=SELECT%20count(*)%20AS%20n%20FROM%20tClients HTTP/1.1\r\nHost: "
                             "127.0.0.1:" + port + "\r\n" + kDeskHeader + ": 1\r\nConnection: close\r\n\r\n";
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(m_port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    timeval wait{10, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string answers;
    char buf[4096];
    const auto receive = [&](bool toTheEnd) {
        for (ssize_t n; (toTheEnd || answers.find("</document>") == std::string::npos) &&
                        (n = recv(sock, buf, sizeof buf, 0)) > 0;)
            answers.append(buf, static_cast<std::size_t>(n));
    };
    ASSERT_EQ(send(sock, refused.data(), refused.size(), MSG_NOSIGNAL), static_cast<ssize_t>(refused.size()));
    receive(false);
    send(sock, next.data(), next.size(), MSG_NOSIGNAL);
    receive(true);
    close(sock);
    // The refusal, then the answer to the request that followed the body, and nothing between.
    EXPECT_EQ(answers.rfind("HTTP/1.1 421", 0), 0u) << answers;
    const auto second = answers.find("HTTP/1.1", 1);
    ASSERT_NE(second, std::string::npos) << answers;
    EXPECT_EQ(answers.compare(second, 15, "HTTP/1.1 200 OK"), 0) << answers;
    EXPECT_NE(answers.find("<n>", second), std::string::npos) << answers;
    EXPECT_EQ(answers.find("HTTP/1.1", second + 1), std::string::npos) << answers;
    EXPECT_EQ(nothingWritten(), before);
}

// The desk's own request layer, at the names of a loopback server.
TEST_P(Origin, TheDesksRequestsPassAtEveryLoopbackName) {
    QTemporaryDir temp;
    RecordingHost host;
    host.temp = temp.path();
    server::Requests requests(host);
    int n = 0;
    for (const QString& at : {QString("127.0.0.1"), QString("localhost")}) {
        const QString base = QString("http://%1:%2/garvex/").arg(at).arg(m_port);
        const QString surname = QString("DESK%1").arg(++n);
        ASSERT_TRUE(requests.HttpExecute(base + "AxUpdate?XMLC_OutputFormat=XML&SQLExecute=Update tClients set CliNom='" +
                                             surname + "' where idClient=" + QString::fromStdString(m_client),
                                         temp.filePath("XmlAXSQLVO.xml")))
            << host.warning.toStdString();
        EXPECT_EQ(name(), surname.toStdString());
        server::MultipartForm form;
        form.AddField("destinataire", "+33612345678");
        form.AddField("texte", surname);
        const auto answer = requests.PostForm(QString("http://%1:%2/tools/smssend/smssend.php5").arg(at).arg(m_port), form);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->contains("telephonySmsSend successfull")) << answer->toStdString();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM SmsMessages"), "2");
    requests.DropConnection();
}

// The checks do not depend on the database: one back end is enough.
INSTANTIATE_TEST_SUITE_P(Backends, Origin, ::testing::Values(Backend::Sqlite), backendName);

// Accounts on: a token does not open the server to another site's page either.
class OriginWithAccounts : public Origin {
    void adjust(ServerOptions& o) override { o.requireToken = true; }
};

TEST_P(OriginWithAccounts, AValidTokenDoesNotLetAnotherSiteIn) {
    const std::string token = [this] {
        Database db(m_dbPath, {});
        return "Bearer " + accounts::issueToken(db, "1000001");
    }();
    const std::string query =
        "/garvex/AxQuery?SQL=SELECT%20CliNom%20FROM%20tClients%20WHERE%20idClient=" + m_client + "&UserID=1000001";
    const struct {
        httplib::Headers headers;
        int status;
    } cases[] = {
        {deskHeaders(token), 200},
        {{{"Authorization", token}}, 403},
        {[&] {
             auto h = deskHeaders(token);
             h.emplace("Origin", "http://evil.example");
             return h;
         }(),
         403},
        {[&] {
             auto h = deskHeaders(token);
             h.emplace("Host", "evil.example:" + std::to_string(m_port));
             return h;
         }(),
         421},
    };
    for (const auto& c : cases) {
        const auto res = browse("GET", query, c.headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
    }
    // The photos answer without a token, but not to a rebinding page.
    const auto rebound = browse("GET", photo(), {{"Host", "evil.example:" + std::to_string(m_port)}});
    ASSERT_TRUE(rebound);
    EXPECT_EQ(rebound->status, 421);
}

INSTANTIATE_TEST_SUITE_P(Backends, OriginWithAccounts, ::testing::Values(Backend::Sqlite), backendName);

// The names an IT person gives the program, and no other.
TEST(OriginProgram, ServerNamesGivenOnTheCommandLineAreAcceptedAndNoOther) {
    QTemporaryDir dir;
    Program server({"--db", dir.filePath("d.db").toStdString(), "--init-demo", "--port", "0", "--demo-vehicles",
                    "5", "--demo-customers", "5", "--server-name", "garvex.concession.lan", "--server-name",
                    "garvex"});
    const int port = portOf(server.readUntil("\n" "garvex-webserver: URLImages"));
    ASSERT_GT(port, 0);
    httplib::Client http("127.0.0.1", port);
    for (const auto& [host, status] : {std::pair{"garvex.concession.lan", 200}, {"GARVEX", 200}, {"127.0.0.1", 200},
                                       {"garvex.concession.lan.evil.example", 421}, {"evil.example", 421}}) {
        httplib::Headers headers = deskHeaders();
        headers.emplace("Host", std::string(host) + ":" + std::to_string(port));
        const auto res = http.Get("/AxInfoStruct?XMLC_OutputFormat=XML&UserConcession=MER", headers);
        ASSERT_TRUE(res) << host;
        EXPECT_EQ(res->status, status) << host;
    }
    server.terminate();
    EXPECT_EQ(server.exitCode(), 0);
}

} // namespace
} // namespace webserver::test
