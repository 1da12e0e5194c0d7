// The photo tab in the real window, against the web server in-process over the demo dealership
// and a real FTP server: listing a camera folder, the stored photos, sending, default, deletion.
#include "CarScene.h"
#include "FullDisk.h"
#include "WhenModal.h"
#include "app/IniStore.h"
#include "photos/JpegFile.h"
#include "photos/TFrmBlur.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Widgets.h"
#include "record/RecordLock.h"
#include "support/DemoWindow.h"
#include "support/FixtureServer.h"
#include "support/FtpServer.h"
#include "webserver/DemoLoader.h"

#include <QDateTime>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace photos {
namespace {

QByteArray Bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened yields an empty array, so comparing it to bytes that were made
    // fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Column(const QTableWidget* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts << (list->item(row, column) ? list->item(row, column)->text()
                                          : QStringLiteral("(pas de case)"));
    return texts;
}

// The fixture joins the fixture server (database, web server, request log), a real FTP server, a
// temporary camera folder and scripted dialogs under one window per test.
class PhotoTab : public ::testing::Test, public FixtureServer {
public: // the failure cases below arrange through it
    FtpServer ftp;
    QTemporaryDir camera;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<DemoWindow> w;
    QString idTVO, idVO;

    void SetUp() override {
        // Order matters: Prepare comes first, then the demo database is built at dbPath, then the
        // web server and the FTP server start against it.
        Prepare();
        webserver::demo::DemoOptions demo;
        demo.dbPath = dbPath;
        demo.photosDir = dir.filePath("photos").toStdString();
        demo.vehiclesPerDealership = 9;
        // No demo photos are made; each test stores the ones it needs through Stored.
        demo.photos = false;
        webserver::demo::createDemo(demo);
        StartServer();
        ASSERT_TRUE(ftp.Start()) << "pyftpdlib did not start";
        // Takes the lowest idTVO among the type-1 vehicles of MER and fetches both ids in one
        // column, split on the space below.
        const QStringList vehicle = Select("SELECT idTVO || ' ' || idVO FROM tVehicles WHERE TypeVO=1 AND "
                                           "Concession='MER' ORDER BY idTVO LIMIT 1");
        ASSERT_EQ(vehicle.size(), 1);
        idTVO = vehicle[0].section(' ', 0, 0);
        idVO = vehicle[0].section(' ', 1, 1);
        // The vehicle starts with no photo: each test gives it the ones it needs.
        Sql("DELETE FROM [tVO - Liens Images] WHERE idVO=" + idVO.toStdString() +
            "; UPDATE tVehicles SET NomImage=NULL WHERE idVO=" + idVO.toStdString());
    }
    void TearDown() override {
        // The window is destroyed before Finish, while the server it was opened against still
        // runs.
        w.reset();
        Finish();
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(web.port()); }
    // Opens the window on the vehicle, then the photo tab unless `photoTab` is false.
    void Open(const Keys& changes = {}, bool photoTab = true) {
        // The INI points the application at the in-process web server, the FTP server's port and
        // account, and the camera folder, with `changes` passed along with these entries.
        WriteIniFile({{"HttpRoot", Base()},
                      {"BaseHRef", Base()},
                      {"idTVO", idTVO},
                      {"idClient", ""},
                      {"idTypeVO", "1"},
                      {"idUser", "1000005"},
                      {"UserConcession", "MER"},
                      {"UserSite", "#"},
                      {"URLImages", Base() + "voimages/"},
                      {"FtpHost", "127.0.0.1"},
                      {"FtpPort", QString::number(ftp.Port())},
                      {"FtpAccount", FtpServer::Account},
                      {"FtpPassword", FtpServer::Password},
                      {"PathImages", camera.path()}},
                     changes);
        // The window is built on the scripted dialogs, so message boxes are recorded in
        // dialogs.shown and folder pickers answer with dialogs.folder.
        w = std::make_unique<DemoWindow>(dialogs);
        // A record in reach loads without a word; a locked one shows its lock.
        const record::RecordState& loaded = w->window.State;
        ASSERT_EQ(w->window.WarningLine(), loaded.RecordEditable ? QString() : record::LockMessage(loaded));
        if (!photoTab) return;
        // Index 5 is the photo tab; the assert catches a switch the tab widget refused.
        w->window.Tabs->setCurrentIndex(5);
        ASSERT_EQ(w->window.Tabs->currentIndex(), 5);
    }
    TPhotoLists& Lists() { return w->photos.Lists; }
    TPhotoTransfer& Transfer() { return w->photos.Transfer; }

    // A stored photo of the vehicle: its link row and, unless `withFile` is false, its file.
    void Stored(int number, const QString& date, bool withFile = true) {
        // The link row is inserted straight into the database, and the file goes under dir/photos.
        const QString name = Name(number);
        Sql(QStringLiteral("INSERT INTO [tVO - Liens Images] (idVO, NumImage, NomImage, DateImage) VALUES "
                           "(%1, %2, '%3', '%4')")
                .arg(idVO)
                .arg(number)
                .arg(name, date)
                .toStdString());
        if (withFile) {
            // mkpath also succeeds when the folder already exists.
            QDir().mkpath(dir.filePath("photos"));
            QImageWriter(dir.filePath("photos/" + name + ".jpg"), "jpeg")
                .write(testing::MakeCarScene().Photo);
        }
    }
    void Default(const QString& name) {
        Sql(QStringLiteral("UPDATE tVehicles SET NomImage='%1' WHERE idVO=%2").arg(name, idVO).toStdString());
    }
    // A camera file, `age` minutes old.
    QString Shot(const QString& name, int age, const QImage& picture = testing::MakeCarScene().Photo) {
        // age is turned into seconds: an age of 90 sets the modification time 5400 s back.
        const QString path = camera.filePath(name);
        EXPECT_TRUE(QImageWriter(path, "jpeg").write(picture));
        QFile f(path);
        // The file is reopened because setFileTime needs an open file.
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * age), QFileDevice::FileModificationTime);
        return path;
    }
    void SelectSource(const QString& name) {
        QTableWidget* list = Lists().cListImageSource;
        // Exactly one exact match is required, so a name listed twice or not at all fails here;
        // selecting the row drives the preview.
        const QList<QTableWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->selectRow(found[0]->row());
    }
    void SelectStored(int row) { Lists().cListImageVO->selectRow(row); }
    QString Name(int number) const {
        // The letter is always M, as the opened user is at MER; idVO is padded to 7 digits and the
        // number to 2, so idVO 42 and number 1 give M0000042-01.
        return QStringLiteral("M%1-%2").arg(idVO, 7, u'0').arg(number, 2, 10, QChar(u'0'));
    }
    QStringList Links() const {
        // One "number name date" text per link row, in number order, so the tests compare whole
        // lists.
        return Select(
            "SELECT NumImage || ' ' || NomImage || ' ' || DateImage FROM [tVO - Liens Images] WHERE idVO=" +
            idVO.toStdString() + " ORDER BY NumImage");
    }
    QString VehicleDefault() const {
        // The tests compare against "NULL" for a vehicle without a default photo.
        return Select("SELECT NomImage FROM tVehicles WHERE idVO=" + idVO.toStdString(), "NULL").value(0);
    }
};

TEST_F(PhotoTab, CameraFolderListsJpegsOfAnyCaseNewestFirstAndSorts) {
    // Ages of 90, 5 and 30 minutes make the newest-first order differ from the creation order.
    Shot("ancienne.JPG", 90);
    Shot("recente.jpg", 5);
    Shot("milieu.Jpg", 30);
    // A folder with a .jpg name and a .png file: neither may appear in the list.
    QDir(camera.path()).mkdir("dossier.jpg");
    QFile(camera.filePath("note.png")).open(QIODevice::WriteOnly);
    Open();
    QTableWidget* list = Lists().cListImageSource;
    EXPECT_EQ(Lists().cTxtPathImage->text(), camera.path());
    EXPECT_EQ(Column(list, 0), QStringList({"recente.jpg", "milieu.Jpg", "ancienne.JPG"}));
    EXPECT_TRUE(QDateTime::fromString(list->item(0, 1)->text(), "dd/MM/yy hh:mm:ss").isValid())
        << list->item(0, 1)->text().toStdString();
    QHeaderView* header = list->horizontalHeader();
    // A click on the date header sorts oldest first.
    header->sectionClicked(1); // a click on "Date": oldest first
    EXPECT_EQ(Column(list, 0), QStringList({"ancienne.JPG", "milieu.Jpg", "recente.jpg"}));
    // By name the order is the same for these three, so the listing must not change.
    header->sectionClicked(0);
    EXPECT_EQ(Column(list, 0), QStringList({"ancienne.JPG", "milieu.Jpg", "recente.jpg"}));
    Shot("aaa.jpg", 1);
    // Refreshing lists again newest first, whatever the header sort was.
    Lists().czCmdRefreshListImage->click();
    EXPECT_EQ(Column(list, 0).first(), "aaa.jpg"); // listed again, newest first

    // Nothing selected: nothing to send. A selection shows the photo and allows sending.
    EXPECT_FALSE(Lists().czCmdAssociateImage->isEnabled());
    // The empty preview is kept to show that selecting a row changes it.
    const QImage noPhoto = Lists().ImageSelection->pixmap().toImage();
    SelectSource("milieu.Jpg");
    EXPECT_TRUE(Lists().czCmdAssociateImage->isEnabled());
    EXPECT_TRUE(Lists().czCmdAssociateImageBlur->isEnabled());
    EXPECT_NE(Lists().ImageSelection->pixmap().toImage(), noPhoto);
    EXPECT_EQ(Lists().ImageSelection->pixmap().size(), QSize(286, 215)); // 4:3 kept inside 287 x 215
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PhotoTab, FolderPickerListsAndRemembersTheFolder) {
    Open();
    QTemporaryDir other;
    QImageWriter(other.filePath("x.jpg"), "jpeg").write(testing::MakeCarScene().Photo);
    dialogs.folder.clear(); // closed without a choice: nothing changes
    Lists().czCmdSelPathListImage->click();
    EXPECT_EQ(Lists().CurrentPhotoDir, camera.path());
    dialogs.folder = other.path();
    Lists().czCmdSelPathListImage->click();
    EXPECT_EQ(Column(Lists().cListImageSource, 0), QStringList({"x.jpg"}));
    EXPECT_EQ(app::GetTagRegistry("PathImages"), other.path());
    // A folder typed and refreshed is listed but not remembered; a missing one lists nothing.
    Lists().cTxtPathImage->setText(camera.filePath("absent"));
    Lists().czCmdRefreshListImage->click();
    EXPECT_EQ(Lists().cListImageSource->rowCount(), 0);
    EXPECT_FALSE(Lists().czCmdAssociateImage->isEnabled());
    EXPECT_EQ(app::GetTagRegistry("PathImages"), other.path());
}

TEST_F(PhotoTab, ALocalFileThatIsNotAPhotoSaysSo) {
    // A .jpg name with text inside is listed like any camera file.
    QFile bad(camera.filePath("faux.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("pas une photo");
    bad.close();
    Open();
    SelectSource("faux.jpg");
    // The preview reports the bad file once, yet sending stays enabled; the send's own refusal is
    // covered by the NotAJpeg failure case.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("n'est pas une image JPEG valide"));
    EXPECT_TRUE(Lists().czCmdAssociateImage->isEnabled());
}

TEST_F(PhotoTab, StoredPhotosMarkTheDefaultAndCountTheHighestNumber) {
    Stored(1, "2009-12-01 10:01:00");
    Stored(4, "2009-12-02 10:02:00", false); // its file is missing on the web server
    Stored(2, "2009-12-03 10:03:00");
    Default(Name(2));
    // Listed with the record, before the tab is ever opened.
    Open({}, false);
    QTableWidget* list = Lists().cListImageVO;
    EXPECT_EQ(Column(list, 0), QStringList({Name(1), Name(2), Name(4)})); // in the server's order
    w->window.Tabs->setCurrentIndex(5);
    EXPECT_EQ(Column(list, 0), QStringList({Name(1), Name(2), Name(4)}));
    // "***" marks the vehicle's default photo; the other cells are empty.
    EXPECT_EQ(Column(list, 2), QStringList({"", "***", ""}));
    EXPECT_EQ(Column(list, 1),
              QStringList({"2009-12-01 10:01:00", "2009-12-03 10:03:00", "2009-12-02 10:02:00"}));
    // MaxNumImage is the highest number, 4, even with no number 3 and only three rows.
    EXPECT_EQ(Lists().MaxNumImage, 4);

    // StoredPreviewShown carries true when the stored photo was fetched and shown.
    QSignalSpy shown(&Lists(), &TPhotoLists::StoredPreviewShown);
    const QImage noPhoto = Lists().ImageVO->pixmap().toImage();
    SelectStored(0);
    // The preview comes over the network, so the test waits up to 5000 ms for the signal.
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_TRUE(shown.takeFirst().at(0).toBool());
    EXPECT_NE(Lists().ImageVO->pixmap().toImage(), noPhoto);
    EXPECT_NE(Lists().ImageMini->pixmap().toImage().size(), QSize());
    SelectStored(2);
    ASSERT_TRUE(shown.wait(5000));
    // Row 2 is number 4, whose file is missing on the web server, so the signal carries false and
    // the blank pixmap returns.
    EXPECT_FALSE(shown.takeFirst().at(0).toBool());
    EXPECT_EQ(Lists().ImageVO->pixmap().toImage(), noPhoto);
    // The answers are not kept once shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Lists().findChildren<QNetworkReply*>().isEmpty());
}

TEST_F(PhotoTab, FirstPhotoTravelsByFtpAndFormAndBecomesTheDefault) {
    // A 1600 x 1200 source makes the send actually reduce it.
    Shot("voiture.jpg", 10, QImage(testing::MakeCarScene().Photo).scaled(1600, 1200));
    Open();
    EXPECT_EQ(Lists().MaxNumImage, 0);
    SelectSource("voiture.jpg");
    Lists().czCmdAssociateImage->click();

    const QString name = Name(1);
    EXPECT_EQ(name, "M" + idVO.rightJustified(7, '0') + "-01");
    // The streamed text is only evaluated when the check fails, that is when a message exists, so
    // index 0 is there.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
    const QDir temp(Temp());
    // The full picture and its thumbnail must arrive byte-identical on the FTP server and in the
    // form's copy under photos.
    for (const QString& file : {name + ".jpg", name + "m.jpg"}) {
        const QByteArray made = Bytes(temp.filePath(file));
        ASSERT_FALSE(made.isEmpty()) << file.toStdString();
        EXPECT_EQ(Bytes(ftp.Folder() + "/" + file), made) << file.toStdString();
        EXPECT_EQ(Bytes(dir.filePath("photos/" + file)), made) << file.toStdString(); // the form's copy
    }
    EXPECT_EQ(ReadJpegFile(temp.filePath(name + ".jpg")).Picture.size(), QSize(640, 480));
    EXPECT_EQ(ReadJpegFile(temp.filePath(name + "m.jpg")).Picture.size(), QSize(120, 90));
    EXPECT_EQ(Links(), QStringList({"1 " + name + " 2009-12-25 14:03:22"}));
    // Exactly one AxInsert request; its parameters are compared whole, including the link row's
    // SQL with the :NewID placeholder.
    const std::vector<Params> posted = TakeRequests("AxInsert");
    ASSERT_EQ(posted.size(), 1u);
    const Params expected = {
        {"NFImage", (name + ".jpg").toStdString()},
        {"XMLC_OutputFormat", "XML"},
        {"SQLExecute",
         ("INSERT INTO [tVO - Liens Images] (idImage, idVO, NumImage, NomImage, DateImage) VALUES "
          "(:NewID, " +
          idVO + ", 1, '" + name + "', '2009-12-25 14:03:22')")
             .toStdString()},
        {"MAX_FILE_SIZE", "4096000"},
        {"NFImageMini", (name + "m.jpg").toStdString()},
    };
    EXPECT_EQ(posted[0], expected);
    // A first photo becomes the vehicle's default.
    EXPECT_EQ(VehicleDefault(), name);
    // Reloaded: the list is the server's, with the new photo marked as the default.
    EXPECT_EQ(Column(Lists().cListImageVO, 0), QStringList({name}));
    EXPECT_EQ(Column(Lists().cListImageVO, 2), QStringList({"***"}));
    EXPECT_EQ(Lists().MaxNumImage, 1);
    const QString memo = Transfer().Memo->toPlainText();
    // The memo starts with the source path and the target name, then the reading step.
    EXPECT_TRUE(memo.startsWith("Réduction & Transferts de : " + camera.filePath("voiture.jpg") +
                                " vers : " + name + ".jpg\nLecture de : "))
        << memo.toStdString();
    EXPECT_TRUE(memo.endsWith("...\n...Transfert Terminé.")) << memo.toStdString();
    // The cursor must be back to the default after the send.
    EXPECT_EQ(dialogs.CurrentCursor(), platform::Cursor::Default);
    EXPECT_EQ(w->window.WarningLine(), "");
}

TEST_F(PhotoTab, ALaterPhotoTakesTheNextNumberAndLeavesTheDefault) {
    Stored(3, "2009-12-01 10:01:00");
    Default(Name(3));
    Shot("voiture.jpg", 10);
    Open();
    SelectSource("voiture.jpg");
    Lists().czCmdAssociateImage->click();
    // The new photo takes MaxNumImage + 1 = 4, and the link of number 3 is left as it was.
    EXPECT_EQ(Links(), QStringList({"3 " + Name(3) + " 2009-12-01 10:01:00",
                                    "4 " + Name(4) + " 2009-12-25 14:03:22"}));
    // A vehicle that already has a default keeps it.
    EXPECT_EQ(VehicleDefault(), Name(3));
    EXPECT_EQ(Column(Lists().cListImageVO, 0), QStringList({Name(3), Name(4)}));
    EXPECT_EQ(Column(Lists().cListImageVO, 2), QStringList({"***", ""}));
    EXPECT_TRUE(QFile::exists(ftp.Folder() + "/" + Name(4) + "m.jpg"));
}

struct Failure {
    // A test name for each case, the step that sets up its failure, and the expected message.
    const char* name;
    std::function<void(PhotoTab&)> arrange;
    const char* says; // in a message box; empty: in the warning line
};

void Rewrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Truncate, so shorter bytes replace the whole file rather than its start.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each arrange runs after the window has opened and before the photo is selected and sent.
const Failure kFailures[] = {
    {"NotAJpeg", [](PhotoTab& t) { Rewrite(t.camera.filePath("voiture.jpg"), "GIF89a pas une photo"); },
     "n'est pas une image JPEG valide"},
    {"Truncated",
     [](PhotoTab& t) {
         const QByteArray whole = Bytes(t.camera.filePath("voiture.jpg"));
         // Keeps the first half of a valid file.
         Rewrite(t.camera.filePath("voiture.jpg"), whole.left(whole.size() / 2));
     },
     "incomplet"},
    {"WrongFtpPassword", [](PhotoTab&) { app::SetTagRegistry("FtpPassword", "mauvais"); },
     "a refusé le compte « garvex »"},
    {"FtpServerDown", [](PhotoTab& t) { t.ftp.Stop(); }, "ne répond pas"},
    {"LinkRowRefused",
     [](PhotoTab& t) {
         // The trigger aborts each insert into the link table, so the file transfer can succeed
         // while the record is refused.
         t.Sql("CREATE TRIGGER refus BEFORE INSERT ON [tVO - Liens Images] BEGIN SELECT RAISE(ABORT, "
               "'refus'); END");
     },
     ""},
};

// The parameter indexes kFailures.
class FailedTransfer : public PhotoTab, public ::testing::WithParamInterface<int> {};

TEST_P(FailedTransfer, RecordsNothingLeavesThePhotoAndGivesTheCursorBack) {
    const Failure& c = kFailures[GetParam()];
    const QString original = Shot("voiture.jpg", 10);
    Open();
    c.arrange(*this);
    // The camera bytes are captured after arrange, so the damaged cases compare against the
    // damaged file.
    const QByteArray local = Bytes(original);
    SelectSource("voiture.jpg");
    dialogs.shown.clear(); // the preview's own message for a bad file
    Lists().czCmdAssociateImage->click();
    // An empty `says` means the failure must appear in the warning line with no message box.
    if (*c.says == 0) {
        EXPECT_NE(w->window.WarningLine(), "");
        EXPECT_TRUE(dialogs.shown.empty());
    } else {
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_TRUE(dialogs.shown[0].text.contains(QString::fromUtf8(c.says)))
            << dialogs.shown[0].text.toStdString();
    }
    EXPECT_EQ(Links(), QStringList());
    EXPECT_EQ(VehicleDefault(), "NULL");
    EXPECT_EQ(Lists().cListImageVO->rowCount(), 0);
    // Files of the form under photos start with M, so no file named after the vehicle may remain.
    EXPECT_EQ(QDir(dir.filePath("photos")).entryList({"M*"}), QStringList()); // the form's files undone
    EXPECT_EQ(dialogs.CurrentCursor(), platform::Cursor::Default);
    EXPECT_EQ(Bytes(original), local); // the photo on the camera is untouched
}

INSTANTIATE_TEST_SUITE_P(Photos, FailedTransfer, ::testing::Range(0, int(std::size(kFailures))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Each case's name becomes its test's parameter suffix.
                             return kFailures[info.param].name;
                         });

TEST_F(PhotoTab, AFullDiskForTheTemporaryFilesStopsBeforeAnyTransfer) {
    Shot("voiture.jpg", 10);
    Open();
    SelectSource("voiture.jpg");
    {
        // The FullDisk object lives only for the click, so the temporary files fail while the
        // checks run normally.
        testing::FullDisk full(2048);
        Lists().czCmdAssociateImage->click();
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("disque plein"));
    // Nothing may reach the FTP folder once the temporary files fail.
    EXPECT_EQ(QDir(ftp.Folder()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(Links(), QStringList());
    EXPECT_EQ(dialogs.CurrentCursor(), platform::Cursor::Default);
}

TEST_F(PhotoTab, BlurringCancelledSendsNothingButUsesTheNumber) {
    Shot("voiture.jpg", 10);
    Open();
    SelectSource("voiture.jpg");
    QString caption;
    // WhenModal is armed before the click because the blur dialog is modal: its own event loop
    // runs the action.
    testing::WhenModal<TFrmBlur>([&](TFrmBlur* window) {
        caption = window->windowTitle();
        EXPECT_EQ(QDir(ftp.Folder()).entryList(QDir::Files), QStringList()); // nothing sent before it closes
        window->reject();
    });
    Lists().czCmdAssociateImageBlur->click();
    EXPECT_EQ(caption,
              "Formulaire de Floutage pour la plaque minéralogique du VO N°" + w->window.xcInfoNVO->text());
    EXPECT_EQ(QDir(ftp.Folder()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(Links(), QStringList());
    // The cancelled photo still used number 1, so the saved one below gets number 2.
    EXPECT_EQ(Lists().MaxNumImage, 1);
    EXPECT_EQ(dialogs.CurrentCursor(), platform::Cursor::Default);

    // Saved this time: the blurred picture travels under the next number.
    testing::WhenModal<TFrmBlur>([](TFrmBlur* window) {
        QPushButton* save = nullptr;
        // Looks for the button whose text starts with "Sauver" rather than by object name.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text().startsWith("Sauver")) save = b;
        ASSERT_NE(save, nullptr);
        save->click();
    });
    Lists().czCmdAssociateImageBlur->click();
    EXPECT_EQ(Links(), QStringList({"2 " + Name(2) + " 2009-12-25 14:03:22"}));
    // The FTP copy must equal the file made in Temp() under the next number.
    EXPECT_EQ(Bytes(ftp.Folder() + "/" + Name(2) + ".jpg"), Bytes(QDir(Temp()).filePath(Name(2) + ".jpg")));
    EXPECT_EQ(VehicleDefault(), Name(2));
}

// The second photo blurred in a run opens on its own: instructions shown, the band's direction
// not chosen, the sliders at their start, and no zone of the first photo to paste onto it.
TEST_F(PhotoTab, EachBlurredPhotoStartsAFreshBlurSession) {
    const testing::CarScene scene = testing::MakeCarScene();
    Shot("voiture.jpg", 10, scene.Photo);
    QImage other = scene.Photo;
    other.fill(Qt::darkGreen); // nothing like the first one: a pasted zone would show
    Shot("autre.jpg", 5, other);
    Open();
    // Selects the source, arms WhenModal with the action followed by a click on BtnSave, then
    // opens the dialog through the blur button.
    const auto blurOnce = [&](const QString& source, const std::function<void(TFrmBlur*)>& act) {
        SelectSource(source);
        bool opened = false;
        testing::WhenModal<TFrmBlur>([&](TFrmBlur* window) {
            opened = true;
            act(window);
            window->findChild<QPushButton*>("BtnSave")->click();
        });
        Lists().czCmdAssociateImageBlur->click();
        EXPECT_TRUE(opened) << source.toStdString();
    };
    blurOnce("voiture.jpg", [&](TFrmBlur* window) {
        // Drags over the plate, changes TrackBar1 and turns the inversion on, giving the first
        // session state the second must not inherit.
        window->Image1MouseDown(Qt::LeftButton, {}, scene.Plate.topLeft());
        window->Image1MouseMove({}, scene.Plate.bottomRight());
        window->Image1MouseUp(Qt::LeftButton, {}, scene.Plate.bottomRight());
        window->findChild<QSlider*>("TrackBar1")->setValue(8);
        window->findChild<QPushButton*>("BtnInversion")->click();
    });
    blurOnce("autre.jpg", [&](TFrmBlur* window) {
        // A fresh session: instructions visible, inversion off, TrackBar1 at 5 and TrackBar2 at
        // 30.
        EXPECT_TRUE(window->findChild<QPlainTextEdit*>("JvMemo1")->isVisible());
        EXPECT_FALSE(window->findChild<QPushButton*>("BtnInversion")->isEnabled());
        EXPECT_EQ(window->findChild<QSlider*>("TrackBar1")->value(), 5);
        EXPECT_EQ(window->findChild<QSlider*>("TrackBar2")->value(), 30);
        const QImage loaded = window->Picture();
        // With no zone chosen, moving TrackBar2 must leave the picture unchanged; a zone from the
        // first photo would show on the green one.
        window->findChild<QSlider*>("TrackBar2")->setValue(40);
        EXPECT_EQ(window->Picture(), loaded);
    });
    EXPECT_EQ(Links().size(), 2);
}

TEST_F(PhotoTab, DeletingTheDefaultMakesTheFirstOtherOneTheDefault) {
    Stored(1, "2009-12-01 10:01:00");
    Stored(2, "2009-12-02 10:02:00");
    Stored(3, "2009-12-03 10:03:00");
    Default(Name(2));
    Open();
    // Row 1 is number 2, the default.
    SelectStored(1);
    Transfer().czCmdDeleteImageVO->click();
    // The default moves to the first photo left in the list.
    EXPECT_EQ(VehicleDefault(), Name(1));
    EXPECT_EQ(Column(Lists().cListImageVO, 0), QStringList({Name(1), Name(3)}));
    EXPECT_EQ(Column(Lists().cListImageVO, 2), QStringList({"***", ""}));
    EXPECT_TRUE(QFile::exists(dir.filePath("photos/" + Name(2) + ".jpg"))); // only the link goes

    SelectStored(1); // not the default: the default stays
    Transfer().czCmdDeleteImageVO->click();
    EXPECT_EQ(VehicleDefault(), Name(1));
    SelectStored(0); // the only one left
    Transfer().czCmdDeleteImageVO->click();
    EXPECT_EQ(VehicleDefault(), "NULL");
    EXPECT_EQ(Lists().cListImageVO->rowCount(), 0);
    EXPECT_EQ(Links(), QStringList());
}

TEST_F(PhotoTab, DefaultButtonMakesTheSelectedPhotoTheDefault) {
    Stored(1, "2009-12-01 10:01:00");
    Stored(2, "2009-12-02 10:02:00");
    Default(Name(1));
    Open();
    Transfer().czCmdDefaultImageVO->click(); // nothing selected: nothing sent
    EXPECT_EQ(VehicleDefault(), Name(1));
    SelectStored(1);
    Transfer().czCmdDefaultImageVO->click();
    EXPECT_EQ(VehicleDefault(), Name(2));
    EXPECT_EQ(Column(Lists().cListImageVO, 2), QStringList({"", "***"}));
    // The last AxUpdate must be the update that set the default.
    const std::vector<Params> sent = TakeRequests("AxUpdate");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().at("SQLExecute"),
              ("Update tVehicles set NomImage='" + Name(2) + "' where idVO=" + idVO).toStdString());
}

// A vehicle the user may not write (another site's, or delivered before the lock date): its delete
// and default buttons are off, their code path writes nothing either, and the lock says why.
TEST_F(PhotoTab, ALockedVehiclesPhotosStayAsStored) {
    Stored(1, "2009-12-01 10:01:00");
    Stored(2, "2009-12-02 10:02:00");
    Default(Name(1));
    Shot("P1.jpg", 5);
    // Appended to each lock's SQL so that only this vehicle changes.
    const std::string vehicle = " WHERE idVO=" + idVO.toStdString() + ";";
    const struct {
        const char* what;
        std::string sql;
    } locks[] = {
        {"another site's",
         "UPDATE Users SET UserSite='NULLEPART'; UPDATE tVehicles SET idOwner=NULL" + vehicle},
        {"delivered before the lock date",
         "UPDATE OptDates SET Opt_LimiteDateVerrouVNVO='2020-01-01'; UPDATE tVehicles SET "
         "DateLivraison='2019-06-01'" +
             vehicle},
    };
    for (const auto& lock : locks) {
        SCOPED_TRACE(lock.what);
        // Each lock is applied before the window is reopened, so the load sees it.
        Sql(lock.sql);
        Open();
        ASSERT_FALSE(w->window.State.RecordEditable);
        EXPECT_FALSE(Transfer().czCmdDeleteImageVO->isEnabled());
        EXPECT_FALSE(Transfer().czCmdDefaultImageVO->isEnabled());
        // Drains earlier updates so that only requests from the calls below are counted.
        TakeRequests("AxUpdate");
        SelectStored(1);
        // Calls the handlers directly, bypassing the disabled buttons, so their code path is
        // checked as well.
        Transfer().czCmdDefaultImageVOClick();
        SelectStored(0);
        Transfer().czCmdDeleteImageVOClick();
        SelectSource("P1.jpg");
        Transfer().ProcAssociateImage(false);
        EXPECT_TRUE(TakeRequests("AxUpdate").empty());
        EXPECT_TRUE(TakeRequests("AxInsert").empty());
        EXPECT_EQ(Links().size(), 2);
        EXPECT_EQ(VehicleDefault(), Name(1));
        EXPECT_EQ(w->window.WarningLine(), record::LockMessage(w->window.State));
        // Resets the user site and the lock date before the next lock.
        Sql("UPDATE Users SET UserSite='#'; UPDATE OptDates SET Opt_LimiteDateVerrouVNVO=NULL;");
    }
    // Back in reach, the buttons come back with the next load.
    Open();
    EXPECT_TRUE(Transfer().czCmdDeleteImageVO->isEnabled());
    EXPECT_TRUE(Transfer().czCmdDefaultImageVO->isEnabled());
}

} // namespace
} // namespace photos
