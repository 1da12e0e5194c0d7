// Opening the blurring window on a JPEG file and writing the result next to it.
#include "photos/BlurPhotoFile.h"

#include "CarScene.h"
#include "WhenModal.h"
#include "photos/PictureBox.h"
#include "photos/TFrmBlur.h"
#include "support/Unprivileged.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace photos {
namespace {

using testing::WhenModal;

// Averages the absolute red, green and blue differences over every pixel of a, on the 0 to 255
// scale: two images that differ by 6 in red alone at every pixel give 6 / 3 = 2.0.
double MeanDifference(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * a.width() * a.height());
}

// Each test gets a fresh temporary folder holding the car scene's photo saved as a JPEG, plus a
// copy of that file's bytes so a test can prove the original was never rewritten.
class BlurPhotoFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // The name has a space in it, so the caption and the derived output name are checked on
        // such a name.
        photoPath_ = folder_.filePath("VO 1234.jpg");
        ASSERT_TRUE(scene_.Photo.save(photoPath_, "jpeg", 90));
        QFile file(photoPath_);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        photoBytes_ = file.readAll();
    }

    QByteArray PhotoBytes() const {
        QFile file(photoPath_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Registers the message-box handler before RunBlurOnFile runs, since that call shows the box
    // and returns only once OK is clicked; the returned text stays empty if no box appears.
    QString Refusal(const QString& path) {
        QString message;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            message = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(RunBlurOnFile(path), BlurFailed);
        return message;
    }

    QTemporaryDir folder_;
    testing::CarScene scene_ = testing::MakeCarScene();
    QString photoPath_;
    QByteArray photoBytes_;
};

TEST_F(BlurPhotoFile, SavingWritesTheBlurredPhotoNextToTheOriginal) {
    QImage shown, blurred;
    QString caption;
    // Inside the modal window, a drag from the plate's top-left to its bottom-right corner on
    // Image1 blurs that area; the picture is read before and after the drag, then Save closes the
    // window.
    WhenModal<TFrmBlur>([&](TFrmBlur* window) {
        caption = window->windowTitle();
        shown = window->Picture();
        auto* image1 = window->findChild<PictureBox*>("Image1");
        const QRect plate = scene_.Plate;
        QTest::mousePress(image1, Qt::LeftButton, {}, plate.topLeft());
        QTest::mouseMove(image1, plate.bottomRight());
        QTest::mouseRelease(image1, Qt::LeftButton, {}, plate.bottomRight());
        blurred = window->Picture();
        QTest::mouseClick(window->findChild<QPushButton*>("BtnSave"), Qt::LeftButton);
    });
    EXPECT_EQ(RunBlurOnFile(photoPath_), BlurSaved);

    EXPECT_EQ(caption, "Formulaire de Floutage pour la plaque minéralogique : VO 1234.jpg");
    // The output name adds "-flou" before the extension, in the same folder as the photo.
    EXPECT_EQ(BlurredPathFor(photoPath_), folder_.filePath("VO 1234-flou.jpg"));
    const QImage written(folder_.filePath("VO 1234-flou.jpg"));
    ASSERT_EQ(written.size(), QSize(640, 480));
    // The saved file is compared to the window's picture with a small tolerance, because writing a
    // JPEG again changes pixels a little.
    EXPECT_LT(MeanDifference(written, blurred), 2.0);
    // The plate's letters are gone: the saved plate differs clearly from the photo's.
    EXPECT_GT(MeanDifference(written.copy(scene_.Plate), shown.copy(scene_.Plate)), 8.0);
    // The photo's bytes are unchanged, so the result went only to the new file.
    EXPECT_EQ(PhotoBytes(), photoBytes_);
}

// A region is blurred first, so leaving through Quit is tested after a real change.
TEST_F(BlurPhotoFile, QuittingWritesNothing) {
    WhenModal<TFrmBlur>([](TFrmBlur* window) {
        auto* image1 = window->findChild<PictureBox*>("Image1");
        QTest::mousePress(image1, Qt::LeftButton, {}, {10, 10});
        QTest::mouseRelease(image1, Qt::LeftButton, {}, {200, 100});
        QTest::mouseClick(window->findChild<QPushButton*>("BtnQuit"), Qt::LeftButton);
    });
    EXPECT_EQ(RunBlurOnFile(photoPath_), BlurQuit);
    // Only the original file remains: no output file was created.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"VO 1234.jpg"});
}

// Three photos that cannot be read: a missing path, a 30-byte file whose content is not a
// decodable image, and a directory whose name ends in .jpg.
TEST_F(BlurPhotoFile, UnreadablePhotosAreRefusedInFrench) {
    QFile corrupt(folder_.filePath("abîmée.jpg"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write(QByteArray("\xFF\xD8\xFF\xE0 ceci n'est pas une photo", 30));
    corrupt.close();
    ASSERT_TRUE(QDir(folder_.path()).mkdir("dossier.jpg"));
    const struct {
        QString name, message;
    } cases[] = {
        {"absente.jpg", "La photo « %1 » est introuvable."},
        {"abîmée.jpg", "La photo « %1 » n'a pas pu être lue : le fichier n'est pas une image JPEG valide."},
        {"dossier.jpg", "La photo « %1 » n'a pas pu être lue : le fichier n'est pas une image JPEG valide."},
    };
    for (const auto& c : cases) {
        const QString path = folder_.filePath(c.name);
        // The expected message shows the path with the platform's native separators.
        EXPECT_EQ(Refusal(path), c.message.arg(QDir::toNativeSeparators(path)));
        EXPECT_FALSE(QFile::exists(BlurredPathFor(path))) << c.name.toStdString();
    }
}

TEST_F(BlurPhotoFile, AFailedWriteIsToldAndLeavesNoFile) {
    // One target sits in a subfolder that does not exist, and the other is the folder itself,
    // which cannot be written over as a file.
    for (const QString& target : {folder_.filePath("absent/VO-flou.jpg"), folder_.path()}) {
        const QString message = SaveBlurredPhoto(scene_.Photo, target);
        EXPECT_EQ(message, QString("La photo floutée n'a pas pu être enregistrée dans « %1 ». Vérifiez "
                                   "que le dossier existe et qu'il est accessible en écriture.")
                               .arg(QDir::toNativeSeparators(target)));
    }
    // AllEntries with NoDotAndDotDot also catches a stray folder, so neither attempt may leave any
    // entry behind.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"VO 1234.jpg"});
}

TEST_F(BlurPhotoFile, AFolderThatCannotBeWrittenIsToldBeforeTheWork) {
    // Tests the message shown before the blur window opens, when the photo's folder has no write
    // permission.
    const AsUnprivileged nobody({folder_.path(), photoPath_}); // as root the folder would be writable
    QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::ExeOwner);
    ASSERT_FALSE(QFileInfo(folder_.path()).isWritable());
    EXPECT_EQ(Refusal(photoPath_),
              QString("Le dossier « %1 » n'est pas accessible en écriture : la photo floutée ne "
                      "pourrait pas y être enregistrée.")
                  .arg(QDir::toNativeSeparators(folder_.path())));
    // Write permission is given back so the folder's contents can be removed when folder_ is
    // destroyed.
    QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(PhotoBytes(), photoBytes_);
}

} // namespace
} // namespace photos
