// The 8-bit conversion's palette search against a plain scan written from
// the rule (korvatest::plainNearestEntry).

#include "engine/fnt.h"
#include "engine/palettesearch.h"
#include "fntsets.h"
#include "korva/korvapalette.h"
#include "window/previewstrip.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {

QByteArray paletteOf(const std::function<QRgb(int)>& entry)
{
    QByteArray palette(768, 0);
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = entry(i);
        palette[3 * i] = char(qRed(colour));
        palette[3 * i + 1] = char(qGreen(colour));
        palette[3 * i + 2] = char(qBlue(colour));
    }
    return palette;
}

// Colours that meet the search's hard cases: a coarse lattice over the
// whole cube, every colour of a few 16-level cubes (where the candidate
// lists are cut), and random ones.
QVector<QRgb> probeColours()
{
    QVector<QRgb> colours;
    for (int r = 0; r < 256; r += 7)
        for (int g = 0; g < 256; g += 7)
            for (int b = 0; b < 256; b += 7)
                colours.append(qRgb(r, g, b));
    for (const QRgb corner : {qRgb(0, 0, 0), qRgb(112, 128, 48), qRgb(240, 240, 240)})
        for (int r = 0; r < 16; ++r)
            for (int g = 0; g < 16; ++g)
                for (int b = 0; b < 16; ++b)
                    colours.append(qRgb(qRed(corner) + r, qGreen(corner) + g, qBlue(corner) + b));
    QRandomGenerator random(77);
    for (int i = 0; i < 30000; ++i)
        colours.append(random.generate() | 0xFF000000u);
    return colours;
}

constexpr QRgb kGrey = 0xFF646464u; // 100, 100, 100

// White but for one entry of the grey.
QByteArray greyAt(int index)
{
    return paletteOf([index](int i) { return i == index ? kGrey : qRgb(255, 255, 255); });
}

const uchar* entries(const QByteArray& palette)
{
    return reinterpret_cast<const uchar*>(palette.constData());
}

} // namespace

class PaletteSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void conversionMatchesPlainScan_data()
    {
        QTest::addColumn<QByteArray>("palette");
        QTest::newRow("default") << QByteArray(reinterpret_cast<const char*>(
                                                   korvadesk::common::korva::getKorvaDefaultPalette()),
                                               768);
        // Every colour between two greys is equally far from both.
        QTest::newRow("grey ramp") << paletteOf([](int i) { return qRgb(i, i, i); });
        // The lattice at 51-level steps, then copies of its first entries:
        // duplicates must leave the lower index.
        QTest::newRow("cube with duplicates") << paletteOf([](int i) {
            const int j = i < 216 ? i : i - 214;
            return qRgb(j / 36 * 51, j / 6 % 6 * 51, j % 6 * 51);
        });
        // Entries on 32-level steps, higher colours first: cube centres are
        // equally far from several entries, and the lower index is not the
        // lower colour.
        QTest::newRow("coarse lattice reversed") << paletteOf([](int i) {
            const int j = 255 - i;
            return qRgb(j / 64 * 85, j / 8 % 8 * 32 + 16, j % 8 * 32);
        });
        QRandomGenerator random(5);
        QByteArray randomPalette(768, 0);
        for (char& c : randomPalette)
            c = char(random.bounded(256));
        QTest::newRow("random") << randomPalette;
        // Few distinct colours far apart, each repeated.
        QTest::newRow("eight colours") << paletteOf(
            [](int i) { return qRgb((i & 1) * 255, (i >> 1 & 1) * 255, (i >> 2 & 1) * 255); });
        QTest::newRow("one colour") << paletteOf([](int) { return qRgb(90, 10, 200); });
    }

    void conversionMatchesPlainScan()
    {
        QFETCH(QByteArray, palette);
        const QVector<QRgb> colours = probeColours();
        QImage image(1000, int(colours.size() + 999) / 1000, QImage::Format_ARGB32);
        image.fill(qRgb(1, 2, 3));
        std::copy(colours.begin(), colours.end(), reinterpret_cast<QRgb*>(image.bits()));
        const uchar* table = reinterpret_cast<const uchar*>(palette.constData());
        QVector<int> expected;
        for (const QRgb c : colours)
            expected.append(korvatest::plainNearestEntry(palette, qRed(c), qGreen(c), qBlue(c)));
        // Twice with one search, as a lane converts glyph after glyph: the
        // second pass is served from the candidates and answers the first
        // one kept.
        PaletteSearch search(table);
        for (int pass = 0; pass < 2; ++pass) {
            const QByteArray indices = convertGlyphImage(&image, 8, table, &search);
            QCOMPARE(indices.size(), image.width() * image.height());
            for (int i = 0; i < colours.size(); ++i) {
                const QRgb c = colours.at(i);
                if (uchar(indices[i]) != expected.at(i))
                    QFAIL(qPrintable(QStringLiteral("colour %1: %2 instead of %3")
                                         .arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                         .arg(uchar(indices[i]))
                                         .arg(expected.at(i))));
            }
        }
    }

    // A search handed to a conversion for another palette is not used: the
    // same colour maps to the other palette's entry. So does the preview,
    // which has no search of its own to keep.
    void changedPaletteIsSearchedAnew()
    {
        const QByteArray first = greyAt(40);
        const QByteArray second = greyAt(90);
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(kGrey);
        PaletteSearch search(entries(first));
        QCOMPARE(uchar(convertGlyphImage(&image, 8, entries(first), &search)[0]), 40);
        QCOMPARE(uchar(convertGlyphImage(&image, 8, entries(second), &search)[0]), 90);
        const QImage preview = [&] {
            Fnt fnt;
            fnt.glyphs['a'] = new FntGlyph;
            fnt.glyphs['a']->image = new QImage(image);
            return buildPreviewImage(&fnt, QStringLiteral("a"), 8, entries(second));
        }();
        QCOMPARE(preview.pixel(0, 0), kGrey);
    }
};

QTEST_GUILESS_MAIN(PaletteSearchTest)
#include "tst_palettesearch.moc"
