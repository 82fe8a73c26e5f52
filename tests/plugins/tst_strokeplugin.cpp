/*
 * Exercises the stroke plug-in through its stored block and its apply call. StrokeBlock lays out
 * the bytes, loadBlock feeds them to a newly created transformation, and savedBlock or applyTo
 * shows what the transformation then holds or draws. Saved bytes are compared with those of an
 * expected block, and drawn pixels with values that the helpers at the top work out in plain
 * arithmetic. The plug-ins have to be loaded before the first test and unloaded after the last;
 * apart from that the tests share no state, since each one creates its own transformations.
 */
#include "filterplugintest.h"
#include "strokeblock.h"

#include "imageproc/stroke.h"
#include "engine/pluginregistry.h"

#include <QBuffer>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include "widgets/affinetransformationswidget.h"
#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/gradientbutton.h"
#include "widgets/imagebutton.h"

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace filterplugintest;
using namespace korvadesk::common;

namespace {

// pluginId turns this into the key used in the registry, while createTransformation and
// patternButtonLimits take it as it stands.
const QString Stroke = QStringLiteral("stroke");

// Reads the picture from the source tree, at a path fixed when the test is built. An unreadable
// file gives a null image rather than an error, which the 13 x 12 size check in
// defaultBlockIsExact catches.
QImage defaultPattern()
{
    return QImage(QStringLiteral(KORVA_SOURCE_DIR "/resources/common/misc/default-pattern.png"))
        .convertToFormat(QImage::Format_ARGB32);
}

// An antialiased red disc in a transparent square.
QImage discGlyph(int side, double radius)
{
    QImage glyph(side, side, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so it has to be cleared before the disc is painted;
    // 0 is fully transparent.
    glyph.fill(0);
    QPainter painter(&glyph);
    // Antialiasing gives the rim partial alpha, so the tests also cover band pixels that lie over
    // half-transparent glyph pixels.
    painter.setRenderHint(QPainter::Antialiasing);
    // The default pen would draw a black outline around the disc.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 30, 40));
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
    return glyph;
}

// Source-over of non-premultiplied pixels, top over bottom.
QRgb over(QRgb top, QRgb bottom)
{
    // Worked example: top alpha 128 over an opaque bottom gives at = 0.502 and a = 1, so a top
    // channel of 250 over 40 becomes 250 * 0.502 + 40 * 0.498, rounded to 145.
    const double at = qAlpha(top) / 255.0;
    const double ab = qAlpha(bottom) / 255.0;
    const double a = at + ab * (1 - at);
    // Two fully transparent pixels would otherwise lead to a division by zero in channel.
    if (a <= 0)
        return 0;
    auto channel = [&](int t, int b) { return int(std::lround((t * at + b * ab * (1 - at)) / a)); };
    return qRgba(channel(qRed(top), qRed(bottom)), channel(qGreen(top), qGreen(bottom)),
                 channel(qBlue(top), qBlue(bottom)), int(std::lround(a * 255)));
}

// Alpha is left out, so callers check it on their own before they trust a small difference here.
int largestChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Where a fill point lands, the operations written out as plain algebra on
// screen coordinates (y down) and taken in the order the menu names them.
struct Placement
{
    // Placement is filled by an aggregate initialiser, so the order of these fields is the order
    // of the numbers in fillsArePlacedInEachOrder. Rotation is in degrees; scales and shears are
    // in percent, with 100 as the neutral scale and 0 as the neutral shear.
    double rotation, scaleX, scaleY, shearX, shearY;
    // Index into the table in map, so it has to lie between 0 and 5.
    int order;

    QPointF map(QPointF q) const
    {
        auto scale = [&](QPointF p) { return QPointF(p.x() * scaleX / 100, p.y() * scaleY / 100); };
        // Both sums use the point as it was before the shear, not one after the other. With shears
        // of 20 and -10, (10, 10) goes to (12, 9).
        auto shear = [&](QPointF p) { return QPointF(p.x() + shearX / 100 * p.y(), p.y() + shearY / 100 * p.x()); };
        auto rotate = [&](QPointF p) {
            // With y pointing down, a positive angle in the usual formula turns clockwise, hence
            // the minus. A rotation of 30 takes (1, 0) to (0.87, -0.5), which is up and to the
            // right.
            const double a = -rotation * M_PI / 180; // counter-clockwise on screen
            return QPointF(p.x() * std::cos(a) - p.y() * std::sin(a), p.x() * std::sin(a) + p.y() * std::cos(a));
        };
        using Step = std::function<QPointF(QPointF)>;
        // Each row lists the steps in the order they act on the point, first step first. Row 0
        // scales, then shears, then rotates; row 5 rotates, then shears, then scales.
        const std::vector<std::vector<Step>> acting
            = {{scale, shear, rotate}, {shear, scale, rotate}, {scale, rotate, shear},
               {rotate, scale, shear}, {shear, rotate, scale}, {rotate, shear, scale}};
        for (const Step& step : acting[size_t(order)])
            q = step(q);
        return q;
    }
    // The fill point that lands on p: the linear map inverted by hand.
    QPointF unmap(QPointF p) const
    {
        // The map is linear and keeps the origin in place, so the images of the two unit vectors
        // are the columns of its matrix.
        const QPointF ex = map(QPointF(1, 0));
        const QPointF ey = map(QPointF(0, 1));
        // Must not be 0, or the division below fails. For the values used here the scale
        // contributes 1.5 * 0.8 = 1.2, the shear 1 - 0.2 * -0.1 = 1.02 and the rotation 1, so the
        // determinant is 1.224 in each of the six orders.
        const double det = ex.x() * ey.y() - ey.x() * ex.y();
        return QPointF((p.x() * ey.y() - ey.x() * p.y()) / det, (ex.x() * p.y() - p.x() * ex.y()) / det);
    }
};

// A smooth pattern that tiles without seams: each channel a sine over whole
// periods of the tile.
QImage smoothPattern(int width, int height)
{
    // The channels swing by at most 60 around 128 and so stay between 68 and 188, which means no
    // value is clipped and the slope between neighbouring texels stays gentle.
    QImage pattern(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pattern.setPixel(x, y,
                             qRgb(int(std::lround(128 + 60 * std::sin(2 * M_PI * (x + 0.5) / width))),
                                  int(std::lround(128 + 60 * std::cos(2 * M_PI * (y + 0.5) / height))),
                                  int(std::lround(128 + 50 * std::sin(2 * M_PI * (x + y + 1.0) / width)))));
    return pattern;
}

// Bilinear sample of the tiled pattern at a point of its own space (texel
// centres at half pixels).
QRgb sampleTiled(const QImage& pattern, QPointF q)
{
    // Moves texel centres to whole numbers. A point at x = 0.5 gives u = 0 and takes texel 0
    // alone, while x = 0 gives u = -0.5 and takes equal parts of texel -1 and texel 0.
    const double u = q.x() - 0.5;
    const double v = q.y() - 0.5;
    // Rounds down instead of truncating, because points left of or above the tile are negative and
    // fx and fy have to stay within 0 and 1.
    const int x0 = int(std::floor(u));
    const int y0 = int(std::floor(v));
    const double fx = u - x0;
    const double fy = v - y0;
    auto texel = [&](int x, int y) {
        const int w = pattern.width();
        const int h = pattern.height();
        // The remainder of a negative number is negative or zero in C++, so the size is added and
        // the remainder taken again: -1 in a tile 64 wide becomes 63.
        return pattern.pixel(((x % w) + w) % w, ((y % h) + h) % h);
    };
    // Interpolates along x on the two rows and then along y between them, and rounds once at the
    // end so that no error builds up on the way.
    auto mix = [&](int (*component)(QRgb)) {
        const double top = component(texel(x0, y0)) * (1 - fx) + component(texel(x0 + 1, y0)) * fx;
        const double bottom = component(texel(x0, y0 + 1)) * (1 - fx) + component(texel(x0 + 1, y0 + 1)) * fx;
        return int(std::lround(top * (1 - fy) + bottom * fy));
    };
    return qRgb(mix(qRed), mix(qGreen), mix(qBlue));
}

} // namespace

// QtTest calls initTestCase first, then the other slots in the order they are declared, and
// cleanupTestCase last. A slot whose name ends in _data fills the table of rows for the test it is
// named after.
class StrokePluginTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadFilterPlugins();
        // A failure in initTestCase stops QtTest from running the other tests, so a plug-in that
        // did not load is reported once, here.
        QVERIFY(pluginRegistry.contains(pluginId(Stroke)));
    }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void informationAndRefusedImages()
    {
        const PluginEntry* entry = pluginRegistry.value(pluginId(Stroke));
        QCOMPARE(entry->name, QStringLiteral("Stroke"));
        QCOMPARE(entry->description, QStringLiteral("Creates a border around the image based on its shape"));
        QCOMPARE(entry->category, QStringLiteral("Compositing Transformations"));
        auto stroke = createTransformation(Stroke);
        QCOMPARE(stroke->info().value("id"), pluginId(Stroke));
        QCOMPARE(stroke->info().value("name"), entry->name);
        QPointF offset(4, 5);
        // Refused input gives a null result. The offset is compared only after both refusals, so
        // neither the null image nor the RGB32 one may have moved it.
        QVERIFY(!stroke->apply(nullptr, nullptr, &offset));
        QImage rgb(4, 4, QImage::Format_RGB32);
        QVERIFY(!applyTo(stroke.get(), rgb, &offset));
        QCOMPARE(offset, QPointF(4, 5));
    }

    // 88 + 2 stops + the 13 x 12 default pattern.
    void defaultBlockIsExact()
    {
        StrokeBlock expected;
        expected.pattern = defaultPattern();
        QCOMPARE(expected.pattern.size(), QSize(13, 12));
        const QByteArray block = expected.bytes();
        // 88 fixed bytes, 2 stops of 8 bytes and 156 pixels of 4 bytes: 88 + 16 + 624 = 728.
        QCOMPARE(block.size(), 728);
        auto stroke = createTransformation(Stroke);
        QCOMPARE(savedBlock(stroke.get()), block);

        // Saving straight after creation does not show that the block can be read, so a second
        // transformation loads it and has to save the same bytes.
        auto reloaded = createTransformation(Stroke);
        QCOMPARE(loadBlock(reloaded.get(), block), 728);
        QCOMPARE(savedBlock(reloaded.get()), block);
    }

    void everyFieldRoundTrips()
    {
        const QByteArray block = everyFieldSet().bytes();
        // Three gradient stops and a pattern of six pixels, 136 bytes in all.
        QCOMPARE(block.size(), 88 + 3 * 8 + 4 * 6);
        auto stroke = createTransformation(Stroke);
        qint64 position = 0;
        QCOMPARE(loadBlock(stroke.get(), block, &position), block.size());
        QCOMPARE(position, qint64(block.size()));
        QCOMPARE(savedBlock(stroke.get()), block);

        // A clone holds its own gradient and pattern.
        std::unique_ptr<ITransformation> clone(stroke->clone());
        QCOMPARE(savedBlock(clone.get()), block);
        // Overwrites the clone with a block of two stops and no pattern pixels, 104 bytes. The
        // original saving its old bytes afterwards shows that the two do not share data.
        QCOMPARE(loadBlock(clone.get(), StrokeBlock().bytes()), 88 + 16);
        QCOMPARE(savedBlock(stroke.get()), block);
    }

    void badValuesFallBack_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("expected");
        // Each row changes a few fields of this block and leaves the others alone, so a fallback
        // that also disturbed a neighbouring field would show up in the saved bytes.
        StrokeBlock base;
        base.pattern = QImage(1, 1, QImage::Format_ARGB32);
        base.pattern.fill(0xFF00FF00u);

        StrokeBlock wrong = base;
        // Of these three fields only the size lands on a value set apart in the expected block, 0;
        // position and fill type go back to what base holds.
        wrong.strokeSize = 300.0f, wrong.position = 5, wrong.fillType = -1;
        StrokeBlock fallen = base;
        fallen.strokeSize = 0.0f;
        QTest::newRow("size, position, fill type") << wrong.bytes() << fallen.bytes();

        StrokeBlock negative = base;
        negative.strokeSize = -1.0f, negative.position = -1, negative.fillType = 3;
        QTest::newRow("negative size") << negative.bytes() << fallen.bytes();

        // A gradient with fewer than two stops is replaced by the stops of base, for one stop as
        // for none.
        StrokeBlock oneStop = base;
        oneStop.stops = {{0.5f, 0xFFFF0000u}};
        QTest::newRow("one stop") << oneStop.bytes() << base.bytes();
        StrokeBlock noStop = base;
        noStop.stops.clear();
        QTest::newRow("no stop") << noStop.bytes() << base.bytes();

        // A size that is not a number goes back to the value in base, unlike a size out of range,
        // which becomes 0.
        StrokeBlock notFinite = base;
        notFinite.strokeSize = std::numeric_limits<float>::quiet_NaN();
        notFinite.angle = std::numeric_limits<float>::infinity();
        notFinite.distance = -std::numeric_limits<float>::infinity();
        notFinite.translationX = std::numeric_limits<float>::quiet_NaN();
        notFinite.scaleY = std::numeric_limits<float>::infinity();
        QTest::newRow("non-finite floats") << notFinite.bytes() << base.bytes();

        // Order, opacity and gradient kinds are kept as stored.
        StrokeBlock kept = base;
        kept.order = 7, kept.opacity = 3, kept.gradientType = 9, kept.spread = -2;
        QTest::newRow("kept as stored") << kept.bytes() << kept.bytes();
    }
    void badValuesFallBack()
    {
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, expected);
        auto stroke = createTransformation(Stroke);
        // The whole block is consumed even when values in it are refused, so data stored after it
        // is still read from the right place.
        QCOMPARE(loadBlock(stroke.get(), block), block.size());
        const QByteArray saved = savedBlock(stroke.get());
        // The pattern of the expected block is what the plug-in held.
        QCOMPARE(saved, expected);
    }

    // A width of 0 leaves a transparent 1 x 1 pattern, skips no pixel bytes
    // and reads the translation right after the height.
    void zeroWidthPatternReadsOn()
    {
        StrokeBlock block;
        block.width = 0;
        block.height = 5;
        block.translationX = 6.0f;
        auto stroke = createTransformation(Stroke);
        QCOMPARE(loadBlock(stroke.get(), block.bytes()), 88 + 16);
        StrokeBlock expected;
        expected.pattern = QImage(1, 1, QImage::Format_ARGB32);
        expected.pattern.fill(0);
        expected.translationX = 6.0f;
        QCOMPARE(savedBlock(stroke.get()), expected.bytes());
    }

    void sizeZeroOrNoBandCopies()
    {
        const QImage glyph = discGlyph(20, 7);
        // Size 0 asks for no stroke, and 0.1 is positive but still too thin to leave a band. Both
        // have to give the glyph unchanged and leave the offset alone.
        for (float size : {0.0f, 0.1f}) {
            StrokeBlock block;
            block.strokeSize = size;
            block.pattern = defaultPattern();
            auto stroke = createTransformation(Stroke);
            loadBlock(stroke.get(), block.bytes());
            QPointF offset(1, 2);
            const auto result = applyTo(stroke.get(), glyph, &offset);
            QVERIFY(result);
            QCOMPARE(*result, glyph);
            QCOMPARE(offset, QPointF(1, 2));
        }
        // The host always passes an offset, but none must not crash.
        auto stroke = createTransformation(Stroke);
        QImage input = glyph;
        std::unique_ptr<QImage> result(stroke->apply(&input, nullptr, nullptr));
        QVERIFY(result);
    }

    // The band of the shared routine, coloured, over the glyph: worked out
    // pixel by pixel here, within one level of the painter's rounding.
    void colourBandLiesOverTheGlyph_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("side");
        // A stroke of 3 outside or across the edge widens the 20 pixel glyph by 3 on each side, to
        // 26; an inside stroke adds nothing.
        QTest::newRow("outside") << 0 << 255 << 26;
        QTest::newRow("center") << 1 << 255 << 26;
        QTest::newRow("inside") << 2 << 255 << 20;
        QTest::newRow("outside, opacity 128") << 0 << 128 << 26;
    }
    void colourBandLiesOverTheGlyph()
    {
        QFETCH(int, position);
        QFETCH(int, opacity);
        QFETCH(int, side);
        const QImage glyph = discGlyph(20, 8);
        StrokeBlock block;
        block.strokeSize = 3.0f;
        block.position = position;
        block.red = 20, block.green = 40, block.blue = 250;
        block.opacity = quint8(opacity);
        block.pattern = defaultPattern();
        auto stroke = createTransformation(Stroke);
        loadBlock(stroke.get(), block.bytes());

        QPointF offset(0, 0);
        const auto result = applyTo(stroke.get(), glyph, &offset);
        QVERIFY(result);
        QCOMPARE(result->size(), QSize(side, side));
        // The margin on each side: (26 - 20) / 2 = 3, or 0 for the inside stroke. The offset has
        // to move by the same amount, and the glyph starts at (d, d) in the result.
        const int d = (side - 20) / 2;
        QCOMPARE(offset, QPointF(d, d));

        // The band comes from the routine itself, so this test checks colour, opacity, compositing
        // and placement, not the band's shape. The caller owns the returned image.
        const std::unique_ptr<QImage> band(imageproc::createStrokeFromImage(&glyph, 3.0f, position));
        QVERIFY(band);
        bool sawFull = false;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Integer division rounds down: a band alpha of 200 at opacity 128 gives 25600 /
                // 255 = 100.
                const int bandAlpha = qAlpha(band->pixel(x, y)) * opacity / 255;
                const QRgb top = qRgba(20, 40, 250, bandAlpha);
                const bool onGlyph = x >= d && y >= d && x < d + 20 && y < d + 20;
                const QRgb bottom = onGlyph ? glyph.pixel(x - d, y - d) : 0u;
                const QRgb got = result->pixel(x, y);
                if (qAlpha(bottom) == 0) {
                    // Outside the glyph the alpha is the scaled band's, exactly.
                    QCOMPARE(qAlpha(got), bandAlpha);
                    sawFull = sawFull || qAlpha(band->pixel(x, y)) == 255;
                    continue;
                }
                const QRgb expected = over(top, bottom);
                QVERIFY2(
                    std::abs(qAlpha(got) - qAlpha(expected)) <= 1
                        && (qAlpha(expected) < 16 || largestChannelDifference(got, expected) <= 1),
                    qPrintable(
                        QStringLiteral("(%1, %2): %3 against %4").arg(x).arg(y).arg(got, 8, 16).arg(expected, 8, 16)));
            }
        }
        // Guards against a band that is faint or empty everywhere, which the comparisons above
        // would accept. Only the outside rows have to show a fully opaque pixel beyond the glyph.
        QVERIFY(sawFull || position != 0);
        // Deep inside the disc the glyph shows through an outside band.
        if (position == 0)
            QCOMPARE(result->pixel(d + 10, d + 10), glyph.pixel(10, 10));
    }

    // Gradient and pattern fills, placed in each order, against the Part's
    // transform worked out by hand: on every opaque band pixel outside the
    // glyph, within one level.
    void fillsArePlacedInEachOrder_data()
    {
        QTest::addColumn<int>("fillType");
        QTest::addColumn<int>("order");
        for (int fill : {1, 2})
            for (int order = 0; order < 6; ++order)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 order %2").arg(fill == 1 ? "gradient" : "pattern").arg(order)))
                    << fill << order;
    }
    void fillsArePlacedInEachOrder()
    {
        QFETCH(int, fillType);
        QFETCH(int, order);
        // An opaque square from 12 to 27 leaves 12 free pixels on every side of it within the
        // image.
        QImage glyph(40, 40, QImage::Format_ARGB32);
        glyph.fill(0);
        for (int y = 12; y < 28; ++y)
            for (int x = 12; x < 28; ++x)
                glyph.setPixel(x, y, 0xFF808080u);

        StrokeBlock block;
        block.strokeSize = 12.0f;
        block.fillType = fillType;
        block.angle = 30.0f, block.distance = 40.0f;
        block.stops = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
        block.pattern = smoothPattern(64, 48);
        block.translationX = 2.7f, block.translationY = -1.3f;
        // Has to repeat the values written to the block just below, or the expected points belong
        // to another placement.
        const Placement placement{30.0, 150.0, 80.0, 20.0, -10.0, order};
        block.rotation = 30.0f, block.scaleX = 150.0f, block.scaleY = 80.0f;
        block.shearX = 20.0f, block.shearY = -10.0f, block.order = order;
        auto stroke = createTransformation(Stroke);
        QCOMPARE(loadBlock(stroke.get(), block.bytes()), block.bytes().size());

        QPointF offset(5, 7);
        const auto result = applyTo(stroke.get(), glyph, &offset);
        QVERIFY(result);
        // The stroke of 12 adds a margin of 12 on each side, so (5, 7) becomes (17, 19).
        QCOMPARE(offset, QPointF(17, 19));
        const QPointF origin(19, 17); // trunc(17 + 2.7), trunc(19 - 1.3)

        const std::unique_ptr<QImage> band(imageproc::createStrokeFromImage(&glyph, 12.0f, 0));
        const double a = 30.0 * M_PI / 180;
        // The gradient runs from the origin to the point at distance 40 and angle 30, about (34.6,
        // -20); y is negated because it grows downwards on screen.
        const QPointF axis(std::cos(a) * 40, -std::sin(a) * 40);
        int compared = 0;
        int worst = 0;
        for (int y = 0; y < result->height(); ++y) {
            for (int x = 0; x < result->width(); ++x) {
                // The square's 12 to 27 moves by the margin of 12 to 24 to 39. Its pixels are
                // skipped because they would show the glyph instead of the fill alone.
                const bool onGlyph = x >= 24 && x < 40 && y >= 24 && y < 40;
                if (qAlpha(band->pixel(x, y)) != 255 || onGlyph)
                    continue;
                // Goes backwards from the centre of a result pixel to the fill point that lands
                // there, so every compared pixel gets exactly one expected colour.
                const QPointF q = placement.unmap(QPointF(x + 0.5, y + 0.5) - origin);
                QRgb expected;
                if (fillType == 1) {
                    // The share of the way along the axis, held at the end colours beyond it. The
                    // point (8.66, -5) gives 400 / 1600 = 0.25, so red is 191 and blue 64.
                    const double t
                        = std::clamp(QPointF::dotProduct(q, axis) / QPointF::dotProduct(axis, axis), 0.0, 1.0);
                    expected = qRgb(int(std::lround(255 * (1 - t))), 0, int(std::lround(255 * t)));
                } else {
                    expected = sampleTiled(block.pattern, q + QPointF(32, 24)); // centred on the pattern's middle
                }
                const QRgb got = result->pixel(x, y);
                QCOMPARE(qAlpha(got), 255);
                worst = std::max(worst, largestChannelDifference(got, expected));
                ++compared;
            }
        }
        // Without a minimum count, a band with hardly any opaque pixels would leave worst at 0 and
        // pass.
        QVERIFY2(compared > 1000, qPrintable(QString::number(compared)));
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    // Clones applied on two threads at once give the result of one thread.
    void clonesRunOnTwoThreads()
    {
        auto stroke = createTransformation(Stroke);
        StrokeBlock block = everyFieldSet();
        block.fillType = 2;
        block.position = 1;
        loadBlock(stroke.get(), block.bytes());
        const QImage glyph = discGlyph(24, 9);
        // Goes in as (2, 3) and comes back as the moved offset that each run on the threads has to
        // reproduce.
        QPointF origin(2, 3);
        const auto expected = applyTo(stroke.get(), glyph, &origin);
        QVERIFY(expected);

        // Both clones are made before either thread starts, so cloning itself does not run in
        // parallel here.
        std::unique_ptr<ITransformation> clones[2]
            = {std::unique_ptr<ITransformation>(stroke->clone()), std::unique_ptr<ITransformation>(stroke->clone())};
        // Each thread writes only its own slot and the sum is read after both joins, so no lock is
        // needed. Failures are counted because a QCOMPARE in the lambda would return from the
        // lambda alone.
        int mismatches[2] = {0, 0};
        auto work = [&](int index) {
            for (int i = 0; i < 500; ++i) {
                QPointF offset(2, 3);
                const auto result = applyTo(clones[index].get(), glyph, &offset);
                if (!result || *result != *expected || offset != origin)
                    ++mismatches[index];
            }
        };
        std::thread first(work, 0);
        std::thread second(work, 1);
        first.join();
        second.join();
        QCOMPARE(mismatches[0] + mismatches[1], 0);
    }

    // What the editor's pattern button lets through, a block stores and
    // reads back whole: a pattern past a 4096 x 4096 cap and the longest
    // sides the button takes, byte for byte against the block's layout.
    void patternsTheButtonTakesComeBackWhole()
    {
        int side = 0;
        qint64 pixels = 0;
        QVERIFY(patternButtonLimits(Stroke, &side, &pixels));
        QVERIFY(side > 0 && side <= 32767);
        // 4100 x 4100 is 16,810,000 pixels, just past the 16,777,216 of 4096 x 4096. If the button
        // took fewer, the first size below would not be one it lets through.
        QVERIFY(pixels >= 4100 * 4100);

        for (const QSize& size : {QSize(4100, 4100), QSize(side, 1), QSize(1, side)}) {
            StrokeBlock fields = everyFieldSet();
            fields.fillType = 2;
            fields.pattern = codedPattern(size);
            const QByteArray block = fields.bytes();
            auto stroke = createTransformation(Stroke);
            QCOMPARE(loadBlock(stroke.get(), block), block.size());
            // Compared with == so that a failure prints the size of the pattern; the largest block
            // holds over 67 million bytes of pixels.
            QVERIFY2(savedBlock(stroke.get()) == block,
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        }
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it.
QTEST_MAIN(StrokePluginTest)
#include "tst_strokeplugin.moc"
