// The demo customer with 120 follow-up actions (99 shown) and 20 vehicles, on the real window
// against the demo dealership's web server, from the answer in hand to the cards on screen: the
// layout pass of the record, the actions' cards and the vehicles' cards, painted.
#include "app/AxGarvex.h"
#include "bench/support/WindowBenchMain.h"
#include "followup/FollowUp.h"
#include "lists/PickLists.h"
#include "record/LineGrid.h"
#include "record/PickListsLink.h"
#include "record/RecordForm.h"
#include "platform/ScriptedDialogs.h"
#include "tests/support/DemoFolder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Fixture on the demo customer with the most follow-up actions, with its window shown so painting
// can be timed.
struct LongHistory : DemoFolder {
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<app::TAxGarvex> w;
    std::unique_ptr<lists::PickLists> pickLists;
    std::unique_ptr<followup::TFollowUp> followUp;
    record::TRecordForm* form = nullptr;

    LongHistory() : DemoFolder(false) {
        sqlite3* db = nullptr;
        sqlite3_open(dir.filePath("demo.sqlite").toUtf8().constData(), &db);
        sqlite3_stmt* q = nullptr;
        // Counts tActions rows per idClient and keeps the largest; among tied customers, LIMIT 1
        // keeps whichever SQLite returns first.
        sqlite3_prepare_v2(db, "SELECT idClient FROM tActions GROUP BY idClient ORDER BY count(*) DESC LIMIT 1", -1,
                           &q, nullptr);
        // With no actions at all, id stays an empty QString.
        const QString id = sqlite3_step(q) == SQLITE_ROW ? QString::number(sqlite3_column_int(q, 0)) : QString();
        sqlite3_finalize(q);
        sqlite3_close(db);
        // No idTVO and the chosen idClient, so a customer record is opened rather than a vehicle.
        WriteIni(QString(), id, QStringLiteral("1"), QStringLiteral("1000001"));
        w = std::make_unique<app::TAxGarvex>(dialogs);
        w->Timer1->stop();
        form = &record::AttachRecordForm(*w);
        pickLists = std::make_unique<lists::PickLists>(*w);
        record::ConnectPickLists(*form, *pickLists);
        followUp = std::make_unique<followup::TFollowUp>(*w, *form, *pickLists);
        // Shown, unlike the economics fixture, because the benchmark repaints the grids'
        // viewports.
        w->show();
        w->Timer1Timer();
    }
    ~LongHistory() {
        followUp.reset();
        pickLists.reset();
        w.reset();
    }
    static std::unique_ptr<LongHistory>& instance() {
        static std::unique_ptr<LongHistory> demo;
        return demo;
    }
    static LongHistory& get() {
        if (!instance()) instance() = std::make_unique<LongHistory>();
        return *instance();
    }
};

// Each iteration walks both tabs as a user would: tab 6, a layout pass, the actions loaded and
// painted; then tab 7, the vehicles loaded and painted.
void BM_OpenCustomer99Actions20Vehicles(benchmark::State& state) {
    LongHistory& d = LongHistory::get();
    for (auto _ : state) {
        d.w->Tabs->setCurrentIndex(6);
        d.form->Layout.UpdateTabDesc(false, true);
        d.followUp->Actions.LoadInfoAction();
        // repaint() paints at once, so the painting cost falls inside the iteration.
        d.followUp->Actions.ngAction->viewport()->repaint();
        d.w->Tabs->setCurrentIndex(7);
        d.followUp->Vehicles.LoadInfoVehicle();
        d.followUp->Vehicles.ngVehicles->viewport()->repaint();
    }
    // Only 99 of the customer's actions are shown, so the grid model must hold exactly 99 rows and
    // the vehicles grid 20.
    if (d.followUp->Actions.ngAction->model()->rowCount() != 99 ||
        d.followUp->Vehicles.ngVehicles->model()->rowCount() != 20)
        state.SkipWithError("not 99 actions and 20 vehicles");
}

void BM_LoadActions99(benchmark::State& state) {
    LongHistory& d = LongHistory::get();
    for (auto _ : state)
        d.followUp->Actions.LoadInfoAction();
    // ActionLines holds one entry more than the 99 actions shown.
    if (d.w->State.ActionLines.size() != 100) state.SkipWithError("not 99 actions");
}

BENCHMARK(BM_OpenCustomer99Actions20Vehicles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadActions99)->Unit(benchmark::kMillisecond);

} // namespace

// The fixture is released before the QApplication goes.
int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv, [] { LongHistory::instance().reset(); });
}
