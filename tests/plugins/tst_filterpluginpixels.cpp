/*
 * Runs the image filter plug-ins on tiny images and compares the output pixel by pixel, alpha
 * included. Each test creates a filter by name, in most cases loads a parameter block built from
 * 32-bit words, applies the filter and reads the result back. Point filters are checked against
 * literal values or small integer models; the two blurs are checked against a reference that pads
 * the input first and then calls OpenCV on it. The plug-ins are loaded once before the first test
 * and unloaded after the last, so filters may only be created in between.
 */
#include "filterplugintest.h"

#include "imageproc/pixelcomponents.h"

#include <QtTest>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <functional>

using namespace filterplugintest;

namespace {

// (last input of a range, output) pairs, ascending.
using Ranges = QVector<QPair<int, int>>;

// One pixel per byte value: red and blue = i, green = 255 - i, alpha = i / 2.
QImage rampImage()
{
    // Non-premultiplied ARGB32 keeps the colour bytes exact at low alpha; a premultiplied format
    // would round them. Pixel 200 holds alpha 100, red and blue 200 and green 55, so a mix-up of
    // green with another channel shows.
    QImage image(256, 1, QImage::Format_ARGB32);
    auto* row = reinterpret_cast<quint32*>(image.scanLine(0));
    for (quint32 i = 0; i < 256; ++i)
        row[i] = (i / 2) << 24 | i << 16 | (255 - i) << 8 | i;
    return image;
}

// The output of the range that holds `value`.
int fromRanges(int value, const Ranges& ranges)
{
    // The first range whose last input is not below the value wins, which is why the pairs must
    // ascend. With {63, 0}, {191, 127}, {255, 255} the value 64 fails the first test, passes the
    // second and gives 127.
    for (const auto& range : ranges)
        if (value <= range.first)
            return range.second;
    // Reached only if the last range ends below the value. No byte equals -1, so a gap in a table
    // fails the comparison instead of passing unnoticed.
    return -1;
}

// The border of the blur plug-ins, made pixel by pixel: edge colours
// repeated, fully transparent.
QImage paddedReference(const QImage& image, int b)
{
    const int w = image.width();
    const int h = image.height();
    QImage padded(w + 2 * b, h + 2 * b, QImage::Format_ARGB32);
    for (int y = 0; y < padded.height(); ++y) {
        for (int x = 0; x < padded.width(); ++x) {
            // Clamping to the nearest edge pixel repeats the edges. With w = 10 and b = 3, x = 0
            // gives -3 and reads column 0, x = 15 gives 12 and reads column 9. The image needs at
            // least one pixel, or the upper bound falls below the lower.
            const int sx = qBound(0, x - b, w - 1);
            const int sy = qBound(0, y - b, h - 1);
            const bool inside = x >= b && x < w + b && y >= b && y < h + b;
            const QRgb source = image.pixel(sx, sy);
            // Only the alpha byte is cleared in the border. Keeping the colour matters because the
            // blur averages the channels separately: a black border would darken the edges.
            padded.setPixel(x, y, inside ? source : (source & 0x00FFFFFFu));
        }
    }
    return padded;
}

// Gives the expected image of a blur test: pads the input, then lets the passed OpenCV call filter
// all four channels, alpha as just another one. The result is larger than the input by twice the
// border in each direction.
QImage blurredReference(const QImage& image, int border, const std::function<void(const cv::Mat&, cv::Mat&)>& blur)
{
    QImage padded = paddedReference(image, border);
    QImage result(padded.size(), QImage::Format_ARGB32);
    // Both matrices are headers over the memory of the QImages, not copies, so the images must
    // outlive them. The row stride is passed along because QImage decides it, not OpenCV.
    const cv::Mat source(padded.height(), padded.width(), CV_8UC4, padded.bits(), size_t(padded.bytesPerLine()));
    // Size and type must match what the blur produces. OpenCV then writes into this buffer; on a
    // mismatch it would allocate its own and `result` would stay unfilled.
    cv::Mat target(result.height(), result.width(), CV_8UC4, result.bits(), size_t(result.bytesPerLine()));
    blur(source, target);
    return result;
}

// A small picture with different gradients in each channel, so that swapped channels or axes
// change the blur. Red and green stay within a byte up to 13 columns and 11 rows.
QImage glyphImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(20 * x, 255 - 25 * y, (x * y * 13) & 0xFF, (x > 2 && y > 1) ? 255 : 60 * x));
    return image;
}

} // namespace

// Each filter's pixels against values worked out by hand from its
// definition, and the blurs against OpenCV called directly.
class FilterPluginPixelsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before all the tests. Creating a filter by name depends on it.
    void initTestCase() { loadFilterPlugins(); }
    // Runs after the last test. The filters are locals of the test functions and are gone by then,
    // which matters because their code lives in the plug-ins being unloaded.
    void cleanupTestCase() { unloadFilterPlugins(); }

    void posterizeMapsToEvenlySpacedLevels_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<Ranges>("red");
        QTest::addColumn<Ranges>("green");
        QTest::addColumn<Ranges>("blue");
        // The range ends are the midpoints between levels, rounded down. Four levels lie 85 apart,
        // so the midpoints 42.5, 127.5 and 212.5 give 42, 127 and 212; with three, the middle
        // level 127.5 is cut to 127.
        const Ranges two = {{127, 0}, {255, 255}};
        const Ranges three = {{63, 0}, {191, 127}, {255, 255}};
        const Ranges four = {{42, 0}, {127, 85}, {212, 170}, {255, 255}};
        // With the third word 0, the top byte of the fourth is the count for all channels, and the
        // 0xFF bytes below it must have no effect.
        QTest::newRow("4 levels") << words({16, 1, 0, 0x04FFFFFF}) << four << four << four;
        QTest::newRow("3 levels") << words({16, 1, 0, 0x03040404}) << three << three << three;
        QTest::newRow("2 levels") << words({16, 1, 0, 0x02040404}) << two << two << two;
        // With the third word 1, the low three bytes are the counts for red, green and blue, and
        // the top byte must be ignored.
        QTest::newRow("separated channels") << words({16, 1, 1, 0xFF020304}) << two << three << four;
        // A block cannot give fewer than two levels: such counts read as 4.
        QTest::newRow("counts 1 and 0 read as 4") << words({16, 1, 1, 0x04010004}) << four << four << four;
    }
    void posterizeMapsToEvenlySpacedLevels()
    {
        QFETCH(QByteArray, block);
        QFETCH(Ranges, red);
        QFETCH(Ranges, green);
        QFETCH(Ranges, blue);
        auto posterize = createTransformation("posterize");
        QCOMPARE(loadBlock(posterize.get(), block), 16);
        const QImage input = rampImage();
        const auto result = applyTo(posterize.get(), input);
        QVERIFY(result);
        // Alpha must pass through unchanged. Green is looked up with 255 - i because the ramp runs
        // backwards in that channel.
        for (int i = 0; i < 256; ++i) {
            const quint32 pixel = pixelAt(*result, i, 0);
            QCOMPARE(int(pixel >> 24), i / 2);
            QCOMPARE(int((pixel >> 16) & 0xFF), fromRanges(i, red));
            QCOMPARE(int((pixel >> 8) & 0xFF), fromRanges(255 - i, green));
            QCOMPARE(int(pixel & 0xFF), fromRanges(i, blue));
        }
    }

    // Every count: each input goes to the nearest of the evenly spaced
    // levels (halves up), worked out in exact rationals, and the level is
    // truncated to a byte. White stays white and black stays black.
    void posterizeLevelsAreExactForEveryCount()
    {
        auto posterize = createTransformation("posterize");
        const QImage input = rampImage();
        // Starts at the smallest valid count and stops at 255, the largest that fits the top byte
        // of the word.
        for (quint32 n = 2; n < 256; ++n) {
            QCOMPARE(loadBlock(posterize.get(), words({16, 1, 0, n << 24 | 0x040404})), 16);
            const auto result = applyTo(posterize.get(), input);
            QVERIFY(result);
            for (int i = 0; i < 256; ++i) {
                // Level k is the nearest: |i - k * 255 / (n - 1)| smallest, the upper on a tie.
                int nearest = 0;
                for (int k = 1; k < int(n); ++k) {
                    // Both distances are multiplied by n - 1 to stay in integers. For n = 3 and i
                    // = 64, level 0 is 128 away and level 1 is 127, so level 1 wins, and 1 * 255 /
                    // 2 gives 127.
                    if (std::abs(i * int(n - 1) - k * 255) <= std::abs(i * int(n - 1) - nearest * 255))
                        nearest = k;
                }
                const int expected = nearest * 255 / int(n - 1);
                QVERIFY2(int((pixelAt(*result, i, 0) >> 16) & 0xFF) == expected,
                         qPrintable(QStringLiteral("%1 levels, input %2").arg(n).arg(i)));
            }
            QCOMPARE(pixelAt(*result, 255, 0) & 0xFFu, 255u);
        }
    }

    void thresholdInBlackAndWhiteUsesTheTruncatedIntensity()
    {
        auto threshold = createTransformation("threshold");
        QImage greys(256, 1, QImage::Format_ARGB32);
        // Alpha runs against the grey value, so a filter that let alpha into the comparison or
        // overwrote it would fail.
        for (int g = 0; g < 256; ++g)
            greys.setPixel(g, 0, qRgba(g, g, g, 255 - g));
        for (int level : {0, 128, 253, 254, 255}) {
            loadBlock(threshold.get(), words({16, 1, 0, quint32(level) << 24 | 0x00FFFFFF}));
            const auto result = applyTo(threshold.get(), greys);
            QVERIFY(result);
            for (int g = 0; g < 256; ++g) {
                // The comparison is strict: an intensity equal to the level turns black. At level
                // 255 no pixel can therefore become white.
                const bool white = korvadesk::common::imageproc::pixelIntensityI(g, g, g) > level;
                QCOMPARE(pixelAt(*result, g, 0), quint32(255 - g) << 24 | (white ? 0xFFFFFFu : 0u));
            }
            QCOMPARE(pixelAt(*result, 0, 0), 0xFF000000u); // black stays black
            // The weighted sum for white may land just under 255 and truncate to 254, so white is
            // only promised up to level 253. Above that the intensity function in the loop
            // decides.
            if (level <= 253)
                QCOMPARE(pixelAt(*result, 255, 0), 0x00FFFFFFu); // white stays white, alpha 0 kept
        }
        // 200 * 0.299 + 100 * 0.587 + 50 * 0.114 = 124.2: white over 123, black from 124 on.
        const QImage orange = imageFromPixels(1, 1, {0x80C86432});
        loadBlock(threshold.get(), words({16, 1, 0, 123u << 24}));
        QCOMPARE(pixelAt(*applyTo(threshold.get(), orange), 0, 0), 0x80FFFFFFu);
        loadBlock(threshold.get(), words({16, 1, 0, 124u << 24}));
        QCOMPARE(pixelAt(*applyTo(threshold.get(), orange), 0, 0), 0x80000000u);
    }

    void thresholdInColorComparesEachChannel()
    {
        auto threshold = createTransformation("threshold");
        // Red over 128, green over 10, blue over 200; the grey threshold 0 plays no part.
        loadBlock(threshold.get(), words({16, 1, 1, 0x00800AC8}));
        // Each channel is met at its threshold and just above it: red 128 and 129, green 10 and
        // 11, blue 200 and 201. Equal values must give 0.
        const QImage input = imageFromPixels(4, 1, {0xFF810A0A, 0x00800BC9, 0x7FFFFFC8, 0xFF000000});
        const auto result = applyTo(threshold.get(), input);
        QVERIFY(result);
        QCOMPARE(pixelAt(*result, 0, 0), 0xFFFF0000u);
        QCOMPARE(pixelAt(*result, 1, 0), 0x0000FFFFu);
        QCOMPARE(pixelAt(*result, 2, 0), 0x7FFFFF00u);
        QCOMPARE(pixelAt(*result, 3, 0), 0xFF000000u);
    }

    void invertFlipsTheChosenChannels_data()
    {
        QTest::addColumn<quint32>("channels");
        QTest::addColumn<quint32>("expected");
        // Inverting is 255 minus the value: 0x10, 0x20, 0x30 become 0xEF, 0xDF, 0xCF. The alpha
        // 0x80 stays in every row.
        QTest::newRow("all three") << 7u << 0x80EFDFCFu;
        QTest::newRow("green") << 2u << 0x8010DF30u;
        QTest::newRow("red and blue") << 5u << 0x80EF20CFu;
        QTest::newRow("none copies") << 0u << 0x80102030u;
        // Only the colour bits of a stored mask count: an alpha bit would
        // make the whole cell opaque through the opaque look-up entries.
        QTest::newRow("alpha bit dropped") << 15u << 0x80EFDFCFu;
        // The low three bits of 0xFFFFFFFA are 010, so after masking only green is left.
        QTest::newRow("high bits dropped") << 0xFFFFFFFAu << 0x8010DF30u;
        QTest::newRow("only unknown bits") << 16u << 0x80102030u;
    }
    void invertFlipsTheChosenChannels()
    {
        QFETCH(quint32, channels);
        QFETCH(quint32, expected);
        auto invert = createTransformation("invert");
        loadBlock(invert.get(), words({12, 1, channels}));
        const auto result = applyTo(invert.get(), imageFromPixels(1, 1, {0x80102030}));
        QVERIFY(result);
        QCOMPARE(pixelAt(*result, 0, 0), expected);
    }

    void alphaThresholdMakesCoverageBinary_data()
    {
        QTest::addColumn<quint32>("threshold");
        QTest::addColumn<QVector<quint32>>("alphaOut");
        // Inputs have alpha 0, 1, 128, 129, 255.
        QTest::newRow("default 128") << 128u << QVector<quint32>{0, 0, 0, 255, 255};
        QTest::newRow("0") << 0u << QVector<quint32>{0, 255, 255, 255, 255};
        QTest::newRow("255") << 255u << QVector<quint32>{0, 0, 0, 0, 0};
    }
    void alphaThresholdMakesCoverageBinary()
    {
        QFETCH(quint32, threshold);
        QFETCH(QVector<quint32>, alphaOut);
        auto transformation = createTransformation("alphathreshold");
        loadBlock(transformation.get(), words({12, 1, threshold}));
        const quint32 alphas[] = {0, 1, 128, 129, 255};
        QImage input(5, 1, QImage::Format_ARGB32);
        // The multiples of 0x123456 stay below 24 bits for all five pixels, so they cannot spill
        // into alpha. Differing colours show that the filter leaves them alone even where alpha
        // becomes 0.
        for (int x = 0; x < 5; ++x)
            input.setPixel(x, 0, alphas[x] << 24 | 0x123456u * quint32(x + 1) % 0xFFFFFFu);
        const auto result = applyTo(transformation.get(), input);
        QVERIFY(result);
        for (int x = 0; x < 5; ++x)
            QCOMPARE(pixelAt(*result, x, 0), alphaOut.at(x) << 24 | (pixelAt(input, x, 0) & 0xFFFFFFu));
    }

    void opacityScalesAlpha_data()
    {
        QTest::addColumn<quint32>("opacity");
        QTest::addColumn<QVector<quint32>>("alphaOut");
        // Inputs have alpha 0, 1, 200, 255.
        QTest::newRow("255 keeps") << 255u << QVector<quint32>{0, 1, 200, 255};
        // The product is truncated, not rounded: 1 * 128 / 255 = 0.502 gives 0, and 200 * 128 /
        // 255 = 100.4 gives 100.
        QTest::newRow("128") << 128u << QVector<quint32>{0, 0, 100, 128};
        QTest::newRow("0 clears") << 0u << QVector<quint32>{0, 0, 0, 0};
    }
    void opacityScalesAlpha()
    {
        QFETCH(quint32, opacity);
        QFETCH(QVector<quint32>, alphaOut);
        auto transformation = createTransformation("opacity");
        loadBlock(transformation.get(), words({12, 1, opacity}));
        const QImage input = imageFromPixels(4, 1, {0x00A0B0C0, 0x01010203, 0xC8FF8000, 0xFF0000FF});
        const auto result = applyTo(transformation.get(), input);
        QVERIFY(result);
        for (int x = 0; x < 4; ++x)
            QCOMPARE(pixelAt(*result, x, 0), alphaOut.at(x) << 24 | (pixelAt(input, x, 0) & 0xFFFFFFu));
    }

    void histogramOfAPlainGlyphTurnsItWhite()
    {
        auto equalize = createTransformation("histogramequalization");
        // Opaque grey 100 on a transparent ground whose colours do not count.
        const QImage input = imageFromPixels(3, 2, {0xFF646464, 0x00FFFFFF, 0xFF646464, 0x00000000, 0x00636363, 0xFF646464});
        const auto result = applyTo(equalize.get(), input);
        QVERIFY(result);
        const quint32 expected[] = {0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0x00000000, 0x00000000, 0xFFFFFFFF};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(pixelAt(*result, i % 3, i / 3), expected[i]);
    }

    void histogramWeighsPixelsByTheirCoverage()
    {
        auto equalize = createTransformation("histogramequalization");
        // An opaque grey 50 and a half-covered grey 200 that counts
        // (128 / 255)^4 = 0.0635: entries 50..199 are round(255 / 1.0635) = 240.
        const QImage input = imageFromPixels(2, 1, {0xFF323232, 0x80C8C8C8});
        const auto result = applyTo(equalize.get(), input);
        QVERIFY(result);
        // 240 is 0xF0. Grey 200 reaches the full sum and maps to 255, while its alpha 0x80 is
        // kept.
        QCOMPARE(pixelAt(*result, 0, 0), 0xFFF0F0F0u);
        QCOMPARE(pixelAt(*result, 1, 0), 0x80FFFFFFu);

        // The histogram is of the intensity (here 81), the map per channel:
        // red 200 lies above it, green and blue 50 below.
        const auto mixed = applyTo(equalize.get(), imageFromPixels(1, 1, {0xFFC83232}));
        QCOMPARE(pixelAt(*mixed, 0, 0), 0xFFFF0000u);
    }

    void histogramOfNothingCoveredClearsColours()
    {
        auto equalize = createTransformation("histogramequalization");
        // With alpha 0 everywhere the histogram has no weight at all. The expected map is then 0
        // for every input, so even transparent white loses its colour.
        const auto result = applyTo(equalize.get(), imageFromPixels(2, 1, {0x00FFFFFF, 0x00804020}));
        QVERIFY(result);
        QCOMPARE(pixelAt(*result, 0, 0), 0u);
        QCOMPARE(pixelAt(*result, 1, 0), 0u);
    }

    void gaussianBlurMatchesOpenCvOverThePaddedImage_data()
    {
        QTest::addColumn<float>("radius");
        QTest::addColumn<int>("border");
        // The border is the radius rounded up to whole pixels. 12.25 pads 13, more than the width
        // and height of the input.
        QTest::newRow("3") << 3.0f << 3;
        QTest::newRow("2.5 pads 3") << 2.5f << 3;
        // Radius 0 still gives sigma 1/3, so the expected image comes from OpenCV here too and is
        // not assumed to equal the input.
        QTest::newRow("0 pads nothing") << 0.0f << 0;
        QTest::newRow("12.25") << 12.25f << 13;
    }
    void gaussianBlurMatchesOpenCvOverThePaddedImage()
    {
        QFETCH(float, radius);
        QFETCH(int, border);
        auto blur = createTransformation("gaussianblur");
        loadBlock(blur.get(), words({12, 1, floatBits(radius)}));
        const QImage input = glyphImage(10, 8);
        QPointF offset(4.5, -2);
        const auto result = applyTo(blur.get(), input, &offset);
        QVERIFY(result);
        QCOMPARE(result->size(), QSize(10 + 2 * border, 8 + 2 * border));
        // The offset goes in and comes back changed: it grows by the border on both axes, in step
        // with the added margin.
        QCOMPARE(offset, QPointF(4.5 + border, -2 + border));
        // Computed in float and widened afterwards. The images are compared for exact equality, so
        // a sigma differing in its last digits could already tip a rounded pixel.
        const double sigma = double((radius + 1.0f) / 3.0f);
        const QImage expected = blurredReference(input, border, [sigma](const cv::Mat& source, cv::Mat& target) {
            // The empty size makes OpenCV derive the kernel size from sigma. BORDER_DEFAULT acts
            // at the rim of the padded image, not at that of the input.
            cv::GaussianBlur(source, target, cv::Size(0, 0), sigma, sigma, cv::BORDER_DEFAULT);
        });
        QCOMPARE(*result, expected);
    }

    void boxBlurMatchesOpenCvOverThePaddedImage_data()
    {
        QTest::addColumn<int>("radius");
        QTest::newRow("1") << 1;
        QTest::newRow("3") << 3;
        QTest::newRow("9") << 9;
    }
    void boxBlurMatchesOpenCvOverThePaddedImage()
    {
        QFETCH(int, radius);
        auto blur = createTransformation("boxblur");
        loadBlock(blur.get(), words({12, 1, quint32(radius)}));
        const QImage input = glyphImage(10, 8);
        QPointF offset(1, 2);
        const auto result = applyTo(blur.get(), input, &offset);
        QVERIFY(result);
        QCOMPARE(offset, QPointF(1 + radius, 2 + radius));
        // The kernel spans the radius on both sides plus the centre pixel, so radius 3 gives 7.
        // The side is always odd, and the anchor (-1, -1) is its middle.
        const int side = 2 * radius + 1;
        const QImage expected = blurredReference(input, radius, [side](const cv::Mat& source, cv::Mat& target) {
            cv::blur(source, target, cv::Size(side, side), cv::Point(-1, -1), cv::BORDER_DEFAULT);
        });
        QCOMPARE(*result, expected);
    }

    void boxBlurOfRadiusZeroCopies()
    {
        auto blur = createTransformation("boxblur");
        loadBlock(blur.get(), words({12, 1, 0}));
        const QImage input = glyphImage(6, 5);
        QPointF offset(3, 3);
        const auto result = applyTo(blur.get(), input, &offset);
        QVERIFY(result);
        // Image equality covers the size too, so this also shows that no border was added.
        QCOMPARE(*result, input);
        QCOMPARE(offset, QPointF(3, 3));
    }

    void blurredOpaqueImageGetsSoftEdges()
    {
        QImage opaque(6, 6, QImage::Format_ARGB32);
        opaque.fill(0xFF336699);
        for (const char* suffix : {"gaussianblur", "boxblur"}) {
            auto blur = createTransformation(suffix);
            // No block is loaded here, so the filters run with their initial settings. These must
            // blur with a radius above 0 for the checks below to hold.
            const auto result = applyTo(blur.get(), opaque);
            QVERIFY(result);
            const quint32 corner = pixelAt(*result, 0, 0);
            const quint32 centre = pixelAt(*result, result->width() / 2, result->height() / 2);
            // Partial alpha in the corner means that the blur reached the opaque square from the
            // added border. The filter name is the failure message, as both filters share one
            // test.
            QVERIFY2(corner >> 24 > 0 && corner >> 24 < 128, suffix);
            QVERIFY2(centre >> 24 > 128, suffix);
            // The border repeats the edge colour, so the colour stays put.
            QCOMPARE(corner & 0xFFFFFFu, 0x336699u);
        }
    }
};

// Generates main() with a Qt application that runs the private slots. The moc include must follow
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(FilterPluginPixelsTest)
#include "tst_filterpluginpixels.moc"
