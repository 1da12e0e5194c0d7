// The costs grid of a vehicle with 99 costs (the most it shows), on the real window against the
// demo dealership's web server: loading the grid from the record, and one amount typed into it
// (its row's statement, every total, the VAT and margins), which must never make typing lag.
#include "app/AxGarvex.h"
#include "bench/support/WindowBenchMain.h"
#include "economics/Economics.h"
#include "lists/PickLists.h"
#include "platform/FormBuilder.h"
#include "platform/ScriptedDialogs.h"
#include "record/PickListsLink.h"
#include "record/RecordForm.h"
#include "tests/support/DemoFolder.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Shared fixture for both benchmarks: a demo folder whose database gets 99 extra costs, then the
// window, pick lists and economics module built on it, kept alive across benchmarks through
// instance().
struct Costs99 : DemoFolder {
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<app::TAxGarvex> w;
    std::unique_ptr<lists::PickLists> pickLists;
    std::unique_ptr<economics::TEconomics> eco;

    Costs99() : DemoFolder(false) {
        sqlite3* db = nullptr;
        sqlite3_open(dir.filePath("demo.sqlite").toUtf8().constData(), &db);
        // Adds the 99 costs before any window exists, so the first load already sees them. The
        // recursive CTE yields k = 1..99 on vehicle idTVO 1001, dated k days back, with amount k *
        // 10.5 (k = 99 gives 1039.5). The type cycles on k % 4: k = 1 interne, 2 externe, 3
        // prévision, 4 fixe.
        sqlite3_exec(
            db,
            "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 99)"
            " INSERT INTO [tVO - Frevo] (idVO, DateFrevo, LibelleFrevo, NomFournisseur, TypeFrevo, MontantHT)"
            " SELECT (SELECT idVO FROM tVehicles WHERE idTVO=1001), date('now', '-' || k || ' days'),"
            " 'Poste ' || k, 'FOURNISSEUR ' || k, CASE k % 4 WHEN 0 THEN 'fixe' WHEN 1 THEN 'interne'"
            " WHEN 2 THEN 'externe' ELSE 'prévision' END, k * 10.5 FROM n",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Opens the record of vehicle 1001, the same idTVO the inserted costs point at.
        WriteIni(QStringLiteral("1001"), QString(), QStringLiteral("1"), QStringLiteral("1000001"));
        w = std::make_unique<app::TAxGarvex>(dialogs);
        // The heartbeat is stopped so no tick fires on its own; ticks come only from explicit
        // Timer1Timer calls.
        w->Timer1->stop();
        record::TRecordForm& form = record::AttachRecordForm(*w);
        pickLists = std::make_unique<lists::PickLists>(*w);
        record::ConnectPickLists(form, *pickLists);
        eco = std::make_unique<economics::TEconomics>(*w, form, *pickLists);
        // One manual tick, made once every module is attached, brings the record on screen.
        w->Timer1Timer();
    }
    // Released in the reverse order of construction: the economics module, then the pick lists,
    // then the window they were built on.
    ~Costs99() {
        eco.reset();
        pickLists.reset();
        w.reset();
    }
    // Made on first use, gone before the application.
    static std::unique_ptr<Costs99>& instance() {
        // A function-local static rather than a plain static object, so main's release callback
        // can reset it while the QApplication still exists.
        static std::unique_ptr<Costs99> demo;
        return demo;
    }
    static Costs99& get() {
        if (!instance()) instance() = std::make_unique<Costs99>();
        return *instance();
    }
};

void BM_LoadFrevo99(benchmark::State& state) {
    Costs99& d = Costs99::get();
    for (auto _ : state)
        d.eco->Frevo.LoadInfoFrevo();
    // Checked after the timed loop, so a wrong row count marks the run as failed without adding to
    // its time.
    if (d.w->State.FrevoRows.size() != 101) state.SkipWithError("not 99 costs and the new-row line");
}

void BM_TypeOneAmount(benchmark::State& state) {
    Costs99& d = Costs99::get();
    // Loaded once outside the loop, so row 50 exists before the first edit.
    d.eco->Frevo.LoadInfoFrevo();
    int k = 0;
    for (auto _ : state)
        d.eco->Frevo.ngFrevoEdit(50, 8, QString::number(100 + (++k % 2)) + QStringLiteral(",50"));
    if (d.w->State.FrevoRows[50].PendingSql.isEmpty()) state.SkipWithError("no statement");
}

BENCHMARK(BM_LoadFrevo99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeOneAmount)->Unit(benchmark::kMicrosecond);

} // namespace

// The release callback drops the fixture before the QApplication inside RunWindowBenchmarks is
// destroyed.
int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv, [] { Costs99::instance().reset(); });
}
