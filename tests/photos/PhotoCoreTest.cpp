// Photo names, JPEG files and the reduction to 640 x 480 and 120 x 90, on real JPEG files.
#include "CarScene.h"
#include "FullDisk.h"
#include "photos/JpegFile.h"
#include "photos/Lanczos3.h"
#include "photos/PhotoNames.h"
#include "photos/Reduction.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace photos {
namespace {

TEST(PhotoNames, LetterPaddedVehicleAndNumber) {
    struct Case {
        const char *concession, *idVO;
        int number;
        const char* expected;
    } cases[] = {
        {"MER", "42", 1, "M0000042-01"},
        {"A", "1234", 5, "A0001234-05"},
        {"K", "12345678", 12, "K12345678-12"}, // an eighth digit is kept
        {"B", "7", 123, "B0000007-123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhotoName(c.concession, c.idVO, c.number), c.expected) << c.idVO << " " << c.number;
}

TEST(PhotoNames, ThumbnailReplacesEveryJpgInAnyCase) {
    EXPECT_EQ(ThumbnailName("M0000042-01.jpg"), "M0000042-01m.jpg");
    EXPECT_EQ(ThumbnailName("M0000042-01.JPG"), "M0000042-01m.jpg");
    EXPECT_EQ(ThumbnailName("a.jpg.Jpg"), "am.jpgm.jpg");
}

// Two colours split at a fraction of the width (vertical split) or height.
QImage TwoColours(int w, int h, bool splitAcross, double at) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(200, 30, 30));
    QPainter p(&image);
    // For a vertical split the blue starts at column w*at, otherwise at row h*at, so the edge sits
    // at the same fraction of the length for any size.
    if (splitAcross)
        p.fillRect(QRectF(w * at, 0, w, h), QColor(30, 30, 200));
    else
        p.fillRect(QRectF(0, h * at, w, h), QColor(30, 30, 200));
    return image;
}

// A source that is already 640 x 480 comes through only converted to RGB888, so it must compare
// equal pixel for pixel; only the thumbnail is resized.
TEST(Reduction, ExactSizeSourceIsKeptPixelForPixel) {
    const QImage source = testing::MakeCarScene().Photo;
    // The scene must already be 640 x 480, or the test would not be checking the case its name
    // claims.
    ASSERT_EQ(source.size(), QSize(640, 480));
    const ReducedPhoto reduced = ReducePicture(source);
    EXPECT_EQ(reduced.Standard, source.convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(reduced.Thumbnail.size(), QSize(120, 90));
}

TEST(Reduction, OtherSizesAreStretchedToTheFullTarget) {
    // A letterboxed or proportion-keeping result would put the colour edge elsewhere.
    struct Case {
        QSize source;
        bool splitAcross;
        double at;
    } cases[] = {
        {{640, 400}, false, 0.5}, // wider: its middle row must land on row 240
        {{480, 640}, true, 0.5},  // portrait: its middle column on column 320
        {{4000, 3000}, true, 0.25},
    };
    // Both outputs are checked against the same fraction, because stretching to the full target
    // keeps the edge at the same fraction of the output length.
    for (const Case& c : cases) {
        const ReducedPhoto reduced =
            ReducePicture(TwoColours(c.source.width(), c.source.height(), c.splitAcross, c.at));
        for (const QImage& out : {reduced.Standard, reduced.Thumbnail}) {
            ASSERT_EQ(out.format(), QImage::Format_RGB888);
            // The length runs across the edge: 640 or 120 columns for a vertical split, 480 or 90
            // rows otherwise.
            const int length = c.splitAcross ? out.width() : out.height();
            // Example: the 4000 x 3000 source split at 0.25 puts the edge at column 160 of the
            // standard picture and column 30 of the thumbnail.
            const int edge = int(length * c.at);
            // Samples along the middle row or middle column, so each step crosses the edge and
            // runs along neither colour band.
            const auto pixel = [&](int i) {
                return c.splitAcross ? out.pixelColor(i, out.height() / 2)
                                     : out.pixelColor(out.width() / 2, i);
            };
            EXPECT_EQ(pixel(0), QColor(200, 30, 30)) << c.source.width() << "x" << c.source.height();
            EXPECT_EQ(pixel(length - 1), QColor(30, 30, 200)) << c.source.width() << "x" << c.source.height();
            // Half-way between the two colours right at the edge, and whole colours 4 pixels off.
            EXPECT_NEAR((pixel(edge - 1).red() + pixel(edge).red()) / 2, 115, 12) << out.width();
            // Exact colours four pixels before and three after the edge mean the blend may only
            // spread over the pixels from edge-3 to edge+2.
            EXPECT_EQ(pixel(edge - 4).red(), 200) << out.width();
            EXPECT_EQ(pixel(edge + 3).red(), 30) << out.width();
        }
    }
}

TEST(Reduction, Lanczos3KeepsFlatAreasAndRampsInPlace) {
    // Normalised weights keep a flat colour; centred kernels keep a ramp where it was.
    QImage ramp(1280, 8, QImage::Format_RGB888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 1280; ++x)
            ramp.setPixelColor(x, y, QColor(x / 5, 77, 255 - x / 5));
    // Halves 1280 x 8 to 640 x 4, so each output pixel stands for two source columns.
    const QImage half = ResampleLanczos3(ramp, 640, 4);
    // The first and last 8 columns are skipped, where the kernel reaches past the image edge.
    for (int x = 8; x < 632; ++x) {
        // Output column x covers source columns 2x and 2x+1, centred at 2x+0.5; red there is x/5,
        // so x=100 expects 40.1. The tolerance of 1 absorbs the integer steps of x/5.
        const double expected = (2 * x + 0.5) / 5.0;
        EXPECT_NEAR(half.pixelColor(x, 2).red(), expected, 1.0) << x;
        // Green is 77 everywhere, so weights that sum to one must return exactly 77.
        EXPECT_EQ(half.pixelColor(x, 2).green(), 77) << x;
    }
    // Enlarging works the same way: 8 to 16 pixels.
    QImage small(8, 8, QImage::Format_RGB888);
    small.fill(QColor(10, 120, 240));
    // 8 x 8 to 16 x 12 scales the two axes differently; a flat source must still come out flat in
    // every pixel.
    const QImage big = ResampleLanczos3(small, 16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(big.pixelColor(x, y), QColor(10, 120, 240));
}

class JpegFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Qt's own encoder at quality 95 makes the input files, apart from the code under test.
    QString WriteQtJpeg(const QString& name, const QImage& image) {
        const QString path = dir.filePath(name);
        QImageWriter writer(path, "jpeg");
        writer.setQuality(95);
        EXPECT_TRUE(writer.write(image));
        return path;
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    QString WriteBytes(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST_F(JpegFiles, AGoodFileIsReadAndWrittenAtQuality90) {
    const QImage scene = testing::MakeCarScene().Photo;
    // The upper-case .JPG extension must not stop the file from being read.
    const DecodedJpeg read = ReadJpegFile(WriteQtJpeg("scene.JPG", scene));
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    ASSERT_EQ(read.Picture.size(), QSize(640, 480));
    const QString out = dir.filePath("out.jpg");
    // An empty string from WriteJpegFile means the write succeeded.
    ASSERT_EQ(WriteJpegFile(read.Picture, out), "");
    // A reference file from Qt at quality 90 of the same picture, for the size ratio checked next.
    QImageWriter q90(dir.filePath("q90.jpg"), "jpeg");
    q90.setQuality(90);
    ASSERT_TRUE(q90.write(read.Picture));
    // The same encoder at the same quality as Qt's: within a few percent of its size.
    EXPECT_NEAR(double(QFileInfo(out).size()) / QFileInfo(dir.filePath("q90.jpg")).size(), 1.0, 0.05);
    const DecodedJpeg back = ReadJpegFile(out);
    ASSERT_TRUE(back.Error.isEmpty());
    EXPECT_EQ(back.Picture.size(), QSize(640, 480));
}

TEST_F(JpegFiles, BadFilesAreRefusedInFrench) {
    // The good file is read whole so that the truncated case can keep its first half.
    QFile good(WriteQtJpeg("good.jpg", testing::MakeCarScene().Photo));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    struct Case {
        const char* name;
        QString path;
        const char* says;
    } cases[] = {
        {"missing", dir.filePath("absent.jpg"), "introuvable"},
        {"text", WriteBytes("texte.jpg", "Ceci n'est pas une photo\n"), "pas une image JPEG valide"},
        {"empty", WriteBytes("vide.jpg", ""), "pas une image JPEG valide"},
        {"truncated", WriteBytes("coupee.jpg", bytes.left(bytes.size() / 2)), "incomplet"},
        {"folder", dir.filePath("."), "n'a pas pu être ouverte"},
    };
    for (const Case& c : cases) {
        const DecodedJpeg read = ReadJpegFile(c.path);
        // Each bad file must give a null picture along with the French message.
        EXPECT_TRUE(read.Picture.isNull()) << c.name;
        EXPECT_TRUE(read.Error.contains(c.says)) << c.name << ": " << read.Error.toStdString();
    }
}

TEST_F(JpegFiles, AFullDiskLeavesNoHalfFile) {
    const QString path = dir.filePath("plein.jpg");
    QString error;
    {
        // The write happens while the FullDisk object lives; the inner block ends it before the
        // checks.
        testing::FullDisk full(4096);
        error = WriteJpegFile(testing::MakeCarScene().Photo, path);
    }
    EXPECT_TRUE(error.contains("disque plein")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // Beyond the target, no other file, such as a temporary one, may be left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

} // namespace
} // namespace photos
