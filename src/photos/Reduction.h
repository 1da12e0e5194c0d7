#pragma once
// The two pictures a vehicle photo travels as: 640 x 480 and the 120 x 90 thumbnail, both made
// from the decoded source and stretched to their size.
#include <QImage>

namespace photos {

struct ReducedPhoto {
    QImage Standard;  // 640 x 480: the source itself when it is exactly that size
    QImage Thumbnail; // 120 x 90
};
ReducedPhoto ReducePicture(const QImage& source);

} // namespace photos
