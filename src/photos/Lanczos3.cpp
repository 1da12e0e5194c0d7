#include "photos/Lanczos3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace photos {
namespace {

constexpr double kSupport = 3.0;

double sinc(double x) {
    if (x == 0.0) return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos3(double x) {
    return std::abs(x) < kSupport ? sinc(x) * sinc(x / kSupport) : 0.0;
}

// The source pixels and normalised weights of every target pixel along one direction.
struct Contributions {
    std::vector<int> first;     // first source pixel, per target pixel
    std::vector<int> count;     // number of source pixels, per target pixel
    std::vector<float> weights; // `stride` per target pixel
    int stride = 0;
};

Contributions contributions(int sourceSize, int targetSize) {
    const double scale = double(targetSize) / sourceSize;
    const double widen = scale < 1.0 ? 1.0 / scale : 1.0; // a reduction averages over more pixels
    const double support = kSupport * widen;
    Contributions c;
    c.stride = int(std::ceil(support)) * 2 + 1;
    c.first.resize(targetSize);
    c.count.resize(targetSize);
    c.weights.assign(std::size_t(targetSize) * c.stride, 0.0f);
    std::vector<double> w(c.stride);
    for (int i = 0; i < targetSize; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = std::max(0, int(std::ceil(centre - support)));
        const int hi = std::min(sourceSize - 1, int(std::floor(centre + support)));
        double sum = 0.0;
        int n = 0;
        for (int s = lo; s <= hi && n < c.stride; ++s, ++n)
            sum += w[n] = lanczos3((s - centre) / widen);
        c.first[i] = lo;
        c.count[i] = n;
        for (int k = 0; k < n; ++k)
            c.weights[std::size_t(i) * c.stride + k] = float(w[k] / sum);
    }
    return c;
}

std::uint8_t clampByte(float v) {
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

QImage ResampleLanczos3(const QImage& source, int width, int height) {
    const QImage src = source.convertToFormat(QImage::Format_RGB888);
    const int sw = src.width(), sh = src.height();
    if (src.isNull() || width <= 0 || height <= 0) return {};

    // Across the rows first, into floats kept for the second pass.
    const Contributions across = contributions(sw, width);
    std::vector<float> between(std::size_t(width) * sh * 3);
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t* row = src.constScanLine(y);
        float* out = &between[std::size_t(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            const float* w = &across.weights[std::size_t(x) * across.stride];
            const std::uint8_t* p = row + across.first[x] * 3;
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < across.count[x]; ++k, p += 3) {
                r += w[k] * p[0];
                g += w[k] * p[1];
                b += w[k] * p[2];
            }
            out[x * 3] = r, out[x * 3 + 1] = g, out[x * 3 + 2] = b;
        }
    }

    // Then down the columns, a whole target row at a time.
    const Contributions down = contributions(sh, height);
    QImage target(width, height, QImage::Format_RGB888);
    std::vector<float> sum(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* w = &down.weights[std::size_t(y) * down.stride];
        for (int k = 0; k < down.count[y]; ++k) {
            const float* in = &between[std::size_t(down.first[y] + k) * width * 3];
            const float wk = w[k];
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += wk * in[i];
        }
        std::uint8_t* out = target.scanLine(y);
        for (std::size_t i = 0; i < sum.size(); ++i)
            out[i] = clampByte(sum[i]);
    }
    return target;
}

} // namespace photos
