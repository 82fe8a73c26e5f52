/*
 * Checks mapImageChannels, which passes chosen channels of an image through a 256-entry table held
 * in the first row of a second image. Sources come from seeded noise, tables from lookUpImage or a
 * loop in the test, and expectedPixel works out the 32-bit results independently. Indexed images
 * go another way: their indices are mapped and the palette stays. Unfit input must give a null
 * pointer; otherwise the test owns the returned image.
 */
#include "imageproc/channelmapping.h"

#include <QImage>
#include <QtTest>

#include <memory>
#include <random>

using namespace korvadesk::common::imageproc;

namespace {

// The loop runs over bytesPerLine, not pixels, so it fills four bytes per ARGB32 pixel, one per
// Indexed8 pixel and any padding at the row's end. The same seed gives the same image on each run.
QImage noise(int width, int height, QImage::Format format, unsigned seed)
{
    QImage image(width, height, format);
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x)
            line[x] = uchar(rng());
    }
    return image;
}

// Entry i holds, per channel, a different function of i, so that a channel
// read from the wrong table shows.
QImage lookUpImage(int width = 256, int height = 1)
{
    QImage lut(width, height, QImage::Format_ARGB32);
    // Filling first leaves a recognisable value wherever the loop does not write, so a read beyond
    // entry 255 or below row 0 shows. Entry 10 becomes red 245, green 70, blue 110, alpha 31.
    lut.fill(0x12345678u);
    for (int i = 0; i < 256; ++i)
        lut.setPixel(i, 0, qRgba(255 - i, (i * 7) & 255, (i + 100) & 255, (i * 3 + 1) & 255));
    return lut;
}

// Bits 1, 2, 4 and 8 of set pick red, green, blue and alpha; a channel whose bit is clear passes
// unchanged. With lookUpImage's table and set 5, alpha 10, red 20, green 30, blue 40 becomes red
// 235 and blue 140, green and alpha kept.
quint32 expectedPixel(quint32 p, const QImage& lut, int set)
{
    const QRgb red = lut.pixel(qRed(p), 0), green = lut.pixel(qGreen(p), 0), blue = lut.pixel(qBlue(p), 0),
               alpha = lut.pixel(qAlpha(p), 0);
    return qRgba(set & 1 ? qRed(red) : qRed(p), set & 2 ? qGreen(green) : qGreen(p), set & 4 ? qBlue(blue) : qBlue(p),
                 set & 8 ? qAlpha(alpha) : qAlpha(p));
}

} // namespace

class ChannelMappingTest : public QObject
{
    Q_OBJECT

private slots:
    void everyChannelSet_data()
    {
        QTest::addColumn<int>("set");
        for (int set = 0; set < 16; ++set)
            QTest::newRow(qPrintable(QString::number(set))) << set;
    }

    void everyChannelSet()
    {
        QFETCH(int, set);
        const QImage source = noise(37, 23, QImage::Format_ARGB32, 11);
        const QImage lut = lookUpImage(300, 3); // wider and taller than needed: only row 0, x < 256 count
        std::unique_ptr<QImage> mapped(mapImageChannels(&source, &lut, ImageChannels(set)));
        // QVERIFY returns on failure, so the dereferences below are not reached with a null
        // result.
        QVERIFY(mapped);
        QCOMPARE(mapped->size(), source.size());
        QCOMPARE(mapped->format(), QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                QCOMPARE(mapped->pixel(x, y), expectedPixel(source.pixel(x, y), lut, set));
    }

    void identityLookUpCopies()
    {
        const QImage source = noise(16, 9, QImage::Format_ARGB32, 3);
        QImage identity(256, 1, QImage::Format_ARGB32);
        for (int i = 0; i < 256; ++i)
            identity.setPixel(i, 0, qRgba(i, i, i, i));
        for (int set = 0; set < 16; ++set) {
            std::unique_ptr<QImage> mapped(mapImageChannels(&source, &identity, ImageChannels(set)));
            QCOMPARE(*mapped, source);
        }
    }

    void invertedAlpha()
    {
        QImage source(2, 1, QImage::Format_ARGB32);
        source.setPixel(0, 0, 0x40102030u);
        source.setPixel(1, 0, 0xFFABCDEFu);
        QImage lut(256, 1, QImage::Format_ARGB32);
        // The colour entries 1, 2, 3 would show if a channel besides alpha were mapped. Alpha 0x40
        // is 64 and becomes 191, or 0xBF; alpha 255 becomes 0 while the colour bytes stay, as the
        // format is not premultiplied.
        for (int i = 0; i < 256; ++i)
            lut.setPixel(i, 0, qRgba(1, 2, 3, 255 - i));
        std::unique_ptr<QImage> mapped(mapImageChannels(&source, &lut, ImageChannelsAlpha));
        QCOMPARE(mapped->pixel(0, 0), 0xBF102030u);
        QCOMPARE(mapped->pixel(1, 0), 0x00ABCDEFu);
    }

    void indexedMapsIndicesAndKeepsPalette()
    {
        QImage source = noise(13, 5, QImage::Format_Indexed8, 9);
        QVector<QRgb> palette;
        for (int i = 0; i < 256; ++i)
            palette.append(qRgb(i, 255 - i, i / 2));
        source.setColorTable(palette);
        QImage lut(256, 2, QImage::Format_Indexed8);
        lut.fill(0);
        for (int i = 0; i < 256; ++i)
            lut.scanLine(0)[i] = uchar(255 - i);
        // For indexed images the set selects nothing: even 0 must map the indices, with the same
        // result as 7 and 15.
        for (int set : {0, 7, 15}) {
            std::unique_ptr<QImage> mapped(mapImageChannels(&source, &lut, ImageChannels(set)));
            QVERIFY(mapped);
            QCOMPARE(mapped->format(), QImage::Format_Indexed8);
            QCOMPARE(mapped->size(), source.size());
            QCOMPARE(mapped->colorTable(), palette);
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < source.width(); ++x)
                    QCOMPARE(int(mapped->constScanLine(y)[x]), 255 - source.constScanLine(y)[x]);
        }
    }

    void refusedInputs_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<QImage>("lut");
        QTest::addColumn<int>("set");
        const QImage argb = noise(4, 4, QImage::Format_ARGB32, 1);
        const QImage indexed = noise(4, 4, QImage::Format_Indexed8, 1);
        QTest::newRow("null source") << QImage() << lookUpImage() << 7;
        QTest::newRow("null lut") << argb << QImage() << 7;
        QTest::newRow("lut 255 wide") << argb << lookUpImage().copy(0, 0, 255, 1) << 7;
        QTest::newRow("set 16") << argb << lookUpImage() << 16;
        QTest::newRow("set -1") << argb << lookUpImage() << -1;
        // This table is Indexed8 like the source, so the set is the one reason left to refuse.
        QTest::newRow("indexed set 16") << indexed << noise(256, 1, QImage::Format_Indexed8, 2) << 16;
        QTest::newRow("indexed with argb lut") << indexed << lookUpImage() << 7;
        QTest::newRow("premultiplied") << argb.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                       << lookUpImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) << 7;
        QTest::newRow("rgb32") << argb.convertToFormat(QImage::Format_RGB32) << lookUpImage() << 7;
    }

    void refusedInputs()
    {
        QFETCH(QImage, source);
        QFETCH(QImage, lut);
        QFETCH(int, set);
        QVERIFY(!mapImageChannels(&source, &lut, ImageChannels(set)));
        QVERIFY(!mapImageChannels(nullptr, &lut, ImageChannels(7)));
    }

    void sourceIsNotTouched()
    {
        const QImage source = noise(8, 8, QImage::Format_ARGB32, 4);
        const QImage shared = source; // a detach would show as a change of bits
        // constBits does not detach. Source and shared use one buffer, so a detach of source would
        // move it to another and change this pointer.
        const uchar* bits = source.constBits();
        const QImage lut = lookUpImage();
        std::unique_ptr<QImage> mapped(mapImageChannels(&source, &lut, ImageChannelsRGB));
        QCOMPARE(source.constBits(), bits);
        QCOMPARE(source, shared);
    }
};

QTEST_GUILESS_MAIN(ChannelMappingTest)
#include "tst_channelmapping.moc"
