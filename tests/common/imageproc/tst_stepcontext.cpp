// What a chain step tells its pass and hears from it: the cause a failure is
// recorded with (only real memory exhaustion counts as memory), and the
// kits' long loops giving up once the pass's stop flag is set.

#include "imageproc/distancetransform.h"
#include "imageproc/ellipticmorphology.h"
#include "imageproc/gaussianblur.h"
#include "imageproc/stepcontext.h"
#include "imageproc/stroke.h"
#include "partwaystop.h"

#include <QImage>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

using namespace korvadesk::common::imageproc;

Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(std::function<bool()>)
Q_DECLARE_METATYPE(StepFailure)

namespace {

// A large glyph's plane: a disc with letters cut out of it.
cv::Mat glyphPlane(int side)
{
    cv::Mat plane(side, side, CV_8UC1, cv::Scalar(0));
    cv::circle(plane, cv::Point(side / 2, side / 2), side / 3, cv::Scalar(255), cv::FILLED);
    cv::putText(plane, "Ag", cv::Point(side / 8, side * 3 / 4), cv::FONT_HERSHEY_SIMPLEX, side / 60.0, cv::Scalar(0),
                side / 40 + 1);
    return plane;
}

} // namespace

class StepContextTest : public QObject
{
    Q_OBJECT

private slots:
    void exceptionsAreClassified_data()
    {
        QTest::addColumn<std::function<void()>>("thrower");
        QTest::addColumn<StepFailure>("failure");
        QTest::addColumn<QString>("what");
        QTest::newRow("bad_alloc") << std::function<void()>([] { throw std::bad_alloc(); }) << StepFailure::OutOfMemory
                                   << QString();
        QTest::newRow("OpenCV without memory")
            << std::function<void()>([] { throw cv::Exception(cv::Error::StsNoMem, "no room", "f", "file", 1); })
            << StepFailure::OutOfMemory << QStringLiteral("no room");
        QTest::newRow("OpenCV refusing its arguments") << std::function<void()>([] {
            cv::Mat plane(4, 4, CV_8UC1), out;
            cv::GaussianBlur(plane, out, cv::Size(4, 4), 1.0); // even kernel
        }) << StepFailure::Failed << QStringLiteral("ksize");
        QTest::newRow("runtime_error") << std::function<void()>([] { throw std::runtime_error("broken table"); })
                                       << StepFailure::Failed << QStringLiteral("broken table");
        QTest::newRow("not a std::exception")
            << std::function<void()>([] { throw 7; }) << StepFailure::Failed << QString();
    }

    void exceptionsAreClassified()
    {
        QFETCH(std::function<void()>, thrower);
        QFETCH(StepFailure, failure);
        QFETCH(QString, what);
        StepContext context;
        const StepScope scope(context);
        try {
            thrower();
            QFAIL("nothing thrown");
        } catch (...) {
            recordCurrentException();
        }
        QCOMPARE(int(context.failure), int(failure));
        QVERIFY2(QString::fromLocal8Bit(context.what).contains(what), context.what);

        // The first cause stays: what follows from it says less.
        try {
            throw std::runtime_error("later");
        } catch (...) {
            recordCurrentException();
        }
        QCOMPARE(int(context.failure), int(failure));
        QVERIFY(!QString::fromLocal8Bit(context.what).contains(QLatin1String("later")));
    }

    // A text longer than the record is cut, never run over.
    void longTextIsCut()
    {
        StepContext context;
        const StepScope scope(context);
        const std::string text(1000, 'x');
        recordStepFailure(StepFailure::Failed, text.c_str());
        QCOMPARE(std::strlen(context.what), sizeof context.what - 1);
    }

    // Scopes nest and restore; without one nothing is recorded or stopped.
    void scopesNest()
    {
        QVERIFY(!currentStepContext());
        recordStepFailure(StepFailure::Failed, "nobody listens");
        QVERIFY(!interrupted());
        std::atomic<bool> stop{true};
        StepContext outer;
        outer.stop = &stop;
        {
            const StepScope outerScope(outer);
            QVERIFY(interrupted());
            StepContext inner;
            {
                const StepScope innerScope(inner);
                QCOMPARE(currentStepContext(), &inner);
                QVERIFY(!interrupted());
            }
            QCOMPARE(currentStepContext(), &outer);
        }
        QVERIFY(!currentStepContext());
    }

    // With the stop flag set, each long loop of the kit gives up (its
    // result says so); with it clear, the same call gives OpenCV's bytes.
    void longLoopsGiveUpWhenStopped_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("blur of a glyph-sized plane") << QStringLiteral("blur small");
        QTest::newRow("blur of a plane beyond 4 megapixels") << QStringLiteral("blur large");
        QTest::newRow("dilation") << QStringLiteral("dilate");
        QTest::newRow("stroke band") << QStringLiteral("stroke");
    }

    void longLoopsGiveUpWhenStopped()
    {
        QFETCH(QString, step);
        const int side = step == QLatin1String("blur large") ? 2100 : 300;
        cv::Mat plane(side, side, CV_8UC1, cv::Scalar(0));
        cv::circle(plane, cv::Point(side / 2, side / 2), side / 3, cv::Scalar(255), cv::FILLED);
        QImage glyph(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<quint32*>(glyph.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = quint32(plane.at<uchar>(y, x)) << 24;
        }
        auto run = [&](cv::Mat& out) -> bool {
            if (step == QLatin1String("dilate"))
                return dilateEllipse(plane, out, 41);
            if (step == QLatin1String("stroke")) {
                std::unique_ptr<QImage> band(createStrokeFromImage(&glyph, 12.0f, 1));
                return bool(band);
            }
            return gaussianBlur(plane, out, cv::Size(0, 0), 9.0, 9.0, cv::BORDER_DEFAULT);
        };

        std::atomic<bool> stop{true};
        StepContext context;
        context.stop = &stop;
        const StepScope scope(context);
        cv::Mat out;
        QVERIFY(!run(out));
        QCOMPARE(int(context.failure), int(StepFailure::None)); // stopped, not failed

        stop = false;
        QVERIFY(run(out));
        if (step == QLatin1String("stroke"))
            return;
        cv::Mat expected;
        if (step == QLatin1String("dilate"))
            cv::dilate(plane, expected, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(41, 41)),
                       cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        else
            cv::GaussianBlur(plane, expected, cv::Size(0, 0), 9.0, 9.0, cv::BORDER_DEFAULT);
        QCOMPARE(cv::norm(out, expected, cv::NORM_INF), 0.0);
    }

    // A stop raised a tenth of the way through a large plane ends the step
    // well before the whole would have taken (the kits' own long steps are
    // in their tests).
    void stopPartWayEndsPromptly_data()
    {
        QTest::addColumn<std::function<bool()>>("step");
        auto plane = std::make_shared<cv::Mat>(glyphPlane(3500));
        auto out = std::make_shared<cv::Mat>();
        QTest::newRow("distance transform")
            << std::function<bool()>([plane, out] { return preciseDistanceTransform(*plane, *out); });
    }

    void stopPartWayEndsPromptly()
    {
        QFETCH(std::function<bool()>, step);
        const QString fault = korvatest::stopPartWayFault(step);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_GUILESS_MAIN(StepContextTest)
#include "tst_stepcontext.moc"
