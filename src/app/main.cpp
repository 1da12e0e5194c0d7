// garvex: one window per user and parameter folder; a second start brings the first to the
// front, and "garvex --actualize" makes it re-read its parameters and reload; --help and --version
// answer on the terminal.
#include "app/AxGarvex.h"
#include "app/CommandLine.h"
#include "app/IniStore.h"
#include "economics/Economics.h"
#include "followup/FollowUp.h"
#include "lists/PickLists.h"
#include "photos/Photos.h"
#include "platform/Hints.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/QtDialogs.h"
#include "platform/SingleInstance.h"
#include "record/PickListsLink.h"
#include "record/RecordForm.h"
#include "search/Duplicates.h"
#include "search/SearchPanel.h"
#include "search/SmsTest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

namespace {

// Hands the message to the running instance, whose process id its INI file holds. It may be
// starting at this very moment, so it gets a few seconds to open its socket.
bool tellFirstInstance(const platform::SingleInstance& instance, const QByteArray& message) {
    QElapsedTimer waited;
    waited.start();
    do {
        const qint64 pid = platform::IniFile(app::GetIniFileName())
                               .ReadString(u"Options", u"FirstApplicationHandle")
                               .toLongLong();
        if (instance.Send(pid, message, 1000)) return true;
        QThread::msleep(100);
    } while (waited.elapsed() < 3000);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const app::CommandLineResult command = app::ReadCommandLine(argc, argv);
    if (command.exitCode) return *command.exitCode;
    if (!app::DisplayAvailable()) return 1;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("garvex"));
    QApplication::setStyle(platform::CreateAppStyle());
    const bool actualize = command.line.actualize;

    QDir(platform::AppDataDir()).mkpath(QStringLiteral("Garvex"));
    platform::SingleInstance instance(QStringLiteral("ProjGarvex"),
                                      platform::AppDataDir() + QStringLiteral("/Garvex/ProjGarvex.lock"));
    if (!instance.Claim()) {
        if (tellFirstInstance(instance, actualize ? "actualize" : "activate")) return 0;
        std::fputs("garvex : une autre instance est ouverte mais ne répond pas\n", stderr);
        return 1;
    }
    if (actualize) {
        std::fputs("garvex : aucune fenêtre ouverte à actualiser\n", stderr);
        return 1;
    }

    platform::QtDialogs dialogs;
    app::TAxGarvex window(dialogs);
    dialogs.SetOwner(&window);
    record::TRecordForm& form = record::AttachRecordForm(window);
    lists::PickLists pickLists(window); // goes before the window, with its handlers
    record::ConnectPickLists(form, pickLists);
    economics::TEconomics economics(window, form, pickLists); // after the lists, whose changes it records
    photos::TPhotos photos(window, form);                     // after the economics, as it chains their hook
    followup::TFollowUp followUp(window, form, pickLists);
    search::TSearchPanel searchPanel(window); // goes before the window, with its handlers
    searchPanel.Reload = [&form] { form.Commands.JvXPBtnActualizeClick(); };
    searchPanel.SaveChanges = [&form] { return form.Commands.SaveChanges(); };
    searchPanel.ConfirmLeave = [&form](const QString& question, const QString& caption) {
        return form.Commands.ConfirmLeave(question, caption);
    };
    search::TDuplicates duplicates(window, searchPanel, form.Layout);
    followUp.Identity.setDblChange = [&duplicates](const QString& kind) { duplicates.setDblChange(kind); };
    new search::TSmsTest(window); // a child of the window, as the button it listens to
    QObject::connect(&instance, &platform::SingleInstance::MessageReceived, &window,
                     [&window](const QByteArray& message) {
                         if (message == "actualize")
                             window.OnMsgActualize();
                         else
                             window.ActivateFirstWindow();
                     });
    if (!instance.Listen())
        std::fputs("garvex : les démarrages suivants ne pourront pas joindre cette fenêtre\n", stderr);
    window.show();
    const int code = QApplication::exec();
    // Hidden before the rooms below the window go: an open editor commits its text on the way out.
    window.hide();
    return code;
}
