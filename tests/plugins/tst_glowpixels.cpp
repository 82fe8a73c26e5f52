#include "filterplugintest.h"

#include <QPainter>
#include <QtTest>

#include <climits>

using namespace filterplugintest;

Q_DECLARE_METATYPE(GlowFields)

namespace {

// A glyph that runs out over the top and left sides: an antialiased disc
// and a partly covered bar, transparent elsewhere.
QImage roundGlyph(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 40, 90));
    painter.drawEllipse(QPointF(width * 0.3, height * 0.3), width * 0.45, height * 0.4);
    painter.setBrush(QColor(30, 160, 240, 140));
    painter.drawRect(QRectF(width * 0.5, height * 0.7, width * 0.4, height * 0.2));
    return image;
}

// Only fully opaque and fully transparent pixels: an opaque rectangle with
// a transparent hole, touching the right side.
QImage hardGlyph()
{
    QImage image(24, 18, QImage::Format_ARGB32);
    image.fill(0);
    for (int y = 3; y < 15; ++y)
        for (int x = 5; x < 24; ++x)
            image.setPixel(x, y, (x >= 11 && x < 14 && y >= 7 && y < 10) ? 0u : 0xFF4080C0u);
    return image;
}

std::unique_ptr<ITransformation> glow(const char* suffix, const GlowFields& fields)
{
    auto transformation = createTransformation(suffix);
    loadBlock(transformation.get(), glowBlock(fields, QLatin1String(suffix) == QLatin1String("innerglow")));
    return transformation;
}

// Squared distance from (x, y) to the nearest pixel for which `inside`
// holds, pixels beyond the image counting as `beyond`.
template <class Inside>
int squaredDistance(const QImage& image, int x, int y, Inside inside, bool beyond)
{
    int best = INT_MAX;
    const int reach = image.width() + image.height();
    for (int v = -reach; v <= image.height() + reach; ++v) {
        for (int u = -reach; u <= image.width() + reach; ++u) {
            const bool in = image.rect().contains(u, v) ? inside(pixelAt(image, u, v)) : beyond;
            if (in)
                best = std::min(best, (u - x) * (u - x) + (v - y) * (v - y));
        }
    }
    return best;
}

int channelDistance(quint32 a, quint32 b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

// The two glow plug-ins as the host runs them: what they keep of the glyph,
// how their canvas grows, and the edge cases that pin their glow down.
class GlowPixelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void settings_data()
    {
        QTest::addColumn<GlowFields>("fields");
        for (quint32 technique : {0u, 1u}) {
            for (quint32 fillType : {0u, 1u}) {
                GlowFields fields;
                fields.technique = technique;
                fields.fillType = fillType;
                fields.red = 250;
                fields.green = 200;
                fields.blue = 10;
                fields.stops = {{0.0f, 0xFFFF0000u}, {0.5f, 0x8000FF00u}, {1.0f, 0xFF0000FFu}};
                fields.opacity = 230;
                QTest::addRow("technique %u fill %u defaults", technique, fillType) << fields;
                fields.source = 1;
                fields.spread = 40;
                fields.size = 9;
                QTest::addRow("technique %u fill %u centre spread 40 size 9", technique, fillType) << fields;
                fields.spread = 100;
                fields.size = 0;
                QTest::addRow("technique %u fill %u size 0", technique, fillType) << fields;
            }
        }
    }

    void innerGlowKeepsTheInputsAlpha_data() { settings_data(); }
    void innerGlowKeepsTheInputsAlpha()
    {
        QFETCH(GlowFields, fields);
        const auto inner = glow("innerglow", fields);
        const QImage input = roundGlyph(33, 27);
        QPointF offset(3, 4);
        const auto result = applyTo(inner.get(), input, &offset);
        QVERIFY(result);
        QCOMPARE(result->size(), input.size());
        QCOMPARE(offset, QPointF(3, 4));
        bool glowShows = false;
        for (int y = 0; y < input.height(); ++y) {
            for (int x = 0; x < input.width(); ++x) {
                QCOMPARE(qAlpha(pixelAt(*result, x, y)), qAlpha(pixelAt(input, x, y)));
                glowShows |= qAlpha(pixelAt(input, x, y)) == 255 && pixelAt(*result, x, y) != pixelAt(input, x, y);
            }
        }
        QVERIFY(glowShows || fields.size == 0);
    }

    void outerGlowGrowsAndKeepsOpaquePixels_data() { settings_data(); }
    void outerGlowGrowsAndKeepsOpaquePixels()
    {
        QFETCH(GlowFields, fields);
        const auto outer = glow("outerglow", fields);
        const QImage input = roundGlyph(20, 30);
        QPointF offset(1, 2);
        const auto result = applyTo(outer.get(), input, &offset);
        QVERIFY(result);
        const int border = int(fields.size);
        QCOMPARE(result->size(), QSize(20 + 2 * border, 30 + 2 * border));
        QCOMPARE(offset, QPointF(1 + border, 2 + border));
        for (int y = 0; y < input.height(); ++y) {
            for (int x = 0; x < input.width(); ++x) {
                if (qAlpha(pixelAt(input, x, y)) == 255)
                    QCOMPARE(pixelAt(*result, x + border, y + border), pixelAt(input, x, y));
            }
        }
    }

    void outerGlowOfSize10On20By30()
    {
        GlowFields fields;
        fields.size = 10;
        for (quint32 technique : {0u, 1u}) {
            fields.technique = technique;
            QPointF offset(0, 0);
            const auto result = applyTo(glow("outerglow", fields).get(), roundGlyph(20, 30), &offset);
            QVERIFY(result);
            QCOMPARE(result->size(), QSize(40, 50));
            QCOMPARE(offset, QPointF(10, 10));
        }
    }

    // Precise and fully spread: a hard band of `size` around whatever is
    // more than half opaque, in the fill colour at full glow.
    void preciseOuterGlowIsAHardBand()
    {
        GlowFields fields;
        fields.technique = 1;
        fields.spread = 100;
        fields.size = 4;
        fields.red = 10;
        fields.green = 250;
        fields.blue = 60;
        fields.opacity = 255;
        const QImage input = roundGlyph(19, 17);
        const auto result = applyTo(glow("outerglow", fields).get(), input);
        QVERIFY(result);
        const int size = int(fields.size);
        for (int y = 0; y < result->height(); ++y) {
            for (int x = 0; x < result->width(); ++x) {
                const QRect inner(size, size, input.width(), input.height());
                if (inner.contains(x, y) && qAlpha(pixelAt(input, x - size, y - size)) != 0)
                    continue;
                const int d = squaredDistance(
                    input, x - size, y - size, [](quint32 p) { return qAlpha(p) > 128; }, false);
                const quint32 pixel = pixelAt(*result, x, y);
                QVERIFY2(d < size * size ? pixel == 0xFF0AFA3Cu : qAlpha(pixel) == 0,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }

    // Precise, fully spread, from the edge: glyph pixels closer than `size`
    // to a transparent pixel (or to the image's side) take the colour at
    // the opacity, the others keep theirs.
    void preciseInnerGlowIsAHardBand()
    {
        GlowFields fields;
        fields.technique = 1;
        fields.spread = 100;
        fields.size = 3;
        fields.red = 255;
        fields.green = 255;
        fields.blue = 0;
        fields.opacity = 128;
        const QImage input = hardGlyph();
        const auto result = applyTo(glow("innerglow", fields).get(), input);
        QVERIFY(result);
        for (int y = 0; y < input.height(); ++y) {
            for (int x = 0; x < input.width(); ++x) {
                const quint32 in = pixelAt(input, x, y);
                if (qAlpha(in) == 0) {
                    QCOMPARE(qAlpha(pixelAt(*result, x, y)), 0);
                    continue;
                }
                const int d = squaredDistance(
                    input, x, y, [](quint32 p) { return qAlpha(p) == 0; }, true);
                const auto mix
                    = [](int glowChannel, int glyphChannel) { return (glowChannel * 128 + glyphChannel * 127) / 255; };
                const quint32 expected
                    = d < 9 ? qRgba(mix(255, qRed(in)), mix(255, qGreen(in)), mix(0, qBlue(in)), 255) : in;
                QVERIFY2(channelDistance(pixelAt(*result, x, y), expected) <= 1,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }

    // Size 0: the softer inner glow from the edge leaves opaque pixels and
    // gives partly covered ones glow alpha 255 - alpha; the precise one
    // gives no glow from the edge and full glow from the centre. Colours are
    // compared where the glyph is at least half opaque: the drawing goes
    // through premultiplied pixels, which blur the colour of faint ones.
    void innerGlowOfSizeZero()
    {
        GlowFields fields;
        fields.size = 0;
        fields.red = 255;
        fields.green = 255;
        fields.blue = 255;
        fields.opacity = 255;
        const QImage input = roundGlyph(15, 13);
        const auto softer = applyTo(glow("innerglow", fields).get(), input);
        fields.technique = 1;
        const auto preciseEdge = applyTo(glow("innerglow", fields).get(), input);
        fields.source = 1;
        const auto preciseCentre = applyTo(glow("innerglow", fields).get(), input);
        QVERIFY(softer && preciseEdge && preciseCentre);
        int compared = 0;
        for (int y = 0; y < input.height(); ++y) {
            for (int x = 0; x < input.width(); ++x) {
                const quint32 in = pixelAt(input, x, y);
                const int a = qAlpha(in);
                if (a < 128)
                    continue;
                ++compared;
                // White over the glyph's colour c by glow alpha g: c + (255 - c) g / 255.
                const int g = 255 - a;
                const quint32 whitened
                    = qRgba(qRed(in) + (255 - qRed(in)) * g / 255, qGreen(in) + (255 - qGreen(in)) * g / 255,
                            qBlue(in) + (255 - qBlue(in)) * g / 255, a);
                QVERIFY(channelDistance(pixelAt(*softer, x, y), whitened) <= 2);
                QVERIFY(channelDistance(pixelAt(*preciseEdge, x, y), in) <= 2);
                QVERIFY(channelDistance(pixelAt(*preciseCentre, x, y), qRgba(255, 255, 255, a)) <= 2);
            }
        }
        QVERIFY(compared > 20);
    }

    // Size 0 outside: the softer glow is the glyph's own alpha under it, the
    // precise one full where the glyph is more than half opaque, else none.
    void outerGlowOfSizeZero()
    {
        GlowFields fields;
        fields.size = 0;
        fields.opacity = 255;
        const QImage input = roundGlyph(15, 13);
        const auto softer = applyTo(glow("outerglow", fields).get(), input);
        fields.technique = 1;
        const auto precise = applyTo(glow("outerglow", fields).get(), input);
        QVERIFY(softer && precise);
        for (int y = 0; y < input.height(); ++y) {
            for (int x = 0; x < input.width(); ++x) {
                const int a = qAlpha(pixelAt(input, x, y));
                QVERIFY(std::abs(qAlpha(pixelAt(*softer, x, y)) - (a + a * (255 - a) / 255)) <= 1);
                QCOMPARE(qAlpha(pixelAt(*precise, x, y)), a > 128 ? 255 : a);
            }
        }
    }

    // With the default black-to-white stops the strongest glow is near
    // black and the faintest near white.
    void defaultGradientDarkensTowardsTheGlyph()
    {
        GlowFields fields;
        fields.fillType = 1;
        fields.technique = 1;
        fields.size = 30;
        fields.opacity = 255;
        QImage input(10, 10, QImage::Format_ARGB32);
        input.fill(0xFFFF0000u);
        const auto result = applyTo(glow("outerglow", fields).get(), input);
        QVERIFY(result);
        // Along the row through the middle, leaving the glyph to the right,
        // while the glow is strong enough for its colour to be exact.
        QVector<int> greys;
        for (int x = 40; x < 70 && qAlpha(pixelAt(*result, x, 35)) >= 64; ++x) {
            const quint32 pixel = pixelAt(*result, x, 35);
            QCOMPARE(qRed(pixel), qGreen(pixel));
            QVERIFY2(greys.isEmpty() || qRed(pixel) >= greys.last(), qPrintable(QString::number(x)));
            greys.append(qRed(pixel));
        }
        QVERIFY(greys.size() >= 5);
        QVERIFY(greys.last() - greys.first() >= 40);
    }

    void transparentInputGivesTransparentOutput()
    {
        QImage input(9, 7, QImage::Format_ARGB32);
        input.fill(0x00FFFFFFu);
        GlowFields fields;
        fields.size = 6;
        for (const char* suffix : {"innerglow", "outerglow"}) {
            for (quint32 technique : {0u, 1u}) {
                for (quint32 source : {0u, 1u}) {
                    fields.technique = technique;
                    fields.source = source;
                    QPointF offset;
                    const auto result = applyTo(glow(suffix, fields).get(), input, &offset);
                    QVERIFY(result);
                    const int border = QLatin1String(suffix) == QLatin1String("outerglow") ? 6 : 0;
                    QCOMPARE(result->size(), QSize(9 + 2 * border, 7 + 2 * border));
                    QCOMPARE(offset, QPointF(border, border));
                    for (int y = 0; y < result->height(); ++y)
                        for (int x = 0; x < result->width(); ++x)
                            QCOMPARE(qAlpha(pixelAt(*result, x, y)), 0);
                }
            }
        }
    }

    // A canvas that the painter cannot take gives no image, not a crash,
    // and leaves the offset alone.
    void oversizedCanvasGivesNoImage()
    {
        GlowFields fields;
        fields.size = 250;
        QImage input(32500, 1, QImage::Format_ARGB32);
        input.fill(0xFF000000u);
        for (quint32 technique : {0u, 1u}) {
            fields.technique = technique;
            QPointF offset(5, 5);
            QVERIFY(!applyTo(glow("outerglow", fields).get(), input, &offset));
            QCOMPARE(offset, QPointF(5, 5));
        }
    }
};

QTEST_MAIN(GlowPixelsTest)
#include "tst_glowpixels.moc"
