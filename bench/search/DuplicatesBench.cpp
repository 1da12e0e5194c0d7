// The duplicate check of a new customer, from the heartbeat's tick that runs it to the count in its
// box (query composed, request, answer file, count read), on the real window against the web
// server over a demo database of 100,000 customers.
#include "bench/support/WindowBenchMain.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "platform/ScriptedDialogs.h"
#include "search/Duplicates.h"
#include "search/SearchPanel.h"
#include "server/Requests.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/DemoWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kCustomersPerDealership = 50000; // two dealerships

// The window as the program composes it on a new customer, typed with customer 80's name, first
// name, mobile and home telephone.
struct Demo {
    DemoFolder folder{false, 120, kCustomersPerDealership};
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<DemoWindow> shown;
    std::unique_ptr<search::TSearchPanel> panel;
    std::unique_ptr<search::TDuplicates> duplicates;

    Demo() {
        folder.WriteIni("", "80", "1", "1000001");
        shown = std::make_unique<DemoWindow>(dialogs);
        app::TAxGarvex& w = shown->window;
        panel = std::make_unique<search::TSearchPanel>(w);
        duplicates = std::make_unique<search::TDuplicates>(w, *panel, shown->form.Layout);
        const char* names[] = {"aCliNom", "aCliPrenom", "aCliMobile", "aCliTelDom"};
        QString typed[4];
        for (int i = 0; i < 4; ++i)
            typed[i] = platform::ControlText(platform::Require<QWidget>(w.Sheets[6], names[i]));
        w.JvXPBtnNewVO->click();
        for (int i = 0; i < 4; ++i)
            platform::SetControlText(platform::Require<QWidget>(w.Sheets[6], names[i]), typed[i]);
    }
    ~Demo() {
        duplicates.reset();
        panel.reset();
        shown->window.Http().DropConnection();
        shown.reset();
    }
    app::TAxGarvex& window() { return shown->window; }
    static std::unique_ptr<Demo> instance;
    static Demo& get() {
        if (!instance) instance = std::make_unique<Demo>();
        return *instance;
    }
};

std::unique_ptr<Demo> Demo::instance;

struct Check {
    const char* kind;
    QLineEdit* search::TDuplicates::*box;
};
const Check kChecks[] = {{"Nom", &search::TDuplicates::DblNom},
                         {"Ident", &search::TDuplicates::DblIdent},
                         {"Mobile", &search::TDuplicates::DblMobile},
                         {"TelDom", &search::TDuplicates::DblTelDom}};

// The tick that brings DupCheckCountdown to 0 sends the count query and fills the box.
void BM_DupCheckFromCountdown(benchmark::State& state) {
    Demo& demo = Demo::get();
    const Check& check = kChecks[state.range(0)];
    demo.duplicates->setDblChange(QString::fromLatin1(check.kind));
    for (auto _ : state) {
        demo.window().State.DupCheckCountdown = 1;
        demo.window().Timer1Timer();
    }
    state.SetLabel(check.kind);
    state.counters["count"] = (demo.duplicates.get()->*check.box)->text().toInt();
    if (!demo.window().WarningLine().isEmpty()) state.SkipWithError(qPrintable(demo.window().WarningLine()));
}

BENCHMARK(BM_DupCheckFromCountdown)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv, [] { Demo::instance.reset(); });
}
