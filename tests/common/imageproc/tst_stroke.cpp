/*
 * Tests the stroke band drawn around, across or inside a shape, and the fast elliptic dilation and
 * erosion, by comparing them bit for bit with plain OpenCV and Qt pipelines built here. Small
 * painted shapes and seeded noise supply the input; directMorphology is the yardstick for the
 * morphology, and directStroke builds on it to give the yardstick for whole bands. Further tests
 * pin down rounding and padding, refused input, extreme widths, and behaviour when the global
 * thread pool is busy or calls run at the same time.
 */
#include "imageproc/ellipticmorphology.h"
#include "imageproc/stroke.h"

#include <QPainter>
#include <QPainterPath>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <thread>

using namespace korvadesk::common::imageproc;

namespace {

// The returned matrix shares the image's pixels, so writing to it changes the image, which must
// outlive it. The non-const bits() first detaches the image from any copies that share its data.
// The row step comes from Qt, not from the width.
cv::Mat wrap(QImage& image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

// The direct OpenCV calls that the fast morphology must equal.
cv::Mat directMorphology(const cv::Mat& src, int k, bool dilate)
{
    // An anchor of (-1, -1) is the centre of the element. The constant zero border matters most
    // for erosion: pixels outside the image count as empty, so a shape touching the edge is eaten
    // from that side too.
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
    cv::Mat dst;
    if (dilate)
        cv::dilate(src, dst, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    else
        cv::erode(src, dst, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    return dst;
}

// Each pixel as a factor x factor block of itself. Qt's fast scaling does
// this exactly for black shapes, but takes translucent colours through
// premultiplied form and back, which changes them; the band follows the
// blocks.
QImage replicated(const QImage& image, int factor)
{
    QImage large(image.width() * factor, image.height() * factor, QImage::Format_ARGB32);
    // The target already has the size and type that resize wants, so OpenCV keeps its buffer and
    // the result lands in large. The const_cast is there because cv::Mat takes only a non-const
    // pointer; the source is just read.
    cv::Mat target = wrap(large);
    cv::resize(cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                       size_t(image.bytesPerLine())),
               target, target.size(), 0, 0, cv::INTER_NEAREST);
    return large;
}

// Both ways give the same size, factor times the original on each side; they can differ only in
// the pixel values of translucent colours.
QImage enlarged(const QImage& image, int factor, bool qtScaling)
{
    return qtScaling ? image.scaledToWidth(factor * image.width(), Qt::FastTransformation) : replicated(image, factor);
}

// The stroke built step by step with the direct OpenCV calls.
QImage* directStroke(const QImage& image, float width, int position, bool qtScaling = true)
{
    // Widths snap to half pixels: 1.3 gives round(2.6) * 0.5 = 1.5, and 1.24 gives 1. Since 2w is
    // then whole, k = 4w + 1 is odd, as a centred disc needs. With w = 1.5, k is 7, a radius of 3
    // enlarged pixels, which is 1.5 real ones at factor 2.
    const float w = float(std::round(2.0 * double(width)) * 0.5);
    const int pad = int(std::ceil(w));
    const int k = int(4 * w + 1);
    const int W = image.width(), H = image.height();
    // Inside: the band is the shape minus its erosion. It cannot leave the image, so no padding is
    // added and the result keeps the size of the input.
    if (position == 2) {
        QImage s = enlarged(image, 2, qtScaling);
        QImage e(s.size(), QImage::Format_ARGB32);
        cv::Mat sm = wrap(s), em = wrap(e);
        directMorphology(sm, k, false).copyTo(em);
        // The subtraction overwrites s through sm, so the erosion has to be taken first.
        cv::subtract(sm, em, sm, cv::noArray(), -1);
        return new QImage(s.scaledToWidth(W, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32));
    }
    // A copy rectangle reaching beyond the image is filled with transparent pixels there, which
    // gives the band room to grow by pad on each side.
    const QImage p = image.copy(-pad, -pad, W + 2 * pad, H + 2 * pad);
    // The centred band grows both ways from the edge, so each side may take only half the width.
    // Factor 4 does this with the same k: for w = 1.5 the radius of 3 enlarged pixels is 0.75 real
    // ones outwards and 0.75 inwards.
    const int factor = position == 1 ? 4 : 2;
    QImage s = enlarged(p, factor, qtScaling);
    QImage d(s.size(), QImage::Format_ARGB32);
    cv::Mat sm = wrap(s), dm = wrap(d);
    directMorphology(sm, k, true).copyTo(dm);
    if (position == 1) {
        QImage e(s.size(), QImage::Format_ARGB32);
        cv::Mat em = wrap(e);
        directMorphology(sm, k, false).copyTo(em);
        cv::subtract(dm, em, dm, cv::noArray(), -1);
    } else {
        // Outside: the dilated shape minus the shape itself leaves only what was added around it.
        cv::subtract(dm, sm, dm, cv::noArray(), -1);
    }
    // Smooth scaling can return a premultiplied format, hence the conversion back. The caller owns
    // the returned image.
    return new QImage(d.scaledToWidth(p.width(), Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32));
}

// An antialiased black shape on transparent black, the way glyphs arrive.
QImage glyph(int width, int height, bool touchingEdge = false)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(QRectF(width * 0.15, height * 0.1, width * 0.6, height * 0.45));
    // Paths fill by the odd-even rule unless told otherwise, so the area where this bar overlaps
    // the ellipse stays empty. The shape thus has inner edges as well as an outer outline.
    path.addRect(QRectF(width * 0.4, height * 0.3, width * 0.2, height * 0.6));
    if (touchingEdge)
        path.addRect(QRectF(0, height * 0.7, width * 0.5, height * 0.3));
    painter.fillPath(path, Qt::black);
    painter.end();
    return image;
}

// Small marks that the widest strokes dwarf, as '.' and ',' are at small
// sizes.
QImage dot()
{
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    // The fractional bounds make the rim antialiased, so the mark has partial alpha as well as
    // solid pixels.
    painter.drawEllipse(QRectF(0.6, 0.8, 3.4, 3.3));
    return image;
}

QImage comma()
{
    QImage image(4, 7, QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(1.2, 0.5);
    path.lineTo(3.6, 0.5);
    path.lineTo(2.0, 6.5);
    path.lineTo(0.4, 6.5);
    // The outline is left open; filling joins its last point to its first.
    painter.fillPath(path, Qt::black);
    return image;
}

// A glyph after a colouring transformation: every channel carries a shape.
QImage coloured()
{
    // The colour bytes are rewritten for every pixel, including those with zero alpha, while alpha
    // keeps the glyph's shape. The mask makes large products wrap: at x = 22, y = 30 the blue byte
    // is 660 & 0xFF = 148.
    QImage image = glyph(23, 31, true);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba((x * 11) & 0xFF, (y * 7) & 0xFF, (x * y) & 0xFF, qAlpha(line[x]));
    }
    return image;
}

// A name without a case of its own, such as "glyph", gives the plain shape; "edge" gives the one
// that reaches the left and bottom borders.
QImage shapeNamed(const QString& name)
{
    if (name == QLatin1String("dot"))
        return dot();
    if (name == QLatin1String("comma"))
        return comma();
    if (name == QLatin1String("coloured"))
        return coloured();
    return glyph(23, 31, name == QLatin1String("edge"));
}

// Four independent channels of noise with structure: blobs and speckles.
cv::Mat randomShape(int rows, int cols, unsigned seed, int density)
{
    // The generator is seeded by the caller, so a failing row fails again with the same image.
    // Density is the rough percentage of pixels that get noise; the disc is drawn even at 0.
    std::mt19937 rng(seed);
    cv::Mat m(rows, cols, CV_8UC4, cv::Scalar::all(0));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            if (int(rng() % 100) < density)
                m.at<cv::Vec4b>(y, x) = cv::Vec4b(uchar(rng()), uchar(rng()), uchar(rng()), uchar(rng()));
    cv::circle(m, cv::Point(cols / 3, rows / 2), std::min(rows, cols) / 4, cv::Scalar(40, 250, 90, 255), -1);
    return m;
}

bool sameBytes(const cv::Mat& a, const cv::Mat& b)
{
    // The size and type checks come first because comparing mismatched matrices would throw. The
    // comparison yields a mask with as many channels as its input, and countNonZero accepts just
    // one, hence the reshape.
    return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(cv::Mat(a != b).reshape(1)) == 0;
}

} // namespace

// Stroke results are raw pointers owned by the caller, so each test that keeps one puts it in a
// unique_ptr at once.
class StrokeTest : public QObject
{
    Q_OBJECT

private slots:
    void fastMorphologyEqualsOpenCV_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("k");
        // All sizes are odd. The largest, 81, exceeds both sides of either image, so even here
        // some discs reach past every border.
        const int ks[] = {3, 5, 7, 9, 13, 21, 41, 81};
        for (int k : ks) {
            QTest::newRow(qPrintable(QString("speckles k%1").arg(k))) << 57 << 73 << 3 << k;
            QTest::newRow(qPrintable(QString("dense k%1").arg(k))) << 40 << 31 << 60 << k;
        }
        QTest::newRow("disc wider than image") << 20 << 30 << 10 << 101;
        QTest::newRow("one column") << 30 << 1 << 30 << 5;
        QTest::newRow("one row") << 1 << 30 << 30 << 7;
        QTest::newRow("narrower than the disc") << 50 << 3 << 30 << 41;
        QTest::newRow("blank") << 16 << 16 << 0 << 9;
    }

    void fastMorphologyEqualsOpenCV()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, density);
        QFETCH(int, k);
        cv::Mat src = randomShape(rows, cols, unsigned(rows * 131 + k), density);
        // randomShape draws its disc even without noise, so the blank row has to be cleared by
        // hand.
        if (density == 0)
            src.setTo(cv::Scalar::all(0));
        // The same output matrix serves every call below, so each call must replace what the
        // previous one left, including when the channel count drops from four to one.
        cv::Mat fast;
        QVERIFY(dilateEllipse(src, fast, k));
        QVERIFY(sameBytes(fast, directMorphology(src, k, true)));
        QVERIFY(erodeEllipse(src, fast, k));
        QVERIFY(sameBytes(fast, directMorphology(src, k, false)));
        // A full image erodes only where the disc stays inside.
        src.setTo(cv::Scalar::all(255));
        QVERIFY(erodeEllipse(src, fast, k));
        QVERIFY(sameBytes(fast, directMorphology(src, k, false)));
        // Other channel counts take the same path.
        cv::Mat gray;
        // The alpha channel of a second noise image, with its own seed and density, so even the
        // blank row tests some content here.
        cv::extractChannel(randomShape(rows, cols, 5, 20), gray, 3);
        QVERIFY(dilateEllipse(gray, fast, k));
        QVERIFY(sameBytes(fast, directMorphology(gray, k, true)));
    }

    // Each call has one reason to be refused: an empty source, an even disc size, and a depth
    // other than eight bits.
    void fastMorphologyRefusesBadInput()
    {
        cv::Mat dst;
        QVERIFY(!dilateEllipse(cv::Mat(), dst, 3));
        QVERIFY(!dilateEllipse(cv::Mat(4, 4, CV_8UC4), dst, 4));
        QVERIFY(!erodeEllipse(cv::Mat(4, 4, CV_32FC1), dst, 3));
    }

    // The whole band against the same steps done with the direct calls,
    // including bands many times wider than the shape they follow.
    void strokeEqualsDirectPipeline_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("shape");
        auto add = [](const QString& shape, float width, int position) {
            QTest::newRow(qPrintable(QString("%1 w%2 p%3").arg(shape).arg(width).arg(position)))
                << width << position << shape;
        };
        // Several widths fall between half pixels and so test the rounding too: 3.7 becomes 3.5
        // with k = 15, and 33.3 becomes 33.5 with k = 135. At width 100 the band dwarfs the 5 x 5
        // dot.
        for (int position : {0, 1, 2}) {
            for (float width : {0.25f, 1.0f, 1.5f, 2.0f, 3.7f, 8.0f, 16.5f, 33.3f}) {
                add("glyph", width, position);
                add("edge", width, position);
            }
            for (float width : {0.25f, 1.0f, 2.5f, 5.0f, 9.0f, 33.3f, 60.0f, 100.0f}) {
                add("dot", width, position);
                add("comma", width, position);
            }
            for (float width : {1.5f, 4.0f, 12.5f})
                add("coloured", width, position);
        }
    }

    void strokeEqualsDirectPipeline()
    {
        QFETCH(float, width);
        QFETCH(int, position);
        QFETCH(QString, shape);
        const QImage image = shapeNamed(shape);
        std::unique_ptr<QImage> stroke(createStrokeFromImage(&image, width, position));
        // Only the coloured shape is enlarged by plain replication. The other shapes are black,
        // and for them Qt's fast scaling gives the same blocks.
        std::unique_ptr<QImage> expected(directStroke(image, width, position, shape != QLatin1String("coloured")));
        QVERIFY(stroke);
        QCOMPARE(stroke->format(), QImage::Format_ARGB32);
        // QImage equality covers size, format and pixels, so there is no tolerance here.
        QCOMPARE(*stroke, *expected);
    }

    void geometry_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<int>("position");
        // The padding expected on each side, which is the width rounded to half pixels and then
        // rounded up: 1.3 gives 1.5 and so 2. An inside band has none.
        QTest::addColumn<int>("pad"); // -1: null
        QTest::newRow("0.2 rounds to nothing") << 0.2f << 0 << -1;
        QTest::newRow("negative") << -3.0f << 0 << -1;
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 0 << -1;
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 1 << -1;
        QTest::newRow("0.25 is half a pixel") << 0.25f << 0 << 1;
        QTest::newRow("1.24 is one pixel") << 1.24f << 0 << 1;
        QTest::newRow("1.3 is one and a half") << 1.3f << 1 << 2;
        QTest::newRow("1.5 outside") << 1.5f << 0 << 2;
        QTest::newRow("1.5 centre") << 1.5f << 1 << 2;
        QTest::newRow("1.5 inside") << 1.5f << 2 << 0;
        QTest::newRow("position 3 is outside") << 1.5f << 3 << 2;
        QTest::newRow("position -1 is outside") << 1.5f << -1 << 2;
    }

    void geometry()
    {
        QFETCH(float, width);
        QFETCH(int, position);
        QFETCH(int, pad);
        const QImage image = glyph(10, 12);
        std::unique_ptr<QImage> stroke(createStrokeFromImage(&image, width, position));
        if (pad < 0) {
            QVERIFY(!stroke);
            return;
        }
        QVERIFY(stroke);
        QCOMPARE(stroke->size(), QSize(10 + 2 * pad, 12 + 2 * pad));
        // Unknown positions must match the outside band in content, not just in size.
        if (position != 0 && position != 1 && position != 2) {
            std::unique_ptr<QImage> outside(createStrokeFromImage(&image, width, 0));
            QCOMPARE(*stroke, *outside);
        }
    }

    void refusedFormats()
    {
        const QImage image = glyph(10, 12);
        // Even formats that also use 32 bits per pixel are refused; the band is made only from
        // unpremultiplied ARGB.
        for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_Indexed8}) {
            const QImage converted = image.convertToFormat(format);
            QVERIFY(!createStrokeFromImage(&converted, 2.0f, 0));
        }
        const QImage null;
        QVERIFY(!createStrokeFromImage(&null, 2.0f, 0));
        QVERIFY(!createStrokeFromImage(nullptr, 2.0f, 0));
    }

    void transparentInputGivesEmptyBand()
    {
        QImage image(9, 7, QImage::Format_ARGB32);
        image.fill(0);
        for (int position : {0, 1, 2}) {
            std::unique_ptr<QImage> stroke(createStrokeFromImage(&image, 2.0f, position));
            QVERIFY(stroke);
            // A width of 2 pads 9 x 7 by 2 on each side, giving 13 x 11; inside keeps the original
            // size.
            QCOMPARE(stroke->size(), position == 2 ? QSize(9, 7) : QSize(13, 11));
            // Rows of 32-bit pixels have no padding in a QImage, so the buffer can be read as one
            // run of width * height values.
            QVERIFY(std::all_of(reinterpret_cast<const quint32*>(stroke->constBits()),
                                reinterpret_cast<const quint32*>(stroke->constBits()) + stroke->width() * stroke->height(),
                                [](quint32 p) { return p == 0; }));
        }
    }

    // A black square: the band is opaque black around it (outside), across
    // its edge (centre) or along its inner rim (inside), clear elsewhere.
    void bandLiesWherePositionSays()
    {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(0);
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                image.setPixel(x, y, 0xFF000000u);
        auto alphaAt = [](const QImage& im, int x, int y) { return qAlpha(im.pixel(x, y)); };
        // The square covers rows 10 to 29. Outside and centre results are both padded by 4, hence
        // the 4 + in their coordinates. Outside, the band fills rows 6 to 9 above the square, so 8
        // is covered while 12 and 3 are clear.
        std::unique_ptr<QImage> outside(createStrokeFromImage(&image, 4.0f, 0));
        QCOMPARE(outside->size(), QSize(48, 48));
        QCOMPARE(alphaAt(*outside, 4 + 20, 4 + 8), 255);  // just above the square
        QCOMPARE(alphaAt(*outside, 4 + 20, 4 + 12), 0);   // inside it
        QCOMPARE(alphaAt(*outside, 4 + 20, 4 + 3), 0);    // beyond the band
        // Centred, width 4 means two pixels on either side of the edge, rows 8 to 11.
        std::unique_ptr<QImage> centre(createStrokeFromImage(&image, 4.0f, 1));
        QCOMPARE(alphaAt(*centre, 4 + 20, 4 + 9), 255);
        QCOMPARE(alphaAt(*centre, 4 + 20, 4 + 11), 255);
        QCOMPARE(alphaAt(*centre, 4 + 20, 4 + 14), 0);
        // Inside there is no padding, so coordinates are those of the input, and the band fills
        // rows 10 to 13.
        std::unique_ptr<QImage> inside(createStrokeFromImage(&image, 4.0f, 2));
        QCOMPARE(alphaAt(*inside, 20, 11), 255);
        QCOMPARE(alphaAt(*inside, 20, 16), 0);
        QCOMPARE(alphaAt(*inside, 20, 8), 0);
        QCOMPARE(inside->pixel(20, 11) & 0x00FFFFFFu, 0u);
    }

    void hugeWidthsAreRefusedOrBounded()
    {
        const QImage image = glyph(10, 12);
        QVERIFY(!createStrokeFromImage(&image, 1.0e7f, 0));
        QVERIFY(!createStrokeFromImage(&image, 3.0e38f, 1));
        // Inside, a band wider than the glyph is the whole glyph.
        std::unique_ptr<QImage> inside(createStrokeFromImage(&image, 1.0e9f, 2));
        // Both widths erode the 10 x 12 glyph to nothing, so subtracting the erosion leaves the
        // same whole shape.
        QVERIFY(inside);
        std::unique_ptr<QImage> wide(createStrokeFromImage(&image, 50.0f, 2));
        QCOMPARE(*inside, *wide);
    }

    // Qt hands the smooth scaling of large images to its global thread pool
    // and waits there; a stroke must not, since the system may refuse that
    // pool its threads. With every pool thread held, a large stroke still
    // finishes.
    void strokeNeedsNoPoolThreads()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        QSemaphore started, hold;
        for (int i = 0; i < threads; ++i) {
            // Each task reports that it is running and then blocks. Acquiring all the reports
            // below proves that every pool thread is held before the stroke starts.
            pool->start([&] {
                started.release();
                hold.acquire();
            });
        }
        started.acquire(threads);
        const QImage image = glyph(200, 240);
        std::unique_ptr<QImage> stroke;
        std::atomic<bool> done{false};
        // The stroke runs on a thread of its own so that this one can stop waiting after 60
        // seconds if it hangs.
        std::thread worker([&] {
            stroke.reset(createStrokeFromImage(&image, 30.0f, 1));
            done = true;
        });
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 60000)
            QThread::msleep(10);
        // This must be read before the pool is released: afterwards a stroke that had been waiting
        // for the pool could finish and hide the fault.
        const bool finishedAlone = done;
        // Release comes before join, or a worker waiting for the pool would never end. The checks
        // come after join because a failing QVERIFY returns at once, and destroying an unjoined
        // std::thread terminates the program.
        hold.release(threads);
        worker.join();
        QVERIFY(finishedAlone);
        QVERIFY(stroke);
        // Built only now, because the direct pipeline uses Qt's smooth scaling and may itself need
        // the pool.
        std::unique_ptr<QImage> expected(directStroke(image, 30.0f, 1));
        QCOMPARE(*stroke, *expected);
    }

    void concurrentCallsAgree()
    {
        const QImage image = glyph(60, 80);
        auto run = [&image](int position) { return std::unique_ptr<QImage>(createStrokeFromImage(&image, 6.5f, position)); };
        std::unique_ptr<QImage> first, second;
        // Both threads read the same const image and write to separate results, which are compared
        // only after both joins. A later call on one thread shows that the shared answer is also
        // the right one.
        std::thread a([&] { first = run(1); });
        std::thread b([&] { second = run(1); });
        a.join();
        b.join();
        QVERIFY(first && second);
        QCOMPARE(*first, *second);
        std::unique_ptr<QImage> sequential(run(1));
        QCOMPARE(*first, *sequential);
    }
};

// The shapes are painted into QImage from paths, without text, so no GUI application or display is
// needed.
QTEST_GUILESS_MAIN(StrokeTest)
#include "tst_stroke.moc"
