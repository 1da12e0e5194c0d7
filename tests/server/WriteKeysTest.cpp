// The request keys of the desk's writes, against a real HTTP server on loopback that answers each
// request as the test tells it: every write carries a key, sent again with the same key while its
// answer is lost, and again the next time the same write goes out after it stayed undecided.
#include "server/Requests.h"
#include "server/WriteKeys.h"
#include "support/RecordingHost.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

using namespace server;

namespace {

const std::string kDone = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><document><Result><RowsAffected>1"
                          "</RowsAffected></Result></document>";
const std::string kRefused = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><document><LogItems><LogItem>Instruction "
                             "refus\xe9"
                             "e</LogItem></LogItems></document>";
const std::string kBusy = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><document><![CDATA[WAIT_TIMEOUT]]></document>";

struct Reply {
    int status;
    std::string body;
};

class WriteKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.temp = dir.path();
        const auto route = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            keys.push_back(req.get_header_value("Idempotency-Key"));
            const Reply& r = replies[std::min(keys.size(), replies.size()) - 1];
            res.status = r.status;
            res.set_content(r.body, "text/xml");
        };
        http.Get("(/garvex)?/Ax.*", route);
        http.Post("(/garvex)?/Ax.*", route);
        port = http.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        requests.DropConnection();
        http.stop();
        thread.join();
    }
    // The server answers these in turn (the last one from then on); the keys it saw are cleared.
    void answer(std::vector<Reply> in) {
        std::lock_guard lock(mutex);
        replies = std::move(in);
        keys.clear();
    }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return keys;
    }
    QString address(const char* script, const char* sql = "Update tVehicles set PrixVente=1 where idTVO=12") const {
        return QStringLiteral("http://127.0.0.1:%1/%2?XMLC_OutputFormat=XML&SQLExecute=%3").arg(port).arg(script, sql);
    }
    bool execute(const QString& url, const QByteArray& key = {}) {
        return requests.HttpExecute(url, dir.filePath("answer.xml"), key);
    }

    QTemporaryDir dir;
    RecordingHost host;
    Requests requests{host};
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<Reply> replies{{200, kDone}};
    std::vector<std::string> keys;
};

const QRegularExpression kKeyShape("^[0-9a-f]{32}$");

TEST_F(WriteKeysTest, EveryWriteCarriesAKeyOfItsOwnAndReadsNone) {
    answer({{200, kDone}});
    EXPECT_TRUE(execute(address("AxUpdate")));
    EXPECT_TRUE(execute(address("AxUpdate")));
    EXPECT_TRUE(execute(address("AxInsert", "Insert into tActions (idAction) Values (:NewID)")));
    MultipartForm form;
    form.AddField("SQLExecute", "Insert into tActions (idAction) Values (:NewID)");
    form.AddFile("File", "M0000012-01.jpg", "jpeg");
    EXPECT_TRUE(requests.HttpPost(QStringLiteral("http://127.0.0.1:%1/garvex/AxInsert").arg(port),
                                  dir.filePath("answer.xml"), form));
    EXPECT_TRUE(execute(address("AxQuery")));
    const std::vector<std::string> sent = seen();
    ASSERT_EQ(sent.size(), 5u);
    for (int write = 0; write < 4; ++write) {
        EXPECT_TRUE(kKeyShape.match(QString::fromStdString(sent[write])).hasMatch()) << sent[write];
        for (int other = 0; other < write; ++other)
            EXPECT_NE(sent[write], sent[other]) << "writes " << other << " and " << write;
    }
    EXPECT_EQ(sent[4], "");

    // A key given by the caller (a write queued earlier) goes out as it is.
    answer({{200, kDone}});
    EXPECT_TRUE(execute(address("AxUpdate"), "0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(seen(), std::vector<std::string>{"0123456789abcdef0123456789abcdef"});
}

// How many sendings each sequence of answers takes, whether the write ends saved, and whether the
// same write sent next goes with the same key (its outcome still unknown) or a new one.
TEST_F(WriteKeysTest, ALostAnswerIsSentAgainWithTheSameKeyAndADefiniteOneIsNot) {
    struct Case {
        const char* name;
        std::vector<Reply> replies;
        std::size_t sendings;
        bool saved;
        bool keyKept;
    } cases[] = {
        {"answered", {{200, kDone}}, 1, true, false},
        {"gateway errors, then answered", {{502, ""}, {504, ""}, {200, kDone}}, 3, true, false},
        {"unavailable throughout", {{503, ""}}, 3, false, true},
        {"refused in words", {{200, kRefused}}, 1, false, false},
        {"refused request", {{400, kRefused}}, 1, false, false},
        {"server error", {{500, ""}}, 1, false, false},
        {"busy, then answered", {{200, kBusy}, {200, kDone}}, 2, true, false},
        {"busy throughout", {{200, kBusy}}, 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.replies);
        const int pumps = host.pumps;
        EXPECT_EQ(execute(address("AxUpdate")), c.saved);
        std::vector<std::string> sent = seen();
        ASSERT_EQ(sent.size(), c.sendings);
        for (const std::string& key : sent)
            EXPECT_EQ(key, sent.front());
        EXPECT_GT(host.pumps, pumps); // the window kept alive meanwhile

        answer({{200, kDone}});
        EXPECT_TRUE(execute(address("AxUpdate")));
        EXPECT_EQ(seen().front() == sent.front(), c.keyKept);
        // Settled now: the next sending is another write.
        answer({{200, kDone}});
        EXPECT_TRUE(execute(address("AxUpdate")));
        EXPECT_NE(seen().front(), sent.front());
    }
}

TEST_F(WriteKeysTest, AServerThatIsGoneLeavesTheWriteUndecided) {
    const QString url = address("AxUpdate");
    answer({{200, kDone}});
    requests.DropConnection();
    http.stop();
    thread.join();
    EXPECT_FALSE(execute(url));
    EXPECT_TRUE(host.warning.contains("Connexion au serveur impossible")) << host.warning.toStdString();
    EXPECT_EQ(host.traces.filter("nouvel envoi avec la même clé").size(), 2);

    // Back on the same port: the same write goes with the key it had.
    const QByteArray key = host.traces.filter("nouvel envoi").front().section(' ', -1).toLatin1();
    ASSERT_TRUE(http.bind_to_port("127.0.0.1", port));
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(execute(url));
    EXPECT_EQ(seen(), std::vector<std::string>{key.toStdString()});
}

TEST(WriteKeys, TellWritesFromReadsByTheirScript) {
    for (const char* url : {"http://h/AxUpdate?SQLExecute=x", "http://h/garvex/AxInsert?SQLExecute=x",
                            "http://h/garvex/AxInsert"})
        EXPECT_TRUE(WriteKeys::IsWrite(url)) << url;
    for (const char* url : {"http://h/AxQuery?SQL=AxUpdate", "http://h/AxInfoVO?idTVO=1",
                            "http://h/tools/smssend/smssend.php5", "http://h/AxUpdateX?a=1"})
        EXPECT_FALSE(WriteKeys::IsWrite(url)) << url;
}

} // namespace
