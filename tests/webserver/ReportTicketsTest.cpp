// The tickets of printed sheets keep little: a selection and a name no longer than the desk's,
// a few per user (a new one drops the user's oldest), and a bounded total.
#include "webserver/ReportTickets.h"

#include "WebServerFixture.h"
#include "webserver/Accounts.h"

namespace webserver::test {
namespace {

class Tickets : public WebServerTest {
    void adjust(ServerOptions& o) override { o.requireToken = true; }

protected:
    void SetUp() override {
        WebServerTest::SetUp();
        m_vehicle = scalar("SELECT min(idVO) FROM tVehicles WHERE Concession='MER'");
    }
    std::string tokenOf(const std::string& user) {
        Database db(m_dbPath, {});
        return accounts::issueToken(db, user);
    }
    std::string sheet() const {
        return "rptSelect=idVO=" + m_vehicle + "&rptName=VO%20-%20Fiche%20Commerciale";
    }
    // A ticket the desk of `token` asks for, for the vehicle's commercial sheet.
    std::string ticketFor(const std::string& token) {
        auto res = m_http->Get("/AxReportTicket?XMLC_OutputFormat=XML&" + sheet(),
                               deskHeaders("Bearer " + token));
        return res ? child(reader(res->body), "OutParams", "Ticket").toStdString() : std::string();
    }
    // The status the browser gets for the sheet on `ticket`.
    int open(const std::string& ticket) {
        httplib::Client browser("127.0.0.1", m_port);
        auto res = browser.Get("/ReportPDF?" + sheet() + "&Ticket=" + ticket);
        return res ? res->status : 0;
    }
    std::string m_vehicle;
};

TEST_P(Tickets, ASelectionOrNameLongerThanTheDesksIsRefusedInFrench) {
    signInAs("1000001");
    struct Case {
        std::string select, name;
        const char* refusal; // nullptr: a ticket is given
    } cases[] = {
        // The longest the desk sends.
        {"idClient=9223372036854775807", "Fiche Kundor", nullptr},
        {"idVO=" + m_vehicle, "VD - Fiche Commerciale2", nullptr},
        {"idVO=" + std::string(28, '1'), "VO - Fiche Commerciale",
         "Fiche refusée : la sélection (rptSelect) dépasse 32 caractères"},
        {"idVO=" + m_vehicle, "VO - Fiche Commerciale" + std::string(43, 'x'),
         "Fiche refusée : le nom de la fiche (rptName) dépasse 64 caractères"},
        {"idVO=" + std::string(200 * 1024, '1'), "VO - Fiche Commerciale", // bigger: the front refuses it unread
         "Fiche refusée : la sélection (rptSelect) dépasse 32 caractères"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select.substr(0, 40) + " / " + c.name.substr(0, 40));
        // Posted as a multipart form, which carries a parameter of any length.
        auto res =
            m_http->Post("/AxReportTicket", httplib::MultipartFormDataItems{{"rptSelect", c.select, "", ""},
                                                                            {"rptName", c.name, "", ""}});
        ASSERT_TRUE(res);
        const server::TXml answer = reader(res->body);
        if (c.refusal) {
            EXPECT_TRUE(warning(answer).startsWith(QString::fromUtf8(c.refusal))) << res->body;
            EXPECT_EQ(child(answer, "OutParams", "Ticket"), "");
            EXPECT_LT(res->body.size(), 1000u);
        } else {
            EXPECT_EQ(warning(answer), "");
            EXPECT_EQ(child(answer, "OutParams", "Ticket").size(), 48);
        }
    }
}

TEST_P(Tickets, ANewTicketPastTheUsersBoundDropsThatUsersOldest) {
    const std::string alice = tokenOf("1000001"), bernard = tokenOf("1000002");
    const std::string others = ticketFor(bernard);
    std::vector<std::string> mine;
    for (int i = 0; i < 9; ++i)
        mine.push_back(ticketFor(alice));
    EXPECT_EQ(open(mine.front()), 401);
    for (std::size_t i = 1; i < mine.size(); ++i)
        EXPECT_EQ(open(mine[i]), 200) << "ticket " << i;
    // Another user's ticket is not one of them.
    EXPECT_EQ(open(others), 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, Tickets, ::testing::Values(Backend::Sqlite), backendName);

TEST(TicketsKept, PastTheTotalANewTicketDropsTheOldestOfAll) {
    ReportTickets tickets(std::chrono::seconds(120), {32, 64, 2, 3});
    const auto user = [](const char* id) { return accounts::Account{id, "MER", {}, "#"}; };
    std::vector<std::string> issued;
    for (const char* id : {"1000001", "1000002", "1000003", "1000004"})
        issued.push_back(tickets.issue("idVO=1", "VO - Feuille de Marge", user(id)).ticket);
    EXPECT_FALSE(tickets.redeem(issued[0], "idVO=1", "VO - Feuille de Marge"));
    for (std::size_t i = 1; i < issued.size(); ++i) {
        const auto account = tickets.redeem(issued[i], "idVO=1", "VO - Feuille de Marge");
        ASSERT_TRUE(account);
        EXPECT_EQ(account->user, user(std::to_string(1000001 + i).c_str()).user);
    }
}

} // namespace
} // namespace webserver::test
