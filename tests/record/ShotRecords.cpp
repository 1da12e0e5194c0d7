// Screenshots of the demo dealership's records: the real window, offscreen, against the web
// server with a fresh demo database. Usage: shot_records <output folder>
#include "app/IniStore.h"
#include "platform/Hints.h"
#include "platform/ScriptedDialogs.h"
#include "record/LineGrid.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/DemoWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(platform::CreateAppStyle());
    if (argc < 2) {
        std::fputs("usage: shot_records <dossier>\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const DemoFolder demo(true);

    const struct {
        const char *file, *idTVO, *idClient, *idTypeVO, *idUser;
        int tab = -1; // the tab shown, when not the record's first
    } shots[] = {
        {"window.png", "1001", "", "1", "1000001"}, // what ./run demo opens
        {"record-vo.png", "1001", "", "1", "1000005"},
        {"record-vd.png", "1009", "", "3", "1000001"},
        {"record-vn.png", "1017", "", "2", "1000002"},
        {"record-cl.png", "", "80", "1", "1000003"},
        {"record-costs.png", "1001", "", "1", "1000005", 4},  // the costs tab of the used vehicle
        {"record-photos.png", "1001", "", "1", "1000005", 5}, // its photos, the demo's photo folder listed
        {"record-pa.png", "", "80", "1", "1000003", 8},       // the customer's purchase project
        {"record-actions.png", "", "241", "1", "1000003", 6}, // many actions, the second one selected
    };
    platform::ScriptedDialogs dialogs;
    for (const auto& s : shots) {
        demo.WriteIni(s.idTVO, s.idClient, s.idTypeVO, s.idUser);
        app::SetTagRegistry(QStringLiteral("PathImages"), demo.dir.filePath("photos"));
        DemoWindow shown(dialogs);
        if (s.tab >= 0) shown.window.Tabs->setCurrentIndex(s.tab);
        if (s.tab == 5) { // a local file and a stored photo selected, its preview downloaded
            photos::TPhotoLists& lists = shown.photos.Lists;
            lists.cListImageSource->selectRow(0);
            QEventLoop wait;
            QObject::connect(&lists, &photos::TPhotoLists::StoredPreviewShown, &wait, &QEventLoop::quit);
            QTimer::singleShot(5000, &wait, &QEventLoop::quit);
            lists.cListImageVO->selectRow(0);
            wait.exec();
        }
        if (s.tab == 6) {
            record::TLineGrid* actions = shown.followUp.Actions.ngAction;
            actions->setFocus();
            actions->setCurrentIndex(actions->model()->index(1, 0));
        }
        QApplication::processEvents();
        const QString file = out + u'/' + QString::fromLatin1(s.file);
        if (!shown.window.grab().save(file)) {
            std::fprintf(stderr, "impossible d'écrire %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
