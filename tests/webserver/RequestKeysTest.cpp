// Writes sent with a request key (Idempotency-Key), on both back ends: applied once, the same
// request sent again answered with the stored answer, another request with the key refused, a
// key of one account nothing to another, old keys purged; and two server processes on one
// PostgreSQL database applying each key once between them.
#include "Program.h"
#include "WebServerFixture.h"
#include "support/PostgresCluster.h"
#include "webserver/DemoLoader.h"

#include <ctime>
#include <future>
#include <random>
#include <set>
#include <thread>

namespace webserver::test {
namespace {

// One answer as seen by the client. An empty replayed means the Idempotent-Replayed header was
// absent.
struct Sent {
    int status = 0; // 0: no answer
    std::string replayed; // the Idempotent-Replayed header
    std::string body;
};

// GET of `path` (a script under the desk's folder or at the root) with the statement and the key.
Sent sendTo(int port, const std::string& path, const std::string& sql, const std::string& key,
            const std::string& authorization = "", const std::string& idClient = "") {
    httplib::Headers headers = deskHeaders(authorization);
    // The header is only added for a non-empty key, so send with "" makes a plain write.
    if (!key.empty()) headers.emplace("Idempotency-Key", key);
    httplib::Client http("127.0.0.1", port);
    // A 20-second read timeout, so a sending held behind a busy writer still gets its answer
    // instead of status 0.
    http.set_read_timeout(20, 0);
    const auto res = http.Get(
        escapedAsClient(path + "?XMLC_OutputFormat=XML&SQLExecute=" + sql + "&idClient=" + idClient),
        headers);
    // No response at all returns the default Sent, with status 0.
    if (!res) return {};
    return {res->status, res->get_header_value("Idempotent-Replayed"), res->body};
}

// Two 64-bit draws, each padded by %016llx to 16 lowercase hex digits (0x1f gives
// "000000000000001f"), make 32 characters; text also holds the terminator. The engine is static,
// seeded once and shared by every call.
std::string newKey() {
    static std::mt19937_64 random{std::random_device{}()};
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

QString newId(const Sent& s) { return child(reader(s.body), "OutParams", "NewID"); }

class RequestKeys : public WebServerTest {
protected:
    // Empty by default. RequestKeysOfAccounts sets a bearer token here before sending.
    std::string authorization;
    Sent send(const std::string& script, const std::string& sql, const std::string& key) {
        return sendTo(m_port, "/garvex/" + script, sql, key, authorization);
    }
    // Opens its own Database on the test file and executes the statement directly, without going
    // through the server.
    void run(const std::string& statement) {
        Database db(m_dbPath, {});
        db.acquire()->exec(statement);
    }
};

const char* const kPrice = "SELECT PrixVente FROM tVehicles WHERE idTVO=1001";
// Each application of kRaise adds exactly 1 to the price kPrice reads, so the number of
// applications can be read off the price.
const char* const kRaise = "Update tVehicles set PrixVente=PrixVente+1 where (idTVO=1001)";

TEST_P(RequestKeys, AWriteSentAgainGetsItsFirstAnswerAndIsAppliedOnce) {
    struct Case {
        const char* script;
        std::string sql;
        // A query whose result must differ after one application and stay the same on each replay.
        std::string state; // what the write changes, read from the database
    };
    const std::string firstAction = scalar("SELECT min(idAction) FROM tActions");
    const Case cases[] = {
        {"AxUpdate", kRaise, kPrice},
        {"AxInsert", "Insert into [tVO - Frevo] (DateFrevo, TypeFrevo, MontantHT, idVO, idFrevo) Values "
                     "(#11/30/2026#, 'fixe', 150.00, 41001, :NewID)",
         "SELECT count(*) FROM [tVO - Frevo]"},
        {"AxUpdate", "Insert into tActions (idAction, idClient, CommentaireAction) Values (:NewID, 1, 'rappel')",
         "SELECT count(*) FROM tActions"},
        {"AxUpdate", "Delete * From tActions where (idAction=" + firstAction + ")", "SELECT count(*) FROM tActions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string key = newKey(), before = scalar(c.state);
        const Sent first = send(c.script, c.sql, key);
        ASSERT_EQ(first.status, 200);
        ASSERT_EQ(warning(reader(first.body)), "");
        EXPECT_EQ(first.replayed, "");
        const std::string after = scalar(c.state);
        EXPECT_NE(after, before);
        // Two replays, each answered with Idempotent-Replayed "true", the first body byte for
        // byte, and no further change to state.
        for (int again = 0; again < 2; ++again) {
            const Sent replay = send(c.script, c.sql, key);
            EXPECT_EQ(replay.status, 200);
            EXPECT_EQ(replay.replayed, "true");
            EXPECT_EQ(replay.body, first.body);
            EXPECT_EQ(scalar(c.state), after);
        }
    }
    // Without a key, a write is applied each time it comes, as ever.
    const std::string price = scalar(kPrice);
    send("AxUpdate", kRaise, "");
    const Sent plain = send("AxUpdate", kRaise, "");
    EXPECT_EQ(plain.replayed, "");
    // The two keyless sends above raise the price by 2 between them.
    EXPECT_DOUBLE_EQ(std::stod(scalar(kPrice)), std::stod(price) + 2);
}

TEST_P(RequestKeys, AKeyComesWithOneRequestOnlyAndIsWellFormed) {
    const std::string key = newKey();
    ASSERT_EQ(send("AxUpdate", kRaise, key).status, 200);
    // A snapshot taken after the one accepted write. Every refused case below must leave it
    // unchanged.
    const std::string tables = fingerprint();
    // The same script under the desk's folder or at the root is the same request.
    EXPECT_EQ(sendTo(m_port, "/AxUpdate", kRaise, key).replayed, "true");
    struct Case {
        const char* script;
        std::string sql, key;
        int status;
        const char* says;
    } cases[] = {
        {"AxUpdate", "Update tVehicles set PrixVente=PrixVente+2 where (idTVO=1001)", key, 422, "déjà utilisée"},
        {"AxInsert", "Insert into tActions (idAction, idClient) Values (:NewID, 1)", key, 422, "déjà utilisée"},
        {"AxUpdate", kRaise, "ABCDEF0123456789ABCDEF0123456789", 400, "invalide"},
        {"AxUpdate", kRaise, key.substr(1), 400, "invalide"},
        {"AxUpdate", kRaise, key + "0", 400, "invalide"},
        {"AxUpdate", kRaise, "0123456789abcdef0123456789abcdeg", 400, "invalide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.sql);
        const Sent refused = send(c.script, c.sql, c.key);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(refused.replayed, "");
        EXPECT_TRUE(warning(reader(refused.body)).contains(QString::fromUtf8(c.says))) << refused.body;
        EXPECT_EQ(fingerprint(), tables);
    }
}

TEST_P(RequestKeys, ARefusedWriteStoresNothingSoItCanBeSentAgain) {
    const std::string key = newKey(), price = scalar(kPrice);
    {
        // While OtherWriter holds the database, the keyed write is answered with WAIT_TIMEOUT.
        // Once the block ends and the writer is released, the same key must apply normally: not
        // replayed, price raised by 1.
        OtherWriter busy(m_dbPath);
        const Sent waited = send("AxUpdate", kRaise, key);
        EXPECT_TRUE(waited.body.find("WAIT_TIMEOUT") != std::string::npos) << waited.body;
    }
    EXPECT_EQ(scalar(kPrice), price);
    const Sent applied = send("AxUpdate", kRaise, key);
    EXPECT_EQ(applied.replayed, "");
    EXPECT_EQ(warning(reader(applied.body)), "");
    EXPECT_DOUBLE_EQ(std::stod(scalar(kPrice)), std::stod(price) + 1);

    // A statement refused is refused again, never taken for done.
    const std::string other = newKey();
    for (int again = 0; again < 2; ++again) {
        // No row has idTVO 99999999, so the statement is refused. The second sending must be
        // refused the same way rather than replayed.
        const Sent refused = send("AxUpdate", "Update tVehicles set PrixVente=1 where (idTVO=99999999)", other);
        EXPECT_EQ(refused.replayed, "");
        EXPECT_TRUE(warning(reader(refused.body)).contains("Aucune ligne modifiée")) << refused.body;
    }
}

TEST_P(RequestKeys, SendingsOfOneKeyAtOnceApplyItOnce) {
    const std::string key = newKey(), price = scalar(kPrice);
    std::vector<std::future<Sent>> sendings;
    {
        // Held until every sending waits: the first holds the key, the others wait for its outcome.
        OtherWriter busy(m_dbPath);
        // Four concurrent sendings of one key and statement, each run on its own thread by
        // std::async.
        for (int s = 0; s < 4; ++s)
            sendings.push_back(std::async(std::launch::async, [&] { return send("AxUpdate", kRaise, key); }));
        // The 400 ms pause keeps the writer held while the four requests arrive, before the block
        // ends and releases it.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    int applied = 0;
    for (auto& s : sendings) {
        const Sent sent = s.get();
        ASSERT_EQ(sent.status, 200);
        // Refused for a busy database or a full share of statements: nothing written, no answer kept.
        if (sent.body.find("WAIT_TIMEOUT") != std::string::npos || warning(reader(sent.body)).contains("occupé"))
            continue;
        EXPECT_EQ(child(reader(sent.body), "Result", "RowsAffected"), "1") << sent.body;
        // A replayed answer must also report RowsAffected 1, from the stored answer, but only an
        // answer that was not replayed counts as applied.
        applied += sent.replayed.empty() ? 1 : 0;
    }
    EXPECT_EQ(applied, 1);
    EXPECT_DOUBLE_EQ(std::stod(scalar(kPrice)), std::stod(price) + 1);
}

TEST_P(RequestKeys, OldKeysGoAtStartAndNowAndThen) {
    // Inserts a RequestKeys row dated daysAgo days before now, in UTC, formatted "YYYY-MM-DD
    // HH:MM:SS". For example, 8 days ago is now minus 691200 seconds.
    const auto plant = [this](const std::string& key, int daysAgo) {
        const std::time_t when = std::time(nullptr) - daysAgo * 24 * 3600;
        std::tm utc{};
        gmtime_r(&when, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
        run("INSERT INTO RequestKeys (Scope, RequestKey, Fingerprint, Answer, Created) VALUES ('desk /', '" + key +
            "', 'x', 'y', '" + stamp + "')");
    };
    plant("old", 8);
    plant("recent", 6);
    // The server is restarted with a purge interval of 0. After this start the 8-day-old key is
    // gone and the 6-day-old one is kept.
    m_server.stop();
    ServerOptions options;
    options.dbPath = m_dbPath;
    options.photosDir = m_photos;
    options.requestKeyPurgeEvery = std::chrono::seconds(0); // every keyed write purges first
    m_port = m_server.start(options);
    EXPECT_EQ(scalar("SELECT count(*) FROM RequestKeys WHERE RequestKey = 'old'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM RequestKeys WHERE RequestKey = 'recent'"), "1");

    // A 9-day-old key planted after start is removed by the next keyed write. That leaves 2 rows:
    // 'recent' and the key just sent.
    plant("old", 9);
    ASSERT_EQ(send("AxUpdate", kRaise, newKey()).status, 200);
    EXPECT_EQ(scalar("SELECT count(*) FROM RequestKeys WHERE RequestKey = 'old'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM RequestKeys"), "2");
}

GARVEX_ON_BOTH_BACKENDS(RequestKeys);

class RequestKeysOfAccounts : public RequestKeys {
protected:
    void adjust(ServerOptions& o) override { o.requireToken = true; }
    std::string tokenOf(const std::string& user) {
        Database db(m_dbPath, {});
        return "Bearer " + accounts::issueToken(db, user);
    }
};

// The same key sent under two accounts: the second account's write is applied afresh with its own
// NewID, and both rows exist.
TEST_P(RequestKeysOfAccounts, AKeyIsItsAccountsOwn) {
    const std::string key = newKey();
    const std::string cost = "Insert into [tVO - Frevo] (DateFrevo, TypeFrevo, MontantHT, idVO, idFrevo) Values "
                             "(#11/30/2026#, 'fixe', 150.00, 41001, :NewID)";
    authorization = tokenOf("1000001");
    const Sent mine = send("AxInsert", cost, key);
    ASSERT_EQ(warning(reader(mine.body)), "");
    EXPECT_EQ(send("AxInsert", cost, key).replayed, "true");

    authorization = tokenOf("1000002");
    const Sent theirs = send("AxInsert", cost, key);
    EXPECT_EQ(theirs.replayed, "");
    ASSERT_EQ(warning(reader(theirs.body)), "");
    EXPECT_NE(newId(theirs), newId(mine));
    EXPECT_EQ(scalar("SELECT count(*) FROM [tVO - Frevo] WHERE idFrevo IN (" + newId(mine).toStdString() + ", " +
                     newId(theirs).toStdString() + ")"),
              "2");
}

GARVEX_ON_BOTH_BACKENDS(RequestKeysOfAccounts);

TEST(SharedPostgresKeys, TwoServerProcessesApplyEachKeyOnce) {
    std::random_device rd;
    // A random directory name keeps runs from sharing the photo folder.
    const auto dir = std::filesystem::temp_directory_path() / ("garvex-keys-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string db = testsupport::PostgresCluster::shared().createDatabase();
    demo::DemoOptions demo;
    demo.dbPath = db;
    demo.photosDir = (dir / "photos").string();
    demo.vehiclesPerDealership = 10;
    demo.customersPerDealership = 10;
    demo::createDemo(demo);
    Program first({"--db", db, "--port", "0", "--photos", demo.photosDir});
    Program second({"--db", db, "--port", "0", "--photos", demo.photosDir});
    // portOf takes the port from the "listening on" line; 0 means no port was found.
    const int ports[] = {portOf(first.readUntil("listening on")), portOf(second.readUntil("listening on"))};
    ASSERT_NE(ports[0], 0);
    ASSERT_NE(ports[1], 0);

    constexpr int kKeys = 12, kSendings = 4;
    for (int k = 0; k < kKeys; ++k) {
        const std::string key = newKey();
        const std::string sql = "Insert into tActions (idAction, idClient, CommentaireAction) Values (:NewID, 1, "
                                "'cle " + std::to_string(k) + "')";
        std::vector<std::future<Sent>> sendings;
        for (int s = 0; s < kSendings; ++s)
            sendings.push_back(std::async(std::launch::async, [&, s] { return sendTo(ports[s % 2], "/AxInsert", sql, key); }));
        std::set<QString> ids;
        int applied = 0;
        for (auto& s : sendings) {
            const Sent sent = s.get();
            // Sendings that timed out are skipped. Every other sending must succeed, and exactly
            // one may be applied.
            if (sent.body.find("WAIT_TIMEOUT") != std::string::npos) continue;
            ASSERT_EQ(warning(reader(sent.body)), "") << sent.body;
            ids.insert(newId(sent));
            applied += sent.replayed.empty() ? 1 : 0;
        }
        EXPECT_EQ(applied, 1) << "key " << k;
        // Applied and replayed answers alike must carry the same NewID.
        EXPECT_EQ(ids.size(), 1u) << "key " << k;
    }
    httplib::Client check("127.0.0.1", ports[0]);
    // %25 is the URL encoding of '%', so the LIKE matches every 'cle ' comment. The count must
    // equal kKeys, one row per key.
    const auto res = check.Get(escapedAsClient("/AxQuery?SQL=select count(*) as n from tActions where "
                                               "CommentaireAction like 'cle %25'"),
                               deskHeaders());
    ASSERT_TRUE(res);
    EXPECT_EQ(child(reader(res->body), "AXQuery", "n").toStdString(), std::to_string(kKeys));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace webserver::test
