// The vectorised blur against cv::GaussianBlur itself, byte for byte: every
// sigma the layer styles derive from a size and a spread, explicit kernels,
// sigma 0, all four borders it takes, planes from one pixel to wider than
// OpenCV's vector loops, smaller than the kernel, and in place.

#include "imageproc/gaussianblur.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <random>

using korvadesk::common::imageproc::gaussianBlur;

namespace {

// Random bytes, a solid block and empty space, as a glyph's alpha has.
cv::Mat testPlane(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    cv::Mat plane(height, width, CV_8UC1);
    cv::randu(plane, 0, 256);
    cv::rectangle(plane, cv::Point(width / 3, height / 3), cv::Point(width / 2, height / 2), cv::Scalar(255),
                  cv::FILLED);
    // Drawn last, so the empty block wins where the two overlap. Corners are inclusive: at 57 by
    // 43 the solid block spans (19, 14) to (28, 21) and the empty one (0, 0) to (14, 10), while a
    // 2 by 2 plane ends up 255 but for its first pixel.
    cv::rectangle(plane, cv::Point(0, 0), cv::Point(width / 4, height / 4), cv::Scalar(0), cv::FILLED);
    return plane;
}

// Returns an empty string when the planes agree, else a description of the first difference in row
// order. Elements are read as bytes, so both planes must be 8-bit. Channels lie interleaved, hence
// the division: with four channels, byte 10 of a row is column 2, channel 2.
QString differenceAt(const cv::Mat& got, const cv::Mat& expected)
{
    if (got.size() != expected.size() || got.type() != expected.type())
        return QStringLiteral("size or type differs");
    const int channels = got.channels();
    for (int y = 0; y < got.rows; ++y) {
        const uchar* a = got.ptr<uchar>(y);
        const uchar* b = expected.ptr<uchar>(y);
        for (int i = 0; i < got.cols * channels; ++i) {
            if (a[i] != b[i])
                return QStringLiteral("(%1, %2), channel %3: %4 instead of %5")
                    .arg(i / channels)
                    .arg(y)
                    .arg(i % channels)
                    .arg(a[i])
                    .arg(b[i]);
        }
    }
    return QString();
}

const int kBorders[] = {cv::BORDER_REFLECT_101, cv::BORDER_CONSTANT, cv::BORDER_REFLECT, cv::BORDER_REPLICATE};

} // namespace

class GaussianBlurTest : public QObject
{
    Q_OBJECT

private slots:
    void equalsOpenCv_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("kernelWidth");
        QTest::addColumn<int>("kernelHeight");
        QTest::addColumn<double>("sigmaX");
        QTest::addColumn<double>("sigmaY");
        // The layer styles: sigma = (size - size x spread / 100) / 3 in
        // single precision, 0.001 when nothing is left, kernel from sigma.
        for (int size : {0, 1, 2, 3, 5, 8, 13, 21, 40, 75, 120, 250}) {
            for (int spread : {0, 30, 100}) {
                // Integer division drops the fraction before sigma is formed: size 13 with spread
                // 30 gives radius 3, not 3.9, and so sigma 10 / 3.
                const int radius = size * spread / 100;
                float sigma = float(size - radius) / 3.0f;
                // Reached for size 0 and for spread 100, where the radius equals the size. A sigma
                // of 0 together with a kernel size of 0 would leave OpenCV nothing to derive the
                // kernel from.
                if (!(sigma > 0.0f))
                    sigma = 0.001f;
                for (const auto& plane : {std::pair<int, int>{57, 43}, {64, 70}, {130, 9}, {3, 2}}) {
                    // Kernel size 0 by 0 asks for a kernel derived from sigma. Sigma is widened to
                    // double only here, so it keeps its single-precision rounding.
                    QTest::addRow("size %d spread %d, %dx%d", size, spread, plane.first, plane.second)
                        << plane.first << plane.second << 0 << 0 << double(sigma) << double(sigma);
                }
            }
        }
        QTest::newRow("one pixel") << 1 << 1 << 0 << 0 << 2.0 << 2.0;
        QTest::newRow("one row") << 40 << 1 << 0 << 0 << 1.5 << 1.5;
        QTest::newRow("one column") << 1 << 40 << 0 << 0 << 1.5 << 1.5;
        // Sigma 9 makes a 55-tap kernel for 8-bit data, so on two pixels the reflecting borders
        // have to fold back many times over.
        QTest::newRow("two by two, wide kernel") << 2 << 2 << 0 << 0 << 9.0 << 9.0;
        QTest::newRow("binomial 3") << 31 << 17 << 3 << 3 << 0.0 << 0.0;
        QTest::newRow("binomial 5x9") << 31 << 17 << 5 << 9 << 0.0 << 0.0;
        QTest::newRow("binomial 7") << 31 << 17 << 7 << 7 << 0.0 << 0.0;
        // With sigma 0, OpenCV derives it from the kernel size: 13 taps give 0.3 * (6 - 1) + 0.8 =
        // 2.3.
        QTest::newRow("sigma 0, 13 taps") << 31 << 17 << 13 << 13 << 0.0 << 0.0;
        // Sigma 1 alone would give 7 taps; the explicit 21 must be kept, with outer weights close
        // to nothing.
        QTest::newRow("kernel wider than sigma") << 45 << 38 << 21 << 21 << 1.0 << 1.0;
        // Different sigmas across and down show a swap of the two passes, which the rows with
        // equal sigmas cannot.
        QTest::newRow("other sigma down") << 45 << 38 << 0 << 0 << 1.2 << 3.7;
        QTest::newRow("explicit and derived") << 45 << 38 << 7 << 0 << 2.0 << 0.8;
        // A sigmaY of 0 means the same as sigmaX, here 2.5.
        QTest::newRow("sigma down from across") << 45 << 38 << 0 << 0 << 2.5 << 0.0;
        QTest::newRow("wide") << 301 << 27 << 0 << 0 << 4.0 << 4.0;
    }

    void equalsOpenCv()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, kernelWidth);
        QFETCH(int, kernelHeight);
        QFETCH(double, sigmaX);
        QFETCH(double, sigmaY);
        const cv::Mat plane = testPlane(width, height, unsigned(width * 131 + height));
        for (int border : kBorders) {
            cv::Mat expected, got;
            cv::GaussianBlur(plane, expected, cv::Size(kernelWidth, kernelHeight), sigmaX, sigmaY, border);
            gaussianBlur(plane, got, cv::Size(kernelWidth, kernelHeight), sigmaX, sigmaY, border);
            const QString difference = differenceAt(got, expected);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("border %1: %2").arg(border).arg(difference)));

            // Copying a cv::Mat shares its pixels, so a clone is needed to keep the plane intact
            // for the next border. In place, a source row must not be read again once its result
            // has overwritten it.
            cv::Mat inPlace = plane.clone();
            gaussianBlur(inPlace, inPlace, cv::Size(kernelWidth, kernelHeight), sigmaX, sigmaY, border);
            QVERIFY2(differenceAt(inPlace, expected).isEmpty(),
                     qPrintable(QStringLiteral("in place, border %1").arg(border)));
        }
    }

    // Every blur of every size and spread the editors offer, on a plane of
    // glyph size and on one narrower than the kernel.
    void everyStyleSigmaEqualsOpenCv()
    {
        const cv::Mat glyph = testPlane(47, 59, 5);
        const cv::Mat narrow = testPlane(6, 11, 6);
        int checked = 0;
        for (int size = 0; size <= 250; ++size) {
            // Sizes up to 40 take 11 spreads, in steps of 10; larger ones take only 0, 50 and 100,
            // which keeps the number of large kernels down.
            for (int spread = 0; spread <= 100; spread += size > 40 ? 50 : 10) {
                const int radius = size * spread / 100;
                float sigma = float(size - radius) / 3.0f;
                if (!(sigma > 0.0f))
                    sigma = 0.001f;
                for (const cv::Mat* plane : {&glyph, &narrow}) {
                    for (int border : {cv::BORDER_REFLECT_101, cv::BORDER_CONSTANT}) {
                        cv::Mat expected, got;
                        cv::GaussianBlur(*plane, expected, cv::Size(0, 0), double(sigma), double(sigma), border);
                        gaussianBlur(*plane, got, cv::Size(0, 0), double(sigma), double(sigma), border);
                        QVERIFY2(differenceAt(got, expected).isEmpty(),
                                 qPrintable(QStringLiteral("size %1 spread %2 border %3, %4x%5")
                                                .arg(size)
                                                .arg(spread)
                                                .arg(border)
                                                .arg(plane->cols)
                                                .arg(plane->rows)));
                        ++checked;
                    }
                }
            }
        }
        // Guards against loops that quietly cover too little. As written they make 41 * 11 + 210 *
        // 3 = 1081 pairs of size and spread, times two planes and two borders: 4324 checks.
        QVERIFY(checked > 1000);
    }

    // What it does not compute itself, OpenCV does: the same bytes, or the
    // same refusal.
    void leavesTheRestToOpenCv()
    {
        const cv::Mat plane = testPlane(40, 30, 9);
        cv::Mat colour;
        cv::cvtColor(plane, colour, cv::COLOR_GRAY2BGRA);
        cv::Mat expected, got;
        QString difference;
        cv::GaussianBlur(colour, expected, cv::Size(0, 0), 2.0, 2.0, cv::BORDER_DEFAULT);
        gaussianBlur(colour, got, cv::Size(0, 0), 2.0, 2.0, cv::BORDER_DEFAULT);
        difference = differenceAt(got, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // A view shares its parent's pixels, and without BORDER_ISOLATED OpenCV takes the
        // neighbours of the rectangle from the parent instead of making up a border. Treating the
        // view as a plane of its own would change the bytes near its edges.
        const cv::Mat view = plane(cv::Rect(5, 5, 20, 20));
        cv::GaussianBlur(view, expected, cv::Size(0, 0), 2.0, 2.0, cv::BORDER_DEFAULT);
        gaussianBlur(view, got, cv::Size(0, 0), 2.0, 2.0, cv::BORDER_DEFAULT);
        difference = differenceAt(got, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // OpenCV accepts only odd kernel sizes, so 4 by 4 has no centre tap and must throw here
        // too.
        QVERIFY_EXCEPTION_THROWN(gaussianBlur(plane, got, cv::Size(4, 4), 1.0, 1.0, cv::BORDER_DEFAULT), cv::Exception);

        // A plane too large to keep all its rows twice over keeps a ring of
        // a kernel's height of them: narrow and wide kernels, every border,
        // and in place.
        const cv::Mat large = testPlane(2100, 2100, 10);
        // For 8-bit data these sigmas give 11 and 241 taps, both far below the plane's 2100 rows.
        for (const double sigma : {1.5, 40.0}) {
            for (const int border : kBorders) {
                cv::GaussianBlur(large, expected, cv::Size(0, 0), sigma, sigma, border);
                gaussianBlur(large, got, cv::Size(0, 0), sigma, sigma, border);
                difference = differenceAt(got, expected);
                QVERIFY2(difference.isEmpty(),
                         qPrintable(QStringLiteral("sigma %1, border %2: ").arg(sigma).arg(border) + difference));
            }
        }
        cv::Mat inPlace = large.clone();
        gaussianBlur(inPlace, inPlace, cv::Size(0, 0), 40.0, 40.0, cv::BORDER_DEFAULT);
        // After the loops, expected still holds the result for the last border in kBorders, so it
        // has to be computed again for the default one. It reads large, which the in-place blur of
        // the clone left alone.
        cv::GaussianBlur(large, expected, cv::Size(0, 0), 40.0, 40.0, cv::BORDER_DEFAULT);
        difference = differenceAt(inPlace, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_GUILESS_MAIN(GaussianBlurTest)
#include "tst_gaussianblur.moc"
