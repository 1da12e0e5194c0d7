// A price and a cost typed into the client's window on a virtual display, and read back from the
// server's SQLite file.
#include "EndToEnd.h"
#include "app/AxGarvex.h"
#include "economics/Economics.h"
#include "lists/PickLists.h"
#include "platform/FormBuilder.h"
#include "platform/ScriptedDialogs.h"
#include "record/LineGrid.h"
#include "record/PickListsLink.h"
#include "record/RecordForm.h"
#include "server/Requests.h"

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

constexpr const char* kVehicle = "1001";

std::string price(const QString& db) {
    return value(db, std::string("SELECT PrixVente FROM tVehicles WHERE idTVO=") + kVehicle);
}

std::string costs(const QString& db, const std::string& what) {
    return value(
        db, "SELECT " + what +
                " FROM [tVO - Frevo] WHERE idVO=(SELECT idVO FROM tVehicles WHERE idTVO=" + kVehicle + ")");
}

class SavePriceTest : public EndToEndTest {
protected:
    void SetUp() override {
        idTVO = kVehicle;
        EndToEndTest::SetUp();
    }
    // Where to click in the window, from the same window built here on the same record.
    struct Places {
        QPoint price, save, costsTab, addCost, newCostAmount;
    };
    Places Probe();
};

SavePriceTest::Places SavePriceTest::Probe() {
    ProbeFolder(Folder("probe"));
    platform::ScriptedDialogs dialogs;
    app::TAxGarvex w(dialogs);
    w.Timer1->stop();
    record::TRecordForm& form = record::AttachRecordForm(w);
    Places places;
    {
        lists::PickLists lists(w);
        record::ConnectPickLists(form, lists);
        economics::TEconomics economics(w, form, lists);
        w.Timer1Timer();
        w.show(); // the tab pages take their places when shown
        QCoreApplication::processEvents();
        QWidget* priceField = platform::Require<QWidget>(w.Sheets[0], "cPrixVente");
        EXPECT_TRUE(priceField->isEnabled());
        EXPECT_EQ(w.WarningLine(), "");
        const auto centre = [&w](QWidget* widget, QRect r) { return widget->mapTo(&w, r.center()); };
        places.price = centre(priceField, priceField->rect());
        places.save = centre(w.JvXPBtnSave, w.JvXPBtnSave->rect());
        places.costsTab = centre(w.Tabs->tabBar(), w.Tabs->tabBar()->tabRect(4));
        w.Tabs->setCurrentIndex(4);
        QCoreApplication::processEvents();
        record::TLineGrid* grid = economics.Frevo.ngFrevo;
        const int added = grid->model()->rowCount() - 1; // the new-row line, where the new cost goes
        places.addCost = centre(grid->viewport(), grid->visualRect(grid->model()->index(added, 0)));
        places.newCostAmount = centre(grid->viewport(), grid->visualRect(grid->model()->index(added, 8)));
        w.Http().DropConnection();
    }
    qunsetenv("APPDATA");
    qunsetenv("TEMP");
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
