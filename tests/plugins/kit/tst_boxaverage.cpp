// The box blur's average against cv::blur, byte for byte, and its stop part
// way through a large image. Built twice: with the kit's average (its SSE2
// path on x86-64) and with the plain loops a build without SSE2 takes.

#include "boxaverage.h"
#include "partwaystop.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <vector>

using transformationframe::boxAverage;

namespace {

cv::Mat randomImage(int width, int height)
{
    cv::Mat image(height, width, CV_8UC4);
    cv::RNG rng(uint64(width) * 104729 + uint64(height));
    rng.fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

cv::Mat openCvBlur(const cv::Mat& image, int radius)
{
    cv::Mat blurred;
    const int side = 2 * radius + 1;
    cv::blur(image, blurred, cv::Size(side, side), cv::Point(-1, -1), cv::BORDER_DEFAULT);
    return blurred;
}

// An image of odd width whose last pixel in row `radius` has box sums of
// (level + 1/2) x pixels plus or minus a half, for levels 200 and 201: the
// exact quotient lies 1 / (2 x pixels) off the half level, closer than
// single precision tells apart once the box is large, so the precision that
// scales the sum decides the byte. The box of that pixel takes every row
// once, the last column once and the `radius` columns before it twice
// (reflected at the right edge).
cv::Mat halfLevelImage(int radius)
{
    const int side = 2 * radius + 1;
    const int cols = radius % 2 == 0 ? radius + 1 : radius + 2;
    const int pixels = side * side;
    cv::Mat image(side, cols, CV_8UC4);
    const int levels[4] = {200, 200, 201, 201};
    const int extra[4] = {(pixels - 1) / 2, (pixels + 1) / 2, (pixels - 1) / 2, (pixels + 1) / 2};
    for (int c = 0; c < 4; ++c) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < cols; ++x)
                image.ptr<uchar>(y)[x * 4 + c] = uchar(levels[c]);
        // One more in the last column of the first row if the extra is odd,
        // then one more in cells counted twice, row after row.
        if (extra[c] % 2 == 1)
            image.ptr<uchar>(0)[(cols - 1) * 4 + c] += 1;
        for (int cell = 0; cell < extra[c] / 2; ++cell)
            image.ptr<uchar>(cell / radius)[(cols - 2 - cell % radius) * 4 + c] += 1;
    }
    return image;
}

} // namespace

class BoxAverageTest : public QObject
{
    Q_OBJECT

private slots:
    // Random bytes put some box sums within a float's rounding of a half:
    // at radius 250 OpenCV's single-precision scaling rounds a few of them
    // the other way than the exact quotient, and so must this.
    void matchesOpenCv_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("radius");
        QTest::newRow("radius 250, scaling rounds off the quotient") << 1000 << 600 << 250;
        QTest::newRow("radius 250, odd width") << 999 << 600 << 250;
        QTest::newRow("radius 60") << 260 << 300 << 60;
        QTest::newRow("radius 7, OpenCV's 16-bit sums") << 301 << 200 << 7;
        QTest::newRow("radius 0 copies") << 97 << 13 << 0;
        QTest::newRow("box wider than the image, reflected again") << 5 << 3 << 9;
        QTest::newRow("one pixel") << 1 << 1 << 3;
        QTest::newRow("one row") << 64 << 1 << 2;
        QTest::newRow("one column") << 1 << 64 << 2;
    }
    void matchesOpenCv()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, radius);
        const cv::Mat image = randomImage(width, height);
        cv::Mat blurred;
        QVERIFY(boxAverage(image, blurred, radius));
        QCOMPARE(cv::norm(blurred, openCvBlur(image, radius), cv::NORM_INF), 0.0);
    }

    // Every radius the plug-in takes, on widths that end a row on a whole
    // vector step of OpenCV's scaling and off it, narrower and wider than
    // the box; from radius 1 also on sums half a level away.
    void matchesOpenCvAtEveryRadius_data()
    {
        QTest::addColumn<int>("radius");
        for (int radius = 0; radius <= 250; ++radius)
            QTest::newRow(qPrintable(QStringLiteral("radius %1").arg(radius))) << radius;
    }
    void matchesOpenCvAtEveryRadius()
    {
        QFETCH(int, radius);
        std::vector<cv::Mat> images;
        for (int i = 0; i < 4; ++i)
            images.push_back(
                randomImage(20 + (radius * 37 + i * 101) % 150 * 2 + i % 2, 20 + (radius * 53 + i * 67) % 301));
        if (radius > 0)
            images.push_back(halfLevelImage(radius));
        for (const cv::Mat& image : images) {
            cv::Mat blurred;
            QVERIFY(boxAverage(image, blurred, radius));
            QVERIFY2(cv::norm(blurred, openCvBlur(image, radius), cv::NORM_INF) == 0.0,
                     qPrintable(QStringLiteral("%1 x %2").arg(image.cols).arg(image.rows)));
        }
    }

    // Into the caller's buffer, as the plug-in hands it a header over its
    // result image.
    void writesIntoTheGivenBuffer()
    {
        const cv::Mat image = randomImage(40, 30);
        cv::Mat target(image.size(), CV_8UC4, cv::Scalar::all(7));
        const uchar* buffer = target.data;
        QVERIFY(boxAverage(image, target, 4));
        QCOMPARE(target.data, buffer);
        QCOMPARE(cv::norm(target, openCvBlur(image, 4), cv::NORM_INF), 0.0);
    }

    // A stop raised a tenth of the way through a large image ends the
    // average well before the whole would have taken.
    void stopPartWayEndsPromptly()
    {
        const cv::Mat image = randomImage(3000, 3000);
        cv::Mat out;
        const QString fault = korvatest::stopPartWayFault([&] { return boxAverage(image, out, 40); });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_GUILESS_MAIN(BoxAverageTest)
#include "tst_boxaverage.moc"
