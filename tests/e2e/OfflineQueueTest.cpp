// The built client saving while the built server is stopped: three saves kept in its journal with
// their keys, the client killed and started again while the server is still away, then the
// server started again on its port: the SQLite file holds exactly those changes, once.
#include "E2eSession.h"
#include "platform/FormBuilder.h"
#include "record/EditJournal.h"

#include <QPushButton>
#include <QUrl>

namespace {

using namespace e2e;

class OfflineQueueTest : public Session {
protected:
    QPoint price, plate, save;
    int port = 0;

    void SetUp() override {
        Session::SetUp();
        port = QUrl(base).port();
        Session::Probe({}, [this](DemoWindow& shown) {
            app::TAxGarvex& w = shown.window;
            for (auto [name, at] : {std::pair{"cPrixVente", &price}, std::pair{"cImmatriculation", &plate}}) {
                QWidget* field = platform::Require<QWidget>(w.Sheets[0], name);
                *at = Centre(shown, field, field->rect());
            }
            save = Centre(shown, w.JvXPBtnSave, w.JvXPBtnSave->rect());
        });
    }

    std::string Stored() const {
        return value(Db(), std::string("SELECT PrixVente || ' ' || Immatriculation FROM tVehicles WHERE idTVO=") +
                               kVehicle);
    }
    std::vector<record::QueuedWrite> Queue() const {
        const auto journal = record::ReadJournal(dir.filePath("client/Garvex/TAXGarvex.journal"));
        return journal ? journal->Queue : std::vector<record::QueuedWrite>{};
    }
    std::size_t Queued() const { return Queue().size(); }
    void StopServer() {
        server.terminate();
        ASSERT_TRUE(server.waitForFinished(10000));
    }
    void StartServerAgain() {
        server.start(GARVEX_WEBSERVER_BIN, {"--db", Db(), "--photos", Photos(), "--port", QString::number(port),
                                            "--require-token"});
        ASSERT_TRUE(waitFor([&] { return server.readAll().contains("listening on"); }, 30000));
    }
    void SaveTyped(const QString& window, QPoint field, const QString& text, std::size_t queued) {
        Click(window, field);
        run("xdotool", {"key", "--window", window, "ctrl+a"});
        Type(window, text);
        // A click landing while the window takes the focus back is lost: clicked until kept.
        EXPECT_TRUE(waitFor(
            [&] {
                Click(window, save);
                return waitFor([&] { return Queued() == queued; }, 4000);
            },
            20000))
            << client.readAll().toStdString();
    }
};

TEST_F(OfflineQueueTest, SavesWhileTheServerIsStoppedReachTheDatabaseOnceAfterARestartOfBoth) {
    const std::string before = Stored();
    const QString window = OpenWindow();
    StopServer();
    SaveTyped(window, price, "23456.50", 1);
    SaveTyped(window, plate, "ZZ-404-ZZ", 2); // stored without its dashes
    SaveTyped(window, price, "34567.00", 3); // the last price saved is the one that stays
    EXPECT_EQ(Stored(), before);

    client.kill();
    client.waitForFinished(5000);
    const std::vector<record::QueuedWrite> queue = Queue();
    ASSERT_EQ(queue.size(), 3u);
    client.start(GARVEX_CLIENT_BIN, {});
    ASSERT_TRUE(client.waitForStarted());
    QThread::msleep(2000); // a start that finds no server: the queue waits in the journal
    EXPECT_EQ(Queued(), 3u);

    StartServerAgain();
    EXPECT_TRUE(waitFor([&] { return Stored() == "34567 ZZ404ZZ"; }, 30000))
        << Stored() << "\n" << client.readAll().toStdString();
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(dir.filePath("client/Garvex/TAXGarvex.journal")); }, 10000));
    // Each went with the key it was given before the restart.
    for (const record::QueuedWrite& write : queue)
        EXPECT_EQ(value(Db(), "SELECT COUNT(*) FROM RequestKeys WHERE RequestKey='" + write.Key.toStdString() + "'"),
                  "1");
}

} // namespace
