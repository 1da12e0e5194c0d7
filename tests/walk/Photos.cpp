/*
 * Supplies the photo walk with camera files made from one car scene, an FTP server shared by the
 * whole process, a driver for the modal blurring window, and a reader of what the web server
 * stored. BlurDriver polls with a timer because the blurring window runs its own modal loop. The
 * first time that window is the active modal widget, the driver checks its state and plays the
 * script; later ticks only wait for it to close. ReadPhotoStore pairs the link rows with digests
 * of the files whose names begin with PhotoPrefix.
 */
#include "Photos.h"

#include "Database.h"
#include "photos/CarScene.h"
#include "photos/JpegFile.h"
#include "photos/TFrmBlur.h"
#include "support/FtpServer.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace walk {

const std::vector<CameraFile>& CameraFiles() {
    // WriteCamera pairs these names with its byte list by index, so both lists keep the same six
    // entries in the same order.
    static const std::vector<CameraFile> files = {
        {"IMG_0001.jpg", true}, // 640 x 480: sent as it is
        {"IMG_0002.JPG", true}, // 800 x 600
        {"portrait.jpg", true}, // 480 x 640: squeezed
        {"vignette.jpg", true}, // 160 x 120: enlarged
        {"coupee.jpg", false},  // a photo cut short, as a card pulled out too soon leaves it
        {"capture.jpg", false}, // a PNG screenshot named as a photo
    };
    return files;
}

void WriteCamera(const QString& folder) {
    // The pictures are made once per process; every walk writes their bytes.
    static const std::vector<QByteArray> bytes = [] {
        const QImage scene = photos::testing::MakeCarScene().Photo;
        const auto sized = [&](int w, int h) {
            return photos::EncodeJpeg(scene.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        };
        const QByteArray whole = photos::EncodeJpeg(scene);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        scene.save(&buffer, "PNG");
        // The cut photo is the first half of the whole JPEG's bytes, and the last file holds PNG
        // bytes under a .jpg name. IgnoreAspectRatio stretches the scene to each size, so 480 ×
        // 640 distorts it.
        return std::vector<QByteArray>{
            whole, sized(800, 600), sized(480, 640), sized(160, 120), whole.left(whole.size() / 2), png};
    }();
    QDir().mkpath(folder);
    const QDateTime taken(QDate(2026, 11, 28), QTime(9, 0));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(CameraFiles()[i].name)));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) continue;
        f.write(bytes[i]);
        // Each file is dated one minute after the one before it, from IMG_0001.jpg to capture.jpg
        // five minutes later, so sorting by date keeps the list order.
        f.setFileTime(taken.addSecs(60 * qint64(i)), QFileDevice::FileModificationTime);
    }
}

QString FtpIniLines() {
    // The server is started on the first call and kept until the application object goes: the post
    // routine deletes it then, and its destructor stops pyftpdlib. A start failure is only
    // printed; the lines are still returned.
    static FtpServer* server = [] {
        auto* s = new FtpServer;
        if (!s->Start()) std::fprintf(stderr, "garvex_walk : le serveur FTP (pyftpdlib) n'a pas démarré\n");
        qAddPostRoutine([] { delete server; });
        return s;
    }();
    return QStringLiteral("FtpHost=127.0.0.1\r\nFtpPort=%1\r\nFtpAccount=%2\r\nFtpPassword=%3\r\n")
        .arg(server->Port())
        .arg(QLatin1String(FtpServer::Account), QLatin1String(FtpServer::Password));
}

BlurDriver::BlurDriver(QString script, bool save)
    : m_script(std::move(script)), m_save(save), m_timer(std::make_unique<QTimer>()) {
    // The timer also fires inside the modal window's own event loop, which blocks the code that
    // opened it. The driver must therefore exist before the action that opens the window.
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { tick(); });
    m_timer->start(10);
}

BlurDriver::~BlurDriver() = default;

void BlurDriver::tick() {
    auto* window = qobject_cast<photos::TFrmBlur*>(QApplication::activeModalWidget());
    // Ticks with no blurring window, whether before it opens or after it has closed, do nothing.
    // The timer keeps running until the driver is destroyed.
    if (!window) return;
    if (!m_opened) {
        m_opened = true;
        play(window);
        return;
    }
    // Still open after its closing button: closed here so that the walk goes on and says so.
    if (++m_waited > 300) {
        m_stuck = true;
        window->reject();
    }
}

void BlurDriver::play(QWidget* window) {
    auto* image = window->findChild<QWidget*>(QStringLiteral("Image1"));
    auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("JvMemo1"));
    auto* invert = window->findChild<QPushButton*>(QStringLiteral("BtnInversion"));
    auto* zone = window->findChild<QLabel*>(QStringLiteral("Image3"));
    auto* factor = window->findChild<QSlider*>(QStringLiteral("TrackBar1"));
    auto* thickness = window->findChild<QSlider*>(QStringLiteral("TrackBar2"));
    auto* save = window->findChild<QPushButton*>(QStringLiteral("BtnSave"));
    auto* quit = window->findChild<QPushButton*>(QStringLiteral("BtnQuit"));
    // A missing control ends play before any freshness check or script step, and this message is
    // what NotFresh returns.
    if (!image || !memo || !invert || !zone || !factor || !thickness || !save || !quit) {
        m_notFresh = QStringLiteral("une commande de la fenêtre manque");
        window->close();
        return;
    }
    QStringList kept;
    if (!memo->isVisible()) kept << QStringLiteral("consignes cachées");
    if (invert->isEnabled()) kept << QStringLiteral("« Inverser » déjà actif");
    if (!zone->pixmap().isNull()) kept << QStringLiteral("une zone déjà floutée");
    if (factor->value() != 5 || thickness->value() != 30)
        kept << QStringLiteral("réglages %1 et %2").arg(factor->value()).arg(thickness->value());
    // A picture of any size other than 640 × 480 is recorded as something kept from before.
    if (const QSize size = static_cast<photos::TFrmBlur*>(window)->Picture().size(); size != QSize(640, 480))
        kept << QStringLiteral("photo de %1 × %2").arg(size.width()).arg(size.height());
    m_notFresh = kept.join(QStringLiteral(", "));

    const QStringList words = m_script.split(u' ', Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        const auto number = [&](int k) { return words.value(i + k).toInt(); };
        if (words[i] == u"z") {
            const QPoint from(number(1), number(2)), to(number(3), number(4));
            QTest::mousePress(image, Qt::LeftButton, {}, from);
            QTest::mouseMove(image, (from + to) / 2);
            QTest::mouseRelease(image, Qt::LeftButton, {}, to);
            // A missing or non-numeric word reads as 0. For example, "z 10 20 110 60" presses at
            // (10, 20), moves through (60, 40) and releases at (110, 60). The skip of four words
            // plus the loop's step lands on the next command. Unknown words, and "i" while
            // Inverser is disabled, are passed over.
            i += 4;
        } else if (words[i] == u"f") {
            factor->setValue(number(1));
            ++i;
        } else if (words[i] == u"t") {
            thickness->setValue(number(1));
            ++i;
        } else if (words[i] == u"i" && invert->isEnabled()) {
            invert->click();
        }
    }
    (m_save ? save : quit)->click();
}

QString PhotoStore::Text() const {
    QStringList out;
    // Links come first, then files in the map's name order, each file with the first eight hex
    // digits of its MD5 digest, all parts joined by "; ".
    for (const QStringList& link : links)
        out << link.join(u' ');
    for (const auto& [name, digest] : files)
        out << name + u' ' + digest.left(8);
    return out.join(QStringLiteral("; "));
}

PhotoStore ReadPhotoStore(const QString& db, const QString& folder, const QString& idVO) {
    PhotoStore store;
    store.links = idVO.isEmpty()
                      ? rows(db, "SELECT idVO, NumImage, NomImage, DateImage FROM [tVO - Liens Images] ORDER "
                                 "BY idImage")
                      : rows(db,
                             "SELECT idVO, NumImage, NomImage, DateImage FROM [tVO - Liens Images] WHERE "
                             "idVO=? ORDER BY idImage",
                             {idVO});
    // With no idVO the prefix is empty, and every name starts with it, so every readable file in
    // the folder is listed.
    const QString prefix = idVO.isEmpty() ? QString() : PhotoPrefix(idVO);
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        if (!file.fileName().startsWith(prefix)) continue;
        QFile f(file.filePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        store.files[file.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
    }
    return store;
}

QString PhotoPrefix(const QString& idVO) {
    // For example, "123" gives "M0000123-"; a number longer than seven digits is not cut.
    return QStringLiteral("M%1-").arg(idVO, 7, u'0'); // every walk is a user of MER
}

} // namespace walk
