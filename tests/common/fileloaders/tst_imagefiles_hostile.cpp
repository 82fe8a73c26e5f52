// Hand-made files that lie: sizes the data cannot back, truncation, runs and
// deltas that leave the image, odd header variants. Readers must refuse or
// stay inside their buffers, fast, and leave the caller's record alone.

#include "imagerecordtools.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace imagetest;

namespace {

void put32be(QByteArray& b, int at, unsigned v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

unsigned crc32(const char* data, int size)
{
    unsigned c = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i) {
        c ^= uint8_t(data[i]);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

QByteArray le16(unsigned v)
{
    QByteArray b(2, 0);
    put16(b, 0, v);
    return b;
}

QByteArray le32(unsigned v)
{
    QByteArray b(4, 0);
    put32(b, 0, v);
    return b;
}

// A BMP with the given info-header size, whose first fields are filled in;
// `dataOffset` 0 puts the pixels right after the table.
QByteArray bmp(unsigned headerSize, int width, int height, int bits, unsigned compression, const QByteArray& table,
               const QByteArray& data, unsigned dataOffset = 0)
{
    QByteArray info(int(headerSize), 0);
    put32(info, 0, headerSize);
    if (headerSize == 12) {
        put16(info, 4, unsigned(width));
        put16(info, 6, unsigned(height));
        put16(info, 8, 1);
        put16(info, 10, unsigned(bits));
    } else {
        put32(info, 4, unsigned(width));
        put32(info, 8, unsigned(height));
        put16(info, 12, 1);
        put16(info, 14, unsigned(bits));
        if (headerSize >= 40)
            put32(info, 16, compression);
    }
    const unsigned natural = 14 + headerSize + unsigned(table.size());
    const unsigned offset = dataOffset ? dataOffset : natural;
    QByteArray file = QByteArray("BM") + le32(offset + unsigned(data.size())) + le32(0) + le32(offset) + info + table;
    file += QByteArray(int(offset - natural), char(0x77)); // a gap the reader must skip
    return file + data;
}

QByteArray tgaHeader(int imageType, int width, int height, int depth, int descriptor)
{
    QByteArray h(18, 0);
    h[2] = char(imageType);
    put16(h, 12, unsigned(width));
    put16(h, 14, unsigned(height));
    h[16] = char(depth);
    h[17] = char(descriptor);
    return h;
}

QByteArray pcxHeader(int width, int height, int planes, int bytesPerLine, int version = 5)
{
    QByteArray h(128, 0);
    h[0] = 10;
    h[1] = char(version);
    h[2] = 1;
    h[3] = 8;
    put16(h, 8, unsigned(width - 1));
    put16(h, 10, unsigned(height - 1));
    h[65] = char(planes);
    put16(h, 66, unsigned(bytesPerLine));
    return h;
}

QByteArray grayPalette()
{
    QByteArray p;
    for (int i = 0; i < 256; ++i)
        p += QByteArray(3, char(i));
    return p;
}

} // namespace

class TestImageFilesHostile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }
    void hugeClaimFailsFast_data();
    void hugeClaimFailsFast();
    void truncated_data();
    void truncated();
    void runsLeavingTheImageAreClipped_data();
    void runsLeavingTheImageAreClipped();
    void bmpHeaderVariants_data();
    void bmpHeaderVariants();
    void zeroAlphaLoadsOpaque();
    void pcxChecks();
    void tgaDescriptionAndColorMap();
    void failedLoadLeavesRecordAlone();

private:
    QByteArray write(const QString& name, const QByteArray& bytes)
    {
        const QString file = mDir.filePath(name);
        return korvatest::writeFile(file, bytes) ? file.toLatin1() : QByteArray();
    }
    QByteArray savedSmall(const char* suffix, bool (*save)(const char*, ImageLoader_Image*, int), int depth,
                          int option);

    QTemporaryDir mDir;
};

QByteArray TestImageFilesHostile::savedSmall(const char* suffix, bool (*save)(const char*, ImageLoader_Image*, int),
                                             int depth, int option)
{
    Record record;
    fillPattern(record.get(), 16, 16, depth, false);
    const QString file = mDir.filePath(QStringLiteral("small.") + QLatin1String(suffix));
    return save(file.toLatin1().constData(), record.get(), option) ? korvatest::readFile(file) : QByteArray();
}

void TestImageFilesHostile::hugeClaimFailsFast_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    const QByteArray filler(300, char(0x55));

    QTest::newRow("tga raw") << (tgaHeader(2, 32768, 32768, 32, 8) + filler).left(300) << "tga";
    QTest::newRow("tga rle") << (tgaHeader(10, 32768, 32768, 32, 8) + filler).left(300) << "tga";
    QTest::newRow("bmp raw") << bmp(40, 32768, 32768, 32, 0, QByteArray(), filler).left(300) << "bmp";
    QTest::newRow("bmp rle8") << bmp(40, 32768, 32768, 8, 1, QByteArray(1024, 0), filler).left(300) << "bmp";
    QTest::newRow("bmp rle8 ends at once")
        << bmp(40, 32768, -32768, 8, 1, QByteArray(1024, 0), QByteArray::fromHex("0001")) << "bmp";
    QTest::newRow("pcx 3 planes") << (pcxHeader(32768, 32768, 3, 32768) + filler).left(300) << "pcx";
    QTest::newRow("pcx 1 plane") << pcxHeader(32768, 32768, 1, 32768) + QByteArray(1, char(0xC1)) + '\x0c'
            + grayPalette() << "pcx";

    // Real small files with their header patched to claim 32768 x 32768.
    QByteArray png = savedSmall("png", ImageLoader::savePng, 32, 9);
    put32be(png, 16, 32768);
    put32be(png, 20, 32768);
    put32be(png, 29, crc32(png.constData() + 12, 17));
    QTest::newRow("png") << png << "png";
    put32be(png, 16, 32769);
    put32be(png, 20, 1);
    put32be(png, 29, crc32(png.constData() + 12, 17));
    QTest::newRow("png 32769 wide") << png << "png";

    QByteArray jpeg = savedSmall("jpg", ImageLoader::saveJpeg, 32, 50);
    const int sof = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    QVERIFY(sof > 0);
    jpeg[sof + 5] = char(0x80);
    jpeg[sof + 6] = 0;
    jpeg[sof + 7] = char(0x80);
    jpeg[sof + 8] = 0;
    QTest::newRow("jpeg") << jpeg << "jpg";
}

void TestImageFilesHostile::hugeClaimFailsFast()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    const QByteArray file = write(QStringLiteral("huge.") + suffix, bytes);
    Record record;
    const qint64 start = korvatest::threadCpuMilliseconds();
    const bool loaded = loaderFor(QString::fromLatin1(file))(file.constData(), record.get());
    const qint64 elapsed = korvatest::threadCpuMilliseconds() - start;
    QVERIFY(!loaded);
    QVERIFY2(elapsed < 200 * korvatest::kSlowdown, qPrintable(QString::number(elapsed)));
}

void TestImageFilesHostile::truncated_data()
{
    QTest::addColumn<QByteArray>("whole");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("zeroFilled"); // true: loads with the lost rows 0; false: refused
    QTest::newRow("tga raw") << savedSmall("tga", ImageLoader::saveTga, 32, 0) << "tga" << false;
    QTest::newRow("tga rle") << savedSmall("tga", ImageLoader::saveTga, 32, 1) << "tga" << true;
    QTest::newRow("bmp raw") << savedSmall("bmp", ImageLoader::saveBmp, 32, 0) << "bmp" << false;
    QTest::newRow("bmp rle8") << savedSmall("bmp", ImageLoader::saveBmp, 8, 1) << "bmp" << true;
    QTest::newRow("pcx 24") << savedSmall("pcx", ImageLoader::savePcx, 32, 0) << "pcx" << true;
    QTest::newRow("png") << savedSmall("png", ImageLoader::savePng, 32, 0) << "png" << false;
    QTest::newRow("jpeg") << savedSmall("jpg", ImageLoader::saveJpeg, 32, 0) << "jpg" << false;
}

void TestImageFilesHostile::truncated()
{
    QFETCH(QByteArray, whole);
    QFETCH(QString, suffix);
    QFETCH(bool, zeroFilled);
    QVERIFY(whole.size() > 200);
    const QByteArray file = write(QStringLiteral("cut.") + suffix, whole.left(whole.size() - 100));
    Record record;
    const bool loaded = loaderFor(QString::fromLatin1(file))(file.constData(), record.get());
    QCOMPARE(loaded, zeroFilled);
    if (!loaded)
        return;
    // The rows the data never reached are 0: the last ones for top-down
    // PCX, the first ones for bottom-up TGA and BMP.
    const int rowBytes = record->width * record->depth / 8;
    const int row = suffix == QLatin1String("pcx") ? record->height - 1 : 0;
    QCOMPARE(QByteArray(reinterpret_cast<char*>(record->pixels) + row * rowBytes, rowBytes), QByteArray(rowBytes, 0));
}

void TestImageFilesHostile::runsLeavingTheImageAreClipped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("pixels"); // record pixels expected, top row first

    // 4 x 2 grey TGA, top-down: a run of 128 fills everything and goes on.
    QTest::newRow("tga run past the end")
        << tgaHeader(11, 4, 2, 8, 0x20) + QByteArray::fromHex("ff09") + QByteArray::fromHex("ff0a") << "tga"
        << QByteArray(8, char(9));
    // A raw packet crossing the row end carries over to the next row.
    QTest::newRow("tga packet across rows") << tgaHeader(11, 4, 2, 8, 0x20) + QByteArray::fromHex("050102030405068307")
                                            << "tga" << QByteArray::fromHex("0102030405060707");

    const QByteArray table = QByteArray(1024, 0);
    // 4 x 3 RLE8, bottom-up: a run of 9 in row 0 is cut at the row end, a
    // delta jumps out of the image, and nothing after it is drawn.
    QTest::newRow("bmp run and delta") << bmp(40, 4, 3, 8, 1, table,
                                              QByteArray::fromHex("0905"
                                                                  "0000"
                                                                  "0203"
                                                                  "0002"
                                                                  "09ff"
                                                                  "0205"
                                                                  "0001"))
                                       << "bmp" << QByteArray::fromHex("000000000303000005050505");
    // An absolute run longer than the row, then the end of the data.
    QTest::newRow("bmp absolute past row") << bmp(40, 4, 1, 8, 1, table, QByteArray::fromHex("0006010203040506"))
                                           << "bmp" << QByteArray::fromHex("01020304");
    // RLE4: a run alternates the two nibbles.
    QTest::newRow("bmp rle4") << bmp(40, 5, 1, 4, 2, QByteArray(64, 0), QByteArray::fromHex("05120001")) << "bmp"
                              << QByteArray::fromHex("0102010201");
    // PCX, 3 x 2 in one plane (bytes per line 4): a run of 6 crosses the row.
    QTest::newRow("pcx run across rows") << pcxHeader(3, 2, 1, 4) + QByteArray::fromHex("c608c20b") + '\x0c'
            + grayPalette() << "pcx" << QByteArray::fromHex("0808080808 0b").replace(' ', "");
}

void TestImageFilesHostile::runsLeavingTheImageAreClipped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, pixels);
    const QByteArray file = write(QStringLiteral("runs.") + suffix, bytes);
    Record record;
    QVERIFY(loaderFor(QString::fromLatin1(file))(file.constData(), record.get()));
    QCOMPARE(int(record->depth), 8);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(record->pixels), record->width * record->height), pixels);
}

void TestImageFilesHostile::bmpHeaderVariants_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("firstPixel"); // blue, green, red, 4th byte of the 32-bit record

    const QByteArray pixel24 = QByteArray::fromHex("102030") + QByteArray(1, 0); // row padded to 4
    QTest::newRow("core header") << bmp(12, 1, 1, 24, 0, QByteArray(), pixel24) << true
                                 << QByteArray::fromHex("10203000");
    // 16-byte header: compression and colour counts are not there, so the
    // bytes where a 40-byte header keeps them must not be read.
    QTest::newRow("short header") << bmp(16, 1, 1, 24, 0, QByteArray(), pixel24) << true
                                  << QByteArray::fromHex("10203000");
    QTest::newRow("offset beyond a gap") << bmp(40, 1, 1, 24, 0, QByteArray(), pixel24, 14 + 40 + 20) << true
                                         << QByteArray::fromHex("10203000");
    QTest::newRow("offset inside the header")
        << bmp(40, 1, 1, 24, 0, QByteArray(), pixel24, 20) << false << QByteArray();
    // The headers current image programs write; their colour-space data
    // is not needed.
    QTest::newRow("header 108") << bmp(108, 1, 1, 24, 0, QByteArray(), pixel24) << true
                                << QByteArray::fromHex("10203000");
    QTest::newRow("header 124") << bmp(124, 1, 1, 24, 0, QByteArray(), pixel24) << true
                                << QByteArray::fromHex("10203000");
    QTest::newRow("header 100") << bmp(100, 1, 1, 24, 0, QByteArray(), pixel24) << false << QByteArray();
    QTest::newRow("rle8 with 24 bits") << bmp(40, 1, 1, 24, 1, QByteArray(), pixel24) << false << QByteArray();
    QTest::newRow("rle4 with 8 bits") << bmp(40, 1, 1, 8, 2, QByteArray(1024, 0), pixel24) << false << QByteArray();
    QTest::newRow("bit fields with 24 bits") << bmp(40, 1, 1, 24, 3, QByteArray(), pixel24) << false << QByteArray();
    QTest::newRow("width 0") << bmp(40, 0, 1, 24, 0, QByteArray(), pixel24) << false << QByteArray();
    QTest::newRow("height -32769") << bmp(40, 1, -32769, 24, 0, QByteArray(), pixel24) << false << QByteArray();

    // 32-bit bit fields 0xFF000000 red, 0xFF0000 green, 0xFF00 blue: the
    // stored word 0x11223344 is red 0x11, green 0x22, blue 0x33.
    QByteArray fields = bmp(40, 1, 1, 32, 3, le32(0xFF000000) + le32(0x00FF0000) + le32(0x0000FF00), le32(0x11223344));
    QTest::newRow("bit fields 32") << fields << true << QByteArray::fromHex("33221100");
    // A mask wider than 8 bits must not spill into the next channel.
    QTest::newRow("wide mask") << bmp(40, 1, 1, 32, 3, le32(0x3FF00000) + le32(0x000FFC00) + le32(0x000003FF),
                                      le32(0x3FFFFFFF))
                               << true << QByteArray::fromHex("ffffff00");
    // A wider channel keeps its high bits: half intensity stays half.
    QTest::newRow("half-intensity 10-bit channels")
        << bmp(40, 1, 1, 32, 3, le32(0x3FF00000) + le32(0x000FFC00) + le32(0x000003FF),
               le32((0x200u << 20) | (0x100u << 10) | 0x3FCu))
        << true << QByteArray::fromHex("ff408000");
}

void TestImageFilesHostile::bmpHeaderVariants()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, firstPixel);
    const QByteArray file = write(QStringLiteral("variant.bmp"), bytes);
    QVERIFY(ImageLoader::checkBmpHeader(file.constData()));
    Record record;
    QCOMPARE(ImageLoader::loadBmp(file.constData(), record.get()), accepted);
    if (accepted) {
        QCOMPARE(int(record->depth), 32);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(record->pixels), 4), firstPixel);
    }
}

void TestImageFilesHostile::zeroAlphaLoadsOpaque()
{
    // Two pixels whose 4th byte is 0 everywhere: writers that know no alpha.
    const QByteArray data = QByteArray::fromHex("1020300040506000");
    QByteArray file = write(QStringLiteral("zero.bmp"), bmp(40, 2, 1, 32, 0, QByteArray(), data));
    Record bmpRecord;
    QVERIFY(ImageLoader::loadBmp(file.constData(), bmpRecord.get()));
    QVERIFY(!bmpRecord->hasAlpha);
    file = write(QStringLiteral("zero.tga"), tgaHeader(2, 2, 1, 32, 8) + data);
    Record tgaRecord;
    QVERIFY(ImageLoader::loadTga(file.constData(), tgaRecord.get()));
    QVERIFY(!tgaRecord->hasAlpha);
    // One non-zero alpha byte and the alpha is real.
    file = write(QStringLiteral("some.tga"), tgaHeader(2, 2, 1, 32, 8) + QByteArray::fromHex("1020300040506001"));
    Record alphaRecord;
    QVERIFY(ImageLoader::loadTga(file.constData(), alphaRecord.get()));
    QVERIFY(alphaRecord->hasAlpha);
}

void TestImageFilesHostile::pcxChecks()
{
    const QByteArray tail = QByteArray::fromHex("c0") + QByteArray(40, 0) + '\x0c' + grayPalette();
    // Bytes per line below the width would leave pixels without data.
    QByteArray file = write(QStringLiteral("narrow.pcx"), pcxHeader(8, 2, 1, 4) + tail);
    Record record;
    QVERIFY(ImageLoader::checkPcxHeader(file.constData()));
    QVERIFY(!ImageLoader::loadPcx(file.constData(), record.get()));
    // Version 3 passes the header test but is not read.
    file = write(QStringLiteral("v3.pcx"), pcxHeader(8, 2, 1, 8, 3) + tail);
    QVERIFY(ImageLoader::checkPcxHeader(file.constData()));
    QVERIFY(!ImageLoader::loadPcx(file.constData(), record.get()));
    // Without the palette marker a one-plane file is refused.
    QByteArray noMarker = pcxHeader(8, 2, 1, 8) + tail;
    noMarker[noMarker.size() - 769] = 0;
    file = write(QStringLiteral("nomarker.pcx"), noMarker);
    QVERIFY(!ImageLoader::loadPcx(file.constData(), record.get()));
    file = write(QStringLiteral("ok.pcx"), pcxHeader(8, 2, 1, 8) + tail);
    QVERIFY(ImageLoader::loadPcx(file.constData(), record.get()));
}

void TestImageFilesHostile::tgaDescriptionAndColorMap()
{
    // ID field "hi", a 16-bit colour map of 2 entries starting at 5.
    QByteArray h = tgaHeader(1, 2, 1, 8, 0x20);
    h[0] = 2;
    h[1] = 1;
    put16(h, 3, 5);
    put16(h, 5, 2);
    h[7] = 16;
    const QByteArray map = le16(0x7C00) + le16(0x03E0); // red, green
    const QByteArray file = write(QStringLiteral("mapped.tga"), h + "hi" + map + QByteArray::fromHex("0506"));
    Record record;
    QVERIFY(ImageLoader::loadTga(file.constData(), record.get()));
    QCOMPARE(QByteArray(record->description), QByteArray("hi"));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(record->palette) + 15, 6), QByteArray::fromHex("f8000000f800"));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(record->pixels), 2), QByteArray::fromHex("0506"));
    // First entry + length past 256 is refused by the header test.
    put16(h, 3, 255);
    const QByteArray bad = write(QStringLiteral("badmap.tga"), h + "hi" + map + QByteArray::fromHex("0506"));
    QVERIFY(!ImageLoader::checkTgaHeader(bad.constData()));
}

void TestImageFilesHostile::failedLoadLeavesRecordAlone()
{
    Record record;
    fillPattern(record.get(), 3, 3, 8, false);
    const ImageLoader_Image before = record.image;
    const QByteArray file = write(QStringLiteral("junk.bin"), QByteArray(64, char(0xC5)));
    for (auto load : {ImageLoader::loadTga, ImageLoader::loadBmp, ImageLoader::loadPcx, ImageLoader::loadPng,
                      ImageLoader::loadJpeg}) {
        QVERIFY(!load(file.constData(), record.get()));
        QVERIFY(std::memcmp(&before, &record.image, sizeof(before)) == 0);
        QVERIFY(!load(mDir.filePath(QStringLiteral("missing")).toLatin1().constData(), record.get()));
        QVERIFY(!load(nullptr, record.get()));
    }
}

QTEST_GUILESS_MAIN(TestImageFilesHostile)
#include "tst_imagefiles_hostile.moc"
