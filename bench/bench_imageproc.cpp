// Throughput of the image-processing routines that run per pixel or per
// glyph on the generator threads. Run by hand:
//   build/bench/bench_imageproc --benchmark_counters_tabular=true
#include "imageproc/channelmapping.h"
#include "imageproc/ellipticmorphology.h"
#include "imageproc/gaussianblur.h"
#include "imageproc/pixelblender.h"
#include "imageproc/stroke.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace korvadesk::common::imageproc;

namespace {

// Times blending, channel mapping, stroking, elliptic morphology and a Gaussian blur, the last two
// also against OpenCV's own calls. Inputs are built before each timed loop, from fixed seeds or a
// drawn glyph, and the loops leave them unchanged, so every iteration does the same work. The
// pixel routines run on squares of this side and report megapixels per second; the others report
// time alone. Results are passed to DoNotOptimize where the compiler might otherwise drop the
// work.
constexpr int kSide = 1024;

std::vector<unsigned int> randomPixels(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned int> pixels(size_t(kSide) * kSide);
    // Each 32-bit draw fills all four channels, alpha included, so the blend functions meet every
    // degree of transparency.
    for (unsigned int& p : pixels)
        p = rng();
    return pixels;
}

// A 200-pixel-high antialiased glyph-like shape, black on transparent.
QImage glyph()
{
    QImage image(120, 200, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, and the antialiased edges blend with what is there.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(QRectF(10, 20, 90, 100));
    path.addEllipse(QRectF(35, 45, 40, 50));
    path.addRect(QRectF(80, 60, 18, 130));
    // Areas covered twice stay empty: the inner ellipse becomes a hole in the outer one, and so
    // does the part of the stem that overlaps the outer ellipse.
    path.setFillRule(Qt::OddEvenFill);
    painter.fillPath(path, Qt::black);
    return image;
}

void blendPair(benchmark::State& state, int mode)
{
    const std::vector<unsigned int> source = randomPixels(1), original = randomPixels(2);
    std::vector<unsigned int> destination = original;
    // Looked up once, but called through the pointer for each pixel, so the time includes that
    // call.
    const PixelBlendFunction blend = blendFunctionI[mode];
    for (auto _ : state) {
        // Blends with the untouched original, not with the last result, which would otherwise
        // drift from one iteration to the next.
        for (size_t i = 0; i < destination.size(); ++i)
            destination[i] = blend(source[i], original[i]);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    // One iteration is 1024 * 1024 / 1e6 = 1.048576 megapixels; kIsRate divides the total by the
    // elapsed time.
    state.counters["MPix/s"] = benchmark::Counter(double(destination.size()) * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_BlendNormalI(benchmark::State& state) { blendPair(state, BlendModeNormal); }
void BM_BlendMultiplyI(benchmark::State& state) { blendPair(state, BlendModeMultiply); }
void BM_BlendSoftLightI(benchmark::State& state) { blendPair(state, BlendModeSoftLight); }
void BM_BlendHueI(benchmark::State& state) { blendPair(state, BlendModeHue); }
BENCHMARK(BM_BlendNormalI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendMultiplyI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendSoftLightI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendHueI)->Unit(benchmark::kMillisecond);

void BM_MapImageChannels(benchmark::State& state)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    const std::vector<unsigned int> pixels = randomPixels(3);
    for (int y = 0; y < kSide; ++y)
        std::copy_n(pixels.data() + size_t(y) * kSide, kSide, reinterpret_cast<unsigned int*>(image.scanLine(y)));
    QImage lut(256, 1, QImage::Format_ARGB32);
    // One column per input value, with a different curve in each channel: entry 0 is (255, 0, 0,
    // 255) and entry 255 is (0, 255, 127, 0).
    for (int i = 0; i < 256; ++i)
        lut.setPixel(i, 0, qRgba(255 - i, i, i / 2, 255 - i));
    for (auto _ : state) {
        // The returned image belongs to the caller; freeing it is part of the timed iteration.
        std::unique_ptr<QImage> mapped(mapImageChannels(&image, &lut, ImageChannels(state.range(0))));
        benchmark::DoNotOptimize(mapped.get());
    }
    state.counters["MPix/s"] = benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}
// 7 and 8 have no bit in common, and 15 is the two together.
BENCHMARK(BM_MapImageChannels)->Arg(7)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_StrokeCenter(benchmark::State& state)
{
    const QImage image = glyph();
    const float width = float(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<QImage> stroke(createStrokeFromImage(&image, width, 1));
        benchmark::DoNotOptimize(stroke.get());
    }
}
BENCHMARK(BM_StrokeCenter)->Arg(2)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The same dilation and erosion of the 4x enlarged, padded glyph, once by
// the row decomposition and once by the direct OpenCV calls it replaces.
struct CentreWork {
    cv::Mat shape;
    int k;
    explicit CentreWork(int width)
    {
        const QImage image = glyph();
        // The copied rectangle reaches past the image, and QImage fills that part with transparent
        // pixels. For width 10 the 120 x 200 glyph becomes 140 x 220, then 560 x 880 after the
        // enlargement, which repeats pixels without mixing them.
        const QImage padded = image.copy(-width, -width, image.width() + 2 * width, image.height() + 2 * width)
                                  .scaledToWidth(4 * (image.width() + 2 * width), Qt::FastTransformation);
        // The Mat first only borrows the memory of padded, which dies with the constructor;
        // clone() gives it its own.
        shape = cv::Mat(padded.height(), padded.width(), CV_8UC4, const_cast<uchar*>(padded.constBits())).clone();
        // Odd, so that the ellipse has a centre pixel. For width 10 it is 41, a reach of 20
        // enlarged pixels, within the 40-pixel margin.
        k = 4 * width + 1;
    }
};

void BM_CentreMorphologyFast(benchmark::State& state)
{
    const CentreWork work(int(state.range(0)));
    cv::Mat dilated, eroded;
    for (auto _ : state) {
        dilateEllipse(work.shape, dilated, work.k);
        erodeEllipse(work.shape, eroded, work.k);
        benchmark::DoNotOptimize(dilated.data);
    }
}
BENCHMARK(BM_CentreMorphologyFast)->Arg(2)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_CentreMorphologyDirect(benchmark::State& state)
{
    const CentreWork work(int(state.range(0)));
    // Built outside the timed loop, whereas the fast pair is given only k, so whatever it derives
    // from k is timed.
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(work.k, work.k));
    cv::Mat dilated, eroded;
    for (auto _ : state) {
        cv::dilate(work.shape, dilated, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        // The zero border counts everything outside the picture as transparent, for the erosion
        // too.
        cv::erode(work.shape, eroded, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        benchmark::DoNotOptimize(dilated.data);
    }
}
BENCHMARK(BM_CentreMorphologyDirect)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);
// Seconds per run: one iteration is enough to show the gap.
BENCHMARK(BM_CentreMorphologyDirect)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

// The layer styles' blur against OpenCV's on a glyph-sized plane (sigma
// 5/3, the reflected border), on the calling thread as in a generator lane:
// the reason the vectorised copy exists is that it takes well below
// OpenCV's time here.
template <typename Blur>
void blurGlyphPlane(benchmark::State& state, Blur blur)
{
    // The thread count holds for the whole process, so it is put back for the benchmarks that
    // follow.
    const int threads = cv::getNumThreads();
    cv::setNumThreads(0);
    cv::Mat plane(70, 60, CV_8UC1);
    cv::randu(plane, 0, 256);
    // Both corners are included: a solid block 11 wide and 13 high on noise from 0 to 255.
    cv::rectangle(plane, cv::Point(20, 23), cv::Point(30, 35), cv::Scalar(255), cv::FILLED);
    cv::Mat out;
    for (auto _ : state)
        blur(plane, out);
    cv::setNumThreads(threads);
}

void BM_GaussianBlurGlyphPlane(benchmark::State& state)
{
    blurGlyphPlane(state, [](const cv::Mat& in, cv::Mat& out) {
        gaussianBlur(in, out, cv::Size(0, 0), 5.0 / 3, 5.0 / 3, cv::BORDER_REFLECT_101);
    });
}
BENCHMARK(BM_GaussianBlurGlyphPlane)->Unit(benchmark::kMicrosecond);

void BM_OpenCvGaussianBlurGlyphPlane(benchmark::State& state)
{
    blurGlyphPlane(state, [](const cv::Mat& in, cv::Mat& out) {
        // With an empty size OpenCV derives the kernel from sigma: for 8-bit data 5/3 * 6 + 1 = 11
        // taps each way.
        cv::GaussianBlur(in, out, cv::Size(0, 0), 5.0 / 3, 5.0 / 3, cv::BORDER_REFLECT_101);
    });
}
BENCHMARK(BM_OpenCvGaussianBlurGlyphPlane)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main(), so it stands outside the unnamed namespace. The BENCHMARK lines have registered
// their functions by the time it runs.
BENCHMARK_MAIN();
