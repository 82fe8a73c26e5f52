/*
 * Checks the palette search, the conversion of glyph images to file bytes at 8, 16, 24 and 32
 * bits, and the composing of glyphs into strips and previews. Small helpers build palettes,
 * one-colour images and glyphs, so the expected bytes and pixels can be worked out by hand. The
 * tests place glyphs in a local Fnt under their character code and compare what the engine returns
 * for a text. Tests with a matching _data slot run once per row, and no test depends on state left
 * by another.
 */
#include "engine/fnt.h"
#include "window/previewstrip.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Entry i is the grey (i, i, i), so the index expected for a grey pixel is simply its channel
// value, as long as that value is 2 or more.
QByteArray greyPalette()
{
    QByteArray palette(768, 0);
    for (int i = 0; i < 256; ++i)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = char(i);
    return palette;
}

// The pointer leads into the array's own storage, so the array must outlive its use and stay
// unmodified meanwhile.
const uchar* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uchar*>(data.constData());
}

QImage solid(int width, int height, QRgb pixel)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(pixel);
    return image;
}

// The image is a heap copy and ink keeps its default. The tests put the result into a Fnt slot and
// do not delete it themselves.
FntGlyph* glyph(const QImage& image, int top)
{
    auto* result = new FntGlyph;
    result->image = new QImage(image);
    result->top = top;
    return result;
}

} // namespace

class FntTest : public QObject
{
    Q_OBJECT

private slots:
    // The value 200 sits in entries 0, 1 and 200. Getting 200 back shows that the first two are no
    // candidates, even for an exact match.
    void nearestSkipsTransparentAndBlackEntries()
    {
        QByteArray palette = greyPalette();
        palette[3] = palette[4] = palette[5] = char(200); // entry 1 = the pixel exactly
        palette[0] = palette[1] = palette[2] = char(200); // entry 0 too
        const uchar grey = 200;
        QCOMPARE(nearestPaletteIndex(bytes(palette), &grey, &grey, &grey), 200);
        const uchar black = 0;
        // The search starts at entry 2, which is (2, 2, 2) at distance 3 * 2^2 = 12; entry 3 is
        // already at 27.
        QCOMPARE(nearestPaletteIndex(bytes(palette), &black, &black, &black), 2);
    }

    // With green and blue equal everywhere, only red decides: entries 7 and 9 are both at distance
    // 100, the rest at 235^2.
    void nearestTieTakesLowerIndex()
    {
        QByteArray palette(768, char(255));
        palette[3 * 7] = 10;  // distance 10^2 below
        palette[3 * 9] = 30;  // distance 10^2 above
        const uchar red = 20, zero = 0, full = 255;
        QCOMPARE(nearestPaletteIndex(bytes(palette), &red, &full, &full), 7);
        uchar r = red, g = zero, b = zero;
        // r is input and output at once, so the inputs must be read before a result is written.
        // Green is searched as 255 but has no output, which is why g keeps its 0.
        nearestPaletteColor(bytes(palette), &r, &full, &full, &r, nullptr, &b);
        QCOMPARE(int(r), 10);
        QCOMPARE(int(b), 255);
        QCOMPARE(int(g), 0); // no output place given: untouched
    }

    void nullPaletteLeavesEverything()
    {
        uchar r = 1, g = 2, b = 3;
        nearestPaletteColor(nullptr, &r, &g, &b, &r, &g, &b);
        QCOMPARE(qRgb(r, g, b), qRgb(1, 2, 3));
        QCOMPARE(nearestPaletteIndex(nullptr, &r, &g, &b), 0);
        const QImage image = solid(2, 2, 0xFF000000);
        // Only the 8-bit conversion is given a real image here, as that depth cannot work without
        // a palette. The failure is a null array, not zeroed pixels.
        QVERIFY(convertGlyphImage(&image, 8, nullptr).isNull());
        QVERIFY(convertGlyphImage(nullptr, 32, nullptr).isNull());
    }

    // Values are stored low byte first. Alpha of 128 or more counts as opaque; below that the
    // pixel becomes zero at 8, 16 and 24 bits. Because zero means transparent, opaque black has to
    // become something else: 1 at 16 bits, 1 in each channel at 24 bits.
    void convertPixel_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<uint>("pixel");
        QTest::addColumn<QByteArray>("expected");
        // The explicit length is needed because the data contain zero bytes, at which a plain C
        // string would end.
        QTest::newRow("16 opaque black is 1") << 16 << 0xFF000000u << QByteArray("\x01\x00", 2);
        QTest::newRow("16 opaque white") << 16 << 0xFFFFFFFFu << QByteArray("\xFF\xFF", 2);
        QTest::newRow("16 alpha 127") << 16 << 0x7FFFFFFFu << QByteArray("\x00\x00", 2);
        QTest::newRow("16 alpha 128 red") << 16 << 0x80FF0000u << QByteArray("\x00\xF8", 2);
        // Green 0xFC keeps its upper six bits, 0x3F, which shifted left by 5 give 0x07E0, stored
        // as E0 07.
        QTest::newRow("16 green six bits") << 16 << 0xFF00FC00u << QByteArray("\xE0\x07", 2);
        QTest::newRow("24 opaque black") << 24 << 0xFF000000u << QByteArray("\x01\x01\x01\x00", 4);
        QTest::newRow("24 colour") << 24 << 0xC0123456u << QByteArray("\x56\x34\x12\x00", 4);
        QTest::newRow("24 transparent colour") << 24 << 0x10123456u << QByteArray(4, 0);
        QTest::newRow("32 unchanged") << 32 << 0x10123456u << QByteArray("\x56\x34\x12\x10", 4);
        QTest::newRow("8 opaque grey") << 8 << 0xFF404040u << QByteArray("\x40", 1);
        QTest::newRow("8 opaque black") << 8 << 0xFF000000u << QByteArray("\x02", 1);
        QTest::newRow("8 transparent") << 8 << 0x7F404040u << QByteArray(1, 0);
    }

    void convertPixel()
    {
        QFETCH(int, depth);
        QFETCH(uint, pixel);
        QFETCH(QByteArray, expected);
        const QByteArray palette = greyPalette();
        const QImage image = solid(1, 1, pixel);
        QCOMPARE(convertGlyphImage(&image, depth, bytes(palette)), expected);
    }

    // A width of 7 brings padding to light: rows aligned to four bytes would take 8 bytes instead
    // of 7 at 8 bits, and 16 instead of 14 at 16 bits. Depth 24 still uses four bytes per pixel.
    void convertedRowsHaveNoPadding_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("bytesPerPixel");
        QTest::newRow("8") << 8 << 1;
        QTest::newRow("16") << 16 << 2;
        QTest::newRow("24") << 24 << 4;
        QTest::newRow("32") << 32 << 4;
    }

    void convertedRowsHaveNoPadding()
    {
        QFETCH(int, depth);
        QFETCH(int, bytesPerPixel);
        QImage image(7, 3, QImage::Format_ARGB32);
        // Red follows the column and green the row, so a pixel taken from the wrong place shows up
        // as a wrong colour.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                image.setPixel(x, y, qRgba(x * 30, y * 80, 5, 255));
        const QByteArray palette = greyPalette();
        const QByteArray data = convertGlyphImage(&image, depth, bytes(palette));
        QCOMPARE(data.size(), 7 * 3 * bytesPerPixel);
        // Last pixel of row 1 sits right before the first of row 2.
        const QImage lastOfRow = image.copy(6, 1, 1, 1);
        const QImage firstOfNext = image.copy(0, 2, 1, 1);
        // At 16 bits this reads bytes 26 and 27, and the check below reads 28 and 29. One-pixel
        // conversions serve as reference, since they have no row end to go wrong.
        QCOMPARE(data.mid((7 * 1 + 6) * bytesPerPixel, bytesPerPixel),
                 convertGlyphImage(&lastOfRow, depth, bytes(palette)));
        QCOMPARE(data.mid(7 * 2 * bytesPerPixel, bytesPerPixel),
                 convertGlyphImage(&firstOfNext, depth, bytes(palette)));
    }

    // The memo must never change a result: every pixel of a many-coloured
    // image against the plain search, on a random palette.
    void eightBitMemoIsExact()
    {
        // The fixed seed gives the same palette and pixels on each run, so a reported pixel number
        // can be reproduced.
        QRandomGenerator random(1234);
        QByteArray palette(768, 0);
        for (char& c : palette)
            c = char(random.bounded(256));
        QImage image(300, 200, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Setting the top bit keeps alpha at 128 or more. Otherwise about half the pixels
            // would become index 0 without testing the search.
            for (int x = 0; x < image.width(); ++x)
                line[x] = random.generate() | 0x80000000u;
        }
        const QByteArray data = convertGlyphImage(&image, 8, bytes(palette));
        QCOMPARE(data.size(), 300 * 200);
        for (int i = 0; i < data.size(); ++i) {
            const QRgb pixel = image.pixel(i % 300, i / 300);
            const uchar r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            if (uchar(data[i]) != nearestPaletteIndex(bytes(palette), &r, &g, &b))
                QFAIL(qPrintable(QString("pixel %1").arg(i)));
        }
    }

    void stripOfRepeatedGlyph()
    {
        Fnt fnt;
        fnt.glyphs['a'] = glyph(solid(5, 4, 0xFF000000), 2);
        const QImage side = composeStrip(&fnt, QStringLiteral("aa"), 0, true, 1);
        // Side by side the width is 5 + 1 + 5, and the height is top 2 plus 4 rows.
        QCOMPARE(side.size(), QSize(11, 6));
        QCOMPARE(side.format(), QImage::Format_ARGB32);
        QCOMPARE(side.pixel(5, 3), 0u);          // the gap
        QCOMPARE(side.pixel(6, 2), 0xFF000000u); // second copy, lowered by top
        QCOMPARE(side.pixel(6, 1), 0u);
        const QImage stacked = composeStrip(&fnt, QStringLiteral("aa"), 1, false, 3);
        // Stacked, the height is 4 + 3 + 4 and top adds nothing. The second copy starts at row 7,
        // after gap rows 4 to 6.
        QCOMPARE(stacked.size(), QSize(5, 11));
        QCOMPARE(stacked.pixel(0, 7), 0xFF000000u);
        QCOMPARE(stacked.pixel(0, 5), 0u);
    }

    // The strip starts at the smallest top, here -2, instead of at 0. A therefore fills rows 0 to
    // 2 and b, with top 1, rows 3 to 5.
    void stripKeepsGlyphsAboveTheAscent()
    {
        Fnt fnt;
        fnt.glyphs['A'] = glyph(solid(2, 3, 0xFF0000FF), -2);
        fnt.glyphs['b'] = glyph(solid(2, 3, 0xFF00FF00), 1);
        const QImage strip = composeStrip(&fnt, QStringLiteral("Ab"), 0, true, 0);
        QCOMPARE(strip.size(), QSize(4, 6)); // b's bottom: 3 + 1 + 2
        QCOMPARE(strip.pixel(0, 0), 0xFF0000FFu); // top row of A is kept
        QCOMPARE(strip.pixel(2, 2), 0u);
        QCOMPARE(strip.pixel(2, 3), 0xFF00FF00u); // b three rows below A
    }

    // Alpha 3 would expose a detour through premultiplied colour: red 200 would be stored as 2 and
    // come back as 170.
    void stripCopiesPartialAlphaExactly()
    {
        Fnt fnt;
        fnt.glyphs['x'] = glyph(solid(1, 1, 0x03C86432), 0);
        const QImage strip = composeStrip(&fnt, QStringLiteral("x"), 0, true, 0);
        QCOMPARE(strip.pixel(0, 0), 0x03C86432u);
    }

    void stripWithoutDrawableGlyph()
    {
        Fnt fnt;
        fnt.glyphs['a'] = new FntGlyph; // no image
        QVERIFY(composeStrip(&fnt, QStringLiteral("ab"), 0, true, 1).isNull());
        QVERIFY(composeStrip(&fnt, QString(), 0, true, 1).isNull());
        // A text with no matching glyph gives a null strip; it does not fall back to the whole set
        // as an empty text does.
        QVERIFY(composeStrip(&fnt, QStringLiteral("\u4E2D"), 0, true, 1).isNull());
        fnt.glyphs['b'] = glyph(solid(3, 3, 0xFF000000), 0);
        // The empty text shows the glyphs of the set. The size stays 3 x 3, so the glyph without
        // an image adds neither width nor a gap.
        QCOMPARE(composeStrip(&fnt, QString(), 0, true, 1).size(), QSize(3, 3));
    }

    // Where the text's shapes lie in the preview strip, the margins around
    // them left out: checked against the opaque pixels of the strip itself,
    // each glyph opaque exactly over its shape. The space has no shape and
    // adds none; a glyph set that knows no shape has none to show.
    void previewInkOfTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("two glyphs, one above the ascent") << QStringLiteral("ab");
        QTest::newRow("led by a space") << QStringLiteral(" ab");
        QTest::newRow("one glyph twice") << QStringLiteral("bb");
        QTest::newRow("only a space") << QStringLiteral(" ");
    }
    void previewInkOfTheText()
    {
        QFETCH(QString, text);
        // The area around the ink is partly transparent instead of empty, so a search for merely
        // non-transparent pixels would find the whole image and not the ink.
        const auto shaped = [](QSize size, int top, QRect ink) {
            QImage image = solid(size.width(), size.height(), 0x40102030);
            for (int y = ink.top(); y <= ink.bottom(); ++y)
                for (int x = ink.left(); x <= ink.right(); ++x)
                    image.setPixel(x, y, 0xFF000000u);
            FntGlyph* result = glyph(image, top);
            result->ink = ink;
            return result;
        };
        Fnt fnt;
        fnt.glyphs['a'] = shaped(QSize(300, 200), 2, QRect(100, 50, 80, 60));
        fnt.glyphs['b'] = shaped(QSize(120, 90), -3, QRect(10, 10, 40, 40));
        fnt.glyphs[' '] = glyph(solid(7, 1, 0), 0);
        const QImage strip = buildPreviewImage(&fnt, text, 32, nullptr);
        // Starts null and grows to the bounding box of the opaque pixels. For the lone space it
        // stays null, so previewInkRect must return exactly QRect() there.
        QRect opaque;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if (qAlpha(strip.pixel(x, y)) == 255)
                    opaque |= QRect(x, y, 1, 1);
        QCOMPARE(previewInkRect(&fnt, text), opaque);
        // The images keep their opaque pixels while the ink is cleared, which proves that the
        // result comes from the ink fields and not from the pixels.
        for (FntGlyph* each : fnt.glyphs)
            if (each)
                each->ink = QRect();
        QVERIFY(previewInkRect(&fnt, text).isNull());
        QVERIFY(previewInkRect(nullptr, text).isNull());
    }

    // Unlike the file conversion, the 16-bit preview cuts green to five bits too: 0x0F becomes
    // 0x08, where six bits would give 0x0C. Below 32 bits alpha turns into 0 or 255 at the same
    // threshold of 128, but a transparent pixel keeps its converted colour.
    void preview_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<uint>("pixel");
        QTest::addColumn<uint>("expected");
        QTest::newRow("16 masks five bits") << 16 << 0xFF0F0F0Fu << 0xFF080808u;
        QTest::newRow("16 alpha off") << 16 << 0x7F0F0F0Fu << 0x00080808u;
        QTest::newRow("24 alpha on") << 24 << 0x80123456u << 0xFF123456u;
        QTest::newRow("8 nearest grey") << 8 << 0xC0404040u << 0xFF404040u;
        QTest::newRow("8 black avoids entry 0 and 1") << 8 << 0xFF000000u << 0xFF020202u;
        QTest::newRow("8 transparent still matched") << 8 << 0x10050505u << 0x00050505u;
        QTest::newRow("32 unchanged") << 32 << 0x10123456u << 0x10123456u;
    }

    void preview()
    {
        QFETCH(int, depth);
        QFETCH(uint, pixel);
        QFETCH(uint, expected);
        Fnt fnt;
        fnt.glyphs['z'] = glyph(solid(1, 1, pixel), 0);
        const QByteArray palette = greyPalette();
        const QImage image = buildPreviewImage(&fnt, QStringLiteral("z"), depth, bytes(palette));
        // A single glyph gets no border or gap, so the preview is exactly as large as its image.
        QCOMPARE(image.size(), QSize(1, 1));
        QCOMPARE(image.pixel(0, 0), expected);
    }

    void previewAtEightBitsNeedsPalette()
    {
        Fnt fnt;
        fnt.glyphs['z'] = glyph(solid(1, 1, 0xFF000000), 0);
        QVERIFY(buildPreviewImage(&fnt, QStringLiteral("z"), 8, nullptr).isNull());
        QVERIFY(!buildPreviewImage(&fnt, QStringLiteral("z"), 32, nullptr).isNull());
    }
};

// Runs with a QCoreApplication only, which QImage is content with; tests that need fonts or
// windows would require QTEST_MAIN. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(FntTest)
#include "tst_fnt.moc"
