// A screenshot of a new customer whose name, first name and mobile other customers already have:
// the real window, offscreen, against the web server with a fresh demo database, as the developer
// sees it (the SMS test button). Usage: shot_customer_tab <output folder>
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "platform/Hints.h"
#include "platform/ScriptedDialogs.h"
#include "search/Duplicates.h"
#include "search/SearchPanel.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/DemoWindow.h"

#include <QApplication>
#include <QPushButton>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(platform::CreateAppStyle());
    if (argc < 2) {
        std::fputs("usage: shot_customer_tab <dossier>\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/record-cl-new.png");
    const DemoFolder demo(false);
    demo.WriteIni("", "80", "1", "1000007");
    platform::ScriptedDialogs dialogs;
    DemoWindow shown(dialogs);
    app::TAxGarvex& w = shown.window;
    search::TSearchPanel panel(w);
    search::TDuplicates duplicates(w, panel, shown.form.Layout);
    shown.followUp.Identity.setDblChange = [&duplicates](const QString& kind) {
        duplicates.setDblChange(kind);
    };

    // Customer 80's name, first name and mobile typed again into a new customer, one after the other.
    QWidget* sheet = w.Sheets[6];
    const char* fields[] = {"aCliNom", "aCliPrenom", "aCliMobile"};
    QString typed[3];
    for (int i = 0; i < 3; ++i)
        typed[i] = platform::ControlText(platform::Require<QWidget>(sheet, fields[i]));
    w.JvXPBtnNewVO->click();
    for (int i = 0; i < 3; ++i) {
        platform::SetControlText(platform::Require<QWidget>(sheet, fields[i]), typed[i]);
        while (w.State.DupCheckCountdown > 0)
            w.Timer1Timer();
    }
    QApplication::processEvents();
    if (!w.WarningLine().isEmpty() || !w.grab().save(file)) {
        std::fprintf(stderr, "impossible d'écrire %s %s\n", qPrintable(file), qPrintable(w.WarningLine()));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    return 0;
}
