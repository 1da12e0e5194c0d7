// Going from one demo record to another shows the second one as it shows when opened alone: no
// preview, transfer log, cost total, margin, lock message or default photo of the record before.
// Each case walks its road in one window, then opens the last record in a fresh window over what
// the database then holds; both screens must agree.
#include "platform/Controls.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Widgets.h"
#include "record/RecordLock.h"
#include "support/DemoWindow.h"
#include "support/FixtureServer.h"
#include "webserver/DemoLoader.h"

#include <QCryptographicHash>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

enum Record { PhotosVO, BareVO, LockedVO, PhotosVD };

// The demo dealership with four vehicles set up for the roads below.
class Dealership : public FixtureServer {
public:
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<DemoWindow> w;
    std::map<Record, std::pair<QString, QString>> ids; // idTVO, idVO
    QTemporaryDir camera;

    Dealership() {
        Prepare();
        webserver::demo::DemoOptions demo;
        demo.dbPath = dbPath;
        demo.photosDir = dir.filePath("photos").toStdString();
        demo.vehiclesPerDealership = 10;
        demo.photos = false;
        webserver::demo::createDemo(demo);
        StartServer();
        const QStringList vo = Select("SELECT idTVO || ' ' || idVO FROM tVehicles WHERE TypeVO=1 AND "
                                      "Concession='MER' ORDER BY idTVO LIMIT 3");
        const QStringList vd = Select("SELECT idTVO || ' ' || idVO FROM tVehicles WHERE TypeVO=2 AND "
                                      "StatutVD IS NOT NULL AND Concession='MER' ORDER BY idTVO LIMIT 1");
        EXPECT_EQ(vo.size(), 3);
        EXPECT_EQ(vd.size(), 1);
        if (vo.size() < 3 || vd.size() < 1) return;
        for (const auto& [record, row] : {std::pair{PhotosVO, vo[0]}, std::pair{BareVO, vo[1]},
                                          std::pair{LockedVO, vo[2]}, std::pair{PhotosVD, vd[0]}})
            ids[record] = {row.section(' ', 0, 0), row.section(' ', 1, 1)};
        for (const auto& [record, id] : ids)
            Sql("DELETE FROM [tVO - Liens Images] WHERE idVO=" + id.second.toStdString() +
                "; DELETE FROM [tVO - Frevo] WHERE idVO=" + id.second.toStdString() +
                "; UPDATE tVehicles SET NomImage=NULL, DateLivraison=NULL WHERE idVO=" +
                id.second.toStdString());
        Photos(PhotosVO, 2);
        Photos(PhotosVD, 2);
        Vehicle(PhotosVO, "DateLivraison='2025-06-15'"); // after the lock date
        // Delivered before the lock date, with its costs: read-only, and figures on screen.
        Vehicle(LockedVO, "DateLivraison='2024-06-15', PrixReprise=8000, PrixVente=11000, PrixGarantie=290");
        Cost(LockedVO, "2024-05-02", 400);
        Cost(LockedVO, "2024-07-10", 250);
        // A demonstrator delivered in March, after the lock date: only its March cost counts to the
        // end of that month.
        Vehicle(PhotosVD, "DateLivraison='2025-03-15'");
        Cost(PhotosVD, "2025-03-10", 100);
        Cost(PhotosVD, "2025-05-10", 200);
        QImageWriter(camera.filePath("prise.jpg"), "jpeg").write(Picture(Qt::darkCyan));
    }
    ~Dealership() {
        w.reset();
        Finish();
    }

    static QImage Picture(Qt::GlobalColor colour) {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(colour);
        return picture;
    }
    QString PhotoName(Record r, int number) const {
        return QStringLiteral("M%1-%2").arg(ids.at(r).second, 7, u'0').arg(number, 2, 10, QChar(u'0'));
    }
    void Photos(Record r, int count) {
        QDir().mkpath(dir.filePath("photos"));
        for (int k = 1; k <= count; ++k) {
            Sql(QStringLiteral("INSERT INTO [tVO - Liens Images] (idVO, NumImage, NomImage, DateImage) "
                               "VALUES (%1, %2, '%3', '2024-02-0%2 10:00:00')")
                    .arg(ids.at(r).second)
                    .arg(k)
                    .arg(PhotoName(r, k))
                    .toStdString());
            QImageWriter(dir.filePath("photos/" + PhotoName(r, k) + ".jpg"), "jpeg")
                .write(Picture(k == 1 ? Qt::red : Qt::blue));
        }
        Vehicle(r, "NomImage='" + PhotoName(r, 1).toStdString() + "'");
    }
    void Vehicle(Record r, const std::string& set) {
        Sql("UPDATE tVehicles SET " + set + " WHERE idVO=" + ids.at(r).second.toStdString());
    }
    void Cost(Record r, const char* date, int amount) {
        Sql("INSERT INTO [tVO - Frevo] (idVO, DateFrevo, LibelleFrevo, TypeFrevo, MontantHT) VALUES (" +
            ids.at(r).second.toStdString() + ", '" + date + "', 'Carrosserie', 'externe', " +
            std::to_string(amount) + ")");
    }

    bool WriteIni(Record r) const {
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(web.port());
        WriteIniFile({{"HttpRoot", base},
                      {"BaseHRef", base},
                      {"idTVO", ids.at(r).first},
                      {"idClient", ""},
                      {"idTypeVO", r == PhotosVD ? "3" : "1"},
                      {"idUser", "1000002"},
                      {"UserConcession", "MER"},
                      {"UserSite", "#"},
                      {"URLImages", base + "voimages/"},
                      {"PathImages", camera.path()}},
                     {});
        return !::testing::Test::HasFatalFailure();
    }
    void Open(Record r) {
        ASSERT_TRUE(WriteIni(r));
        if (w) w->form.Journal.Clear(); // its user left it: nothing to offer at the next start
        w.reset();
        w = std::make_unique<DemoWindow>(dialogs);
        Loaded(r);
    }
    // As "garvex --actualize" brings another record.
    void Actualize(Record r) {
        ASSERT_TRUE(WriteIni(r));
        w->window.OnMsgActualize();
        Loaded(r);
    }
    // Loaded without a fault; the locked one may already say it is.
    void Loaded(Record r) {
        const QString warning = w->window.WarningLine();
        ASSERT_TRUE(warning.isEmpty() ||
                    (r == LockedVO && warning == record::LockMessage(w->window.State)))
            << warning.toStdString();
    }

    photos::TPhotoLists& Lists() { return w->photos.Lists; }
    void Tab(int index) { w->window.Tabs->setCurrentIndex(index); }
    void SelectStored(const QString& name, bool waitForPreview) {
        Tab(5);
        QTableWidget* list = Lists().cListImageVO;
        const QList<QTableWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QSignalSpy shown(&Lists(), &photos::TPhotoLists::StoredPreviewShown);
        list->selectRow(found[0]->row());
        if (waitForPreview) ASSERT_TRUE(shown.wait(5000));
    }
    // A photo of the camera folder reduced: the transfer's log and picture on the photo tab.
    void Reduce() {
        Tab(5);
        ASSERT_EQ(w->photos.Transfer.ReductionJPG(camera.filePath("prise.jpg"), "essai.jpg", false), "");
    }
    void DeleteStored(const QString& name) {
        SelectStored(name, false);
        w->photos.Transfer.czCmdDeleteImageVO->click();
    }
    // A key typed on the locked record: it answers with the lock message on the red band.
    void TouchLocked() {
        int key = Qt::Key_5;
        w->form.Lock.GoOnKeyDown(w->window.Sheets[0], key);
    }

    // What the user reads about the record on screen once its costs and photo tabs were opened,
    // and the photos the database holds for it.
    std::map<std::string, std::string> Screen(Record r) {
        std::map<std::string, std::string> shown;
        const auto text = [&](int sheet, const char* name) {
            const QWidget* control = w->window.Sheets[sheet]->findChild<QWidget*>(name);
            shown[name] = control ? platform::ControlText(control).toStdString() : "(absent)";
        };
        const auto picture = [&](const char* name, const QLabel* label) {
            const QImage image = label->pixmap().toImage();
            shown[name] =
                image.isNull()
                    ? "(rien)"
                    : QCryptographicHash::hash(
                          QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()),
                          QCryptographicHash::Md5)
                          .toHex()
                          .toStdString();
        };
        // Late answers (a preview on its way) have had their time.
        QTest::qWait(300);
        shown["warning line"] = w->window.WarningLine().toStdString();
        shown["red band"] = w->window.PanelWarning->isVisibleTo(&w->window) ? "shown" : "hidden";
        // The figures beside the prices as the record opens, then the costs tab once opened.
        if (w->window.Tabs->isTabVisible(0))
            for (const char* name : {"cTotFrevo", "ccTVA", "cMBrute", "cMNette"})
                text(0, name);
        Tab(4);
        for (const char* name :
             {"cFrevoFixe", "cFrevoInterne", "cFrevoExterne", "cFrevoPrevision", "cFrevo", "cFrevoFixeFDM",
              "cFrevoIntFDM", "cFrevoExtFDM", "cFrevoPrevFDM", "cFrevoTotFDM"})
            text(4, name);
        Tab(5);
        picture("ImageVO", Lists().ImageVO);
        picture("ImageMini", Lists().ImageMini);
        picture("VOImage", w->photos.Transfer.VOImage);
        shown["Memo"] = w->photos.Transfer.Memo->toPlainText().toStdString();
        const QTableWidget* stored = Lists().cListImageVO;
        for (int row = 0; row < stored->rowCount(); ++row)
            shown["stored photos"] +=
                (stored->item(row, 0)->text() + u' ' + stored->item(row, 2)->text() + u';').toStdString();
        if (r == PhotosVO || r == PhotosVD || r == BareVO) {
            const std::string idVO = ids.at(r).second.toStdString();
            shown["default photo"] =
                Select("SELECT NomImage FROM tVehicles WHERE idVO=" + idVO, "NULL").join(' ').toStdString();
            shown["photos"] =
                Select("SELECT NomImage FROM [tVO - Liens Images] WHERE idVO=" + idVO + " ORDER BY NumImage")
                    .join(' ')
                    .toStdString();
        }
        return shown;
    }
};

struct Road {
    const char* name;
    Record first;
    std::function<void(Dealership&)> walk;    // from the first record on
    std::optional<Record> last;               // nullopt: a new VO
    std::map<std::string, std::string> shows; // what the last record shows, whatever the road
};

const Road kRoads[] = {
    {"VoWithPhotosToVoWithout", PhotosVO,
     [](Dealership& d) {
         d.SelectStored(d.PhotoName(PhotosVO, 1), true);
         d.Reduce();
         d.SelectStored(d.PhotoName(PhotosVO, 2), false); // its preview still on the way
         d.Actualize(BareVO);
     },
     BareVO},
    {"LockedVoToNewVo",
     LockedVO,
     [](Dealership& d) {
         d.Tab(4);
         d.TouchLocked();
         ASSERT_EQ(d.w->window.WarningLine(), record::LockMessage(d.w->window.State));
         d.w->window.JvXPBtnNewVO->click();
     },
     std::nullopt,
     {{"cTotFrevo", "0.00"}, {"warning line", ""}, {"red band", "hidden"}}},
    {"VoToVdOnItsCosts",
     PhotosVO,
     [](Dealership& d) {
         d.Tab(4);
         d.Actualize(PhotosVD);
     },
     PhotosVD,
     {{"cFrevo", "300.00"}, {"cFrevoTotFDM", "100.00"}}},
    {"VoToVdDeletingItsDefaultPhoto", PhotosVO,
     [](Dealership& d) {
         d.Tab(5);
         d.Actualize(PhotosVD);
         d.DeleteStored(d.PhotoName(PhotosVD, 1));
     },
     PhotosVD},
    {"DeletedPhotoLeavesNoPreview", PhotosVO,
     [](Dealership& d) {
         d.SelectStored(d.PhotoName(PhotosVO, 2), true);
         d.DeleteStored(d.PhotoName(PhotosVO, 2));
     },
     PhotosVO},
};

class FreshScreen : public ::testing::TestWithParam<Road> {};

// After the road, a second window opened on what the database now holds shows the same screen.
TEST_P(FreshScreen, TheLastRecordLooksAsWhenOpenedAlone) {
    const Road& road = GetParam();
    Dealership d;
    ASSERT_FALSE(d.ids.empty());
    d.Open(road.first);
    road.walk(d);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const Record last = road.last.value_or(BareVO);
    const std::map<std::string, std::string> walked = d.Screen(last);

    d.Open(last);
    if (!road.last) d.w->window.JvXPBtnNewVO->click(); // from a vehicle with nothing to leave behind
    const std::map<std::string, std::string> alone = d.Screen(last);
    for (const auto& [what, value] : alone)
        EXPECT_EQ(walked.at(what), value) << what;
    for (const auto& [what, value] : road.shows)
        EXPECT_EQ(alone.at(what), value) << what;
    // The default photo is one of the vehicle's photos, or none when it has none.
    if (alone.count("photos")) {
        const QStringList photos = QString::fromStdString(alone.at("photos")).split(' ', Qt::SkipEmptyParts);
        const QString chosen = QString::fromStdString(alone.at("default photo"));
        EXPECT_TRUE(photos.isEmpty() ? chosen == "NULL" : photos.contains(chosen))
            << chosen.toStdString() << " among " << photos.join(' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, FreshScreen, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
