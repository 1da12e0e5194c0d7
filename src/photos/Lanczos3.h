#pragma once
// Resampling of 24-bit pictures with the Lanczos-3 filter (support 3.0, widened by the factor when
// reducing), in two passes, each direction to its own factor: the picture is stretched to the
// target size, its proportions are not kept.
#include <QImage>

namespace photos {

// `source` in any format; the result is RGB888 of exactly width x height.
QImage ResampleLanczos3(const QImage& source, int width, int height);

} // namespace photos
