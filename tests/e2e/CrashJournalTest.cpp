// The built client killed (SIGKILL) while a price is typed, and while its save waits on a
// stopped server: started again, it asks whether to take the typed price back in a question
// painted at once, whose Enter keeps it, and the price saved then is in the SQLite file.
#include "E2eSession.h"
#include "platform/FormBuilder.h"

#include <QImage>
#include <QPushButton>
#include <csignal>

namespace {

using namespace e2e;

constexpr const char* kTyped = "23456.50";

class CrashJournalTest : public Session {
protected:
    QPoint price, save;

    void SetUp() override {
        Session::SetUp();
        Session::Probe({}, [this](DemoWindow& shown) {
            app::TAxGarvex& w = shown.window;
            QWidget* field = platform::Require<QWidget>(w.Sheets[0], "cPrixVente");
            price = Centre(shown, field, field->rect());
            save = Centre(shown, w.JvXPBtnSave, w.JvXPBtnSave->rect());
        });
    }

    std::string Price() const {
        return value(Db(), std::string("SELECT PrixVente FROM tVehicles WHERE idTVO=") + kVehicle);
    }
    QString Journal() const { return dir.filePath("client/Garvex/TAXGarvex.journal"); }
    bool JournalHolds(const char* text) const {
        QFile file(Journal());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
    }

    QString TypePrice() {
        const QString window = OpenWindow();
        Click(window, price);
        run("xdotool", {"key", "--window", window, "ctrl+a"});
        Type(window, kTyped);
        return window;
    }

    void Kill() {
        client.kill();
        client.waitForFinished(5000);
        // The next window is laid out when its own trace says so.
        QFile::remove(dir.filePath("client/temp/TAXGarvex.log"));
    }

    // Whether the window shows what it paints: an X window never painted stays black.
    static bool Painted(const QString& window) {
        QProcess grab;
        grab.start("import", {"-window", window, "png:-"});
        grab.waitForFinished(15000);
        const QImage shot = QImage::fromData(grab.readAllStandardOutput(), "PNG");
        if (shot.isNull()) return false;
        qint64 black = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                black += (shot.pixel(x, y) & 0xffffff) == 0;
        return black * 2 < qint64(shot.width()) * shot.height();
    }

    // Started again: the question about the journal, painted, answered with `key` (Enter keeps
    // the work as Oui does), then Save clicked.
    void ReopenTakeBackAndSave(const char* key) {
        OpenWindow(); // the box may be the window found first
        QString box;
        ASSERT_TRUE(waitFor(
            [&] {
                box = run("xdotool", {"search", "--onlyvisible", "--name", "Modifications non enregistrées"})
                          .section('\n', -1);
                return !box.isEmpty();
            },
            20000))
            << client.readAll().toStdString();
        EXPECT_TRUE(waitFor([&] { return Painted(box); }, 3000)) << "the question is not painted";
        run("xdotool", {"windowfocus", "--sync", box});
        run("xdotool", {"key", "--window", box, key});
        ASSERT_TRUE(waitFor(
            [&] {
                return run("xdotool", {"search", "--onlyvisible", "--name", "Modifications non enregistrées"})
                    .isEmpty();
            },
            10000));
        const QString window =
            run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(client.processId())})
                .section('\n', -1);
        run("xdotool", {"windowfocus", "--sync", window});
        // A click that lands while the window is still taking the focus back is lost: Save is
        // clicked until the price is stored, or for ten seconds.
        waitFor(
            [&] {
                Click(window, save);
                return waitFor([&] { return Price() == "23456.5"; }, 2000);
            },
            10000);
    }
};

} // namespace

TEST_F(CrashJournalTest, APriceTypedWhenTheClientIsKilledIsOfferedBackAndSaved) {
    const std::string before = Price();
    ASSERT_NE(before, "23456.5");
    TypePrice();
    ASSERT_TRUE(waitFor([&] { return JournalHolds(kTyped); }, 10000)) << client.readAll().toStdString();
    Kill();
    EXPECT_EQ(Price(), before);
    ASSERT_TRUE(QFile::exists(Journal()));

    ReopenTakeBackAndSave("Return");
    EXPECT_TRUE(waitFor([&] { return Price() == "23456.5"; }, 20000)) << "price " << Price() << "\n"
                                                                      << client.readAll().toStdString();
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(Journal()); }, 5000));
}

TEST_F(CrashJournalTest, APriceWhoseSaveWasUnderWayWhenTheClientWasKilledEndsStored) {
    const QString window = TypePrice();
    ASSERT_TRUE(waitFor([&] { return JournalHolds(kTyped); }, 10000));
    // The save's request waits on a stopped server while the client is killed.
    ::kill(pid_t(server.processId()), SIGSTOP);
    Click(window, save);
    QThread::msleep(1000);
    Kill();
    ::kill(pid_t(server.processId()), SIGCONT);
    ASSERT_TRUE(QFile::exists(Journal()));
    ASSERT_TRUE(JournalHolds(kTyped));

    // Whether the server got the statement or not, the price typed is what ends in the file.
    ReopenTakeBackAndSave("alt+o");
    EXPECT_TRUE(waitFor([&] { return Price() == "23456.5"; }, 20000)) << client.readAll().toStdString();
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(Journal()); }, 5000));
}
