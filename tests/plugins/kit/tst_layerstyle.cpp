/*
 * Checks the alpha planes, lookup tables and finished glows of the layer-style code against a
 * second computation made here. Synthetic glyphs go through the functions under test and, in
 * parallel, through plain OpenCV and Qt steps on whole images; the two results must match byte for
 * byte. The helpers in the unnamed namespace build the inputs and the expected planes, and the
 * test slots compare them. The test class has no fields, so its slots can run in any order. One
 * case needs a process of its own: main() recognises a flag and then runs the memory-limit check
 * instead of the tests.
 */
#include "layerstyle.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

using namespace transformationframe;

namespace {

// A plane with a large solid disc, partly transparent ramps, scattered
// specks, a few holes, and shapes that run into all four sides: enough for an
// erosion to leave something and for a dilation to meet the borders.
cv::Mat glyphLikePlane(int width, int height, unsigned seed)
{
    // A fixed seed makes the plane repeatable within one build, so a failing kernel size fails
    // again with the same bytes.
    std::mt19937 random(seed);
    cv::Mat plane(height, width, CV_8UC1, cv::Scalar(0));
    // The radius stays two pixels short of the shorter half side, so the disc itself never touches
    // a border; the rectangles and the ramp do that.
    cv::circle(plane, cv::Point(width / 2, height / 2), std::min(width, height) / 2 - 2, cv::Scalar(255), cv::FILLED);
    cv::rectangle(plane, cv::Point(0, height / 3), cv::Point(width / 4, height - 1), cv::Scalar(200), cv::FILLED);
    cv::rectangle(plane, cv::Point(width * 3 / 4, 0), cv::Point(width - 1, height / 5), cv::Scalar(255), cv::FILLED);
    // Runs after the rectangles and replaces their bottom row, so the last row climbs from 0 at
    // the left to 255 at the right. The max() keeps a plane one pixel wide from dividing by zero.
    for (int x = 0; x < width; ++x)
        plane.at<uchar>(height - 1, x) = uchar(x * 255 / std::max(1, width - 1));
    std::uniform_int_distribution<int> column(0, width - 1), row(0, height - 1), value(1, 255);
    // One speck for every 40 pixels: 57 x 43 gives 2451 / 40 = 61. Values start at 1, so a speck
    // always has some alpha, though it may lower what was there before.
    for (int i = 0; i < width * height / 40; ++i)
        plane.at<uchar>(row(random), column(random)) = uchar(value(random));
    // A few holes, away from the disc's middle.
    for (int i = 0; i < 3; ++i)
        plane.at<uchar>(row(random) / 8, column(random)) = 0;
    // The holes above have their row divided by 8, which keeps them in about the top eighth of the
    // plane.
    return plane;
}

cv::Mat ellipse(int kernel)
{
    // `kernel` is the full side length, not the radius; the callers pass odd sides, so the anchor
    // at the centre is a whole pixel.
    return cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(kernel, kernel));
}

// The glyph as a four-channel image, colour channels varied, alpha = plane.
QImage imageWithAlpha(const cv::Mat& plane)
{
    // An ARGB32 pixel is a 32-bit word with alpha in the top byte. On a little-endian machine its
    // bytes lie in memory as blue, green, red, alpha, which is why alphaOf() reads channel 3 of a
    // header over such an image.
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
    // Size and type are tested first because comparing matrices that differ in either makes OpenCV
    // throw; the && keeps the comparison from being reached. countNonZero() takes one channel
    // only, so this is for planes, not for four-channel images.
    return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

// The glows computed independently: their steps as written, with Qt and
// OpenCV on the whole four-channel image.

// The curve written from its definition, not from the kit's table.
int curveFromDefinition(int index)
{
    // Two parabolas that meet in the middle: 64 gives 4096 >> 7 = 32, 127 gives 16129 >> 7 = 126,
    // and 128 gives 255 - 126 = 129. The shift drops the fraction, so the two halves mirror each
    // other exactly: 191 gives 255 - 32 = 223.
    return index < 128 ? (index * index) >> 7 : 255 - (((255 - index) * (255 - index)) >> 7);
}

float factorFromDefinition(int size, int spread)
{
    // The soft width keeps its fraction here, unlike the radius in partGeometry(). Size 7 with
    // spread 33 leaves 7 - 2.31 = 4.69. A width of zero, from size 0 or spread 100, would divide
    // by zero, so anything under 0.001 takes the factor for 0.001, which is 128000.
    const double q = size - size * spread / 100.0;
    return q < 0.001 ? 128000.0f : float(128.0 / q);
}

// round(clampF(value, 0, 255)), halves away from zero, then the curve.
int curveOf(float value)
{
    // Clamping comes before rounding so that the index stays within 0 to 255 even for the huge
    // values a factor of 128000 produces. For example 127.5 rounds to 128 and comes out as 129.
    const float clamped = std::max(std::min(value, 255.0f), 0.0f);
    return curveFromDefinition(int(std::round(clamped)));
}

cv::Mat headerOf(QImage& image)
{
    // The header owns nothing: it points into the image, so the image must outlive it and must not
    // be reassigned or detached meanwhile. The stride comes from bytesPerLine() because QImage
    // pads each row to a multiple of four bytes. Any depth other than 8 is taken to be 32 bits.
    return image.depth() == 8
        ? cv::Mat(image.height(), image.width(), CV_8UC1, image.bits(), size_t(image.bytesPerLine()))
        : cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

cv::Mat alphaPlaneOf(const QImage& image)
{
    // A copy with its own memory, so it stays valid after the image it was read from is gone, as
    // when the glow helpers below return it from a local image.
    cv::Mat alpha(image.height(), image.width(), CV_8UC1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            alpha.at<uchar>(y, x) = uchar(qAlpha(image.pixel(x, y)));
    }
    return alpha;
}

// What one size and spread pair means for the morphology and the blur, computed apart from the
// SpreadGeometry under test so that the two can be compared.
struct PartGeometry
{
    cv::Mat kernel;
    float sigma;
};

PartGeometry partGeometry(int size, int spread)
{
    // Integer division truncates: size 7 with spread 33 gives 231 / 100 = 2, a 5 x 5 element, and
    // leaves 5 pixels for the blur, so sigma is 5 / 3. When nothing is left, sigma becomes 0.001,
    // because GaussianBlur() with an automatic kernel size needs a positive sigma.
    const int r = (size * spread) / 100;
    float sigma = float(size - r) / 3.0f;
    if (sigma <= 0.0f)
        sigma = 0.001f;
    return {cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1), cv::Point(-1, -1)), sigma};
}

// The softer technique: erode or dilate the whole image, blur it, and take the alpha. An inner
// glow keeps the input's size, an outer one grows by `size` on each side to have room to spread;
// QImage::copy() fills what lies outside the input with transparent pixels.
cv::Mat partSofterGlow(const QImage& input, bool inner, int source, int spread, int size)
{
    const int border = inner ? 0 : size;
    QImage g
        = inner ? input.copy() : input.copy(-border, -border, input.width() + 2 * border, input.height() + 2 * border);
    // Left uninitialised on purpose of no reader: the morphology below writes every pixel before
    // the blur reads any.
    QImage m(g.size(), QImage::Format_ARGB32);
    const PartGeometry geometry = partGeometry(size, spread);
    // The two headers serve as a pair of buffers: the morphology goes from g to m and the blur
    // back from m to g. Both destinations already have the right size and type, so OpenCV keeps
    // their memory and the result really lands in the QImage g.
    cv::Mat gm = headerOf(g), mm = headerOf(m);
    if (inner)
        cv::erode(gm, mm, geometry.kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    else
        cv::dilate(gm, mm, geometry.kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                   cv::morphologyDefaultBorderValue());
    cv::GaussianBlur(mm, gm, cv::Size(0, 0), geometry.sigma, geometry.sigma,
                     inner ? cv::BORDER_CONSTANT : cv::BORDER_DEFAULT);
    // After the erosion and blur the alpha is strongest in the middle of the glyph. Source 0 wants
    // it strongest at the edge, so alpha a becomes 255 - a; source 1 keeps it.
    if (inner && source == 0)
        g.invertPixels(QImage::InvertRgba);
    return alphaPlaneOf(g);
}

// The precise technique: turn a distance map into a level that falls with the distance from the
// glyph's edge, scale it with the glow factor and send it through the curve.
cv::Mat partPreciseGlow(const QImage& input, bool inner, int source, int spread, int size)
{
    // The inner glow gets a transparent rim of one pixel, so that a glyph running out of the image
    // still has an edge there to measure from. The rim is cut off again on return.
    const int border = inner ? 1 : size;
    QImage p = input.copy(-border, -border, input.width() + 2 * border, input.height() + 2 * border);
    QImage a = p.alphaChannel();
    cv::Mat am = headerOf(a);
    const float k = factorFromDefinition(size, spread);
    cv::Mat d;
    if (inner) {
        // Each pixel with alpha gets its distance to the nearest fully transparent one. The next
        // two steps turn that into size - d, highest at the edge and zero at `size` pixels inside.
        cv::distanceTransform(am, d, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
        cv::subtract(d, cv::Scalar(size), d);
        cv::multiply(d, cv::Scalar(-1.0), d);
    } else {
        // Only alpha above 128 counts as glyph; 128 itself is outside. The map is then signed:
        // distance inside minus distance outside, plus `size`. With size 2 and spread 0 the factor
        // is 64, so a pixel one step outside gets (0 - 1 + 2) x 64 = 64, which the curve turns
        // into 32, and one two steps outside gets 0.
        cv::threshold(am, am, 128, 255, cv::THRESH_BINARY);
        cv::Mat outside;
        cv::distanceTransform(am, d, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
        // Inverts the same plane in place, so the inside distances must have been taken before
        // this and the outside ones after it.
        cv::bitwise_not(am, am);
        cv::distanceTransform(am, outside, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
        cv::subtract(d, outside, d);
        cv::add(d, cv::Scalar(size), d);
    }
    cv::multiply(d, cv::Scalar(double(k)), d);
    for (int y = 0; y < p.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(p.scanLine(y));
        // Just the alpha is filled in, with colour zero; the inversion that may follow changes the
        // colour as well, but the caller gets alpha alone.
        for (int x = 0; x < p.width(); ++x)
            row[x] = quint32(curveOf(d.at<float>(y, x))) << 24;
    }
    // The opposite condition to partSofterGlow(): here the level is already strongest at the edge,
    // so it is source 1, the centre, that needs inverting.
    if (inner && source == 1)
        p.invertPixels(QImage::InvertRgba);
    return alphaPlaneOf(inner ? p.copy(1, 1, input.width(), input.height()) : p);
}

// A glyph-like image: antialiased shapes, one of them running out over the
// left and top sides and one over the right side, partly transparent ink.
QImage borderTouchingGlyph(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined bytes, and antialiased painting blends with what is there, so
    // the canvas has to be cleared first.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 60));
    painter.drawEllipse(QPointF(width * 0.2, height * 0.15), width * 0.35, height * 0.3);
    // Alpha 160 is partly transparent yet above the 128 at which the precise outer glow separates
    // glyph from background, so both techniques see this rectangle.
    painter.setBrush(QColor(20, 90, 250, 160));
    painter.drawRect(QRectF(width * 0.55, height * 0.4, width * 0.6, height * 0.25));
    painter.setBrush(QColor(10, 200, 40));
    painter.drawEllipse(QPointF(width * 0.45, height * 0.75), width * 0.2, height * 0.12);
    // Ends painting before the image is returned, so that no painter is active on it when it is
    // copied or moved.
    painter.end();
    return image;
}

// The child's side of glowsUnderAMemoryLimit: a 2000 x 2000 glyph, then an
// address space of what the process uses plus 8 MiB, which none of the
// glows' planes, distance maps or coloured images fit into. 0 when every
// glow gave no image, 1 when one gave one anyway, 2 when the limit could
// not be set.
int glowsUnderAMemoryLimit()
{
    // The glyph, the settings and the gradient are all built before the limit is set, so that a
    // failed allocation can come only from the glow itself. A coloured result of 2000 x 2000
    // pixels alone takes 16,000,000 bytes, against the 8,388,608 left.
    QImage glyph(2000, 2000, QImage::Format_ARGB32);
    glyph.fill(0);
    for (int y = 500; y < 1500; ++y)
        std::fill_n(reinterpret_cast<quint32*>(glyph.scanLine(y)) + 500, 1000, 0xFF000000u);
    GlowSettings settings;
    settings.size = 250;
    const LookUpTable gradient = glowGradient(settings.gradientStops);
    // No worker threads: their stacks would not fit either.
    cv::setNumThreads(0);
    // Measured last, after the setup has taken its memory, since the limit is this figure plus the
    // allowance. A negative figure means that the measurement failed and counts as a limit that
    // could not be set.
    const qint64 used = korvatest::addressSpaceBytes();
    if (used < 0 || !korvatest::limitAddressSpace(used + (qint64(8) << 20)))
        return 2;
    // Both techniques in both directions, since they allocate different planes and maps before
    // they reach the coloured image.
    for (int technique : {0, 1}) {
        for (GlowDirection direction : {GlowDirection::Inner, GlowDirection::Outer}) {
            settings.technique = technique;
            QPointF offset;
            std::unique_ptr<QImage> result(applyGlow(glyph, settings, gradient, direction, &offset));
            // A glow that fails must also leave the offset at its default of (0, 0), so a caller
            // never sees a shift without an image.
            if (result || offset != QPointF())
                return 1;
        }
    }
    return 0;
}

} // namespace

// Qt Test calls the private slots one by one. A slot whose name ends in _data fills a table, and
// the slot of the same name without the ending then runs once for each row.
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
        // 7 x 33 / 100 is 2.31; the radius drops the fraction and sigma is taken from the
        // truncated radius, (7 - 2) / 3, not from the exact 4.69.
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
        // The namespace has to be spelled out, since within the class the plain name means the
        // test slot. The same goes for glowFactor() further down.
        const SpreadGeometry geometry = transformationframe::spreadGeometry(size, spread);
        QCOMPARE(geometry.radius, radius);
        QCOMPARE(geometry.kernel(), 2 * radius + 1);
        // QCOMPARE compares floats with a small relative tolerance, so this does not demand equal
        // bits.
        QCOMPARE(geometry.sigma, sigma);
    }

    // The morphology of the spread step against OpenCV's own, with the
    // borders the layer styles use: erosion with a constant border of 0,
    // dilation with the default morphology border. A blur of sigma 0.001 is
    // one pixel wide and leaves the morphology's bytes alone.
    void morphologyEqualsOpenCvOverKernelSizes()
    {
        // Every odd side up to 41, then ten larger ones. The last, 501, is 2 x 250 + 1: the
        // element of the largest size at full spread.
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
            // spreadAndBlur() works in place, so each morphology gets its own copy and `plane`
            // stays intact as the input of the OpenCV calls.
            cv::Mat dilated = plane.clone(), eroded = plane.clone();
            QVERIFY(spreadAndBlur(dilated, Morphology::Dilate, k, cv::Size(0, 0), 0.001, cv::BORDER_DEFAULT));
            QVERIFY(spreadAndBlur(eroded, Morphology::Erode, k, cv::Size(0, 0), 0.001, cv::BORDER_CONSTANT));
            cv::Mat expectedDilated, expectedEroded;
            cv::dilate(plane, expectedDilated, ellipse(k), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                       cv::morphologyDefaultBorderValue());
            cv::erode(plane, expectedEroded, ellipse(k), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
            QVERIFY2(samePlanes(dilated, expectedDilated), qPrintable(QStringLiteral("dilation, kernel %1").arg(k)));
            QVERIFY2(samePlanes(eroded, expectedEroded), qPrintable(QStringLiteral("erosion, kernel %1").arg(k)));
            // Two all-zero planes would agree without proving much about the erosion, so something
            // must survive it. At kernel 101 the plane is 124 x 118 and its disc has radius 118 /
            // 2 - 2 = 57, more than the element's 50.
            if (k > 1 && k < 200)
                QVERIFY2(cv::countNonZero(expectedEroded) > 0,
                         qPrintable(QStringLiteral("no core left, kernel %1").arg(k)));
        }
        // The time is reported for information; no limit is set on it.
        qInfo("kernel sizes 1..501: %lld ms", qint64(timer.elapsed()));
    }

    // Working on the alpha plane alone gives the alpha bytes of the steps on
    // the whole four-channel image, for both morphologies and blur borders.
    void alphaPlaneEqualsTheFourChannelSteps_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("spread");
        // The enum travels as an int, which Qt Test's tables can hold without registering a type,
        // and is cast back where it is used.
        QTest::addColumn<int>("morphology");
        QTest::addColumn<int>("border");
        QTest::newRow("inner glow defaults") << 2 << 0 << int(Morphology::Erode) << int(cv::BORDER_CONSTANT);
        QTest::newRow("inner glow half") << 12 << 50 << int(Morphology::Erode) << int(cv::BORDER_CONSTANT);
        QTest::newRow("outer glow defaults") << 2 << 0 << int(Morphology::Dilate) << int(cv::BORDER_DEFAULT);
        // Radius 40 x 30 / 100 = 12 and sigma 28 / 3: on a plane of 57 x 43 the blur reaches well
        // past the borders, so the border mode shapes many of the bytes.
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
        // A header over the image itself. The morphology writes to `morphed`, so the image still
        // holds its original alpha when paddedAlpha() reads it below.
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

        // Border 0 keeps the plane at the image's size, which samePlanes() needs to match it with
        // the blurred image.
        cv::Mat plane = paddedAlpha(image, 0);
        QVERIFY(spreadAndBlur(plane, Morphology(morphology), geometry, border));
        QVERIFY(samePlanes(plane, alphaOf(blurred)));
    }

    // The plane may be a header over someone else's memory: the result
    // lands there.
    void spreadWritesIntoTheCallersMemory()
    {
        // 31 one-byte pixels make a row of 32 bytes, so the stride differs from the width and code
        // that ignored the header's step would write to the wrong places.
        QImage alpha(31, 17, QImage::Format_Alpha8);
        alpha.fill(0);
        alpha.scanLine(8)[15] = 255;
        cv::Mat header(alpha.height(), alpha.width(), CV_8UC1, alpha.bits(), size_t(alpha.bytesPerLine()));
        QVERIFY(spreadAndBlur(header, Morphology::Dilate, 5, cv::Size(0, 0), 1.0, cv::BORDER_DEFAULT));
        // The same address before and after shows that the header was not given new memory. The
        // bytes read next through the QImage show that the result is there.
        QCOMPARE(header.data, alpha.bits());
        QVERIFY(alpha.constScanLine(8)[17] > 0);
        // Dilation alone would leave the middle at 255. A lower value shows that the blur ran too
        // and that its output, not the step before it, ended in this memory.
        QVERIFY(alpha.constScanLine(8)[15] < 255);
    }

    // Each call has one thing wrong: no pixels, three channels, an even element, an element of
    // side 0, and last a blur kernel OpenCV rejects. All of them must be answered with false.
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
            // QImage::copy() with a rectangle larger than the image gives transparent pixels
            // outside it, so the plane's margin is expected to be 0.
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
        // Twice this border already comes to the maximum side, or one less if that is odd; the
        // image's own 13 and 9 pixels push the canvas over it.
        QVERIFY(paddedAlpha(image, MaximumCanvasSide / 2).empty());
        QVERIFY(paddedAlpha(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1).empty());
        QVERIFY(paddedAlpha(QImage(), 1).empty());
    }

    void colouringThroughATable()
    {
        // The colour's own alpha of 77 must play no part: entry a has alpha a x 192 / 255, rounded
        // down, so entry 100 gets 75 and entry 255 gets 192. The colour bytes 0A 14 1E are 10, 20
        // and 30.
        const LookUpTable ramp = colorRamp(qRgba(10, 20, 30, 77), 192);
        for (int a = 0; a < 256; ++a)
            QCOMPARE(ramp[size_t(a)], quint32(a * 192 / 255) << 24 | 0x000A141Eu);
        // An opacity outside 0 to 255 is taken to the nearer end: 999 acts as 255 and -5 as 0,
        // while the colour bytes stay.
        QCOMPARE(colorRamp(0xFF123456u, 999)[255], 0xFF123456u);
        QCOMPARE(colorRamp(0xFF123456u, -5)[255], 0x00123456u);

        cv::Mat plane(2, 3, CV_8UC1);
        // A freshly allocated matrix has no gaps between rows, so index i runs through it row by
        // row, matching pixel (i % 3, i / 3) below.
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

    void glowCurveIsTheSCurve()
    {
        // Fixed numbers around the joint at 128 and at both ends come first, so that a mistake
        // shared by the table and curveFromDefinition() would still show.
        const int indices[] = {0, 64, 127, 128, 191, 255};
        const int values[] = {0, 32, 126, 129, 223, 255};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(int(glowCurve[size_t(indices[i])]), values[i]);
        for (int i = 0; i < 256; ++i)
            QCOMPARE(int(glowCurve[size_t(i)]), curveFromDefinition(i));
        static_assert(glowCurve[128] == 129, "the curve is a compile-time table");
    }

    void glowFactor_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("spread");
        QTest::addColumn<float>("factor");
        QTest::newRow("defaults") << 2 << 0 << 64.0f;
        QTest::newRow("size 0") << 0 << 0 << 128000.0f;
        QTest::newRow("all hard") << 10 << 100 << 128000.0f;
        QTest::newRow("half") << 10 << 50 << float(128.0 / 5.0);
        // 250 x 99 / 100 is 247.5, leaving 2.5 and a factor of 51.2. Had the hard part been
        // truncated to 247 as the radius is, the factor would be 128 / 3, about 42.7.
        QTest::newRow("narrow soft part") << 250 << 99 << float(128.0 / 2.5);
        QTest::newRow("odd") << 7 << 33 << float(128.0 / (7 - 231 / 100.0));
    }
    void glowFactor()
    {
        QFETCH(int, size);
        QFETCH(int, spread);
        QFETCH(float, factor);
        QCOMPARE(transformationframe::glowFactor(size, spread), factor);
    }

    // Each glow's alpha against its steps done as written, on a glyph that
    // runs out over the image's sides. No QPainter step is involved, so the
    // bytes must be equal.
    void glowAlphaAgreesWithTheStepsAsWritten_data()
    {
        QTest::addColumn<bool>("precise");
        QTest::addColumn<bool>("inner");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("spread");
        QTest::addColumn<int>("size");
        for (bool precise : {false, true}) {
            for (bool inner : {true, false}) {
                // Source matters only to an inner glow, so the outer one is run with 0 alone. That
                // makes 2 x 3 x 7 = 42 rows.
                for (int source : inner ? std::vector<int>{0, 1} : std::vector<int>{0}) {
                    // Pairs of spread and size, in that order. They include size 0, a fully hard
                    // glow, and size 23, which is more than half the glyph's height of 39.
                    const int shapes[][2] = {{0, 2}, {0, 0}, {0, 1}, {30, 7}, {100, 5}, {55, 16}, {0, 23}};
                    for (const auto& shape : shapes) {
                        const QString name = QStringLiteral("%1 %2%3 spread %4 size %5")
                                                 .arg(precise ? "precise" : "softer", inner ? "inner" : "outer",
                                                      inner ? (source ? " centre" : " edge") : "")
                                                 .arg(shape[0])
                                                 .arg(shape[1]);
                        QTest::newRow(qPrintable(name)) << precise << inner << source << shape[0] << shape[1];
                    }
                }
            }
        }
    }
    void glowAlphaAgreesWithTheStepsAsWritten()
    {
        QFETCH(bool, precise);
        QFETCH(bool, inner);
        QFETCH(int, source);
        QFETCH(int, spread);
        QFETCH(int, size);
        const QImage glyph = borderTouchingGlyph(47, 39);
        const GlowShape shape{inner ? GlowDirection::Inner : GlowDirection::Outer, source, spread, size};
        const cv::Mat glow = precise ? preciseGlow(glyph, shape) : softerGlow(glyph, shape);
        const cv::Mat expected = precise ? partPreciseGlow(glyph, inner, source, spread, size)
                                         : partSofterGlow(glyph, inner, source, spread, size);
        QVERIFY(!glow.empty());
        // An outer glow comes with its margin: at size 7 the plane is 61 x 53. An inner one keeps
        // the glyph's 47 x 39.
        QCOMPARE(glow.cols, inner ? 47 : 47 + 2 * size);
        QCOMPARE(glow.rows, inner ? 39 : 39 + 2 * size);
        QVERIFY(samePlanes(glow, expected));
    }

    // Fully spread, a glow is a band of `size` pixels around the glyph and
    // nothing beyond. For the precise technique the glyph is what is more
    // than half opaque and the band is Euclidean; for the softer one it is
    // everything with alpha, and OpenCV's elliptic element rounds each row's
    // half-width, so a row may reach up to half a pixel beyond the circle
    // (squared distance at most size^2 + size).
    void fullySpreadGlowStaysWithinItsSize()
    {
        // The added margin of 3 transparent pixels on every side turns the sides the shapes ran
        // out over into ordinary edges.
        const QImage glyph = borderTouchingGlyph(31, 27).copy(-3, -3, 37, 33);
        for (bool precise : {false, true}) {
            for (int size : {1, 4, 9}) {
                const GlowShape shape{GlowDirection::Outer, 0, 100, size};
                const cv::Mat glow = precise ? preciseGlow(glyph, shape) : softerGlow(glyph, shape);
                std::vector<QPoint> ink;
                // Ink positions are shifted by `size`, the outer glow's margin, so that they can
                // be compared directly with positions in the glow plane.
                for (int y = 0; y < glyph.height(); ++y)
                    for (int x = 0; x < glyph.width(); ++x)
                        if (qAlpha(glyph.pixel(x, y)) > (precise ? 128 : 0))
                            ink.push_back(QPoint(x + size, y + size));
                int glowing = 0;
                for (int y = 0; y < glow.rows; ++y) {
                    for (int x = 0; x < glow.cols; ++x) {
                        if (glow.at<uchar>(y, x) == 0)
                            continue;
                        ++glowing;
                        // The squared distance to the closest ink pixel, by trying them all; ink
                        // itself gets 0. At size 4 the precise glow may reach 16 and the softer
                        // one 20.
                        int nearest = INT_MAX;
                        for (const QPoint& p : ink)
                            nearest = std::min(nearest, (p.x() - x) * (p.x() - x) + (p.y() - y) * (p.y() - y));
                        QVERIFY2(nearest <= size * size + (precise ? 0 : size),
                                 qPrintable(QStringLiteral("%1 size %2: glow at %3,%4")
                                                .arg(precise ? "precise" : "softer")
                                                .arg(size)
                                                .arg(x)
                                                .arg(y)));
                    }
                }
                // The band is there (a band of 1 pixel ends at the neighbours,
                // at distance 1, with glow 0).
                if (size > 1)
                    QVERIFY(glowing > int(ink.size()));
            }
        }
    }

    void glowGradientRunsFromRightToLeft()
    {
        // Black at position 0, white at 1: entry x is the grey at (255.5 - x) / 256.
        const LookUpTable gradient = glowGradient({{0.0, Qt::black}, {1.0, Qt::white}});
        for (int x = 0; x < 256; ++x) {
            // Entry 0 expects about 254.5 and entry 255 about 0.5: each entry samples the middle
            // of its 1/256 step. The tolerance of one level leaves room for rounding.
            const double grey = 255.0 * (255.5 - x) / 256.0;
            QVERIFY2(std::abs(qRed(gradient[size_t(x)]) - grey) <= 1.0 && qAlpha(gradient[size_t(x)]) == 255,
                     qPrintable(QString::number(x)));
        }
        // Positions Qt would refuse are left out, as is a gradient of none.
        const LookUpTable clipped = glowGradient({{-1.0, Qt::red}, {0.0, Qt::blue}, {1.0, Qt::blue}, {2.0, Qt::red}});
        // The stops at -1 and 2 are red, so if one had been moved to the nearest end instead of
        // dropped, red would show in these outermost entries.
        QCOMPARE(clipped[0], 0xFF0000FFu);
        QCOMPARE(clipped[255], 0xFF0000FFu);
        // The tables of these two calls are not looked at; it is enough that a gradient with no
        // usable stop returns normally.
        glowGradient({});
        glowGradient({{7.0, Qt::red}, {-3.0, Qt::red}});
    }

    void glowColoursByFillType()
    {
        LookUpTable gradient;
        // Alpha, red and the low bytes all differ, and alpha varies from entry to entry, so a
        // wrong index or a swapped channel changes the word.
        for (int x = 0; x < 256; ++x)
            gradient[size_t(x)] = quint32((x * 7) & 0xFF) << 24 | quint32(x) << 16 | 0x3344u;
        // Fill type 0 is the plain colour: the gradient must leave no trace in the table.
        QCOMPARE(glowColors(0, 0xFF102030u, gradient, 150), colorRamp(0xFF102030u, 150));
        const LookUpTable words = glowColors(1, 0xFF102030u, gradient, 150);
        for (int a = 0; a < 256; ++a) {
            // Below a glow alpha of 32 the gradient's alpha fades linearly.
            const int faded = qAlpha(gradient[size_t(a)]) * std::min(8 * a, 255) / 255;
            // Two divisions, each rounding down, in this order. For entry 16 the gradient's alpha
            // is 112: 112 x 128 / 255 = 56, then 56 x 150 / 255 = 32.
            QCOMPARE(words[size_t(a)], quint32(faded * 150 / 255) << 24 | (gradient[size_t(a)] & 0xFFFFFFu));
        }
    }

    // A good shape meets unusable images first, then a good image meets shapes one step outside
    // the ranges: spread below 0 or above 100, size below 0 or above 250. An empty plane is the
    // refusal.
    void glowBuildersRefuseWhatTheyCannotUse()
    {
        const QImage glyph = borderTouchingGlyph(8, 8);
        const GlowShape good{GlowDirection::Outer, 0, 0, 2};
        QVERIFY(softerGlow(QImage(), good).empty());
        QVERIFY(preciseGlow(glyph.convertToFormat(QImage::Format_RGB32), good).empty());
        for (const GlowShape& bad :
             {GlowShape{GlowDirection::Outer, 0, -1, 2}, GlowShape{GlowDirection::Outer, 0, 101, 2},
              GlowShape{GlowDirection::Inner, 0, 0, -1}, GlowShape{GlowDirection::Inner, 0, 0, 251}}) {
            QVERIFY(softerGlow(glyph, bad).empty());
            QVERIFY(preciseGlow(glyph, bad).empty());
        }
    }

    // Setters store what they are given; apply() takes every value into
    // its range first, as load() would have.
    void applyTakesSettingsIntoTheirRanges()
    {
        GlowSettings wild;
        wild.fillType = 9;
        wild.opacity = 300;
        wild.technique = 7;
        wild.source = -4;
        wild.spread = 140;
        wild.size = 400;
        const GlowSettings tame = wild.clamped();
        // The two kinds of setting differ: an unknown choice such as fill type 9 or source -4
        // falls back to 0, while opacity, spread and size go to the nearest end of their range.
        QCOMPARE(tame.fillType, 0);
        QCOMPARE(tame.opacity, 255);
        QCOMPARE(tame.technique, 0);
        QCOMPARE(tame.source, 0);
        QCOMPARE(tame.spread, 100);
        QCOMPARE(tame.size, 250);
        GlowSettings low;
        low.opacity = -5;
        low.spread = -1;
        low.size = -3;
        low.fillType = 1;
        low.technique = 1;
        low.source = 1;
        const GlowSettings raised = low.clamped();
        // Negative amounts rise to 0, and the choices of 1 are valid and must come through
        // unchanged.
        QCOMPARE(QVector<int>(
                     {raised.opacity, raised.spread, raised.size, raised.fillType, raised.technique, raised.source}),
                 QVector<int>({0, 0, 0, 1, 1, 1}));

        const QImage glyph = borderTouchingGlyph(23, 19);
        const LookUpTable gradient = glowGradient(wild.gradientStops);
        for (GlowDirection direction : {GlowDirection::Inner, GlowDirection::Outer}) {
            for (const GlowSettings& settings : {wild, low}) {
                QPointF offset(1, 1), clampedOffset(1, 1);
                // The raw settings and their clamped copy must lead to the same image and offset.
                // The caller owns the returned image, hence the unique_ptr.
                const std::unique_ptr<QImage> result(applyGlow(glyph, settings, gradient, direction, &offset));
                const std::unique_ptr<QImage> expected(
                    applyGlow(glyph, settings.clamped(), gradient, direction, &clampedOffset));
                // Both pointers are tested before they are dereferenced; a failed QVERIFY leaves
                // the slot at once.
                QVERIFY(result && expected);
                QCOMPARE(*result, *expected);
                QCOMPARE(offset, clampedOffset);
            }
        }
    }

    // Memory that runs out gives no image: neither an exception nor a
    // crash leaves apply().
    void glowsUnderAMemoryLimitGiveNoImage()
    {
        if (korvatest::kSanitized)
            QSKIP("the sanitizer's shadow memory does not fit an address-space limit");
        QProcess child;
        // Starts this same program again with the flag main() looks for. The limit then binds the
        // child alone and not the remaining tests.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--glows-under-a-memory-limit")});
        QVERIFY(child.waitForFinished(korvatest::kWideTimeoutMs));
        // A crash shows up as an abnormal exit, an image that should not exist as exit code 1, and
        // a limit that could not be set as 2; each fails the test.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

// The flag is handled before QGuiApplication exists, so the child neither starts a GUI application
// nor runs any test slot. In a normal run the exit code is what qExec() returns, 0 when everything
// passed.
int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--glows-under-a-memory-limit") == 0)
        return glowsUnderAMemoryLimit();
    QGuiApplication app(argc, argv);
    LayerStyleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layerstyle.moc"
