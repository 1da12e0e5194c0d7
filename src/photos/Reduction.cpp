/*
 * Converts a photo to RGB888 and Lanczos3-resamples it to 640 x 480 (kept as is at that size) and
 * to 120 x 90.
 */
#include "photos/Reduction.h"

#include "photos/Lanczos3.h"

namespace photos {

ReducedPhoto ReducePicture(const QImage& source) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    ReducedPhoto reduced;
    reduced.Standard = rgb.size() == QSize(640, 480) ? rgb : ResampleLanczos3(rgb, 640, 480);
    reduced.Thumbnail = ResampleLanczos3(rgb, 120, 90);
    return reduced;
}

} // namespace photos
