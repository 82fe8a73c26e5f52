/*
 * Checks the overlay plug-ins and the gradient map by loading parameter blocks built word by word,
 * applying them to small images and comparing pixels or the block saved afterwards. The expected
 * pixels come from helpers here that place points by hand and invert that placement, or from the
 * program's own blend functions. placementWords builds the ten words that end a gradient or
 * pattern block, and withSize then fills in the leading byte count, so it has to run last. The
 * editor tests attach a widget to a transformation and watch both its change signal and the saved
 * block.
 */
#include "filterplugintest.h"

#include "imageproc/pixelblender.h"
#include "engine/pluginregistry.h"
#include "testsupport.h"
#include "widgets/affinetransformationswidget.h"
#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace filterplugintest;
using namespace korvadesk::common;

namespace {

// A glyph of every alpha kind over varied colours.
QImage glyphImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        // Alpha runs through transparent, partial and opaque pixels: it is 0 at (0, 0), 37 at (1,
        // 0) and 6 * 37 + 3 * 11 = 255 at (6, 3). The image must be at least 7 x 4 to hold that
        // opaque pixel.
        for (int x = 0; x < width; ++x)
            row[x] = quint32((x * 37 + y * 11) % 256) << 24 | quint32(x * 20 % 256) << 16 | quint32(y * 30 % 256) << 8
                | quint32((x + y) * 9 % 256);
    }
    return image;
}

// One flat colour, red 0x40, green 0x60, blue 0x80, so that differences between result pixels can
// only come from the overlay.
QImage opaqueGlyph(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(0xFF406080u);
    return image;
}

// Where a fill point lands, the operations taken in the order the menu
// names them (the first acts first), on screen coordinates (y down).
QPointF placedByHand(int order, double rotation, QPointF scale, QPointF shear, QPointF point)
{
    // Scale and shear are percentages: 100 leaves a length as it is, and a shear of 0 does
    // nothing.
    auto scaled = [&](QPointF q) { return QPointF(q.x() * scale.x() / 100, q.y() * scale.y() / 100); };
    // Both coordinates are computed from the unsheared point, so this is one matrix and not two
    // shears in a row. With shear (20, -10) the point (10, 10) goes to (12, 9).
    auto sheared = [&](QPointF q) { return QPointF(q.x() + shear.x() / 100 * q.y(), q.y() + shear.y() / 100 * q.x()); };
    auto rotated = [&](QPointF q) {
        // The angle is negated because y points down: at 90 degrees the point (1, 0) lands on (0,
        // -1), which is above the origin.
        const double a = -rotation * M_PI / 180; // counter-clockwise on screen
        return QPointF(q.x() * std::cos(a) - q.y() * std::sin(a), q.x() * std::sin(a) + q.y() * std::cos(a));
    };
    using Step = std::function<QPointF(QPointF)>;
    // The row index is the order number stored in the block, and a row lists its steps from first
    // to last. Order 0 scales, shears and then rotates; changing the sequence of rows changes what
    // the tests expect of each number.
    const std::vector<std::vector<Step>> acting
        = {{scaled, sheared, rotated}, {sheared, scaled, rotated}, {scaled, rotated, sheared},
           {rotated, scaled, sheared}, {sheared, rotated, scaled}, {rotated, sheared, scaled}};
    for (const Step& step : acting[size_t(order)])
        point = step(point);
    return point;
}

// The inverse of placedByHand by solving the 2 x 2 linear map it is.
QPointF fillPointOf(int order, double rotation, QPointF scale, QPointF shear, QPointF screen)
{
    // No translation takes part, so the images of the two unit vectors are the columns of the
    // matrix.
    const QPointF e1 = placedByHand(order, rotation, scale, shear, QPointF(1, 0));
    const QPointF e2 = placedByHand(order, rotation, scale, shear, QPointF(0, 1));
    // Must not be 0, as it would be for a scale of 0. Scale (150, 80) and shear (20, -10) give 1.2
    // * 1.02 = 1.224 in any order, since rotation adds a factor of 1.
    const double det = e1.x() * e2.y() - e2.x() * e1.y();
    // Cramer's rule for the two unknown coordinates.
    return QPointF((screen.x() * e2.y() - e2.x() * screen.y()) / det,
                   (e1.x() * screen.y() - screen.x() * e1.y()) / det);
}

// Ten words, 40 bytes: seven floats, then order, blend mode and opacity as whole numbers. The
// tests rely on this length when they replace or compare the last 40 bytes of a block.
QByteArray placementWords(QPointF translation, float rotation, QPointF scale, QPointF shear, int order, int mode,
                          int opacity)
{
    return words({floatBits(float(translation.x())), floatBits(float(translation.y())), floatBits(rotation),
                  floatBits(float(scale.x())), floatBits(float(scale.y())), floatBits(float(shear.x())),
                  floatBits(float(shear.y())), quint32(order), quint32(mode), quint32(opacity)});
}

// The first word must already be there as a placeholder, because it is overwritten and not
// inserted. The count includes that word itself: 22 words give 88.
QByteArray withSize(QByteArray block)
{
    block.replace(0, 4, words({quint32(block.size())}));
    return block;
}

} // namespace

// The colour, gradient and pattern overlays and the gradient map: their
// pixels against independent computations, their placement, hostile blocks
// and their editors.
class OverlayPluginsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void colourOverlayKeepsAlphaInEveryMode()
    {
        auto t = createTransformation("coloroverlay");
        const QImage glyph = glyphImage(17, 9);
        for (int mode = 0; mode < imageproc::BlendModeCount; ++mode) {
            for (quint32 opacity : {0u, 128u, 255u}) {
                const quint32 colour = opacity << 24 | 0x3C7FD2u;
                // The colour is stored as the bytes red, green, blue, opacity, so red sits in the
                // lowest byte of the word: 0x3C7FD2 is written as 0xD27F3C below the opacity. The
                // words before it are the block's size, 16, and its version, 2.
                QCOMPARE(loadBlock(t.get(),
                                   words({16, 2,
                                          (colour >> 16 & 0xFF) | (colour >> 8 & 0xFF) << 8 | (colour & 0xFF) << 16
                                              | opacity << 24,
                                          quint32(mode)})),
                         16);
                const std::unique_ptr<QImage> result = applyTo(t.get(), glyph);
                QVERIFY(result);
                for (int y = 0; y < glyph.height(); ++y) {
                    for (int x = 0; x < glyph.width(); ++x) {
                        const quint32 s = pixelAt(glyph, x, y);
                        const quint32 r = pixelAt(*result, x, y);
                        // Holds for transparent glyph pixels as well: the overlay colours the
                        // glyph but never widens or thins it.
                        QCOMPARE(r >> 24, s >> 24);
                        // The opacity reaches the blend function as the alpha of the top colour.
                        // The alpha that function returns is masked off, since the glyph's own was
                        // checked above.
                        QCOMPARE(r & 0xFFFFFF, imageproc::blendFunctionI[mode](colour, s) & 0xFFFFFF);
                    }
                }
            }
        }
        // Normal at full opacity is the colour itself; Multiply over opaque
        // pixels multiplies the channels.
        loadBlock(t.get(), words({16, 2, 0xFFD27F3Cu, 0})); // bytes 3C 7F D2 FF: red 0x3C
        std::unique_ptr<QImage> normal = applyTo(t.get(), opaqueGlyph(2, 2));
        QCOMPARE(pixelAt(*normal, 1, 1), 0xFF3C7FD2u);
        loadBlock(t.get(), words({16, 2, 0xFFD27F3Cu, 2}));
        std::unique_ptr<QImage> multiplied = applyTo(t.get(), opaqueGlyph(2, 2));
        const quint32 m = pixelAt(*multiplied, 0, 0);
        // Red is 60 * 64 / 255 = 15, green 127 * 96 / 255 = 47 and blue 210 * 128 / 255 = 105, cut
        // to whole numbers. One step either way is allowed for rounding.
        QVERIFY(std::abs(int(qRed(m)) - 0x3C * 0x40 / 255) <= 1);
        QVERIFY(std::abs(int(qGreen(m)) - 0x7F * 0x60 / 255) <= 1);
        QVERIFY(std::abs(int(qBlue(m)) - 0xD2 * 0x80 / 255) <= 1);
    }

    void colourOverlayReadsVersionOne()
    {
        auto t = createTransformation("coloroverlay");
        // Version 1 has no blend mode: size 12, version 1 and the four colour bytes. Saving writes
        // version 2, which is 16 bytes long and ends in mode 0.
        QCOMPARE(loadBlock(t.get(), QByteArray::fromHex("0C000000010000001020308000")), 12);
        QCOMPARE(savedBlock(t.get()), QByteArray::fromHex("10000000020000001020308000000000"));
    }

    // Intensity picks the entry of a black-to-white ramp painted over 256
    // pixels: entry i shows the colour at (i + 0.5) / 256.
    void gradientMapFollowsIntensity()
    {
        // No block is loaded, so this also pins the plug-in's default gradient as black to white.
        auto t = createTransformation("gradientmap");
        const QImage input = imageFromPixels(5, 1, {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFF808080u, 0xFFFFFFFFu});
        const std::unique_ptr<QImage> result = applyTo(t.get(), input);
        QVERIFY(result);
        // The mid grey 0x80 becomes 0x7F because entry 128 lies at 128.5 / 256, which is 127.998
        // of 255 and is cut to 127. Pure red, green and blue give 76, 149 and 29, so the channels
        // are weighted unequally. Alpha is kept, and even the fully transparent blue pixel is
        // mapped.
        const quint32 expected[5] = {0xFF4C4C4Cu, 0x80959595u, 0x001D1D1Du, 0xFF7F7F7Fu, 0xFFFFFFFFu};
        for (int x = 0; x < 5; ++x)
            QCOMPARE(pixelAt(*result, x, 0), expected[x]);
    }

    // A linear black-to-white gradient placed by every order of rotation,
    // scale and shear: each pixel's grey is the position of its centre along
    // the gradient, worked out by inverting the placement by hand.
    void gradientOverlayPlacementInEveryOrder_data()
    {
        QTest::addColumn<int>("order");
        for (int order = 0; order < 6; ++order)
            QTest::newRow(qPrintable(QString::number(order))) << order;
    }
    void gradientOverlayPlacementInEveryOrder()
    {
        QFETCH(int, order);
        // Unequal scales and shears make the six orders give different pictures; with a uniform
        // scale and no shear, a mixed-up order would go unnoticed.
        const QPointF translation(3.7, -2.2), scale(150, 80), shear(20, -10);
        const float rotation = 30.0f;
        const float distance = 40.0f;
        auto t = createTransformation("gradientoverlay");
        // The fifth word counts the stops, and each stop is a position followed by a colour: black
        // at 0 and white at 1. Twelve words here and ten of placement make the 88 bytes that load
        // has to report.
        const QByteArray block
            = withSize(words({0, 2, 0, 0, 2, 0, 0xFF000000u, floatBits(1.0f), 0xFFFFFFFFu, 0, floatBits(distance), 0})
                       + placementWords(translation, rotation, scale, shear, order, 0, 255));
        QCOMPARE(loadBlock(t.get(), block), 88);
        // Lies away from zero to show that the image's position moves the gradient's origin. The
        // overlay must hand it back unchanged, as it does not grow the image.
        QPointF offset(5, 6);
        const std::unique_ptr<QImage> result = applyTo(t.get(), opaqueGlyph(48, 40), &offset);
        QVERIFY(result);
        QCOMPARE(offset, QPointF(5, 6));
        // The fraction is dropped after the sum, not before: 6 - 2.2 = 3.8 gives 3, while cutting
        // -2.2 first would give 4. The origin is therefore (8, 3).
        const QPointF origin(std::trunc(5 + translation.x()), std::trunc(6 + translation.y()));
        int worst = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 48; ++x) {
                const QPointF fill = fillPointOf(order, rotation, scale, shear, QPointF(x + 0.5, y + 0.5) - origin);
                // Before the start and past the end the gradient continues in its end colours, so
                // positions outside 0 to 1 are clamped.
                const double position = std::clamp(fill.x() / distance, 0.0, 1.0);
                const int expected = int(std::lround(position * 255));
                const quint32 pixel = pixelAt(*result, x, y);
                QCOMPARE(pixel >> 24, 0xFFu);
                // Only the largest error is kept, so that a failure reports one telling number
                // instead of stopping at the first pixel. Red stands for the grey.
                worst = std::max(worst, std::abs(int(qRed(pixel)) - expected));
            }
        }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    // The pattern's middle (integer halves) sits on the fill origin; a
    // 2 x 2 pattern turned by 90 degrees and cut to whole pixels repeats as
    // the placement says in every order.
    void patternOverlayPlacement()
    {
        const quint32 texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
        // With scale 100 and no shear these orders describe the same rotation, so a single
        // expectation made with order 0 holds for all three.
        for (int order : {0, 3, 5}) {
            auto t = createTransformation("patternoverlay");
            const QByteArray block
                = withSize(words({0, 1, 2, 2, texels[0], texels[1], texels[2], texels[3]})
                           + placementWords(QPointF(1, 2), 90.0f, QPointF(100, 100), QPointF(0, 0), order, 0, 255));
            QCOMPARE(loadBlock(t.get(), block), 72);
            // Together with the translation (1, 2) this puts the fill origin at (3, 2).
            QPointF offset(2, 0);
            const std::unique_ptr<QImage> result = applyTo(t.get(), opaqueGlyph(9, 7), &offset);
            QVERIFY(result);
            for (int y = 0; y < 7; ++y) {
                for (int x = 0; x < 9; ++x) {
                    // Screen pixel centre back to pattern space: origin
                    // (3, 2), rotation undone, centring (1, 1) added.
                    const QPointF fill
                        = fillPointOf(0, 90.0, QPointF(100, 100), QPointF(0, 0), QPointF(x + 0.5 - 3, y + 0.5 - 2))
                        + QPointF(1, 1);
                    // The remainder of a negative number is negative or 0 in C++, so 2 is added
                    // before the second remainder: -3 gives -1, then 1. For pixel (0, 0) the fill
                    // point is (2.5, -1.5), its floors are 2 and -2, and both indices become 0.
                    // Pixel centres land in the middle of a texel here, which is why the colours
                    // can be compared exactly.
                    const int u = ((int(std::floor(fill.x())) % 2) + 2) % 2;
                    const int v = ((int(std::floor(fill.y())) % 2) + 2) % 2;
                    QCOMPARE(pixelAt(*result, x, y), texels[v * 2 + u]);
                }
            }
        }
    }

    void patternOverlayDefaultBlockAndScale()
    {
        auto t = createTransformation("patternoverlay");
        const QByteArray block = savedBlock(t.get());
        // 16 bytes of header, 13 * 12 pixels of 4 bytes and 40 bytes of placement: 16 + 624 + 40 =
        // 680, or 0x2A8 in the first word.
        QCOMPARE(block.size(), 680);
        QCOMPARE(block.left(16), QByteArray::fromHex("A8020000010000000D0000000C000000"));
        QCOMPARE(block.mid(16 + 4 * 13 * 12),
                 placementWords(QPointF(0, 0), 0, QPointF(100, 100), QPointF(0, 0), 0, 0, 255));

        // 2 x 2 at scale 200 repeats every 4 pixels.
        const QByteArray scaled
            = withSize(words({0, 1, 2, 2, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu})
                       + placementWords(QPointF(0, 0), 0, QPointF(200, 200), QPointF(0, 0), 0, 0, 255));
        QCOMPARE(loadBlock(t.get(), scaled), 72);
        const std::unique_ptr<QImage> result = applyTo(t.get(), opaqueGlyph(12, 12));
        // Stops at 8 so that the partner pixel 4 further on stays inside the 12 x 12 image.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                QCOMPARE(pixelAt(*result, x, y), pixelAt(*result, x + 4, y + 4));
        // Rules out a flat result and an unscaled pattern; both would pass the loop above, since a
        // period of 2 also repeats after 4.
        QVERIFY(pixelAt(*result, 0, 0) != pixelAt(*result, 2, 0));
    }

    // Non-finite placement floats take their defaults, and values out of
    // range are clamped before use: nothing a block holds reaches undefined
    // behaviour in apply.
    void placementValuesAreMadeSafe()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        auto t = createTransformation("gradientoverlay");
        // Nearly every field is out of bounds: the third and fourth words, a single stop,
        // non-finite floats, order 9, mode 30 and opacity 300. The size word itself is right, so
        // load has to read the block to its end.
        const QByteArray block
            = withSize(words({0, 2, 7, 9, 1, 0, 0xFF000000u, floatBits(nan), floatBits(-5.0f), floatBits(inf)})
                       + words({floatBits(nan), floatBits(1e30f), floatBits(inf), floatBits(nan), floatBits(nan),
                                floatBits(-inf), floatBits(nan), 9, 30, 300}));
        QCOMPARE(loadBlock(t.get(), block), block.size());
        // The lone stop is replaced by the default black and white pair, which makes the saved
        // block longer than the loaded one. Order and mode fall back to 0, while opacity is
        // clamped to 255. The translation of 1e30 is finite and stays in the parameters, so apply
        // has to cope with it.
        const QByteArray expected
            = withSize(words({0, 2, 0, 0, 2, 0, 0xFF000000u, floatBits(1.0f), 0xFFFFFFFFu, 0, 0, 0})
                       + placementWords(QPointF(0, 1e30f), 0, QPointF(100, 100), QPointF(0, 0), 0, 0, 255));
        QCOMPARE(savedBlock(t.get()), expected);
        const std::unique_ptr<QImage> result = applyTo(t.get(), glyphImage(8, 8));
        QVERIFY(result);
    }

    // Blocks whose load reads fewer bytes than the block saved afterwards:
    // older versions and stop lists that fall back to the default.
    void olderAndShorterBlocks_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("expected");
        // One stop makes no gradient, so the default pair replaces it, colour included: 20 bytes
        // are read and 28 saved.
        QTest::newRow("gradient map one stop") << "gradientmap" << words({20, 1, 1, floatBits(0.5f), 0xFF112233u})
                                               << words({28, 1, 2, 0, 0xFF000000u, floatBits(1.0f), 0xFFFFFFFFu});
        QTest::newRow("gradient map no stops")
            << "gradientmap" << words({12, 1, 0}) << words({28, 1, 2, 0, 0xFF000000u, floatBits(1.0f), 0xFFFFFFFFu});
        // Version 2 has one more word, between the two floats after the stops and the placement;
        // it is 0 for an old block, and the size grows from 84 to 88. The bad values are corrected
        // on the way: -5 becomes 0, order 7 and mode 30 become 0, and opacity 300 becomes 255.
        QTest::newRow("gradient overlay version 1") << "gradientoverlay"
                                                    << words({84,
                                                              1,
                                                              2,
                                                              1,
                                                              2,
                                                              0,
                                                              0xFF000000u,
                                                              floatBits(1.0f),
                                                              0xFFFFFFFFu,
                                                              floatBits(90.0f),
                                                              floatBits(-5.0f),
                                                              0,
                                                              0,
                                                              0,
                                                              floatBits(100.0f),
                                                              floatBits(100.0f),
                                                              0,
                                                              0,
                                                              7,
                                                              30,
                                                              300})
                                                    << words({88,
                                                              2,
                                                              2,
                                                              1,
                                                              2,
                                                              0,
                                                              0xFF000000u,
                                                              floatBits(1.0f),
                                                              0xFFFFFFFFu,
                                                              floatBits(90.0f),
                                                              0,
                                                              0,
                                                              0,
                                                              0,
                                                              0,
                                                              floatBits(100.0f),
                                                              floatBits(100.0f),
                                                              0,
                                                              0,
                                                              0,
                                                              0,
                                                              255});
    }
    void olderAndShorterBlocks()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, expected);
        auto t = createTransformation(suffix);
        // The count load reports is that of the bytes it was given, not of the corrected block,
        // which is longer in these rows.
        QCOMPARE(loadBlock(t.get(), block), block.size());
        QCOMPARE(savedBlock(t.get()), expected);
    }

    void colourEditorKeepsTheOpacity()
    {
        auto t = createTransformation("coloroverlay");
        // In memory the colour bytes are 10 20 30 40, so the opacity is 0x40. Mode 3 is there to
        // show that editing the colour leaves the mode alone.
        loadBlock(t.get(), words({16, 2, 0x40203010u, 3}));
        ITransformationWidget* editor = createEditor("coloroverlay");
        QWidget* widget = editor->widget();
        QSignalSpy spy(widget, SIGNAL(parametersChanged()));
        editor->setTransformation(t.get());
        QCOMPARE(savedBlock(t.get()), words({16, 2, 0x40203010u, 3}));
        // Drops anything reported while attaching, so that the count below belongs to the colour
        // change alone.
        spy.clear();
        // The alpha of 77 must be ignored: only red, green and blue change, and the opacity stays
        // 0x40.
        widget->findChild<widgets::ColorButton*>(QStringLiteral("buttonColor"))->setColor(QColor(1, 2, 3, 77));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(savedBlock(t.get()), words({16, 2, 0x40030201u, 3}));
        delete widget;
    }

    // The handlers report only real changes, and attaching changes nothing
    // (the pattern stored again included).
    void overlayEditorsReportOnlyChanges_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("gradientoverlay") << "gradientoverlay";
        QTest::newRow("patternoverlay") << "patternoverlay";
    }
    void overlayEditorsReportOnlyChanges()
    {
        QFETCH(QString, suffix);
        auto t = createTransformation(suffix);
        QByteArray block = savedBlock(t.get());
        // Gives the placement values other than the defaults, so that an editor which resets
        // fields or stores its own initial state on attaching changes the block.
        block.replace(block.size() - 40, 40,
                      placementWords(QPointF(4, -3), 45.0f, QPointF(120, 90), QPointF(10, 0), 2, 5, 200));
        QCOMPARE(loadBlock(t.get(), block), block.size());
        ITransformationWidget* editor = createEditor(suffix);
        QWidget* widget = editor->widget();
        QSignalSpy spy(widget, SIGNAL(parametersChanged()));

        auto* geometry = widget->findChild<widgets::AffineTransformationsWidget*>();
        geometry->setTranslation(QPointF(9, 9)); // nothing attached: nothing stored or reported
        QCOMPARE(spy.count(), 0);

        editor->setTransformation(t.get());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(savedBlock(t.get()), block);

        spy.clear();
        // The value the block already holds: setting it again must not count as a change.
        geometry->setTranslation(QPointF(4, -3));
        QCOMPARE(spy.count(), 0);
        geometry->setTranslation(QPointF(6, -3));
        QCOMPARE(spy.count(), 1);
        geometry->setTransformationsOrder(4);
        QCOMPARE(spy.count(), 2);
        auto* blending = widget->findChild<widgets::BlendingOptionsWidget*>();
        blending->setBlendMode(imageproc::BlendModeScreen);
        QCOMPARE(spy.count(), 3);
        // Only the three edited fields differ: translation, order and blend mode, Screen being
        // stored as 7. Rotation, scale, shear and opacity must survive the edits of their
        // neighbours.
        QCOMPARE(savedBlock(t.get()).right(40),
                 placementWords(QPointF(6, -3), 45.0f, QPointF(120, 90), QPointF(10, 0), 4, 7, 200));
        delete widget;
    }

    // What the editor's pattern button lets through, a block stores and
    // reads back whole: a pattern past a 4096 x 4096 cap and the longest
    // sides the button takes, byte for byte against the block's layout.
    void patternsTheButtonTakesComeBackWhole()
    {
        int side = 0;
        qint64 pixels = 0;
        QVERIFY(patternButtonLimits("patternoverlay", &side, &pixels));
        QVERIFY(side > 0 && side <= 32768);
        // 4100 * 4100 is 16810000 pixels, just above the 16777216 of 4096 * 4096, so the first
        // size below is one the button must accept.
        QVERIFY(pixels >= 4100 * 4100);

        const QByteArray tail = placementWords(QPointF(1.5, -2), 30.0f, QPointF(80, 120), QPointF(5, 0), 3, 2, 77);
        for (const QSize& size : {QSize(4100, 4100), QSize(side, 1), QSize(1, side)}) {
            const QImage pattern = codedPattern(size);
            QByteArray block = words({0, 1, quint32(size.width()), quint32(size.height())});
            // Copied row by row through constScanLine, taking width * 4 bytes of each, so that the
            // block holds pixels only and no row padding.
            for (int y = 0; y < size.height(); ++y)
                block.append(reinterpret_cast<const char*>(pattern.constScanLine(y)), size.width() * 4);
            block = withSize(block + tail);
            // A new transformation for each size, so that a pattern left over from the previous
            // round cannot hide a failed load.
            auto t = createTransformation("patternoverlay");
            QCOMPARE(loadBlock(t.get(), block), block.size());
            // Compared with == and reported by size, as the block for 4100 x 4100 alone is over 67
            // million bytes long.
            QVERIFY2(savedBlock(t.get()) == block,
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        }
    }
};

KORVA_TEST_MAIN(OverlayPluginsTest)
#include "tst_overlayplugins.moc"
