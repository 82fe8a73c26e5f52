#include "layerstyle.h"

#include <QElapsedTimer>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <random>

using namespace transformationframe;

namespace {

// A plane with a large solid disc, partly transparent ramps, scattered
// specks, a few holes, and shapes that run into all four sides: enough for an
// erosion to leave something and for a dilation to meet the borders.
cv::Mat glyphLikePlane(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    cv::Mat plane(height, width, CV_8UC1, cv::Scalar(0));
    cv::circle(plane, cv::Point(width / 2, height / 2), std::min(width, height) / 2 - 2, cv::Scalar(255), cv::FILLED);
    cv::rectangle(plane, cv::Point(0, height / 3), cv::Point(width / 4, height - 1), cv::Scalar(200), cv::FILLED);
    cv::rectangle(plane, cv::Point(width * 3 / 4, 0), cv::Point(width - 1, height / 5), cv::Scalar(255), cv::FILLED);
    for (int x = 0; x < width; ++x)
        plane.at<uchar>(height - 1, x) = uchar(x * 255 / std::max(1, width - 1));
    std::uniform_int_distribution<int> column(0, width - 1), row(0, height - 1), value(1, 255);
    for (int i = 0; i < width * height / 40; ++i)
        plane.at<uchar>(row(random), column(random)) = uchar(value(random));
    // A few holes, away from the disc's middle.
    for (int i = 0; i < 3; ++i)
        plane.at<uchar>(row(random) / 8, column(random)) = 0;
    return plane;
}

cv::Mat ellipse(int kernel)
{
    return cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(kernel, kernel));
}

// The glyph as a four-channel image, colour channels varied, alpha = plane.
QImage imageWithAlpha(const cv::Mat& plane)
{
    QImage image(plane.cols, plane.rows, QImage::Format_ARGB32);
    for (int y = 0; y < plane.rows; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < plane.cols; ++x)
            row[x] = quint32(plane.at<uchar>(y, x)) << 24 | quint32((x * 5) & 0xFF) << 16 | quint32((y * 3) & 0xFF) << 8
                | quint32((x ^ y) & 0xFF);
    }
    return image;
}

cv::Mat alphaOf(const cv::Mat& bgra)
{
    cv::Mat alpha;
    cv::extractChannel(bgra, alpha, 3);
    return alpha;
}

bool samePlanes(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

} // namespace

class LayerStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void spreadGeometry_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("spread");
        QTest::addColumn<int>("radius");
        QTest::addColumn<float>("sigma");
        QTest::newRow("defaults") << 2 << 0 << 0 << 2.0f / 3.0f;
        QTest::newRow("half") << 10 << 50 << 5 << 5.0f / 3.0f;
        QTest::newRow("truncated") << 7 << 33 << 2 << 5.0f / 3.0f;
        QTest::newRow("all hard") << 250 << 100 << 250 << 0.001f;
        QTest::newRow("nothing") << 0 << 0 << 0 << 0.001f;
        QTest::newRow("largest soft") << 250 << 0 << 0 << 250.0f / 3.0f;
    }
    void spreadGeometry()
    {
        QFETCH(int, size);
        QFETCH(int, spread);
        QFETCH(int, radius);
        QFETCH(float, sigma);
        const SpreadGeometry geometry = transformationframe::spreadGeometry(size, spread);
        QCOMPARE(geometry.radius, radius);
        QCOMPARE(geometry.kernel(), 2 * radius + 1);
        QCOMPARE(geometry.sigma, sigma);
    }

    // The morphology of the spread step against OpenCV's own, with the
    // borders the layer styles use: erosion with a constant border of 0,
    // dilation with the default morphology border. A blur of sigma 0.001 is
    // one pixel wide and leaves the morphology's bytes alone.
    void morphologyEqualsOpenCvOverKernelSizes()
    {
        std::vector<int> kernels;
        for (int k = 1; k <= 41; k += 2)
            kernels.push_back(k);
        for (int k : {53, 75, 101, 127, 151, 201, 251, 301, 401, 501})
            kernels.push_back(k);
        QElapsedTimer timer;
        timer.start();
        for (int k : kernels) {
            // Larger than the disc both ways, so that an erosion keeps a core.
            const cv::Mat plane = glyphLikePlane(k + 23, k + 17, unsigned(k));
            cv::Mat dilated = plane.clone(), eroded = plane.clone();
            QVERIFY(spreadAndBlur(dilated, Morphology::Dilate, k, cv::Size(0, 0), 0.001, cv::BORDER_DEFAULT));
            QVERIFY(spreadAndBlur(eroded, Morphology::Erode, k, cv::Size(0, 0), 0.001, cv::BORDER_CONSTANT));
            cv::Mat expectedDilated, expectedEroded;
            cv::dilate(plane, expectedDilated, ellipse(k), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                       cv::morphologyDefaultBorderValue());
            cv::erode(plane, expectedEroded, ellipse(k), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
            QVERIFY2(samePlanes(dilated, expectedDilated), qPrintable(QStringLiteral("dilation, kernel %1").arg(k)));
            QVERIFY2(samePlanes(eroded, expectedEroded), qPrintable(QStringLiteral("erosion, kernel %1").arg(k)));
            if (k > 1 && k < 200)
                QVERIFY2(cv::countNonZero(expectedEroded) > 0,
                         qPrintable(QStringLiteral("no core left, kernel %1").arg(k)));
        }
        qInfo("kernel sizes 1..501: %lld ms", qint64(timer.elapsed()));
    }

    // Working on the alpha plane alone gives the alpha bytes of the steps on
    // the whole four-channel image, for both morphologies and blur borders.
    void alphaPlaneEqualsTheFourChannelSteps_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("spread");
        QTest::addColumn<int>("morphology");
        QTest::addColumn<int>("border");
        QTest::newRow("inner glow defaults") << 2 << 0 << int(Morphology::Erode) << int(cv::BORDER_CONSTANT);
        QTest::newRow("inner glow half") << 12 << 50 << int(Morphology::Erode) << int(cv::BORDER_CONSTANT);
        QTest::newRow("outer glow defaults") << 2 << 0 << int(Morphology::Dilate) << int(cv::BORDER_DEFAULT);
        QTest::newRow("outer glow large") << 40 << 30 << int(Morphology::Dilate) << int(cv::BORDER_DEFAULT);
        QTest::newRow("all hard") << 9 << 100 << int(Morphology::Dilate) << int(cv::BORDER_DEFAULT);
        QTest::newRow("size 0") << 0 << 0 << int(Morphology::Erode) << int(cv::BORDER_CONSTANT);
    }
    void alphaPlaneEqualsTheFourChannelSteps()
    {
        QFETCH(int, size);
        QFETCH(int, spread);
        QFETCH(int, morphology);
        QFETCH(int, border);
        QImage image = imageWithAlpha(glyphLikePlane(57, 43, 7));
        cv::Mat bgra(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));

        const SpreadGeometry geometry = transformationframe::spreadGeometry(size, spread);
        const cv::Mat kernel = ellipse(geometry.kernel());
        cv::Mat morphed, blurred;
        if (Morphology(morphology) == Morphology::Erode)
            cv::erode(bgra, morphed, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        else
            cv::dilate(bgra, morphed, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                       cv::morphologyDefaultBorderValue());
        cv::GaussianBlur(morphed, blurred, cv::Size(0, 0), double(geometry.sigma), double(geometry.sigma), border);

        cv::Mat plane = paddedAlpha(image, 0);
        QVERIFY(spreadAndBlur(plane, Morphology(morphology), geometry, border));
        QVERIFY(samePlanes(plane, alphaOf(blurred)));
    }

    // The plane may be a header over someone else's memory: the result
    // lands there.
    void spreadWritesIntoTheCallersMemory()
    {
        QImage alpha(31, 17, QImage::Format_Alpha8);
        alpha.fill(0);
        alpha.scanLine(8)[15] = 255;
        cv::Mat header(alpha.height(), alpha.width(), CV_8UC1, alpha.bits(), size_t(alpha.bytesPerLine()));
        QVERIFY(spreadAndBlur(header, Morphology::Dilate, 5, cv::Size(0, 0), 1.0, cv::BORDER_DEFAULT));
        QCOMPARE(header.data, alpha.bits());
        QVERIFY(alpha.constScanLine(8)[17] > 0);
        QVERIFY(alpha.constScanLine(8)[15] < 255);
    }

    void spreadRefusesWhatItCannotTake()
    {
        cv::Mat empty;
        QVERIFY(!spreadAndBlur(empty, Morphology::Dilate, 3, cv::Size(0, 0), 1.0, cv::BORDER_DEFAULT));
        cv::Mat colour(4, 4, CV_8UC3, cv::Scalar::all(9));
        QVERIFY(!spreadAndBlur(colour, Morphology::Dilate, 3, cv::Size(0, 0), 1.0, cv::BORDER_DEFAULT));
        cv::Mat plane(4, 4, CV_8UC1, cv::Scalar(9));
        QVERIFY(!spreadAndBlur(plane, Morphology::Erode, 4, cv::Size(0, 0), 1.0, cv::BORDER_DEFAULT));
        QVERIFY(!spreadAndBlur(plane, Morphology::Erode, 0, cv::Size(0, 0), 1.0, cv::BORDER_DEFAULT));
        // An even blur kernel is OpenCV's error, which must not escape.
        QVERIFY(!spreadAndBlur(plane, Morphology::Erode, 3, cv::Size(2, 2), 1.0, cv::BORDER_DEFAULT));
    }

    void paddedAlphaIsThePaddedCopysAlpha()
    {
        const QImage image = imageWithAlpha(glyphLikePlane(13, 9, 3));
        for (int border : {0, 1, 6}) {
            const QImage canvas = image.copy(-border, -border, 13 + 2 * border, 9 + 2 * border);
            const cv::Mat plane = paddedAlpha(image, border);
            QCOMPARE(plane.cols, canvas.width());
            QCOMPARE(plane.rows, canvas.height());
            for (int y = 0; y < canvas.height(); ++y) {
                for (int x = 0; x < canvas.width(); ++x)
                    QCOMPARE(int(plane.at<uchar>(y, x)), qAlpha(canvas.pixel(x, y)));
            }
        }
        QVERIFY(paddedAlpha(image, -1).empty());
        QVERIFY(paddedAlpha(image, MaximumCanvasSide / 2).empty());
        QVERIFY(paddedAlpha(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1).empty());
        QVERIFY(paddedAlpha(QImage(), 1).empty());
    }

    void colouringThroughATable()
    {
        const LookUpTable ramp = colourRamp(qRgba(10, 20, 30, 77), 192);
        for (int a = 0; a < 256; ++a)
            QCOMPARE(ramp[size_t(a)], quint32(a * 192 / 255) << 24 | 0x000A141Eu);
        QCOMPARE(colourRamp(0xFF123456u, 999)[255], 0xFF123456u);
        QCOMPARE(colourRamp(0xFF123456u, -5)[255], 0x00123456u);

        cv::Mat plane(2, 3, CV_8UC1);
        for (int i = 0; i < 6; ++i)
            plane.data[i] = uchar(i * 50);
        const QImage image = planeThroughTable(plane, ramp);
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(3, 2));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(quint32(image.pixel(i % 3, i / 3)), ramp[size_t(i * 50)]);
        QVERIFY(planeThroughTable(cv::Mat(2, 2, CV_8UC4), ramp).isNull());
        QVERIFY(planeThroughTable(cv::Mat(), ramp).isNull());
    }
};

QTEST_MAIN(LayerStyleTest)
#include "tst_layerstyle.moc"
