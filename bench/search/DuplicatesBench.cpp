// The duplicate check of a new customer, from the heartbeat's tick that runs it to the count in its
// box (query composed, request, answer file, count read), on the real window against the web
// server over a demo database of 100,000 customers.
#include "app/AxGarvex.h"
#include "bench/support/WindowBenchMain.h"
#include "followup/FollowUp.h"
#include "lists/PickLists.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "platform/ScriptedDialogs.h"
#include "record/PickListsLink.h"
#include "record/RecordForm.h"
#include "search/Duplicates.h"
#include "search/SearchPanel.h"
#include "server/Requests.h"
#include "tests/support/DemoFolder.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kCustomersPerDealership = 50000; // two dealerships

// The window as the program composes it on a new customer, typed with customer 80's name, first
// name, mobile and home telephone.
struct Demo {
    std::unique_ptr<DemoFolder> folder;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<app::TAxGarvex> w;
    std::unique_ptr<lists::PickLists> pickLists;
    std::unique_ptr<followup::TFollowUp> followUp;
    std::unique_ptr<search::TSearchPanel> panel;
    std::unique_ptr<search::TDuplicates> duplicates;

    Demo() {
        QElapsedTimer made;
        made.start();
        folder = std::make_unique<DemoFolder>(false, 120, kCustomersPerDealership);
        std::fprintf(stderr, "demo database: %lld ms\n", made.elapsed());
        folder->WriteIni("", "80", "1", "1000001");
        w = std::make_unique<app::TAxGarvex>(dialogs);
        w->Timer1->stop();
        record::TRecordForm& form = record::AttachRecordForm(*w);
        pickLists = std::make_unique<lists::PickLists>(*w);
        record::ConnectPickLists(form, *pickLists);
        followUp = std::make_unique<followup::TFollowUp>(*w, form, *pickLists);
        panel = std::make_unique<search::TSearchPanel>(*w);
        duplicates = std::make_unique<search::TDuplicates>(*w, *panel, form.Layout);
        w->Timer1Timer();
        QString typed[4];
        for (int i = 0; i < 4; ++i)
            typed[i] = platform::ControlText(field(i));
        w->JvXPBtnNewVO->click();
        for (int i = 0; i < 4; ++i)
            platform::SetControlText(field(i), typed[i]);
    }
    ~Demo() {
        duplicates.reset();
        panel.reset();
        followUp.reset();
        pickLists.reset();
        w->Http().DropConnection();
        w.reset();
    }
    QWidget* field(int i) const {
        const char* names[] = {"aCliNom", "aCliPrenom", "aCliMobile", "aCliTelDom"};
        return platform::Require<QWidget>(w->Sheets[6], names[i]);
    }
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
        demo.w->State.DupCheckCountdown = 1;
        demo.w->Timer1Timer();
    }
    state.SetLabel(check.kind);
    state.counters["count"] = (demo.duplicates.get()->*check.box)->text().toInt();
    if (!demo.w->WarningLine().isEmpty()) state.SkipWithError(qPrintable(demo.w->WarningLine()));
}

BENCHMARK(BM_DupCheckFromCountdown)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv, [] { Demo::instance.reset(); });
}
