/*
 * Compares the images made by the shadow and satin plugins with references built here step by
 * step, and checks canvas size and offset by arithmetic. A Style holds one case; it is written out
 * as a parameter block for the plugin and read directly by the reference functions, so both sides
 * work from the same numbers. The references share a pattern: pad the glyph by the size, blur it
 * with OpenCV, then shift and compose it with QPainter. Pixel comparisons allow a difference of 1
 * per channel.
 */
#include "filterplugintest.h"

#include "imageproc/pixelblender.h"

#include <QPainter>
#include <QtTest>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

using namespace filterplugintest;

namespace {

// The parameters of one case; the shadows ignore blend mode and invert, the
// satin ignores spread.
struct Style
{
    // The references use the low 24 bits as RGB and take the alpha from the opacity, which runs
    // from 0 to 255.
    QRgb colour;
    int opacity;
    float angle;
    int distance;
    // Percent of the size that is grown solid before the rest is blurred.
    int spread;
    int size;
    int blendMode;
    int invert;

    QByteArray shadowBlock() const
    {
        // The qualification is needed: inside the struct the plain name means this member, which
        // hides the free function and takes no arguments.
        return filterplugintest::shadowBlock(colour, opacity, angle, distance, spread, size);
    }
    QByteArray satinBlock() const
    {
        return filterplugintest::satinBlock(blendMode, colour, opacity, angle, distance, size, invert);
    }
};

const Style defaults{0xFF000000u, 192, 135.0f, 2, 0, 2, 0, 0};

// Works on a copy, so the shared defaults stay as they are. Blend mode and invert keep the values
// of the style passed in; rows that need others set them afterwards.
Style with(Style style, QRgb colour, int opacity, float angle, int distance, int spread, int size)
{
    style.colour = colour;
    style.opacity = opacity;
    style.angle = angle;
    style.distance = distance;
    style.spread = spread;
    style.size = size;
    return style;
}

constexpr double Pi = 3.141592653589793;

// A glyph-like image: antialiased shapes of two colours, one of them partly
// transparent, on a transparent ground.
QImage glyphImage()
{
    QImage image(40, 32, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 90));
    // The fractional coordinates put partly covered pixels along the outline, which exercise
    // alphas between 0 and 255.
    painter.drawEllipse(QRectF(4.3, 3.6, 21.5, 24.2));
    painter.setBrush(QColor(30, 160, 220, 180));
    painter.drawRect(QRectF(19.5, 7.25, 14.0, 18.5));
    return image;
}

// An opaque square with a transparent rim. squareImage(12, 2) fills columns and rows 2 to 9.
QImage squareImage(int side, int inset)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(0);
    for (int y = inset; y < side - inset; ++y)
        for (int x = inset; x < side - inset; ++x)
            image.setPixel(x, y, 0xFF4080C0u);
    return image;
}

cv::Mat header(QImage& image)
{
    // The matrix uses the pixels of the image without copying them, so the image must outlive it.
    // bits() detaches first, which keeps OpenCV's writes out of other copies of the image, and the
    // stride accounts for padded lines.
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

QTransform shifted(double tx, double ty)
{
    // The 1e-9 makes the transform projective to Qt, so QPainter does not treat it as a plain
    // translation. Over the few dozen pixels used here it moves a point by far less than a
    // thousandth of a pixel.
    return QTransform(1, 0, 1e-9, 0, 1, 0, tx, ty, 1);
}

float sigmaOf(int reach)
{
    // For 8-bit images OpenCV derives a kernel about 6 sigma + 1 wide, so a third of the reach
    // makes the blur extend just that far: reach 2 gives 5 pixels, two on either side. Sigma must
    // be positive when no kernel size is given; 0.001 yields a single-pixel kernel, which means no
    // blur.
    const float sigma = float(reach) / 3.0f;
    return sigma > 0.0f ? sigma : 0.001f;
}

// The shadows' caster written out step by step on all four channels: padded
// by the size, inverted for the inner shadow, dilated by the ellipse of the
// spread radius, blurred, coloured at the opacity.
QImage shadowCaster(const QImage& glyph, const Style& style, bool inverted)
{
    const int s = style.size;
    // Integer division rounds down: size 6 at spread 40 gives a radius of 2 and leaves 4 for the
    // blur. Together they make up the size again, so the padding holds the whole caster.
    const int r = s * style.spread / 100;
    const float sigma = sigmaOf(s - r);
    // A copy that reaches beyond the image fills the surplus with transparent pixels.
    QImage padded = glyph.copy(-s, -s, glyph.width() + 2 * s, glyph.height() + 2 * s);
    // Alpha is inverted too, so the surroundings of the glyph become the opaque caster and the
    // glyph a hole in it.
    if (inverted)
        padded.invertPixels(QImage::InvertRgba);
    QImage dilated(padded.size(), QImage::Format_ARGB32);
    cv::Mat source = header(padded);
    // Size and type already match what OpenCV will produce, so it writes into the QImage's own
    // buffer instead of allocating another. The blur relies on the same to put its result back
    // into `padded`.
    cv::Mat target = header(dilated);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1));
    cv::dilate(source, target, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    cv::GaussianBlur(target, source, cv::Size(0, 0), sigma, sigma, cv::BORDER_DEFAULT);
    for (int y = 0; y < padded.height(); ++y) {
        for (int x = 0; x < padded.width(); ++x) {
            // The blurred alpha is scaled by the opacity and rounded down: 100 at opacity 192
            // gives 19200 / 255 = 75. The blurred colour channels are discarded.
            const quint32 alpha = quint32(qAlpha(padded.pixel(x, y)) * style.opacity / 255);
            padded.setPixel(x, y, alpha << 24 | (style.colour & 0xFFFFFFu));
        }
    }
    return padded;
}

QPointF shadowShift(const Style& style)
{
    // The angle names the side the light comes from, and y grows downwards. At 135 degrees and
    // distance 2 the shift is (1.41, 1.41), to the lower right; at 0 degrees it goes straight
    // left.
    const double theta = double(style.angle) * Pi / 180.0;
    return QPointF(-std::cos(theta) * style.distance, std::sin(theta) * style.distance);
}

QImage innerShadowReference(const QImage& glyph, const Style& style)
{
    const int s = style.size;
    const QImage caster = shadowCaster(glyph, style, true);
    const QPointF d = shadowShift(style);
    QImage layer(glyph.size(), QImage::Format_ARGB32);
    // The shifted caster leaves a strip of the glyph uncovered. That strip lies in the endless
    // surroundings, hence in full shadow, so the layer starts out filled with it and the caster
    // replaces the rest.
    layer.fill(quint32(style.opacity) << 24 | (style.colour & 0xFFFFFFu));
    QPainter painter(&layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Taking off the size puts the glyph's corner inside the padded caster, not the caster's own
    // corner, at the shifted origin.
    painter.setWorldTransform(shifted(d.x() - s, d.y() - s));
    painter.drawImage(0, 0, caster);
    // The painter must let go of the layer before it can begin on the result.
    painter.end();
    QImage result(glyph.size(), QImage::Format_ARGB32);
    painter.begin(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, glyph);
    // SourceAtop keeps the alpha of what is already there, so the shadow colours the glyph without
    // changing its outline.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.drawImage(0, 0, layer);
    return result;
}

// The drop shadow drawn on a canvas with `margin` pixels on every side,
// more than any shadow of the case needs: the glyph sits at (margin, margin).
QImage dropShadowReference(const QImage& glyph, const Style& style, int margin)
{
    const int s = style.size;
    const QImage caster = shadowCaster(glyph, style, false);
    const QPointF d = shadowShift(style);
    QImage canvas(glyph.width() + 2 * margin, glyph.height() + 2 * margin, QImage::Format_ARGB32);
    canvas.fill(0);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(shifted(margin, margin));
    painter.drawImage(QPointF(d.x() - s, d.y() - s), caster);
    painter.drawImage(QPointF(0, 0), glyph);
    return canvas;
}

QImage satinReference(const QImage& glyph, const Style& style)
{
    const int s = style.size;
    const float sigma = sigmaOf(s);
    QImage padded = glyph.copy(-s, -s, glyph.width() + 2 * s, glyph.height() + 2 * s);
    QImage blurred(padded.size(), QImage::Format_ARGB32);
    cv::Mat target = header(blurred);
    cv::GaussianBlur(header(padded), target, cv::Size(0, 0), sigma, sigma, cv::BORDER_DEFAULT);
    const double a = double(style.angle) * Pi / 180.0;
    const double dx = std::cos(a) * style.distance;
    const double dy = -std::sin(a) * style.distance;
    // The buffer is reused as the canvas for the sheen. This has to wait until the blur has read
    // the glyph from it.
    padded.fill(0);
    QPainter painter(&padded);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The -s undoes the padding, so pixel (x, y) of the canvas belongs to pixel (x, y) of the
    // glyph and the loop below needs no offset.
    painter.setWorldTransform(shifted(-s + dx, -s + dy));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, blurred);
    painter.setWorldTransform(shifted(-s - dx, -s - dy));
    // Xor keeps what just one of the two copies covers. Two alphas a and b give a(1 - b) + b(1 -
    // a): two opaque pixels cancel to 0, while an opaque one over an empty one stays opaque.
    painter.setCompositionMode(QPainter::CompositionMode_Xor);
    painter.drawImage(0, 0, blurred);
    painter.end();
    if (style.invert == 1)
        padded.invertPixels(QImage::InvertRgba);
    QImage result = glyph.copy();
    const auto blend = korvadesk::common::imageproc::blendFunctionI[style.blendMode];
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            const quint32 alpha = quint32(qAlpha(padded.pixel(x, y)) * style.opacity / 255);
            const quint32 glyphPixel = result.pixel(x, y);
            const quint32 blended = blend(alpha << 24 | (style.colour & 0xFFFFFFu), glyphPixel);
            // The blend supplies the colour alone; the glyph's own alpha is put back.
            result.setPixel(x, y, (blended & 0xFFFFFFu) | (glyphPixel & 0xFF000000u));
        }
    }
    return result;
}

// The largest difference of any channel between `actual` and the part of
// `expected` that starts at `origin`.
int largestDifference(const QImage& actual, const QImage& expected, const QPoint& origin = QPoint())
{
    int largest = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // The origin is added on the expected side, so the smaller actual image is compared
            // with a window of the larger reference.
            const quint32 a = pixelAt(actual, x, y);
            const quint32 e = pixelAt(expected, x + origin.x(), y + origin.y());
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((e >> shift) & 0xFF)));
        }
    }
    return largest;
}

// Walks the size of the first image, so the callers compare the sizes before they ask.
bool sameAlpha(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (pixelAt(a, x, y) >> 24 != pixelAt(b, x, y) >> 24)
                return false;
    return true;
}

void addShadowRows()
{
    QTest::addColumn<Style>("style");
    QTest::newRow("defaults") << defaults;
    QTest::newRow("size 0 hard edge") << with(defaults, 0xFF102030u, 255, 135.0f, 3, 0, 0);
    // The radius is the full 3 and nothing is left to blur, so the caster is grown but keeps a
    // hard edge.
    QTest::newRow("spread 100 no blur") << with(defaults, 0xFFFF0000u, 200, 30.0f, 2, 100, 3);
    QTest::newRow("distance 0 even rim") << with(defaults, 0xFF0000FFu, 192, 135.0f, 0, 0, 4);
    QTest::newRow("angle 30 spread 40") << with(defaults, 0xFF80FF20u, 128, 30.0f, 7, 40, 6);
    // The sine is negative here, so the shadow moves up as well as to the right, by about (1.67,
    // -4.71).
    QTest::newRow("angle 250.5 wide") << with(defaults, 0xFFFFFFFFu, 255, 250.5f, 5, 10, 12);
    QTest::newRow("opacity 0") << with(defaults, 0xFF000000u, 0, 90.0f, 4, 0, 2);
}

} // namespace

// Makes Style usable as the type of a test data column. The macro specialises a Qt template, which
// is why it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Style)

// The shadows and the satin against their steps written out with OpenCV and
// QPainter, and their geometry.
class ShadowPluginPixelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void innerShadowMatchesItsSteps_data() { addShadowRows(); }
    void innerShadowMatchesItsSteps()
    {
        QFETCH(Style, style);
        auto shadow = createTransformation("innershadow");
        QCOMPARE(loadBlock(shadow.get(), style.shadowBlock()), 28);
        const QImage glyph = glyphImage();
        // A start other than zero shows that the offset is really kept, and not merely reset.
        QPointF offset(3.5, -1);
        const auto result = applyTo(shadow.get(), glyph, &offset);
        QVERIFY(result);
        QCOMPARE(result->size(), glyph.size());
        QCOMPARE(offset, QPointF(3.5, -1));
        QVERIFY(sameAlpha(*result, glyph));
        QVERIFY(largestDifference(*result, innerShadowReference(glyph, style)) <= 1);
    }

    void dropShadowMatchesItsSteps_data() { addShadowRows(); }
    void dropShadowMatchesItsSteps()
    {
        QFETCH(Style, style);
        auto shadow = createTransformation("dropshadow");
        QCOMPARE(loadBlock(shadow.get(), style.shadowBlock()), 28);
        const QImage glyph = glyphImage();
        QPointF offset(3.5, -1);
        const auto result = applyTo(shadow.get(), glyph, &offset);
        QVERIFY(result);

        // The canvas runs from the floor of the left and top edges to the
        // ceiling of the right and bottom ones.
        const QPointF d = shadowShift(style);
        const int s = style.size;
        // With the defaults the shift is 1.41 and the size 2, so left is floor(-0.59) = -1 and
        // right is ceil(43.41) = 44: a glyph 40 wide gets a canvas of 45. The bounds at 0 and at
        // the glyph's width keep the glyph inside when the shadow falls to one side.
        const int left = int(std::floor(std::min(0.0, d.x() - s)));
        const int top = int(std::floor(std::min(0.0, d.y() - s)));
        const int right = int(std::ceil(std::max(double(glyph.width()), d.x() + s + glyph.width())));
        const int bottom = int(std::ceil(std::max(double(glyph.height()), d.y() + s + glyph.height())));
        QCOMPARE(result->size(), QSize(right - left, bottom - top));
        // The offset grows by as much as the canvas does to the left and top, here from 3.5 to
        // 4.5.
        QCOMPARE(offset, QPointF(3.5 - left, -1 - top));

        // Nothing of the shadow lies outside the canvas.
        const int margin = s + style.distance + 3;
        const QImage expected = dropShadowReference(glyph, style, margin);
        const QPoint origin(margin + left, margin + top);
        QVERIFY(largestDifference(*result, expected, origin) <= 1);
        // The comparison above sees just the window of the result. This loop covers the rest of
        // the reference, where paint would mean that the plugin's canvas had cut something off.
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (!QRect(origin, result->size()).contains(x, y))
                    QVERIFY2(qAlpha(expected.pixel(x, y)) == 0, qPrintable(QStringLiteral("%1 %2").arg(x).arg(y)));
    }

    void satinMatchesItsSteps_data()
    {
        QTest::addColumn<Style>("style");
        const Style satin = defaults;
        QTest::newRow("defaults") << satin;
        Style inverted = with(satin, 0xFFFFFF00u, 255, 135.0f, 3, 0, 4);
        // with() does not touch invert, so it is set on the finished style; the rows with another
        // blend mode do likewise.
        inverted.invert = 1;
        QTest::newRow("inverted") << inverted;
        QTest::newRow("distance 0") << with(satin, 0xFF2040FFu, 255, 10.0f, 0, 0, 3);
        QTest::newRow("size 0 hard") << with(satin, 0xFF000000u, 255, 60.0f, 2, 0, 0);
        QTest::newRow("opacity 0") << with(satin, 0xFFFF0000u, 0, 135.0f, 2, 0, 2);
        Style multiply = with(satin, 0xFF40C080u, 220, 30.0f, 5, 0, 8);
        multiply.blendMode = 2;
        QTest::newRow("angle 30 mode 2") << multiply;
        Style luminosity = with(satin, 0xFFC08040u, 160, 300.0f, 9, 0, 1);
        luminosity.blendMode = 23;
        QTest::newRow("angle 300 mode 23") << luminosity;
    }
    void satinMatchesItsSteps()
    {
        QFETCH(Style, style);
        auto satin = createTransformation("satin");
        QCOMPARE(loadBlock(satin.get(), style.satinBlock()), 32);
        const QImage glyph = glyphImage();
        QPointF offset(2, 2);
        const auto result = applyTo(satin.get(), glyph, &offset);
        QVERIFY(result);
        QCOMPARE(result->size(), glyph.size());
        QCOMPARE(offset, QPointF(2, 2));
        QVERIFY(sameAlpha(*result, glyph));
        QVERIFY(largestDifference(*result, satinReference(glyph, style)) <= 1);
    }

    // A pure translation would land the shadow on whole pixels; the
    // projective term keeps its fractional edge soft.
    void dropShadowEdgesFallBetweenPixels()
    {
        auto shadow = createTransformation("dropshadow");
        // The shift is 0.707 both ways: the shadow of columns 2 to 9 ends at 10.707, and the
        // canvas of 12 grows to 13 on the right and bottom, leaving the offset alone.
        loadBlock(shadow.get(), shadowBlock(0xFF000000u, 192, 135.0f, 1, 0, 0));
        const QImage square = squareImage(12, 2);
        QPointF offset;
        const auto result = applyTo(shadow.get(), square, &offset);
        QVERIFY(result);
        QCOMPARE(offset, QPointF());
        QCOMPARE(result->size(), QSize(13, 13));
        // Right of the square and below it, only the shadow's 0.707 covers.
        for (int i = 3; i < 10; ++i) {
            // Full cover would give alpha 192 and none would give 0; 0.707 of a pixel lies
            // between. Rows 3 to 9 leave out the corners, where partial cover on both axes would
            // mix.
            for (const quint32 pixel : {pixelAt(*result, 10, i), pixelAt(*result, i, 10)}) {
                QVERIFY2(pixel >> 24 > 0 && pixel >> 24 < 192, qPrintable(QString::number(pixel, 16)));
            }
        }
    }

    void dropShadowGrowsTheCanvasTowardsTheShadow_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("size");
        QTest::addColumn<QPointF>("growth");
        QTest::addColumn<QSize>("canvas");
        // dx = dy = -7.07: the top-left corner lands at (-7.07, -7.07).
        QTest::newRow("315, 10, size 0") << 315.0f << 10 << 0 << QPointF(8, 8) << QSize(18, 18);
        // dx = dy = 1.414 with a border of 2: (-0.586, -0.586) to
        // (w + 3.414, h + 3.414), one more column and row than w + 4.
        QTest::newRow("defaults") << 135.0f << 2 << 2 << QPointF(1, 1) << QSize(15, 15);
        QTest::newRow("size 0, distance 0") << 135.0f << 0 << 0 << QPointF(0, 0) << QSize(10, 10);
        // The shift is (-6, 0) with a border of 1: from -7 to the glyph's own edge at 10 across,
        // and from -1 to 11 down.
        QTest::newRow("to the left") << 0.0f << 6 << 1 << QPointF(7, 1) << QSize(17, 12);
    }
    void dropShadowGrowsTheCanvasTowardsTheShadow()
    {
        QFETCH(float, angle);
        QFETCH(int, distance);
        QFETCH(int, size);
        QFETCH(QPointF, growth);
        QFETCH(QSize, canvas);
        auto shadow = createTransformation("dropshadow");
        loadBlock(shadow.get(), shadowBlock(0xFF000000u, 192, angle, distance, 0, size));
        QImage opaque(10, 10, QImage::Format_ARGB32);
        opaque.fill(0xFF336699u);
        QPointF offset(5, 5);
        const auto result = applyTo(shadow.get(), opaque, &offset);
        QVERIFY(result);
        QCOMPARE(offset, QPointF(5, 5) + growth);
        QCOMPARE(result->size(), canvas);
        // The glyph is painted over its shadow where it was.
        QCOMPARE(pixelAt(*result, int(growth.x()) + 5, int(growth.y()) + 5), 0xFF336699u);
        // The shadow reaches the last column and row the canvas holds.
        int lastColumn = 0;
        int lastRow = 0;
        for (int i = 0; i < canvas.height(); ++i)
            lastColumn = std::max(lastColumn, int(pixelAt(*result, canvas.width() - 1, i) >> 24));
        for (int i = 0; i < canvas.width(); ++i)
            lastRow = std::max(lastRow, int(pixelAt(*result, i, canvas.height() - 1) >> 24));
        // An empty last column or row would mean a canvas larger than needed. The size comparison
        // alone would not show whether paint arrives there.
        QVERIFY(lastColumn > 0 && lastRow > 0);
    }

    void innerShadowFallsOnTheEdgesAwayFromTheLight()
    {
        auto shadow = createTransformation("innershadow");
        loadBlock(shadow.get(), shadowBlock(0xFF000000u, 255, 135.0f, 3, 0, 0));
        // The square covers 3 to 12 and the shift is 2.12, so the hole in the caster starts at
        // 5.12. Column and row 3 lie in full shadow, while (11, 11) is well within the hole.
        const QImage square = squareImage(16, 3);
        const auto result = applyTo(shadow.get(), square);
        QVERIFY(result);
        // Light from the top left: the shadow lies along the top and left
        // edges inside the square, the far corner keeps its colour.
        QCOMPARE(pixelAt(*result, 3, 8), 0xFF000000u);
        QCOMPARE(pixelAt(*result, 8, 3), 0xFF000000u);
        QCOMPARE(pixelAt(*result, 11, 11), 0xFF4080C0u);

        QImage clear(9, 7, QImage::Format_ARGB32);
        clear.fill(0);
        const auto empty = applyTo(shadow.get(), clear);
        QVERIFY(empty);
        QCOMPARE(empty->size(), clear.size());
        QVERIFY(sameAlpha(*empty, clear));
    }

    void satinOfDistanceZeroColoursOnlyTheEdge()
    {
        auto satin = createTransformation("satin");
        const QImage square = squareImage(20, 2);
        for (const int invert : {0, 1}) {
            // Size 2 blurs two pixels to either side, so the middle of the square stays fully
            // opaque.
            loadBlock(satin.get(), satinBlock(0, 0xFFFF0000u, 255, 135.0f, 0, 2, invert));
            const auto result = applyTo(satin.get(), square);
            QVERIFY(result);
            // Both copies coincide: the opaque middle gets no sheen, or the
            // full colour when inverted.
            QCOMPARE(pixelAt(*result, 10, 10), invert ? 0xFFFF0000u : 0xFF4080C0u);
            // The blur leaves about 0.8 of the alpha in the outermost column. The Xor of two such
            // copies is 2 x 0.8 x 0.2 = 0.32, or 0.68 inverted, so the pixel is a mixture in both
            // runs.
            const quint32 edge = pixelAt(*result, 2, 10);
            QVERIFY(edge != 0xFF4080C0u && edge != 0xFFFF0000u);
        }
    }

    // The canvas a size would need beyond QPainter's 16-bit coordinates
    // gives no image rather than a wrong one.
    void oversizedCanvasGivesNoImage_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("innershadow") << "innershadow" << shadowBlock(0xFF000000u, 192, 135.0f, 2, 0, 250);
        QTest::newRow("dropshadow") << "dropshadow" << shadowBlock(0xFF000000u, 192, 135.0f, 2, 0, 250);
        QTest::newRow("satin") << "satin" << satinBlock(0, 0xFF000000u, 192, 135.0f, 2, 250, 0);
    }
    void oversizedCanvasGivesNoImage()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, block);
        auto transformation = createTransformation(suffix);
        loadBlock(transformation.get(), block);
        // 32600 fits into 16 bits by itself; the padding of 250 on both sides makes it 33100,
        // beyond 32767.
        QImage wide(32600, 2, QImage::Format_ARGB32);
        wide.fill(0xFF000000u);
        QPointF offset(1, 1);
        QVERIFY(!applyTo(transformation.get(), wide, &offset));
        // The failed call must leave the caller's offset as it was.
        QCOMPARE(offset, QPointF(1, 1));
    }
};

QTEST_MAIN(ShadowPluginPixelsTest)
#include "tst_shadowpluginpixels.moc"
