// Accounts switched on: a request gets through only with a token in use, of the user it names,
// on both back ends; the desk's request layer sends its token and shows the refusal.
#include "WebServerFixture.h"

#include "server/Requests.h"
#include "support/RecordingHost.h"
#include "webserver/Accounts.h"

#include <QTemporaryDir>

namespace webserver::test {
namespace {

// Every test here runs against a server with requireToken switched on. db() opens its own Database
// on the fixture's file, so tokens are issued and revoked directly rather than over HTTP.
class Accounts : public WebServerTest {
    void adjust(ServerOptions& o) override { o.requireToken = true; }

protected:
    // The status and the warning an AxInfoVO of `user` gets with this Authorization header.
    std::pair<int, std::string> infoVO(const std::string& user, const std::string& authorization) {
        // The header is added only when the text is non-empty, so passing "" sends a request that
        // has no Authorization at all.
        httplib::Headers headers;
        if (!authorization.empty()) headers.emplace("Authorization", authorization);
        auto res = m_http->Get("/AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001&UserID=" + user + "&idClient=", headers);
        // No response at all is reported as status 0, so a dropped connection cannot pass for a
        // 401 or a 200.
        if (!res) return {0, "pas de réponse"};
        return {res->status, warning(reader(res->body)).toStdString()};
    }
    Database& db() {
        // The handle is opened on the first call only, and every later call in the same test
        // reuses it.
        if (!m_db) m_db = std::make_unique<Database>(m_dbPath, Database::Options{});
        return *m_db;
    }
    std::unique_ptr<Database> m_db;
};

TEST_P(Accounts, OnlyATokenInUseOfTheNamedUserGetsThrough) {
    const std::string token = accounts::issueToken(db(), "1000001");
    const std::string other = accounts::issueToken(db(), "1000004");
    // An issued token is 64 characters long, and two users never get the same one.
    ASSERT_EQ(token.size(), 64u);
    EXPECT_NE(token, other);
    // Only its hash is kept.
    EXPECT_EQ(scalar("SELECT count(*) FROM UserTokens WHERE TokenHash = '" + token + "'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM UserTokens WHERE idUser = '1000001'"), "1");

    // The warning text ends with " - ", and each refusal below is compared against it exactly.
    const std::string refused = "Accès refusé : jeton absent, inconnu ou révoqué (clé ServerToken du poste) - ";
    EXPECT_EQ(infoVO("1000001", ""), std::pair(401, refused));
    // A token of the right length that was never issued is refused with the same words as a
    // missing header.
    EXPECT_EQ(infoVO("1000001", "Bearer " + std::string(64, 'a')), std::pair(401, refused));
    // A real token under any scheme other than "Bearer" is refused as though it were absent.
    EXPECT_EQ(infoVO("1000001", "Basic " + token), std::pair(401, refused));
    EXPECT_EQ(infoVO("1000001", "Bearer " + token), std::pair(200, std::string()));
    // A token that is in use but belongs to another user gets its own message, which names the
    // user the request claimed to be.
    EXPECT_EQ(infoVO("1000001", "Bearer " + other),
              std::pair(401, std::string("Accès refusé : le jeton du poste n'est pas celui de l'utilisateur 1000001 - ")));
    // A statement without a UserID still needs a token in use.
    auto res = m_http->Get("/AxUpdate?XMLC_OutputFormat=XML&SQLExecute=Delete%20*%20from%20tActions&idClient=");
    ASSERT_TRUE(res);
    // The delete of every action is refused with 401, and tActions still holds rows, so the
    // refusal came before the statement ran.
    EXPECT_EQ(res->status, 401);
    EXPECT_NE(scalar("SELECT count(*) FROM tActions"), "0");
    // Published photos stay public.
    auto photo = m_http->Get("/voimages/absente.jpg");
    ASSERT_TRUE(photo);
    // A 404 rather than a 401 shows that the photo path is not behind the token check.
    EXPECT_EQ(photo->status, 404);

    // Revoking removes the one token of 1000001, after which it is refused like an unknown one.
    // The token of 1000004 keeps working, and issuing a token for an unknown user throws.
    EXPECT_EQ(accounts::revokeTokens(db(), "1000001"), 1);
    EXPECT_EQ(infoVO("1000001", "Bearer " + token), std::pair(401, refused));
    EXPECT_EQ(infoVO("1000004", "Bearer " + other), std::pair(200, std::string()));
    EXPECT_THROW(accounts::issueToken(db(), "999"), accounts::AccountError);
}

TEST_P(Accounts, TheDesksRequestLayerSendsItsTokenAndShowsTheRefusal) {
    QTemporaryDir temp;
    RecordingHost host;
    host.temp = temp.path();
    const QString address =
        QString("http://127.0.0.1:%1/AxInfoCL?XMLC_OutputFormat=XML&UserID=1000003").arg(m_port);
    const QString file = temp.filePath("XmlCL.xml");
    server::Requests requests(host);
    // Before any credentials are set, the desk's request fails. The warning line carries the HTTP
    // status followed by the server's own refusal text.
    EXPECT_FALSE(requests.HttpExecute(address, file));
    EXPECT_EQ(host.warning, "Exception : Erreur HTTP 401 : accès refusé par le serveur - Accès refusé : jeton "
                            "absent, inconnu ou révoqué (clé ServerToken du poste) - ");
    host.client = "80";
    // Once a token issued for 1000003 is set as the server credential, the same request succeeds.
    requests.SetServerCredentials(QString("http://127.0.0.1:%1/").arg(m_port),
                                  QByteArray::fromStdString(accounts::issueToken(db(), "1000003")), {});
    EXPECT_TRUE(requests.HttpExecute(address, file)) << host.warning.toStdString();
    requests.DropConnection();
}

TEST_P(Accounts, ASheetOfAnotherDealershipIsMissingEvenOnATicket) {
    m_http->set_default_headers(deskHeaders("Bearer " + accounts::issueToken(db(), "1000001")));
    // The lambda takes the lowest vehicle of a dealership and asks for a report ticket with the
    // desk's token. It then fetches the PDF from a second client that has no default headers, so
    // the ticket is all that authorizes the fetch.
    const auto sheet = [&](const std::string& table) {
        const std::string id = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='" + table + "'");
        const std::string select = "rptSelect=idVO=" + id + "&rptName=VO%20-%20Fiche%20Commerciale";
        const std::string ticket =
            child(get("AxReportTicket", select), "OutParams", "Ticket").toStdString();
        httplib::Client browser("127.0.0.1", m_port);
        auto res = browser.Get("/ReportPDF?" + select + "&Ticket=" + ticket);
        return res ? res->status : 0;
    };
    // The MER sheet is served, while the BOR sheet answers 404, as if it did not exist, rather
    // than a refusal status.
    EXPECT_EQ(sheet("MER"), 200);
    EXPECT_EQ(sheet("BOR"), 404);
}

// The whole suite runs once per back end.
GARVEX_ON_BOTH_BACKENDS(Accounts);

} // namespace
} // namespace webserver::test
