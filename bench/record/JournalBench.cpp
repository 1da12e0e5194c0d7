// The journal's cost on a save: what is pending gathered from the record's pages and grids, then
// written beside the journal file and renamed over it, as before every save; and the same with
// nothing pending (the file removed), as after a save that succeeded.
#include "record/EditJournal.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Ten pages of forty fields, the first with `changed` of them typed over; a cost grid of twenty
// rows, `rows` of them with a statement waiting.
record::RecordState State(int changed, int rows) {
    record::RecordState s;
    for (int page = 0; page < 10; ++page)
        for (int i = 0; i < 40; ++i) {
            record::TsDesc d;
            d.FieldName = QStringLiteral("Champ%1").arg(i);
            d.OrigValue = QStringLiteral("valeur chargée %1").arg(i);
            d.CurValue = page == 1 && i < changed ? QStringLiteral("valeur saisie %1").arg(i) : d.OrigValue;
            d.ValueControl = reinterpret_cast<QWidget*>(1); // only tested for presence
            s.Pages[page].Descs.push_back(d);
        }
    if (changed > 0) s.Pages[1].PendingSql = QStringLiteral("Update tVehicles set ... where (idTVO=1001)");
    s.FrevoRows.resize(21);
    for (int line = 1; line <= rows; ++line) {
        for (record::TsDesc& cell : s.FrevoRows[line].Desc)
            cell.CurValue = QStringLiteral("12500.50");
        s.FrevoRows[line].PendingSql =
            QStringLiteral("Update [tVO - Frevo] set MontantHT=12500.50 where (idFrevo=%1)").arg(line);
    }
    return s;
}

void BM_JournalBeforeSave(benchmark::State& bench) {
    QTemporaryDir dir;
    const QString file = dir.filePath("TAXGarvex.journal");
    const record::RecordState s = State(int(bench.range(0)), int(bench.range(1)));
    for (auto _ : bench) {
        const record::EditJournal pending =
            record::CollectPending(s, "1001", "", 1, 0, [](const record::TsDesc& d) { return d.CurValue; });
        if (!record::WriteJournal(file, pending)) bench.SkipWithError("journal not written");
    }
}
BENCHMARK(BM_JournalBeforeSave)->Args({1, 0})->Args({10, 2})->Args({40, 20})->Unit(benchmark::kMicrosecond);

void BM_JournalAfterSave(benchmark::State& bench) {
    QTemporaryDir dir;
    const QString file = dir.filePath("TAXGarvex.journal");
    const record::RecordState pending = State(5, 1), saved = State(0, 0);
    const auto typed = [](const record::TsDesc& d) { return d.CurValue; };
    for (auto _ : bench) {
        bench.PauseTiming();
        record::WriteJournal(file, record::CollectPending(pending, "1001", "", 1, 0, typed));
        bench.ResumeTiming();
        record::WriteJournal(file, record::CollectPending(saved, "1001", "", 1, 0, typed));
    }
}
BENCHMARK(BM_JournalAfterSave)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
