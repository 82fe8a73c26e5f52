// The precise Euclidean distance transform against OpenCV's, float for
// float (its stop part way through a plane: tst_stepcontext).

#include "imageproc/distancetransform.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <cstring>

using namespace korvadesk::common::imageproc;

namespace {

enum class Plane { SparseZeros, DenseZeros, OneZero, NoZero, AllZero, Glyph };

cv::Mat makePlane(Plane kind, int width, int height)
{
    cv::Mat plane(height, width, CV_8UC1, cv::Scalar(255));
    // The seed comes from the size, so a row of the data table gets the same plane on each run.
    cv::RNG rng(uint64(width) * 7919 + uint64(height));
    switch (kind) {
    case Plane::SparseZeros:
    case Plane::DenseZeros:
        rng.fill(plane, cv::RNG::UNIFORM, 0, 256);
        // Values above the threshold become 255, the rest 0. With 2, only bytes 0 to 2 turn to
        // zero, about 1 in 85; with 200, bytes 0 to 200 do, about 4 in 5.
        cv::threshold(plane, plane, kind == Plane::SparseZeros ? 2 : 200, 255, cv::THRESH_BINARY);
        break;
    case Plane::OneZero:
        plane.at<uchar>(height / 3, width / 5) = 0;
        break;
    case Plane::NoZero:
        break;
    case Plane::AllZero:
        // Assigning a scalar sets each element and keeps the plane's size and type.
        plane = cv::Scalar(0);
        break;
    case Plane::Glyph:
        plane = cv::Scalar(0);
        // At 1500 by 1100 this is a disc of radius 366 around (750, 550). The letters are drawn
        // afterwards in 0, so they cut thin zero strokes into it and leave both long and short
        // distances.
        cv::circle(plane, cv::Point(width / 2, height / 2), std::min(width, height) / 3, cv::Scalar(255), cv::FILLED);
        cv::putText(plane, "Ag", cv::Point(width / 8, height * 3 / 4), cv::FONT_HERSHEY_SIMPLEX, width / 60.0,
                    cv::Scalar(0), width / 40 + 1);
        break;
    }
    return plane;
}

cv::Mat openCvDistance(const cv::Mat& plane)
{
    cv::Mat distance;
    cv::distanceTransform(plane, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    return distance;
}

// Compares bits, not values, so 0.0 and -0.0 count as different. Size and type must agree first,
// since a's row length is used for both; going row by row skips any gap between rows.
bool sameFloats(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return false;
    for (int y = 0; y < a.rows; ++y) {
        if (std::memcmp(a.ptr(y), b.ptr(y), a.cols * a.elemSize()) != 0)
            return false;
    }
    return true;
}

} // namespace

// QtTest keeps table values by meta-type, so addColumn and QFETCH need Plane declared, and at
// global scope.
Q_DECLARE_METATYPE(Plane)

class DistanceTransformTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesOpenCv_data()
    {
        QTest::addColumn<Plane>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("sparse zeros") << Plane::SparseZeros << 517 << 301;
        QTest::newRow("dense zeros") << Plane::DenseZeros << 301 << 517;
        QTest::newRow("one zero") << Plane::OneZero << 260 << 199;
        // Columns without a zero take OpenCV's stand-in for infinity.
        QTest::newRow("no zero") << Plane::NoZero << 120 << 90;
        QTest::newRow("all zero") << Plane::AllZero << 40 << 30;
        QTest::newRow("one column") << Plane::SparseZeros << 1 << 200;
        QTest::newRow("one row") << Plane::SparseZeros << 200 << 1;
        QTest::newRow("one pixel") << Plane::NoZero << 1 << 1;
        QTest::newRow("glyph-like plane") << Plane::Glyph << 1500 << 1100;
    }
    void matchesOpenCv()
    {
        QFETCH(Plane, kind);
        QFETCH(int, width);
        QFETCH(int, height);
        const cv::Mat plane = makePlane(kind, width, height);
        cv::Mat distance;
        QVERIFY(preciseDistanceTransform(plane, distance));
        QVERIFY(sameFloats(distance, openCvDistance(plane)));
    }

    // Both planes have a valid size, so only the type can be the reason for the refusal: four
    // channels in one, floats in the other.
    void refusesOtherTypes()
    {
        cv::Mat distance;
        QVERIFY(!preciseDistanceTransform(cv::Mat(4, 4, CV_8UC4, cv::Scalar::all(1)), distance));
        QVERIFY(!preciseDistanceTransform(cv::Mat(4, 4, CV_32FC1, cv::Scalar(1)), distance));
    }
};

QTEST_GUILESS_MAIN(DistanceTransformTest)
#include "tst_distancetransform.moc"
