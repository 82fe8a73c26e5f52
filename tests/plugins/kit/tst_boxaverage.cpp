// The box blur's average against cv::blur, byte for byte (its stop part way
// through a large image: tst_stepcontext). Built twice: with the kit's
// average (its SSE2 path on x86-64) and with the plain loops a build without
// SSE2 takes.

#include "boxaverage.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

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
};

QTEST_GUILESS_MAIN(BoxAverageTest)
#include "tst_boxaverage.moc"
