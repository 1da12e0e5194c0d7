// A follow-up action added in the client's window on a virtual display: in the server's SQLite
// file after its icon is clicked, and in the cards the reloaded record shows.
#include "E2eSession.h"
#include "platform/DelphiDate.h"
#include "record/LineGrid.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace e2e;

class FollowUpActionTest : public Session {
protected:
    void SetUp() override {
        idTVO.clear();
        idClient = QStringLiteral("80");
        Session::SetUp();
    }
    // What the user saved in the last action they added: the date, type, subject, staff and
    // call-back of a new action start from it.
    static QString LastAction() {
        const QDate today = QDate::currentDate();
        return "sAct2=" + today.toString("dd/MM/yyyy") +
               "\r\nsAct3=15\r\nsAct4=1\r\nsAct5=1\r\nsAct7=" + today.addDays(7).toString("dd/MM/yyyy") +
               "\r\nsAct9=1\r\nsAct10=1\r\n";
    }
    struct Places {
        QPoint newAction, comment, icon;
    };
    Places Probe() {
        Places places;
        Session::Probe(LastAction(), [&places](DemoWindow& shown) {
            app::TAxGarvex& w = shown.window;
            auto* add = w.Sheets[6]->findChild<QPushButton*>("JvXPBtnNewAction");
            places.newAction = Centre(shown, add, add->rect());
            shown.followUp.Actions.JvXPBtnNewActionClick();
            QCoreApplication::processEvents();
            record::TLineGrid* grid = shown.followUp.Actions.ngAction;
            places.comment = Centre(shown, grid->viewport(), grid->visualRect(grid->model()->index(0, 6)));
            const QRect card = grid->visualRect(grid->model()->index(0, 0));
            places.icon =
                Centre(shown, grid->viewport(), record::TLineGrid::CardIcon().translated(card.topLeft()));
        });
        return places;
    }
};

} // namespace

TEST_F(FollowUpActionTest, AnActionAddedInTheWindowIsInTheDatabaseAndInTheReloadedCards) {
    const Places places = Probe();
    const QString db = dir.filePath("demo.sqlite");
    const std::string count =
        "SELECT count(*) FROM tActions WHERE idClient=80 AND CommentaireAction='Rappel e2e'";
    ASSERT_EQ(value(db, count), "0");

    const QString window = OpenWindow(LastAction());
    Click(window, places.newAction);
    QThread::msleep(300);
    Click(window, places.comment);
    QThread::msleep(300);
    Type(window, "Rappel e2e");
    run("xdotool", {"key", "--window", window, "Tab"});
    Click(window, places.icon);
    EXPECT_TRUE(waitFor([&] { return value(db, count) == "1"; }, 20000)) << client.readAll().toStdString();
    EXPECT_EQ(
        value(db,
              "SELECT idComRelance || ' ' || DateRelance FROM tActions WHERE CommentaireAction='Rappel e2e'"),
        "15 " + QDate::currentDate().addDays(7).toString("yyyy-MM-dd").toStdString());
    // The record reloaded after the save lists the action in its cards.
    const auto listed = [&] {
        QFile trace(dir.filePath("client/temp/TAXGarvex.log"));
        if (!trace.open(QIODevice::ReadOnly)) return false;
        const QList<QByteArray> lines = trace.readAll().split('\n');
        int loads = 0;
        bool last = false;
        for (const QByteArray& line : lines)
            if (line.contains("TActS : ")) {
                ++loads;
                last = line.contains("Rappel e2e");
            }
        return loads >= 2 && last;
    };
    EXPECT_TRUE(waitFor(listed, 20000)) << client.readAll().toStdString();
}
