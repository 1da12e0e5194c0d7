// The two built programs end to end: the web server on a demo database, the client on a virtual X
// display driven by xdotool like a user, and the new price read back from the SQLite file.
// Where to click is asked of the same window built in this process on the same record.
#include "E2eSession.h"
#include "platform/FormBuilder.h"
#include "record/LineGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace e2e;

std::string price(const QString& db) {
    return value(db, std::string("SELECT PrixVente FROM tVehicles WHERE idTVO=") + kVehicle);
}

std::string costs(const QString& db, const std::string& what) {
    return value(
        db, "SELECT " + what +
                " FROM [tVO - Frevo] WHERE idVO=(SELECT idVO FROM tVehicles WHERE idTVO=" + kVehicle + ")");
}

class SavePriceTest : public Session {
protected:
    // Where to click in the window, from the same window built here on the same record.
    struct Places {
        QPoint price, save, costsTab, addCost, newCostAmount;
    };
    Places Probe();
};

SavePriceTest::Places SavePriceTest::Probe() {
    Places places;
    Session::Probe({}, [&places](DemoWindow& shown) {
        app::TAxGarvex& w = shown.window;
        QWidget* priceField = platform::Require<QWidget>(w.Sheets[0], "cPrixVente");
        EXPECT_TRUE(priceField->isEnabled());
        places.price = Centre(shown, priceField, priceField->rect());
        places.save = Centre(shown, w.JvXPBtnSave, w.JvXPBtnSave->rect());
        places.costsTab = Centre(shown, w.Tabs->tabBar(), w.Tabs->tabBar()->tabRect(4));
        w.Tabs->setCurrentIndex(4);
        QCoreApplication::processEvents();
        record::TLineGrid* grid = shown.economics.Frevo.ngFrevo;
        const int added = grid->model()->rowCount() - 1; // the new-row line, where the new cost goes
        places.addCost = Centre(shown, grid->viewport(), grid->visualRect(grid->model()->index(added, 0)));
        places.newCostAmount =
            Centre(shown, grid->viewport(), grid->visualRect(grid->model()->index(added, 8)));
    });
    return places;
}

} // namespace

TEST_F(SavePriceTest, APriceTypedAndSavedInTheWindowIsInTheDatabase) {
    const Places places = Probe();
    const std::string before = price(dir.filePath("demo.sqlite"));
    ASSERT_NE(before, "");
    ASSERT_NE(before, "12345.5");

    const QString window = OpenWindow();
    Click(window, places.price);
    run("xdotool", {"key", "--window", window, "ctrl+a"});
    Type(window, "12345.50");
    Click(window, places.save);

    EXPECT_TRUE(waitFor([&] { return price(dir.filePath("demo.sqlite")) == "12345.5"; }, 20000))
        << "price " << price(dir.filePath("demo.sqlite")) << ", clicked at " << places.price.x() << ","
        << places.price.y() << " and " << places.save.x() << "," << places.save.y() << "\n"
        << client.readAll().toStdString();
}

TEST_F(SavePriceTest, ACostAddedAndPricedInTheWindowIsInTheDatabase) {
    const Places places = Probe();
    const QString db = dir.filePath("demo.sqlite");
    const std::string count = costs(db, "count(*)");
    ASSERT_NE(count, "0");

    const QString window = OpenWindow();
    Click(window, places.costsTab);
    QThread::msleep(300);
    Click(window, places.addCost); // inserted at once, then the record reloads
    ASSERT_TRUE(waitFor([&] { return costs(db, "count(*)") == std::to_string(std::stoi(count) + 1); }, 20000))
        << client.readAll().toStdString();
    QThread::msleep(800);
    Click(window, places.newCostAmount, 2);
    QThread::msleep(200);
    Type(window, "99,90");
    run("xdotool", {"key", "--window", window, "Return"});
    Click(window, places.save);
    EXPECT_TRUE(waitFor([&] { return costs(db, "count(*) FILTER (WHERE MontantHT = 99.9)") == "1"; }, 20000))
        << "costs " << costs(db, "group_concat(MontantHT)") << "\n"
        << client.readAll().toStdString();
    EXPECT_EQ(
        costs(db, "count(*) FILTER (WHERE TypeFrevo = 'interne' AND DateFrevo = date('now', 'localtime'))"),
        "1");
}
