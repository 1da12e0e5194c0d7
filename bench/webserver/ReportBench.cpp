// ReportPDF without HTTP: each printed sheet of the demo dealership made into its PDF page (the
// record read, the page laid out with pango and written by cairo), and its size.
#include "webserver/Database.h"
#include "webserver/DemoLoader.h"
#include "webserver/PhotoStore.h"
#include "webserver/Reports.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

// Demo builds the demo dealership once into a temporary folder, opens its database and photo
// store, and looks up the three record ids the reports are printed for.
struct Demo {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "garvex-bench-reports";
    std::unique_ptr<webserver::Database> db;
    std::unique_ptr<webserver::PhotoStore> photos;
    std::string vo, vd, customer;

    Demo() {
        // The folder is cleared before createDemo, so data left by an earlier run is not mixed
        // into the new demo.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        webserver::demo::DemoOptions options;
        options.dbPath = (dir / "demo.sqlite").string();
        options.photosDir = (dir / "photos").string();
        webserver::demo::createDemo(options);
        db = std::make_unique<webserver::Database>(options.dbPath, webserver::Database::Options{});
        photos = std::make_unique<webserver::PhotoStore>(options.photosDir);
        auto c = db->acquire();
        // Returns the first column of the first row as text, or an empty string when the query
        // finds no row; an empty id then goes into the selection as it is, for example "idVO=".
        const auto first = [&](const char* sql) {
            auto q = c->query(sql);
            return q.step() ? q.text(0) : std::string();
        };
        vo = first("SELECT idVO FROM tVehicles WHERE idTVO = 1001");
        // The first vehicle by idTVO that has a StatutVD.
        vd = first("SELECT idVO FROM tVehicles WHERE StatutVD IS NOT NULL ORDER BY idTVO LIMIT 1");
        customer = first("SELECT idClient FROM tClients WHERE idClient = 80");
    }
    ~Demo() { std::filesystem::remove_all(dir); }
    // A function-local static is built on the first benchmark that calls get. All five benchmarks
    // then share it, and at program exit its destructor removes the folder.
    static Demo& get() {
        static Demo demo;
        return demo;
    }
};

// which chooses the record: 0 the vehicle vo, 1 the vehicle vd, 2 the customer. For example, which
// = 2 with customer "80" gives the selection "idClient=80".
void BM_ReportPDF(benchmark::State& state, const char* name, int which) {
    Demo& d = Demo::get();
    const std::string select = which == 2 ? "idClient=" + d.customer : "idVO=" + (which == 1 ? d.vd : d.vo);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const webserver::ReportAnswer answer = webserver::runReportPDF(*d.db, *d.photos, select, name);
        // Any status other than 200 marks the benchmark as failed, with the answer body as the
        // message.
        if (answer.status != 200) state.SkipWithError(answer.body.c_str());
        bytes = answer.body.size();
    }
    // Only the last iteration's body size is reported, since bytes is overwritten on each pass.
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Each line registers BM_ReportPDF under the given suffix, with the sheet name and the record
// choice, and reports its times in milliseconds.
BENCHMARK_CAPTURE(BM_ReportPDF, VO_Fiche_Commerciale, "VO - Fiche Commerciale", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportPDF, VO_Feuille_de_Marge, "VO - Feuille de Marge", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportPDF, VD_Fiche_Commerciale, "VD - Fiche Commerciale", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportPDF, VD_Fiche_Commerciale2, "VD - Fiche Commerciale2", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportPDF, Fiche_Kundor, "Fiche Kundor", 2)->Unit(benchmark::kMillisecond);

} // namespace
