// The statement slots are shared: one user flooding the server with statements holds its share
// and no more, the rest of its statements are refused with a French reason, and another
// dealership's desk is answered meanwhile. Statements are held in their slots by another writer of
// the database, so what runs at once is known without timing anything.
#include "WebServerFixture.h"
#include "webserver/Accounts.h"
#include "webserver/StatementSlots.h"

#include <future>
#include <thread>

namespace webserver::test {
namespace {

// An answer the test waits for; the requests it is given hold their slots until the other writer
// lets go, or are refused after the short slot wait.
using Pending = std::future<std::string>;

bool ready(const Pending& p) {
    return p.valid() && p.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
}

std::size_t stillWaiting(const std::vector<Pending>& pending) {
    return static_cast<std::size_t>(std::count_if(pending.begin(), pending.end(),
                                                  [](const Pending& p) { return p.valid() && !ready(p); }));
}

// Waits until `count` of the pending answers are in (a minute at most, so that a fault fails the
// test instead of hanging it); the answers in, in order of the requests.
std::vector<std::string> firstAnswers(std::vector<Pending>& pending, std::size_t count) {
    for (int round = 0; round < 6000 && std::count_if(pending.begin(), pending.end(), ready) < long(count);
         ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> answers;
    for (Pending& p : pending)
        if (ready(p)) answers.push_back(p.get());
    return answers;
}

class SlotShares : public WebServerTest {
protected:
    void adjust(ServerOptions& o) override {
        o.requireToken = accounts();
        o.threads = 16;
        o.limits.slotWait = std::chrono::milliseconds(100);
        // A held statement waits for the other writer as long as the test needs it to.
        o.limits.maxDuration = std::chrono::seconds(60);
        o.busyTimeout = std::chrono::seconds(60);
    }
    virtual bool accounts() const { return true; }

    std::string tokenOf(const std::string& user) {
        Database db(m_dbPath, {});
        return accounts::issueToken(db, user);
    }
    // A GET on a connection of its own, with `token` (if any), from `from` (a loopback address).
    static std::string ask(int port, const std::string& token, const std::string& path,
                           const std::string& from = "127.0.0.1") {
        httplib::Client http("127.0.0.1", port);
        http.set_interface(from);
        http.set_read_timeout(120, 0);
        http.set_default_headers(deskHeaders(token.empty() ? "" : "Bearer " + token));
        auto res = http.Get(escapedAsClient(path));
        return res ? res->body : "no answer: " + httplib::to_string(res.error());
    }
    // An update of one of the dealership's customers, which waits in its slot for the other writer.
    Pending heldUpdate(const std::string& token, const std::string& concession, const std::string& value,
                       const std::string& from = "127.0.0.1") {
        const std::string client =
            scalar("SELECT min(idClient) FROM tClients WHERE Concession='" + concession + "'");
        const std::string path = "/AxUpdate?XMLC_OutputFormat=XML&SQLExecute=Update tClients set CliNom='" +
                                 value + "' where (idClient=" + client + ")&idClient=";
        return std::async(std::launch::async, ask, m_port, token, path, from);
    }
    // A search of the desk's vehicles: the number it reads, or its warning.
    std::string search(const std::string& token, const std::string& from = "127.0.0.1") {
        const std::string answer =
            ask(m_port, token,
                "/AxQuery?XMLC_OutputFormat=XML&SQL=select count(*) as n from tVehicles&idClient=", from);
        const QString said = warning(reader(answer));
        return said.isEmpty() ? child(reader(answer), "AXQuery", "n").toStdString() : said.toStdString();
    }
};

TEST_P(SlotShares, AFloodingUserHoldsItsShareWhileAnotherDealershipIsAnswered) {
    const std::string flooder = tokenOf("1000001"), colleague = tokenOf("1000002"),
                      neighbour = tokenOf("1000003");
    const std::string desk = tokenOf("2000001");
    const std::string borVehicles = scalar("SELECT count(*) FROM tVehicles WHERE Concession='BOR'");
    std::vector<Pending> flood, dealership;
    OtherWriter other(m_dbPath); // released before the pending answers are waited for

    for (int i = 0; i < 6; ++i)
        flood.push_back(heldUpdate(flooder, "MER", "FLOT"));
    // Two run; the other four find the user's share taken and are refused.
    const std::vector<std::string> beyondShare = firstAnswers(flood, 4);
    EXPECT_EQ(beyondShare.size(), 4u);
    for (const std::string& refused : beyondShare)
        EXPECT_TRUE(warning(reader(refused))
                        .startsWith("Serveur occupé : vous avez déjà 2 instructions SQL en cours"))
            << refused;
    EXPECT_EQ(stillWaiting(flood), 2u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(search(desk), borVehicles);

    // Two colleagues of the same dealership: one gets its third slot, the other is refused.
    dealership.push_back(heldUpdate(colleague, "MER", "COLLEGUE"));
    dealership.push_back(heldUpdate(neighbour, "MER", "VOISIN"));
    const std::vector<std::string> refused = firstAnswers(dealership, 1);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(
        warning(reader(refused[0])).startsWith("Serveur occupé : votre concession a déjà 3 instructions SQL"))
        << refused[0];
    EXPECT_EQ(stillWaiting(dealership), 1u);
    // The last slot is the other dealership's.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(search(desk), borVehicles);

    other.release();
    for (Pending& p : flood)
        if (p.valid()) {
            EXPECT_EQ(warning(reader(p.get())), "");
        }
    for (Pending& p : dealership)
        if (p.valid()) {
            EXPECT_EQ(warning(reader(p.get())), "");
        }
    EXPECT_EQ(search(flooder), scalar("SELECT count(*) FROM tVehicles WHERE Concession='MER'"));
}

// Without accounts the client's address is the unit: one desk flooding from its address leaves
// the others theirs.
class AnonymousSlotShares : public SlotShares {
    bool accounts() const override { return false; }
};

TEST_P(AnonymousSlotShares, OneAddressFloodingLeavesTheOtherAddressesTheirSlots) {
    const std::string all = scalar("SELECT count(*) FROM tVehicles");
    std::vector<Pending> flood;
    OtherWriter other(m_dbPath);
    for (int i = 0; i < 3; ++i)
        flood.push_back(heldUpdate("", "MER", "FLOT"));
    const std::vector<std::string> beyondShare = firstAnswers(flood, 1);
    EXPECT_EQ(beyondShare.size(), 1u);
    for (const std::string& refused : beyondShare)
        EXPECT_TRUE(warning(reader(refused)).startsWith("Serveur occupé : vous avez déjà 2")) << refused;
    EXPECT_EQ(stillWaiting(flood), 2u);
    EXPECT_TRUE(QString::fromStdString(search("")).startsWith("Serveur occupé : vous avez déjà 2"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(search("", "127.0.0.2"), all);
    other.release();
    for (Pending& p : flood)
        if (p.valid()) {
            EXPECT_EQ(warning(reader(p.get())), "");
        }
}

GARVEX_ON_BOTH_BACKENDS(SlotShares);
GARVEX_ON_BOTH_BACKENDS(AnonymousSlotShares);

// The queue itself: a freed slot goes to the waiter whose user holds fewer, not to the first come.
TEST(StatementSlotsQueue, AFreedSlotGoesToTheUserHoldingFewer) {
    StatementSlots queue({2, 2, 2});
    const SlotHolder heavy{"1000001", "MER"}, light{"2000001", "BOR"};
    const auto hold = [&queue](const SlotHolder& who) {
        return std::async(std::launch::async,
                          [&queue, who] { return queue.take(who, std::chrono::seconds(30)); });
    };
    auto first = queue.take(heavy, std::chrono::milliseconds(0));
    auto second = queue.take(heavy, std::chrono::milliseconds(0));
    ASSERT_EQ(first.index(), 0u);
    ASSERT_EQ(second.index(), 0u);
    // The heavy user's third statement waits first (it is within its share of two once one ends).
    auto heavyWaiter = hold(heavy);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto lightWaiter = hold(light);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first = std::string(); // one of the heavy user's slots is given back
    ASSERT_EQ(lightWaiter.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto lightHold = lightWaiter.get();
    EXPECT_EQ(lightHold.index(), 0u);
    EXPECT_NE(heavyWaiter.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    lightHold = std::string();
    EXPECT_EQ(heavyWaiter.get().index(), 0u);
}

} // namespace
} // namespace webserver::test
