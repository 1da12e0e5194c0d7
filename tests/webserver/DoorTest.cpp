// Accounts switched on: every route checks the request's account once, before anything of the
// request is used, and refuses what the account may not do; only the published photo files and a
// printed sheet on its ticket answer without a token, and a script answers at its own path alone.
#include "WebServerFixture.h"
#include "webserver/Accounts.h"
#include "webserver/PhotoGenerator.h"

#include <atomic>

namespace webserver::test {
namespace {

// Where the desk's BaseHRef points (the server root or its "garvex" folder), then other folders.
const std::string kFolders[] = {"/", "/garvex/", "/voimages/", "/x/", "/voimages/x/"};

// How send shapes a route's request: None is a GET with the parameters in the address, Form posts
// them url-encoded, Multipart posts the SMS script's fields, and Photo posts the statement as a
// form field beside two JPEG file parts.
enum class Body { None, Form, Multipart, Photo };

// One request of the desk, whose parameters name a user of MER.
struct Route {
    std::string script; // path under a folder
    std::string query;  // parameters of the address, escaped; the statement of a photo post
    std::string user;   // UserID of a form's body
    Body body = Body::None;
    bool atDeskRoot = true; // false: the SMS script, at the server root only

    // The server root answers every script and "/garvex/" answers the desk's scripts alone, so the
    // other three folders, and "/garvex/" for the SMS script, must give 404; for example AxQuery
    // under "/voimages/" is expected to give 404 whatever the token.
    bool answersUnder(const std::string& folder) const {
        return folder == "/" || (atDeskRoot && folder == "/garvex/");
    }
};

class Door : public WebServerTest {
    // Turning requireToken on makes every route demand a bearer token; the hook below runs with
    // each request's script name.
    void adjust(ServerOptions& o) override {
        o.requireToken = true;
        // A token revoked while the request is under way, between its check and its script.
        o.onRequest = [this](const std::string& script, const std::map<std::string, std::string>&) {
            // exchange(false) reads and clears the flag in one step, so only the first AxQuery
            // after the test sets it revokes, and the cleared flag later shows that the hook did
            // run.
            if (script == "AxQuery" && m_revokeDuringQuery.exchange(false))
                accounts::revokeTokens(db(), "1000001");
        };
    }

protected:
    // The database is opened at the first call, whether that call comes from a test or from the
    // request hook, and call_once keeps a second caller from opening it again; later calls reuse
    // the same object.
    Database& db() {
        std::call_once(m_opened,
                       [this] { m_db = std::make_unique<Database>(m_dbPath, Database::Options{}); });
        return *m_db;
    }
    // Builds the Authorization value from a token newly issued for the user at each call.
    std::string bearer(const std::string& user) { return "Bearer " + accounts::issueToken(db(), user); }

    // Builds one request of each desk route for `user`, keyed on MER's lowest vehicle and client
    // so that each would act on existing rows once let through; AxQuery goes both as a GET with
    // %20 and as a form post with +, and AxInsert both as a plain statement and as a photo post.
    std::vector<Route> routes(const std::string& user = "1000001") {
        const std::string vo = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER'");
        const std::string tvo = scalar("SELECT idTVO FROM tVehicles WHERE idVO=" + vo);
        const std::string client = scalar("SELECT min(idClient) FROM tClients WHERE Concession='MER'");
        // The same report selection serves AxReportTicket, which hands out a ticket, and
        // ReportPDF, which is sent here with none and so is refused even with the user's own
        // token.
        const std::string sheet = "rptSelect=idVO=" + vo + "&rptName=VO%20-%20Fiche%20Commerciale";
        const std::string who = "&UserID=" + user;
        return {
            {"AxInfoVO", "idTVO=" + tvo + who + "&idClient=", user},
            {"AxInfoCL", "idClient=" + client + who, user},
            {"AxInfoStruct", "UserConcession=MER" + who, user},
            {"AxInfoEquip", "UserConcession=MER" + who, user},
            {"AxQuery", "SQL=SELECT%20CliNom%20FROM%20tClients" + who, user},
            {"AxQuery", "SQL=SELECT+CliNom+FROM+tClients" + who, user, Body::Form},
            {"AxUpdate", "SQLExecute=Delete%20*%20From%20tActions%20where%20idClient=" + client + who, user},
            {"AxInsert",
             "SQLExecute=Insert%20into%20tActions%20(idAction,%20idClient,%20TypeAction)%20Values%20("
             ":NewID,%20" +
                 client + ",%201)" + who,
             user},
            {"AxInsert", photoLink(vo), user, Body::Photo},
            {"AxReportTicket", sheet + who, user},
            {"ReportPDF", sheet, user},
            {"tools/smssend/smssend.php5", "", user, Body::Multipart, false},
        };
    }
    // NomImage 'DOOR-09' matches the uploaded file DOOR-09.jpg, the file nothingWritten looks for
    // among the stored photos.
    static std::string photoLink(const std::string& vo) {
        return "INSERT INTO [tVO - Liens Images] (idImage, idVO, NumImage, NomImage, DateImage) VALUES "
               "(:NewID, " +
               vo + ", 9, 'DOOR-09', '2026-11-30 14:03:07')";
    }

    // The status of `route` sent under `folder` with this Authorization header (none when empty).
    int send(const Route& route, const std::string& folder, const std::string& authorization) {
        httplib::Headers headers;
        // An empty value sends no header at all, which is the "no token" case rather than an empty
        // token.
        if (!authorization.empty()) headers.emplace("Authorization", authorization);
        // Each folder ends in '/', so "/garvex/" and "AxQuery" give "/garvex/AxQuery".
        const std::string path = folder + route.script;
        const auto res = [&] {
            switch (route.body) {
            case Body::None:
                // XMLC_OutputFormat=XML goes first and the route's already escaped parameters
                // follow after '&'; the form post below sends the same string as its body.
                return m_http->Get(path + "?XMLC_OutputFormat=XML&" + route.query, headers);
            case Body::Form:
                return m_http->Post(path, headers, "XMLC_OutputFormat=XML&" + route.query,
                                    "application/x-www-form-urlencoded");
            case Body::Multipart:
                // The SMS script's fields go as plain parts, with UserID carrying the route's
                // user.
                return m_http->Post(path, headers,
                                    httplib::MultipartFormDataItems{{"destinataire", "+33612345678", "", ""},
                                                                    {"texte", "essai", "", ""},
                                                                    {"UserID", route.user, "", ""}});
            case Body::Photo:
            // Photo shares the default branch, so the lambda returns a response for every Body
            // value.
            default: {
                const std::string jpeg = demo::makeJpeg(120, 90, {10, 20, 200}, 3);
                // The same JPEG goes up twice, as the image and as its thumbnail, each File part
                // following the field that names it; SQLExecute carries the route's statement.
                return m_http->Post(path, headers,
                                    httplib::MultipartFormDataItems{{"NFImage", "DOOR-09.jpg", "", ""},
                                                                    {"XMLC_OutputFormat", "XML", "", ""},
                                                                    {"SQLExecute", route.query, "", ""},
                                                                    {"UserID", route.user, "", ""},
                                                                    {"File", jpeg, "DOOR-09.jpg", "file"},
                                                                    {"NFImageMini", "DOOR-09m.jpg", "", ""},
                                                                    {"File", jpeg, "DOOR-09m.jpg", "file"}});
            }
            }
        }();
        // A request that got no response counts as status 0, so it fails the comparison instead of
        // dereferencing an empty result.
        return res ? res->status : 0;
    }
    // Equal strings before and after mean no route changed a row, stored an SMS or saved the photo
    // file, whose presence adds " photo".
    std::string nothingWritten() {
        return fingerprint() + scalar("SELECT count(*) FROM SmsMessages") +
               (std::filesystem::exists(std::filesystem::path(m_photos) / "DOOR-09.jpg") ? " photo" : "");
    }

    std::atomic<bool> m_revokeDuringQuery{false};
    std::once_flag m_opened;
    std::unique_ptr<Database> m_db;
};

// The first half sends 12 routes under 5 folders with 3 failing credentials, 180 requests, each
// expected to give 401 where the script answers and 404 elsewhere; the second half repeats the
// routes with a valid token.
TEST_P(Door, EveryRouteUnderEveryFolderRefusesARequestThatIsNotItsTokensUser) {
    // Issued before the revocation, this token was once valid and is now revoked.
    const std::string revoked = bearer("1000001");
    accounts::revokeTokens(db(), "1000001");
    const std::string credentials[] = {"", revoked, bearer("1000004") /* names 1000001 */};
    const std::string before = nothingWritten();
    for (const Route& route : routes())
        for (const std::string& folder : kFolders)
            for (const std::string& authorization : credentials)
                EXPECT_EQ(send(route, folder, authorization), route.answersUnder(folder) ? 401 : 404)
                    << folder << route.script << " " << route.query << " with '" << authorization << "'";
    // Checked before the second half, whose AxUpdate, AxInsert and photo post do write.
    EXPECT_EQ(nothingWritten(), before);

    // The user's own token opens each script at its own path, and there alone; a sheet still
    // needs its ticket, and the SMS script sends for the SMS group alone (SmsScriptTest).
    const std::string own = bearer("1000001");
    for (const Route& route : routes())
        for (const std::string& folder : kFolders) {
            // The first matching case decides: the SMS script under "/garvex/" gives 404,
            // ReportPDF under "/" gives 401 for want of a ticket, the SMS script under "/" gives
            // 403, and AxQuery under "/garvex/" gives 200.
            const int expected = !route.answersUnder(folder)                   ? 404
                                 : route.script == "ReportPDF"                  ? 401
                                 : route.script == "tools/smssend/smssend.php5" ? 403
                                                                                : 200;
            EXPECT_EQ(send(route, folder, own), expected) << folder << route.script << " " << route.query;
        }
}

// The photo is named after a stored NomImage plus ".jpg" and fetched without a token; the same
// name under a subfolder of the photo path, under another folder or at the root gives 404, and so
// does a POST to the photo's own path.
TEST_P(Door, OnlyThePublishedPhotoFilesAnswerWithoutAToken) {
    const std::string name = scalar("SELECT NomImage FROM [tVO - Liens Images] LIMIT 1") + ".jpg";
    auto photo = m_http->Get(std::string(kPhotoPath) + name);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->status, 200);
    EXPECT_EQ(photo->get_header_value("Content-Type"), "image/jpeg");
    for (const std::string& other : {std::string(kPhotoPath) + "x/" + name, "/x/" + name, "/" + name}) {
        auto res = m_http->Get(other);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << other;
    }
    auto posted = m_http->Post(std::string(kPhotoPath) + name, "x", "image/jpeg");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 404);
}

TEST_P(Door, ATokenRevokedDuringARequestStillReachesItsOwnDealershipAlone) {
    // Every later request of this test carries the desk's headers with 1000001's token.
    m_http->set_default_headers(deskHeaders(bearer("1000001")));
    // The hook revokes the token once this query has passed its check, before its script runs.
    m_revokeDuringQuery = true;
    const server::TXml answer = query("SELECT count(*) AS n FROM tClients");
    EXPECT_EQ(warning(answer), "");
    // The query reads all of tClients, yet it still counts only MER's clients.
    EXPECT_EQ(child(answer, "AXQuery", "n").toStdString(),
              scalar("SELECT count(*) FROM tClients WHERE Concession='MER'"));
    // The cleared flag shows that the revocation happened inside that request.
    EXPECT_FALSE(m_revokeDuringQuery);
    // The next request is refused.
    EXPECT_EQ(warning(query("SELECT count(*) AS n FROM tClients")).toStdString(),
              "Accès refusé : jeton absent, inconnu ou révoqué (clé ServerToken du poste) - ");
}

// A user whose Concession is empty holds a valid token, yet each script refuses him with a message
// that names him.
TEST_P(Door, AUserWithoutADealershipReachesNothing) {
    db().acquire()->exec("INSERT INTO Users (idUser, Name_, Concession, UserSite) VALUES ('1000099', 'Sans "
                         "CONCESSION', '', '#')");
    m_http->set_default_headers(deskHeaders(bearer("1000099")));
    // The query, client-info and report-ticket scripts all give the same refusal.
    for (const char* script : {"AxQuery", "AxInfoCL", "AxReportTicket"}) {
        const std::string answer =
            getRaw(script, "SQL=SELECT%20count(*)%20AS%20n%20FROM%20tClients&UserID=1000099",
                   scalar("SELECT min(idClient) FROM tClients"));
        EXPECT_EQ(warning(reader(answer)).toStdString(),
                  "Accès refusé : l'utilisateur 1000099 n'a pas de concession - ")
            << script;
    }
}

// A user of the LECTURE group gets 403 on every write route and the read-only refusal from the
// update script, and nothing is written, yet queries, pick lists and a report ticket still answer.
TEST_P(Door, TheReadOnlyGroupReadsButWritesNothing) {
    const std::string token = bearer("1000006");
    m_http->set_default_headers(deskHeaders(token));
    const std::string before = nothingWritten();
    const std::string refusal =
        "Modification refusée : l'utilisateur 1000006 est en lecture seule (groupe LECTURE) - ";
    for (const Route& route : routes("1000006")) {
        // Only the write scripts are sent here; the reads are checked further down through the
        // helpers.
        if (route.script == "AxUpdate" || route.script == "AxInsert") {
            EXPECT_EQ(send(route, "/", token), 403) << route.script << " " << route.query;
        }
    }
    EXPECT_EQ(warning(update("Update tClients set CliNom='LU' where idClient=" +
                             scalar("SELECT min(idClient) FROM tClients WHERE Concession='MER'")))
                  .toStdString(),
              refusal);
    EXPECT_EQ(nothingWritten(), before);

    const server::TXml read = query("SELECT CliNom FROM tClients");
    EXPECT_EQ(warning(read), "");
    // At least one client row comes back.
    EXPECT_GT(itemCount(read, "AXQueryS", "AXQuery"), 0);
    const server::TXml lists = get("AxInfoEquip", "UserConcession=MER&UserID=1000006");
    EXPECT_EQ(warning(lists), "");
    EXPECT_GT(itemCount(lists, "ParsS", "Pars"), 0);
    // A non-empty Ticket shows that asking for a report is not treated as a write.
    EXPECT_NE(child(get("AxReportTicket", "rptSelect=idClient=1&rptName=Fiche%20Kundor&UserID=1000006"),
                    "OutParams", "Ticket"),
              "");
}

// Instantiates the parameterized suite; its TEST_P cases run only once it is instantiated.
GARVEX_ON_BOTH_BACKENDS(Door);

} // namespace
} // namespace webserver::test
