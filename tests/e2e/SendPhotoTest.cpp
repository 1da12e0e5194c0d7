// A photo sent end to end: the built client on the virtual display picks a JPEG of its camera
// folder and sends it; the real FTP server receives both files into the folder the built web
// server serves, the link row is in the SQLite file, and the reloaded record lists it as the
// vehicle's default photo.
#include "E2eSession.h"
#include "support/DemoWindow.h"
#include "support/FtpServer.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using namespace e2e;

class SendPhotoTest : public Session {
protected:
    FtpServer ftp;
    QString camera;

    void SetUp() override {
        Session::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ftp.Start(dir.filePath("ftp"))) << "pyftpdlib did not start";
        camera = dir.filePath("camera");
        QDir().mkpath(camera);
        QImage photo(1024, 768, QImage::Format_RGB888);
        photo.fill(QColor(40, 90, 160));
        QPainter(&photo).fillRect(300, 400, 420, 200, QColor(220, 30, 30));
        ASSERT_TRUE(QImageWriter(camera + "/DSC0001.JPG", "jpeg").write(photo));
        // The vehicle starts without photos, so that the one sent becomes its default.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Db().toUtf8().constData(), &db), SQLITE_OK);
        const std::string vehicle = std::string("(SELECT idVO FROM tVehicles WHERE idTVO=") + kVehicle + ")";
        const std::string sql = "DELETE FROM [tVO - Liens Images] WHERE idVO=" + vehicle +
                                "; UPDATE tVehicles SET NomImage=NULL WHERE idVO=" + vehicle;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    QString Extra() const {
        return QStringLiteral(
                   "FtpHost=127.0.0.1\r\nFtpPort=%1\r\nFtpAccount=%2\r\nFtpPassword=%3\r\nPathImages=%4\r\n")
            .arg(ftp.Port())
            .arg(FtpServer::Account, FtpServer::Password, camera);
    }

    struct Places {
        QPoint photosTab, firstFile, send;
    };
    // Where to click, from the same window built here on the same record.
    Places Probe() {
        Places places;
        Session::Probe(Extra(), [&places](DemoWindow& shown) {
            app::TAxGarvex& w = shown.window;
            places.photosTab = Centre(shown, w.Tabs->tabBar(), w.Tabs->tabBar()->tabRect(5));
            w.Tabs->setCurrentIndex(5);
            QCoreApplication::processEvents();
            QTableWidget* files = shown.photos.Lists.cListImageSource;
            EXPECT_EQ(files->rowCount(), 1);
            places.firstFile =
                Centre(shown, files->viewport(), files->visualRect(files->model()->index(0, 0)));
            QPushButton* send = shown.photos.Lists.czCmdAssociateImage;
            places.send = Centre(shown, send, send->rect());
        });
        return places;
    }
};

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(SendPhotoTest, AJpegPickedInTheCameraFolderIsSentStoredAndMadeTheDefault) {
    const Places places = Probe();
    const std::string idVO = value(Db(), std::string("SELECT idVO FROM tVehicles WHERE idTVO=") + kVehicle);
    ASSERT_NE(idVO, "");
    const QString name = "M" + QString::fromStdString(idVO).rightJustified(7, '0') + "-01";

    const QString window = OpenWindow(Extra());
    Click(window, places.photosTab);
    QThread::msleep(500);
    Click(window, places.firstFile);
    QThread::msleep(500);
    Click(window, places.send);

    const std::string link =
        "SELECT NumImage || ' ' || NomImage FROM [tVO - Liens Images] WHERE idVO=" + idVO;
    ASSERT_TRUE(waitFor([&] { return value(Db(), link) != ""; }, 20000)) << client.readAll().toStdString();
    EXPECT_EQ(value(Db(), link), "1 " + name.toStdString());
    EXPECT_TRUE(waitFor(
        [&] {
            return value(Db(), "SELECT NomImage FROM tVehicles WHERE idVO=" + idVO) == name.toStdString();
        },
        20000));
    const QString temp = dir.filePath("client/temp/");
    for (const QString& file : {name + ".jpg", name + "m.jpg"}) {
        const QByteArray made = Bytes(temp + file);
        EXPECT_FALSE(made.isEmpty()) << file.toStdString();
        EXPECT_EQ(Bytes(Photos() + "/" + file), made) << file.toStdString();
    }
    // The record reloaded after the default was set: its answer lists the photo under its name,
    // which the list marks "***" as it is the record's NomImage.
    EXPECT_TRUE(waitFor(
        [&] {
            const QByteArray answer = Bytes(temp + "XmlVO.xml");
            return answer.count("<NomImage>" + name.toLatin1() + "</NomImage>") == 2;
        },
        20000))
        << Bytes(temp + "XmlVO.xml").left(400).toStdString();
    EXPECT_EQ(Bytes(camera + "/DSC0001.JPG").left(2), QByteArray("\xFF\xD8")); // the camera's file untouched
}

} // namespace
