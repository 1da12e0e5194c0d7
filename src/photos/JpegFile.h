#pragma once
// JPEG files read and written with libjpeg: a damaged or truncated file is refused rather than
// shown half grey, and a file is written whole or not at all.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace photos {

struct DecodedJpeg {
    QImage Picture; // RGB888; null on failure
    QString Error;  // French, for the user; empty on success
};
DecodedJpeg ReadJpegFile(const QString& path);
DecodedJpeg DecodeJpeg(const QByteArray& bytes, const QString& shownName);

// Quality 90. Empty on success, else a French message; a failed write leaves no file behind.
QString WriteJpegFile(const QImage& picture, const QString& path);
QByteArray EncodeJpeg(const QImage& picture);

} // namespace photos
