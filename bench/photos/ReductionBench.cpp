// The reduction of a camera photo (4000 x 3000 JPEG) to the two pictures a vehicle photo travels
// as, and each of its steps: decode, the two Lanczos-3 resamplings, the two JPEG writes.
// `bench_reduction --write-source DIR` writes the photo as DIR/source.jpg for the comparison script.
#include "photos/JpegFile.h"
#include "photos/Lanczos3.h"
#include "photos/Reduction.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>

namespace {

// A 4000 x 3000 picture with a camera photo's detail: gradients, edges and fine noise.
QByteArray CameraJpeg() {
    // Built once on first call; the same encoded bytes serve every benchmark and the
    // --write-source mode.
    static const QByteArray bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            uchar* row = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                // A deterministic pseudo-noise from the pixel's coordinates, in -11..11, so every
                // run encodes the same picture. At x = 1, y = 0: 7919 % 23 = 7, so the noise is
                // -4. The unsigned sum stays below 2^32 for every pixel.
                const int noise = int((x * 7919u + y * 104729u) % 23) - 11;
                // Red rises with x (90 up to 189 at x = 3999), green follows a sine of y within
                // ±40, and blue falls with y (200 down to 51 at y = 2999). clamp keeps the noisy
                // values within 0..255.
                row[3 * x] = uchar(std::clamp(90 + x / 40 + noise, 0, 255));
                row[3 * x + 1] = uchar(std::clamp(120 + int(40 * std::sin(y / 50.0)) + noise, 0, 255));
                row[3 * x + 2] = uchar(std::clamp(200 - y / 20 + noise, 0, 255));
            }
        }
        // Two flat rectangles add hard edges: a red block, and inside it a white strip.
        QPainter p(&image);
        p.fillRect(800, 1400, 2400, 900, QColor(180, 20, 30));
        p.fillRect(1700, 2050, 600, 140, Qt::white);
        p.end();
        return photos::EncodeJpeg(image);
    }();
    return bytes;
}

const QImage& Decoded() {
    // Decoded once, so the resample and encode benchmarks time only their own step.
    static const QImage image = photos::DecodeJpeg(CameraJpeg(), "source.jpg").Picture;
    return image;
}

void BM_ReductionWhole(benchmark::State& state) {
    // The source file is written once outside the loop; each iteration then reads, reduces and
    // writes both pictures as a full pass.
    QTemporaryDir dir;
    const QString source = dir.filePath("source.jpg");
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    f.write(CameraJpeg());
    f.close();
    for (auto _ : state) {
        const photos::DecodedJpeg decoded = photos::ReadJpegFile(source);
        const photos::ReducedPhoto reduced = photos::ReducePicture(decoded.Picture);
        benchmark::DoNotOptimize(photos::WriteJpegFile(reduced.Standard, dir.filePath("A0001234-01.jpg")));
        benchmark::DoNotOptimize(photos::WriteJpegFile(reduced.Thumbnail, dir.filePath("A0001234-01m.jpg")));
    }
}
BENCHMARK(BM_ReductionWhole)->Unit(benchmark::kMillisecond);

void BM_ReductionDecode(benchmark::State& state) {
    const QByteArray bytes = CameraJpeg();
    for (auto _ : state)
        benchmark::DoNotOptimize(photos::DecodeJpeg(bytes, "source.jpg"));
}
BENCHMARK(BM_ReductionDecode)->Unit(benchmark::kMillisecond);

void BM_ReductionResample(benchmark::State& state) {
    const QImage& source = Decoded();
    // The height keeps 4:3: 640 gives 480 and 120 gives 90.
    const int width = int(state.range(0)), height = width * 3 / 4;
    for (auto _ : state)
        benchmark::DoNotOptimize(photos::ResampleLanczos3(source, width, height));
}
BENCHMARK(BM_ReductionResample)->Arg(640)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_ReductionEncode(benchmark::State& state) {
    // Resampled once outside the loop, so only the JPEG write is timed.
    const QImage picture =
        photos::ResampleLanczos3(Decoded(), int(state.range(0)), int(state.range(0)) * 3 / 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(photos::EncodeJpeg(picture));
}
BENCHMARK(BM_ReductionEncode)->Arg(640)->Arg(120)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // With exactly "--write-source DIR", writes the photo and exits without running benchmarks. It
    // returns 0 only if the file opened and some bytes were written, otherwise 1.
    if (argc == 3 && std::strcmp(argv[1], "--write-source") == 0) {
        QFile f(QString::fromLocal8Bit(argv[2]) + "/source.jpg");
        return f.open(QIODevice::WriteOnly) && f.write(CameraJpeg()) > 0 ? 0 : 1;
    }
    // A plain benchmark main with no window, unlike the window benchmarks' RunWindowBenchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
