/*
 * Decodes JPEG bytes into an RGB888 QImage and encodes a QImage to JPEG at quality 90, with
 * libjpeg, and wraps both for files. Decoding replaces libjpeg's error exit with a longjmp back
 * into DecodeJpeg and silences its messages while counting warnings. Any error or warning gives an
 * empty image and a French message. WriteJpegFile writes through QSaveFile, so the target file is
 * replaced only when the whole write commits.
 */
#include "photos/JpegFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace photos {
namespace {

constexpr int kQuality = 90;

// mgr must stay the first member: cinfo->err points at it, and onError casts that pointer back to
// the whole ErrorJump.
struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void onError(j_common_ptr cinfo) {
    // Never returns to libjpeg. Control resumes at the setjmp in DecodeJpeg with the value 1.
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}
// Warnings (level -1) are counted, as libjpeg's own handler does, but not printed.
void countWarning(j_common_ptr cinfo, int level) {
    if (level < 0) ++cinfo->err->num_warnings;
}
void silentOutput(j_common_ptr) {}

QString unreadable(const QString& shownName) {
    return QString("La photo « %1 » n'a pas pu être lue : le fichier n'est pas une image JPEG valide "
                   "ou il est incomplet.")
        .arg(shownName);
}

} // namespace

DecodedJpeg DecodeJpeg(const QByteArray& bytes, const QString& shownName) {
    jpeg_decompress_struct cinfo{};
    ErrorJump err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onError;
    err.mgr.emit_message = countWarning;
    err.mgr.output_message = silentOutput;
    QImage picture;
    // setjmp returns non-zero only after an error jump. The decompressor is then destroyed and an
    // empty image is returned.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {{}, unreadable(shownName)};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB; // grey and CMYK-free pictures come out as RGB too
    // A source that cannot be converted to RGB makes libjpeg fail here, which takes the error
    // jump.
    jpeg_start_decompress(&cinfo);
    picture = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    // A null image, from a zero size or a failed allocation, or any component count other than 3
    // goes through the same error path.
    if (picture.isNull() || cinfo.output_components != 3) longjmp(err.jump, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows are decoded straight into the QImage, whose RGB888 rows hold 3 bytes per pixel as
        // libjpeg writes them.
        JSAMPROW row = picture.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    // A truncated file decodes with warnings and grey rows: refused, never sent.
    const bool damaged = err.mgr.num_warnings > 0;
    jpeg_destroy_decompress(&cinfo);
    if (damaged) return {{}, unreadable(shownName)};
    return {picture, {}};
}

DecodedJpeg ReadJpegFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    // A missing file and one that cannot be opened get separate messages before any decoding.
    if (!file.exists()) return {{}, QString("La photo « %1 » est introuvable.").arg(shown)};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QString("La photo « %1 » n'a pas pu être ouverte en lecture.").arg(shown)};
    return DecodeJpeg(file.readAll(), shown);
}

QByteArray EncodeJpeg(const QImage& source) {
    // The conversion gives 3-byte RGB rows, matching input_components and in_color_space below.
    const QImage picture = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the output and sets `size`. The bytes are copied into the QByteArray
    // before the buffer is freed.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(picture.width());
    cinfo.image_height = JDIMENSION(picture.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is non-const, but it only reads the row while compressing.
        auto row = const_cast<JSAMPROW>(picture.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

QString WriteJpegFile(const QImage& picture, const QString& path) {
    const QByteArray bytes = EncodeJpeg(picture);
    QSaveFile file(path);
    // If any step fails, the old file is left as it was, because QSaveFile discards an uncommitted
    // write.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return {};
    return QString("La photo « %1 » n'a pas pu être écrite (disque plein ou dossier inaccessible ?).")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace photos
