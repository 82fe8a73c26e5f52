/*
 * Saves and loads MAP images through KorvaImage and the lower-level ImageLoader, and compares
 * exact bytes, pixels, palettes and control points. Helpers build headers and sample images by
 * hand, so the file layout is stated here independently of the code that writes it. A large part
 * feeds in damaged or overstated files and checks that a refused load leaves the caller's image,
 * record or palette as it was. The remaining tests cover argument checks before a file is created
 * and the choice of loader by content.
 */
#include "fileloaders/imageloader.h"
#include "korva/korvaimage.h"
#include "korva/korvapalette.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <memory>

using namespace korvadesk::common;
using fileloaders::ImageLoader;
using fileloaders::ImageLoader_Image;
using korva::KorvaImage;
using korva::KorvaPalette;

namespace {

// The empty array on the left makes each + append a byte; adding the two chars directly would sum
// them as integers. Masking keeps the low 16 bits, so -3 becomes FD FF and 32768 becomes 00 80.
QByteArray le16(int v)
{
    return QByteArray::fromRawData("", 0) + char(v & 0xFF) + char((v >> 8) & 0xFF);
}
// Writes the low word first, so 0x80000000 becomes 00 00 00 80.
QByteArray le32(quint32 v)
{
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16));
}

// A header of a plain MAP file up to and including the control-point word.
QByteArray mapHeader(char depthByte, int width, int height, quint32 code, quint16 controlWord, bool palette)
{
    // These 5 bytes, the depth byte and two zeros make up the 8-byte magic. Width, height and code
    // take 2 + 2 + 4 more, so the description starts at offset 16.
    QByteArray bytes("map\x1A\x0D", 5);
    bytes += depthByte;
    bytes += QByteArray(2, '\0');
    bytes += le16(width) + le16(height) + le32(code);
    // Depth byte 0x0A goes with a 32-byte description field, the others used here with 256 bytes.
    bytes += QByteArray(depthByte == 0x0A ? 32 : 256, '\0');
    if (palette)
        bytes += QByteArray(768 + 576, '\0');
    // Written as given and not checked against any data, so a test can claim more points than the
    // file holds.
    bytes += le16(controlWord);
    return bytes;
}

// Fills the image with a fixed pattern that depends on column and row, so swapped or shifted rows
// show up in a comparison.
QImage sampleImage(QImage::Format format, int width, int height)
{
    QImage image(width, height, format);
    if (format == QImage::Format_Indexed8) {
        QVector<QRgb> table;
        // Each component is a multiple of 4 up to 252, so its two low bits are zero and the round
        // trip does not depend on them. Entry 70 is (24, 140, 228).
        for (int i = 0; i < 256; ++i)
            table << qRgb(4 * (i % 64), 4 * ((i / 2) % 64), 4 * ((255 - i) % 64));
        image.setColorTable(table);
    }
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        // Runs over bytesPerLine() and so fills the row padding too. For 37 indexed pixels that is
        // 40 bytes, 3 of them padding.
        for (int x = 0; x < image.bytesPerLine(); ++x)
            line[x] = uchar((x * 31 + y * 17 + 5) & 0xFF);
    }
    return image;
}

// The items of an 8-bit MAP file that come before (or are) its palette.
const char* const kItemsBeforePalette[]
    = {"map8-width-", "map8-height-", "map8-code-", "map8-description-", "map8-palette-"};

// Compares size, format and colour table first, so the row loop never runs past the smaller of two
// different images.
bool sameImage(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable())
        return false;
    // Counts only the bytes that hold pixels, 74 for 37 pixels of 16 bits. Padding is not part of
    // the image and may differ after loading.
    const int rowBytes = a.width() * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(rowBytes)) != 0)
            return false;
    }
    return true;
}

} // namespace

// Each slot builds its own images, and all of them write into one temporary folder. Slots ending
// in _data list the rows for the test of the same name.
class KorvaImageTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;
    QString path(const QString& name) const { return mDir.filePath(name); }
    // For the loaders that take a char path. The array is a temporary, so constData() on it is
    // valid only within the call it is passed to.
    QByteArray path8(const QString& name) const { return path(name).toLatin1(); }

private slots:
    void plainMapHasExactBytes()
    {
        // Two pixels with different alpha values show both the channel order and that alpha is
        // kept.
        KorvaImage image(2, 1, 32, true, 0);
        QCOMPARE(image.image()->format(), QImage::Format_ARGB32);
        reinterpret_cast<QRgb*>(image.image()->scanLine(0))[0] = 0x80112233u;
        reinterpret_cast<QRgb*>(image.image()->scanLine(0))[1] = 0xFF445566u;
        QVERIFY(image.setCode(7));
        QVERIFY(image.setDescription(QStringLiteral("Hi")));
        QVERIFY(image.setControlPoint(0, -3, 4));
        QVERIFY(image.save(path("exact.map"), 0, QString(), KorvaImage::KorvaImage_Map));

        // 8 bytes of magic, then width, height and code. No palette follows the description, as
        // the depth is 32 bits.
        QByteArray expected = QByteArray("map\x1A\x0D\x32\x00\x00", 8) + le16(2) + le16(1) + le32(7);
        expected += QByteArray("Hi") + QByteArray(254, '\0');
        // A lone point at index 0 is written with the word 0x1001, followed by x and y as signed
        // 16-bit values, so -3 is FD FF.
        expected += le16(0x1001) + le16(-3) + le16(4);
        // A pixel is stored blue, green, red, alpha: 0x80112233 becomes 33 22 11 80.
        expected += QByteArray::fromHex("33221180"
                                        "665544ff");
        QCOMPARE(korvatest::readFile(path("exact.map")), expected);
    }

    void mapRoundTrips_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("password");
        const QList<QPair<const char*, QImage::Format>> formats = {{"indexed8", QImage::Format_Indexed8},
                                                                   {"rgb16", QImage::Format_RGB16},
                                                                   {"rgb888", QImage::Format_RGB888},
                                                                   {"argb32", QImage::Format_ARGB32}};
        // Four formats in four variants give 16 rows. Options 1 and 2 both save compressed, and a
        // password adds the coding.
        for (const auto& format : formats) {
            QTest::addRow("%s plain", format.first) << int(format.second) << 0 << QString();
            QTest::addRow("%s compressed", format.first) << int(format.second) << 1 << QString();
            QTest::addRow("%s coded", format.first) << int(format.second) << 0 << QStringLiteral("pass");
            QTest::addRow("%s compressed coded", format.first)
                << int(format.second) << 2 << QStringLiteral("p\u00e4ss");
        }
    }
    void mapRoundTrips()
    {
        QFETCH(int, format);
        QFETCH(int, option);
        QFETCH(QString, password);
        // With 37 pixels the indexed, 16-bit and 24-bit rows all end in padding, so padding
        // written to the file by mistake would shift the rows after the first.
        KorvaImage image(sampleImage(QImage::Format(format), 37, 23));
        QVERIFY(!image.image()->isNull());
        image.setCode(999);
        image.setDescription(QStringLiteral("Gr\u00fc\u00dfe \u00e9t\u00e9"));
        image.setControlPoint(0, 5, 6);
        // The last index allowed, with the extremes of a signed 16-bit value. The unset points
        // between 0 and 999 must not turn up after loading.
        image.setControlPoint(999, -32768, 32767);
        // A name outside Latin-1 must survive the trip through the 8-bit
        // path the loaders take.
        const QString file = path(QStringLiteral("Bild_\u00e4\u4e2d.map"));
        QVERIFY(image.save(file, option, password, KorvaImage::KorvaImage_Map));
        QVERIFY(QFileInfo::exists(file));
        // The header check gets no password and still has to recognise compressed and coded files
        // as MAP.
        QCOMPARE(ImageLoader::checkMapHeader(QFile::encodeName(file).constData()), true);
        QCOMPARE(int(ImageLoader::getImageTypeFromHeader(QFile::encodeName(file).constData())), 1);

        KorvaImage loaded(file, password);
        QVERIFY(sameImage(*loaded.image(), *image.image()));
        QCOMPARE(loaded.code(), 999u);
        QCOMPARE(loaded.description(), image.description());
        // Compares whole collections, so a point too many fails just like a missing one.
        QCOMPARE(*loaded.getControlPointCollection(), *image.getControlPointCollection());

        // For a coded file a missing password and a wrong one both leave a null image rather than
        // one with wrong pixels.
        if (!password.isEmpty()) {
            KorvaImage none(file, QString());
            QVERIFY(none.image()->isNull());
            KorvaImage wrong(file, QStringLiteral("wrong"));
            QVERIFY(wrong.image()->isNull());
        }
    }

    void rgb888KeepsRedAndBlue()
    {
        QImage source(1, 1, QImage::Format_RGB888);
        source.scanLine(0)[0] = 0xC0; // red
        source.scanLine(0)[1] = 0x80;
        source.scanLine(0)[2] = 0x10; // blue
        KorvaImage image(source);
        QVERIFY(image.save(path("rgb.map"), 0, QString(), KorvaImage::KorvaImage_Map));
        // Stored as a 32-bit pixel without alpha: blue, green, red, unused.
        QCOMPARE(korvatest::readFile(path("rgb.map")).right(4), QByteArray::fromHex("1080c000"));
        KorvaImage loaded(path("rgb.map"), QString());
        // The pixels take 4 bytes in the file, yet the image comes back in the 24-bit format it
        // was saved from, not as ARGB32.
        QCOMPARE(loaded.image()->format(), QImage::Format_RGB888);
        QCOMPARE(loaded.image()->pixel(0, 0), qRgb(0xC0, 0x80, 0x10));
    }

    // A password is of no consequence when the file is not coded, so a caller may pass one without
    // knowing whether it is needed. The file here is compressed, which makes no difference.
    void plainFileLoadsWithAnyPassword()
    {
        KorvaImage image(3, 2, 16, false, 0x1234);
        QVERIFY(image.save(path("open.map"), 1, QString(), KorvaImage::KorvaImage_Map));
        KorvaImage loaded(path("open.map"), QStringLiteral("anything"));
        QVERIFY(sameImage(*loaded.image(), *image.image()));
    }

    void controlPointsStoredByIndex()
    {
        KorvaImage image(4, 4, 8, false, 1);
        QVERIFY(image.setControlPoint(0, 1, 2));
        QVERIFY(image.setControlPoint(5, -1, 5));
        // Valid indexes run from 0 to 999, so 1000 is refused and the next line uses the last
        // valid one.
        QVERIFY(!image.setControlPoint(1000, 0, 0));
        QVERIFY(image.setControlPoint(999, 0, 0));
        // The pointer leads to the image's own collection, so this removal affects the save. The
        // highest index left is 5, which makes the stored count 6 instead of 1000.
        image.getControlPointCollection()->remove(999);
        QVERIFY(image.save(path("points.map"), 0, QString(), KorvaImage::KorvaImage_Map));

        const QByteArray bytes = korvatest::readFile(path("points.map"));
        // Magic, the 8 bytes of width, height and code, the description, and the palette with the
        // 576 bytes after it put the word at offset 1616.
        const int word = 8 + 8 + 256 + 768 + 576;
        QCOMPARE(bytes.mid(word, 2), le16(6));
        // Six slots of 4 bytes. Slots 1 to 4 are unset and filled with FF, which accounts for the
        // 16 bytes between the two points.
        QCOMPARE(bytes.mid(word + 2, 24), le16(1) + le16(2) + QByteArray(16, '\xFF') + le16(-1) + le16(5));

        KorvaImage loaded(path("points.map"), QString());
        // The four filler slots are not loaded as points. Slot 5 has an x of FF FF but a y of 5,
        // so it still counts.
        QCOMPARE(loaded.getControlPointCollection()->size(), 2);
        QCOMPARE(loaded.getControlPoint(0), QPoint(1, 2));
        QCOMPARE(loaded.getControlPoint(5), QPoint(-1, 5)); // signed both ways
        // An unset point reads as (0, 0), the same as a real point there. The collection is what
        // tells them apart.
        QCOMPARE(loaded.getControlPoint(3), QPoint(0, 0));
    }

    // Without pixels each setter returns false, and the getters give a null collection, the origin
    // and code 0.
    void emptyImageRefusesFields()
    {
        std::unique_ptr<KorvaImage> image(createKorvaImage());
        QVERIFY(image->image()->isNull());
        QVERIFY(!image->setCode(1));
        QVERIFY(!image->setDescription(QStringLiteral("x")));
        QVERIFY(!image->setControlPoint(0, 1, 1));
        QVERIFY(image->getControlPointCollection() == nullptr);
        QCOMPARE(image->getControlPoint(0), QPoint(0, 0));
        QCOMPARE(image->code(), 0u);
        QVERIFY(!image->save(path("empty.map"), 0, QString(), KorvaImage::KorvaImage_Map));
        // The refused save must not leave an empty file behind.
        QVERIFY(!QFile::exists(path("empty.map")));
        // Destroying an image that holds nothing still counts as success.
        QVERIFY(image->destroy());
    }

    void createChecksItsArguments()
    {
        KorvaImage image;
        // 24 is not a depth that can be asked for. The 24-bit format comes from depth 32 without
        // alpha, as the successful call below shows.
        QVERIFY(!image.create(4, 4, 24, false, 0));
        // One above 32768. The height of 1 keeps the pixel count small, so it is the side length
        // that is refused.
        QVERIFY(!image.create(32769, 1, 8, false, 0));
        QVERIFY(!image.create(QImage(2, 2, QImage::Format_ARGB32_Premultiplied)));
        QVERIFY(!image.create(QImage()));
        QVERIFY(image.image()->isNull());
        QVERIFY(image.create(3, 3, 32, false, 0x00FF8000u));
        QCOMPARE(image.image()->format(), QImage::Format_RGB888);
        QCOMPARE(image.image()->pixel(2, 2), qRgb(0xFF, 0x80, 0x00));
        // Creating again on the same object replaces the earlier image.
        QVERIFY(image.create(3, 3, 32, true, 0x80FF8000u));
        QCOMPARE(image.image()->format(), QImage::Format_ARGB32);
        QVERIFY(image.create(3, 3, 8, false, 9));
        QCOMPARE(image.image()->colorCount(), 256);
        // For 8 bits the fill value is a palette index, not a colour.
        QCOMPARE(image.image()->pixelIndex(1, 1), 9);
        // Setting stops at 999, although a file that stores 1000 still loads.
        QVERIFY(!image.setCode(1000));
        QVERIFY(image.setCode(999));
        QCOMPARE(image.code(), 999u);
    }

    // QImage pads a 3-byte row to 4 bytes, while the file keeps 3. Five rows therefore add 15
    // bytes, for 1633 in all.
    void indexedRowsHaveNoPadding()
    {
        KorvaImage image(3, 5, 8, false, 2);
        QVERIFY(image.save(path("narrow.map"), 0, QString(), KorvaImage::KorvaImage_Map));
        QCOMPARE(QFileInfo(path("narrow.map")).size(), qint64(8 + 8 + 256 + 768 + 576 + 2 + 3 * 5));
    }

    // The description field has 256 bytes and at most 255 characters come back, so the last 45 of
    // these 300 are lost without an error.
    void longDescriptionIsCut()
    {
        KorvaImage image(1, 1, 16, false, 0);
        image.setDescription(QString(300, QLatin1Char('d')));
        QVERIFY(image.save(path("long.map"), 0, QString(), KorvaImage::KorvaImage_Map));
        KorvaImage loaded(path("long.map"), QString());
        QCOMPARE(loaded.description(), QString(255, QLatin1Char('d')));
    }

    // The file is built by hand because setCode() does not accept 1000. Loading takes one value
    // more than setting does, and 1001 is refused among the rows further down.
    void storedCode1000Loads()
    {
        QVERIFY(korvatest::writeFile(path("code.map"), mapHeader(0x16, 1, 1, 1000, 0, false) + QByteArray(2, '\0')));
        KorvaImage loaded(path("code.map"), QString());
        QCOMPARE(loaded.code(), 1000u);
    }

    void shortDescriptionForm()
    {
        QByteArray bytes = mapHeader(0x0A, 2, 1, 0, 0, true) + QByteArray("\x01\x02", 2);
        // Offset 16 is where the description starts. The text fills 16 bytes and the rest of the
        // 32-byte field stays zero.
        std::memcpy(bytes.data() + 16, "short form text!", 16);
        QVERIFY(korvatest::writeFile(path("short.map"), bytes));
        KorvaImage loaded(path("short.map"), QString());
        QCOMPARE(loaded.image()->format(), QImage::Format_Indexed8);
        QCOMPARE(loaded.description(), QStringLiteral("short form text!"));
        // The last pixel matches only if the loader skipped 32 description bytes and not 256.
        QCOMPARE(loaded.image()->pixelIndex(1, 0), 2);
    }

    // Headers that the file cannot back are refused quickly and without
    // allocating what they claim.
    void hostileMapsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The header claims 4 GiB of pixels, exactly 2 to the power of 32, which becomes 0 if the
        // size is computed in 32 bits.
        QTest::newRow("32768 x 32768 x 32 bits") << mapHeader(0x32, 32768, 32768, 0, 0, false) + QByteArray(64, 'x');
        QTest::newRow("32768 x 32768 x 8 bits") << mapHeader(0x08, 32768, 32768, 0, 0, true) + QByteArray(64, 'x');
        QTest::newRow("side 0") << mapHeader(0x16, 0, 1, 0, 0, false) + QByteArray(2, 'x');
        QTest::newRow("code 1001") << mapHeader(0x16, 1, 1, 1001, 0, false) + QByteArray(2, 'x');
        // 1001 points of 4 bytes and one 2-byte pixel make 4006 bytes. The file is complete, so
        // the count alone is the reason to refuse it.
        QTest::newRow("1001 control points") << mapHeader(0x16, 1, 1, 0, 1001, false) + QByteArray(4006, 'x');
        QTest::newRow("depth byte 0x24") << mapHeader(0x24, 1, 1, 0, 0, false) + QByteArray(4, 'x');
        // 4 x 4 pixels of 4 bytes need 64, so a single byte is missing.
        QTest::newRow("truncated pixels") << mapHeader(0x32, 4, 4, 0, 0, false) + QByteArray(63, 'x');
        // Three points need 12 bytes and only 8 are left.
        QTest::newRow("truncated control points") << mapHeader(0x16, 1, 1, 0, 3, false) + QByteArray(8, 'x');
        // The palette starts at offset 272, so the cut leaves 28 of its 768 bytes.
        QTest::newRow("truncated palette") << mapHeader(0x08, 1, 1, 0, 0, true).left(300);
        QTest::newRow("coded, check item cut") << QByteArray("ge!\x1A\x0D\x0A\xFF\x00", 8) + QByteArray(5, 'x');
        QTest::newRow("compressed marker, nothing else")
            << QByteArray::fromHex("0000000008000000") + QByteArray("gz!\x1A\x0D\x0A\xFF\x00", 8);
        const auto stored = [](const QByteArray& data) { return le32(0) + le32(quint32(data.size())) + data; };
        // In a compressed file each header field is a block of its own, so width, height and code
        // are framed separately here.
        QByteArray hugeBlock = stored(QByteArray("gz!\x1A\x0D\x0A\xFF\x00", 8));
        hugeBlock += stored(QByteArray("map\x1A\x0D\x16\x00\x00", 8)) + stored(le16(32768)) + stored(le16(32768));
        hugeBlock += stored(le32(0)) + stored(QByteArray(256, '\0')) + stored(le16(0));
        // 32768 x 32768 pixels of 16 bits are 0x80000000 bytes, so the block's claimed size agrees
        // with the header. Only the 16 packed bytes behind it show that the claim cannot hold.
        QTest::newRow("compressed, 2 GiB claimed")
            << hugeBlock + le32(1) + le32(0x80000000u) + le32(16) + QByteArray(16, '\0');
    }
    void hostileMapsRefused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(korvatest::writeFile(path("hostile.map"), bytes));
        // A small image with a known fill, so that any change made by the failed load can be seen.
        KorvaImage image(2, 2, 16, false, 0x5555);
        // Measures the thread's processor time rather than elapsed time, so a busy machine does
        // not fail the test. kSlowdown stretches the limit for slow builds.
        const qint64 start = korvatest::threadCpuMilliseconds();
        QVERIFY(!image.load(path("hostile.map"), QString()));
        QVERIFY(korvatest::threadCpuMilliseconds() - start < 2000 * korvatest::kSlowdown);
        // A failed load leaves the image as it was.
        QCOMPARE(image.image()->format(), QImage::Format_RGB16);
        QCOMPARE(image.image()->pixel(1, 1), KorvaImage(2, 2, 16, false, 0x5555).image()->pixel(1, 1));
        ImageLoader_Image record;
        // The record starts zeroed, so a pointer or size left behind by the failed load would show
        // in the check below.
        ImageLoader::zeroMem(&record);
        QVERIFY(!ImageLoader::loadMap(path8("hostile.map").constData(), &record, nullptr));
        QVERIFY(record.pixels == nullptr && record.width == 0);
    }

    // Compressed (and coded) files whose blocks hold fewer bytes than the
    // item read from them: refused, and nothing the caller holds changes.
    // The file names say which item is short; made by make_short_items.py.
    void shortItemsRefused_data()
    {
        QTest::addColumn<QString>("file");
        const QDir folder(korvatest::dataPath(QStringLiteral("korva/short-items")));
        for (const QString& name : folder.entryList({QStringLiteral("*.map")}, QDir::Files)) {
            // Files starting with "valid-" are whole and belong to the test after this one. Any
            // other MAP file added to the folder becomes a row by itself.
            if (!name.startsWith(QLatin1String("valid-")))
                QTest::newRow(qPrintable(name)) << folder.filePath(name);
        }
    }
    void shortItemsRefused()
    {
        QFETCH(QString, file);
        KorvaImage image(2, 2, 16, false, 0x5555);
        // Tried with and without the password, since the set holds coded files as well as merely
        // compressed ones.
        QVERIFY(!image.load(file, QStringLiteral("secret")));
        QVERIFY(!image.load(file, QString()));
        QCOMPARE(image.image()->format(), QImage::Format_RGB16);
        QCOMPARE(image.image()->pixel(1, 1), KorvaImage(2, 2, 16, false, 0x5555).image()->pixel(1, 1));
        ImageLoader_Image record;
        ImageLoader::zeroMem(&record);
        QVERIFY(!ImageLoader::loadMap(QFile::encodeName(file).constData(), &record, "secret"));
        QVERIFY(record.pixels == nullptr && record.palette == nullptr && record.width == 0 && record.height == 0);

        // The palette readers stop at the palette: a short item before it
        // fails them too, with the palette as it was.
        const QString name = QFileInfo(file).fileName();
        // Decides from the file name whether the short item lies at or before the palette. The
        // check item of a coded file comes before the image fields, so it counts as well.
        const bool shortBeforePalette = name.contains(QLatin1String("check-item"))
            || std::any_of(std::begin(kItemsBeforePalette), std::end(kItemsBeforePalette),
                           [&](const char* item) { return name.contains(QLatin1String(item)); });
        KorvaPalette palette(KorvaPalette::KorvaPalette_PresetGrey);
        // The palette reader gets no password even for coded files. It is expected to succeed
        // whenever the damage lies behind the palette.
        QCOMPARE(palette.load(file, QString()), !shortBeforePalette);
        if (shortBeforePalette)
            QCOMPARE(palette.toQVector(), KorvaPalette(KorvaPalette::KorvaPalette_PresetGrey).toQVector());
    }

    // The whole files of the same set load, with the bytes written.
    void wholeCompressedItemsLoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("compressed") << QStringLiteral("valid-map8.map");
        QTest::newRow("compressed and coded") << QStringLiteral("valid-coded-map8.map");
    }
    void wholeCompressedItemsLoad()
    {
        QFETCH(QString, name);
        KorvaImage image;
        // The password is passed for both rows and has no effect on the file that is only
        // compressed.
        QVERIFY(image.load(korvatest::dataPath(QStringLiteral("korva/short-items/") + name), QStringLiteral("secret")));
        QCOMPARE(image.image()->format(), QImage::Format_Indexed8);
        QCOMPARE(image.image()->size(), QSize(16, 16));
        QCOMPARE(image.code(), 7u);
        QCOMPARE(image.description(), QStringLiteral("short items"));
        for (int i = 0; i < 256; ++i) {
            // 13 is odd, so the 256 pixels take each palette index exactly once and the whole
            // table is in use.
            QCOMPARE(image.image()->pixelIndex(i % 16, i / 16), (i * 13 + 5) & 255);
            // The components are 6-bit values times 4. For i = 10, c is 210, which gives (72, 100,
            // 128).
            const int c = (i * 3) * 7;
            QCOMPARE(image.image()->color(i), qRgb(((c)&63) * 4, ((c + 7) & 63) * 4, ((c + 14) & 63) * 4));
        }
    }

    // Each row gives the record one property that cannot be saved. The refusal has to come before
    // the file is created, so that an existing file would not be lost to a bad record.
    void saveMapValidatesBeforeCreating_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("palette");
        QTest::addColumn<int>("points");
        QTest::addColumn<quint32>("code");
        QTest::newRow("depth 24") << 24 << false << 0 << 0u;
        QTest::newRow("depth 8 without palette") << 8 << false << 0 << 0u;
        QTest::newRow("4096 control points") << 16 << false << 4096 << 0u;
        QTest::newRow("code 5000") << 16 << false << 0 << 5000u;
    }
    void saveMapValidatesBeforeCreating()
    {
        QFETCH(int, depth);
        QFETCH(bool, palette);
        QFETCH(int, points);
        QFETCH(quint32, code);
        // 64 bytes are more than 2 x 2 pixels need at any depth used here.
        unsigned char pixels[64] = {};
        unsigned char colours[768] = {};
        // One element more than the count, so that data() points at a real element even when there
        // are no points.
        std::vector<fileloaders::ImageLoader_ControlPoint> controlPoints(size_t(points) + 1);
        ImageLoader_Image record;
        ImageLoader::zeroMem(&record);
        record.width = 2;
        record.height = 2;
        record.depth = quint8(depth);
        record.code = code;
        // The record only borrows these local buffers, so the test must not free them through it.
        record.pixels = pixels;
        record.palette = palette ? colours : nullptr;
        record.controlPointCount = points;
        record.controlPoints = controlPoints.data();
        QVERIFY(!ImageLoader::saveMap(path8("refused.map").constData(), &record, 0, nullptr));
        QVERIFY(!QFile::exists(path("refused.map")));
    }

    // The folder does not exist and is not created, so the file cannot be opened and the save
    // returns false.
    void saveMapReportsAnUnwritableFile()
    {
        KorvaImage image(2, 2, 16, false, 0);
        QVERIFY(!image.save(path("no/such/folder/x.map"), 0, QString(), KorvaImage::KorvaImage_Map));
    }

    void dispatchByContent()
    {
        // Text under a PNG name: the header decides, so the type is 0 and the load fails.
        QVERIFY(korvatest::writeFile(path("not-an-image.png"), QByteArray("hello, world")));
        QCOMPARE(int(ImageLoader::getImageTypeFromHeader(path8("not-an-image.png").constData())), 0);
        // An extension alone gives type 0, even for the two formats that are recognised by
        // content.
        QCOMPARE(int(ImageLoader::getImageTypeFromExtension("picture.png")), 0);
        QCOMPARE(int(ImageLoader::getImageTypeFromExtension("picture.map")), 0);
        KorvaImage image;
        QVERIFY(!image.load(path("not-an-image.png"), QString()));
        QVERIFY(!image.load(path("missing"), QString()));
        KorvaImage map(2, 2, 16, false, 0);
        // 9 is not a known file type. The save refuses it before it creates a file.
        QVERIFY(!map.save(path("x"), 0, QString(), static_cast<KorvaImage::KorvaImage_FileTypeEnum>(9)));
        QVERIFY(!QFile::exists(path("x")));
    }

    void otherFormatsThroughTheDispatch()
    {
        KorvaImage image(sampleImage(QImage::Format_ARGB32, 5, 3));
        // The sample pattern also fills the alpha bytes. Making each pixel opaque keeps the
        // comparison below from depending on how transparency is handled.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                image.image()->setPixel(x, y, 0xFF000000u | image.image()->pixel(x, y));
        QVERIFY(image.save(path("through.png"), 6, QString(), KorvaImage::KorvaImage_Png));
        // Type 2 is what a PNG header gives, where a MAP file gives 1 and unknown content 0.
        QCOMPARE(int(ImageLoader::getImageTypeFromHeader(path8("through.png").constData())), 2);
        // A PNG is not coded, so the password has no effect on loading it.
        KorvaImage loaded(path("through.png"), QStringLiteral("ignored"));
        QCOMPARE(loaded.image()->size(), QSize(5, 3));
        QCOMPARE(loaded.image()->pixel(4, 2), image.image()->pixel(4, 2));
    }
};

// QImage needs no display, so a core application is enough. The moc output is included for the
// same reason as in the other test: the class is defined in a source file.
QTEST_GUILESS_MAIN(KorvaImageTest)
#include "tst_korvaimage.moc"
