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

// One source row weighted into the column sums: the bulk of the work. Built twice, for AVX2 and
// for any x86-64, the processor choosing at load time.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void addWeightedRow(float* sums, const std::uint8_t* row, float weight, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        sums[i] += weight * row[i];
}

} // namespace

QImage ResampleLanczos3(const QImage& source, int width, int height) {
    const QImage src = source.convertToFormat(QImage::Format_RGB888);
    const int sw = src.width(), sh = src.height();
    if (src.isNull() || width <= 0 || height <= 0) return {};

    // Down the columns first, one target row at a time: whole source rows weighted and added, a
    // loop the compiler turns into vector instructions; then across that one row.
    const Contributions down = contributions(sh, height);
    const Contributions across = contributions(sw, width);
    QImage target(width, height, QImage::Format_RGB888);
    std::vector<float> column(std::size_t(sw) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(column.begin(), column.end(), 0.0f);
        const float* w = &down.weights[std::size_t(y) * down.stride];
        for (int k = 0; k < down.count[y]; ++k)
            addWeightedRow(column.data(), src.constScanLine(down.first[y] + k), w[k], column.size());
        std::uint8_t* out = target.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const float* wx = &across.weights[std::size_t(x) * across.stride];
            const float* p = &column[std::size_t(across.first[x]) * 3];
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < across.count[x]; ++k, p += 3) {
                r += wx[k] * p[0];
                g += wx[k] * p[1];
                b += wx[k] * p[2];
            }
            out[x * 3] = clampByte(r), out[x * 3 + 1] = clampByte(g), out[x * 3 + 2] = clampByte(b);
        }
    }
    return target;
}

} // namespace photos
