/*
 * Checks palette reading and writing through three layers that must agree: KorvaPalette objects,
 * the PaletteLoader functions that fill a raw buffer of 768 RGB bytes, and KorvaColorCollection
 * with ColorLoader. Most tests write a file into one shared temporary directory, by the code under
 * test, by hand-built bytes or by an outside tool, then read it back and compare entries as
 * 0xAARRGGBB values. Two rules recur: formats with six-bit components lose the low two bits, and a
 * refused load leaves the caller's palette as it was. The search for a Python interpreter in
 * initTestCase must come first, because the tests that run scripts skip when it found none.
 */
#include "fileloaders/colorloader.h"
#include "fileloaders/imageloader.h"
#include "fileloaders/paletteloader.h"
#include "korva/korvacolorcollection.h"
#include "korva/korvaimage.h"
#include "korva/korvapalette.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <memory>

using namespace korvadesk::common;
using fileloaders::ColorLoader;
using fileloaders::PaletteLoader;
using korva::KorvaColorCollection;
using korva::KorvaImage;
using korva::KorvaPalette;

namespace {

// The built-in palette as sixteen ramps of RRGGBB, lowest index first.
const char* const kDefaultRamps[16] = {
    "000000 101010 202020 303030 404040 545454 646464 747474 848484 949494 A8A8A8 B8B8B8 C8C8C8 D8D8D8 E8E8E8 FCFCFC",
    "280000 480000 6C0000 900000 B40000 D80000 FC0000 FC2000 FC4000 FC6000 FC8000 FCA000 FCB438 FCC870 FCDCA8 FCF0E0",
    "002800 003C00 005400 006C00 008400 009C00 00B400 00CC00 00E400 00FC00 30FC20 60FC40 90FC60 C0FC84 D8FCB0 F0FCDC",
    "000028 000048 000068 00008C 0000AC 0000D0 0000FC 0030FC 0064FC 0094FC 00C8FC 00FCFC 38FCFC 70FCFC A8FCFC E0FCFC",
    "1C1C00 343400 4C4C00 646400 7C7C00 989800 B0B000 C8C800 E0E000 FCFC00 FCFC24 FCFC48 FCFC6C FCFC90 FCFCB4 FCFCDC",
    "1C001C 340034 4C004C 640064 7C007C 980098 B000B0 C800C8 E000E0 FC00FC FC24FC FC48FC FC70FC FC94FC FCB8FC FCE0FC",
    "001414 002828 003C3C 005050 006864 007C78 009090 00A4A4 00BCB8 00D0CC 00E4E0 00FCF8 2CFCF8 5CFCF8 8CFCF8 BCFCF8",
    "180E00 2C1800 402400 543000 6C3C00 804800 945400 A86000 C07000 C4801C CC903C D4A05C D8B478 E0C498 E8D4B8 F0E8D8",
    "180C0C 281414 3C2020 502C2C 603434 744040 884848 9C5858 B06868 C47878 D88888 F09898 F0A8A8 F4BCBC F4CCCC F8E0E0",
    "18140C 2C2418 443424 584830 70583C 846848 9C7C58 AC8C64 BC9C70 CCB07C DCC088 F0D498 F0D8A8 F4E0BC F4E8CC F8F0E0",
    "200800 3C1000 581C00 782400 943000 B03800 D04400 D85800 E07000 E88800 F0A000 FCB800 FCC838 FCD870 FCE8A8 FCFCE0",
    "140C0C 241818 382424 483030 5C4040 6C4C4C 805858 906464 A47474 AC8484 B89494 C0A4A4 CCB4B4 D4C4C4 E0D4D4 ECE8E8",
    "0C140C 182418 243824 304830 405C40 4C6C4C 588058 649064 74A474 84AC84 94B894 A4C0A4 B4CCB4 C4D4C4 D4E0D4 E8ECE8",
    "0C0C10 181820 242430 303040 404050 4C4C60 585870 646480 747494 8484A0 9494AC A4A4B8 B4B4C4 C4C4D0 D4D4DC E8E8EC",
    "280000 500000 7C0000 A40000 D00000 FC0000 FC2800 FC5400 FC7C00 FCA800 FCD000 FCFC00 FCFC2C FCFC5C FCFC8C FCFCBC",
    "000000 000058 000080 0000A8 0000D0 0000F8 2800F8 5400F8 7C00F8 A800F8 D000F8 FC00FC FC34FC FC6CFC FCA4FC FCDCFC",
};

// PaletteLoader and ImageLoader take plain char paths, while KorvaPalette takes a QString. Latin-1
// cannot hold every character, so the file names passed through here stay plain ASCII. Callers use
// constData() on the returned temporary, which is valid only until the end of that full
// expression.
QByteArray path8(const QString& path)
{
    return path.toLatin1();
}

// A palette whose components use all eight bits.
KorvaPalette testPalette()
{
    // Entry i has red i, green 255 - i and blue 7 * i modulo 256, so entry 100 is 100, 155, 188.
    // The three channels differ, which exposes swapped components, and the low bits are in use,
    // which exposes any loss of precision.
    QVector<unsigned int> values;
    for (unsigned int i = 0; i < 256; ++i)
        values << (0xFF000000u | (i << 16) | ((255 - i) << 8) | ((i * 7) & 0xFF));
    KorvaPalette palette;
    palette.fromQVector(values);
    return palette;
}

// Returns the first interpreter that can import Pillow, or a null string. A candidate that does
// not start makes waitForFinished return false, so the loop simply goes on to the next one.
QString pythonWithPillow()
{
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess process;
        process.start(candidate, {QStringLiteral("-c"), QStringLiteral("import PIL")});
        if (process.waitForFinished(korvatest::kWideTimeoutMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return candidate;
    }
    return QString();
}

// The script goes in through -c, so args begin at sys.argv[1]. A timeout or a non-zero exit code
// gives false, with the script's error output logged so that the failed check can be explained.
bool runPython(const QString& python, const QString& script, const QStringList& args)
{
    QProcess process;
    process.start(python, QStringList{QStringLiteral("-c"), script} + args);
    if (!process.waitForFinished(korvatest::kWideTimeoutMs) || process.exitCode() != 0) {
        qWarning() << process.readAllStandardError();
        return false;
    }
    return true;
}

} // namespace

// Test functions share the members but not their palettes. Files stay in the directory for the
// whole run, so a name used twice is overwritten, not fresh.
class KorvaPaletteTest : public QObject
{
    Q_OBJECT

private:
    // Deletes the directory and all files in it when the test object is destroyed.
    QTemporaryDir mDir;
    // Empty when no interpreter with Pillow was found; the tests that need it check this before
    // running a script.
    QString mPython;
    QString path(const QString& name) const { return mDir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        // Looked up once, since each probe starts a process and may wait for the full timeout.
        mPython = pythonWithPillow();
    }

    // Walks the listing once and checks two sources against it: the raw table, three bytes per
    // colour without padding, and the preset object, which adds an alpha of 0xFF.
    void defaultTableMatchesTheRampListing()
    {
        const unsigned char* table = korva::getKorvaDefaultPalette();
        QVERIFY(table != nullptr);
        KorvaPalette preset(KorvaPalette::KorvaPalette_PresetDefault);
        int index = 0;
        for (const char* ramp : kDefaultRamps) {
            const QList<QByteArray> colours = QByteArray(ramp).split(' ');
            // A doubled space in the listing would produce an empty item and shift all later
            // colours; this count catches it first.
            QCOMPARE(colours.size(), 16);
            for (const QByteArray& hex : colours) {
                const QByteArray rgb = QByteArray::fromHex(hex);
                // Index 17, the second colour of the second ramp, is read from byte 51 and must be
                // 48 00 00; the preset gives 0xFF480000 for it.
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(table) + 3 * index, 3), rgb);
                QCOMPARE(preset.entrie(unsigned(index)), 0xFF000000u | hex.toUInt(nullptr, 16));
                ++index;
            }
        }
        QCOMPARE(index, 256);
    }

    void presets()
    {
        // The cube has six levels per channel, 0x33 apart, with blue changing fastest: index = 36
        // * red + 6 * green + blue. White is therefore 36 * 5 + 6 * 5 + 5 = 215.
        KorvaPalette cube(KorvaPalette::KorvaPalette_PresetCube);
        QCOMPARE(cube.entrie(0), 0xFF000000u);
        QCOMPARE(cube.entrie(1), 0xFF000033u);
        QCOMPARE(cube.entrie(6), 0xFF003300u);
        QCOMPARE(cube.entrie(36), 0xFF330000u);
        QCOMPARE(cube.entrie(215), 0xFFFFFFFFu);
        // Six levels cubed fill 216 entries; the 40 left over are plain 0, without even the opaque
        // alpha.
        for (unsigned int i = 216; i < 256; ++i)
            QCOMPARE(cube.entrie(i), 0u);

        KorvaPalette grey(KorvaPalette::KorvaPalette_PresetGrey);
        QCOMPARE(grey.entrie(0), 0xFF000000u);
        QCOMPARE(grey.entrie(128), 0xFF808080u);
        QCOMPARE(grey.entrie(255), 0xFFFFFFFFu);

        // Only the alpha is predictable here. Random colours may repeat, so the test asks for more
        // than 100 distinct values and not for 256.
        KorvaPalette random(KorvaPalette::KorvaPalette_PresetRandom);
        QSet<unsigned int> distinct;
        for (unsigned int i = 0; i < 256; ++i) {
            QCOMPARE(random.entrie(i) >> 24, 0xFFu);
            distinct.insert(random.entrie(i));
        }
        QVERIFY(distinct.size() > 100);

        // A preset value outside the known ones still allocates: the result is 256 zero entries,
        // which is different from a null palette.
        KorvaPalette unknown(static_cast<KorvaPalette::KorvaPalette_PresetPaletteEnum>(9));
        QVERIFY(!unknown.isNull());
        QCOMPARE(unknown.toQVector(), QVector<unsigned int>(256, 0u));
    }

    // A null palette has no storage at all. Reading it gives 0 and an empty vector, and no
    // operation here may allocate storage as a side effect.
    void nullPalette()
    {
        // The factory returns a heap object that the caller must delete, hence the unique_ptr.
        std::unique_ptr<KorvaPalette> palette(createKorvaPalette());
        QVERIFY(palette->isNull());
        QVERIFY(palette->data() == nullptr);
        QCOMPARE(palette->entrie(0), 0u);
        QVERIFY(!palette->setEntrie(0, 1));
        QVERIFY(palette->isNull());
        QVERIFY(palette->toQVector().isEmpty());
        // Returns false because there was nothing to free; entriesAndVectors shows true for a
        // palette that has data.
        QVERIFY(!palette->destroy());
        QVERIFY(!palette->save(path("null.pal"), QString(), KorvaPalette::KorvaPalette_FileKorvaPal));
        QVERIFY(!QFile::exists(path("null.pal")));
    }

    void entriesAndVectors()
    {
        KorvaPalette palette(KorvaPalette::KorvaPalette_PresetGrey);
        // Index 256 is the first one out of range. Reading it gives 0, which looks the same as a
        // zero entry, so only the result of setEntrie tells the two cases apart.
        QCOMPARE(palette.entrie(256), 0u);
        QVERIFY(!palette.setEntrie(256, 1));
        // The alpha of 0x12 is kept as given in memory; it is lost only when the palette goes
        // through a file.
        QVERIFY(palette.setEntrie(3, 0x12345678u));
        QCOMPARE(palette.entrie(3), 0x12345678u);
        QCOMPARE(palette.data()[3], 0x12345678u);

        // Between 1 and 256 values are accepted. Both refused sizes must leave the old entries in
        // place, which entry 3 shows.
        QVERIFY(!palette.fromQVector({}));
        QVERIFY(!palette.fromQVector(QVector<unsigned int>(257, 1u)));
        QCOMPARE(palette.entrie(3), 0x12345678u);
        // A short vector replaces the whole palette: entry 3 held 0x12345678 and is now 0, not
        // left over from before.
        QVERIFY(palette.fromQVector({1u, 2u, 3u}));
        QCOMPARE(palette.entrie(2), 3u);
        QCOMPARE(palette.entrie(3), 0u);

        // The copy owns its own entries, so changing or destroying the original does not reach it.
        KorvaPalette copy(palette);
        palette.setEntrie(0, 99u);
        QCOMPARE(copy.entrie(0), 1u);
        QVERIFY(palette.destroy());
        QVERIFY(palette.isNull());
    }

    void fileRoundTrips_data()
    {
        // The type is cast to the file type enum. The mask holds the bits that survive storage,
        // and a size of -1 means the length is not checked.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<unsigned int>("mask");
        // 1352 bytes are 8 of header, 768 of colours and 16 records of 36. The mask clears two
        // bits per channel because components are stored shifted right by two.
        QTest::newRow("Korva PAL keeps six bits") << 1 << 1352 << 0xFFFCFCFCu;
        // 24 bytes of headers plus 256 entries of four bytes.
        QTest::newRow("RIFF") << 2 << 1048 << 0xFFFFFFFFu;
        // A text format, so its length depends on how many digits the components have.
        QTest::newRow("JASC") << 3 << -1 << 0xFFFFFFFFu;
        QTest::newRow("Adobe colour table") << 4 << 768 << 0xFFFFFFFFu;
    }
    void fileRoundTrips()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(unsigned int, mask);
        KorvaPalette source = testPalette();
        source.setEntrie(1, 0x00FF0301u); // alpha is not stored
        // The name has no extension, so loading has to recognise each format from the file itself.
        const QString file = path(QStringLiteral("Farben_\u00e4\u4e2d_%1").arg(type)); // not Latin-1
        QVERIFY(source.save(file, QString(), static_cast<KorvaPalette::KorvaPalette_FileTypeEnum>(type)));
        if (size > 0)
            QCOMPARE(QFileInfo(file).size(), qint64(size));
        KorvaPalette loaded(file, QString());
        QVERIFY(!loaded.isNull());
        // Files carry no alpha, so the expected value is forced opaque before the mask is applied;
        // entry 1 was saved with alpha 0 and still returns with 0xFF.
        for (unsigned int i = 0; i < 256; ++i)
            QCOMPARE(loaded.entrie(i), (source.entrie(i) | 0xFF000000u) & mask);
        if (type == 1) {
            QCOMPARE(loaded.entrie(1), 0xFFFC0000u); // 255 -> 252, 3 -> 0
        }
    }

    // Pins the byte layout itself, which a round trip cannot do: a writer and a reader sharing the
    // same mistake would still agree.
    void korvaPalLayout()
    {
        KorvaPalette source = testPalette();
        QVERIFY(source.save(path("layout.pal"), QString(), KorvaPalette::KorvaPalette_FileKorvaPal));
        const QByteArray bytes = korvatest::readFile(path("layout.pal"));
        QCOMPARE(bytes.left(8), QByteArray("pal\x1A\x0D\x0A\x00\x00", 8));
        // The red byte of the last entry, at offset 773: 255 is stored as 63.
        QCOMPARE(quint8(bytes.at(8 + 3 * 255)), quint8(255 >> 2));
        for (int record = 0; record < 16; ++record) {
            // The records start at 776, after the header and the 768 colour bytes. Each has a
            // four-byte prefix and 32 bytes that all hold the first index of one group of sixteen,
            // so record 2 is filled with 32.
            const QByteArray r = bytes.mid(776 + 36 * record, 36);
            QCOMPARE(r.left(4), QByteArray("\x10\x00\x00\x00", 4));
            QCOMPARE(r.mid(4), QByteArray(32, char(16 * record)));
        }
    }

    void jascFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        // The number of entries expected from the file; refused rows leave it at 0 and the test
        // does not use it there.
        QTest::addColumn<int>("entries");
        const QByteArray head("JASC-PAL\r\n0100\r\n");
        // The count line must lie between 1 and 256, so the values just outside are tried.
        QTest::newRow("count 0") << head + "0\r\n1 2 3\r\n" << false << 0;
        QTest::newRow("count 257") << head + "257\r\n1 2 3\r\n" << false << 0;
        // The first colour line is valid and the second is not, so one bad line refuses the file
        // even after a good one.
        QTest::newRow("two spaces") << head + "2\r\n1 2 3\r\n1  2 3\r\n" << false << 0;
        QTest::newRow("four numbers") << head + "1\r\n1 2 3 4\r\n" << false << 0;
        QTest::newRow("component 256") << head + "1\r\n1 256 3\r\n" << false << 0;
        QTest::newRow("sign") << head + "1\r\n1 +2 3\r\n" << false << 0;
        QTest::newRow("lower-case header") << QByteArray("jasc-pal\r\n0100\r\n1\r\n1 2 3\r\n") << false << 0;
        // The count promises 256 lines and ten are present. This is accepted, and the entries
        // without a line become black.
        QTest::newRow("short file") << head + "256\r\n" + QByteArray("1 2 3\r\n").repeated(10) << true << 10;
        QTest::newRow("LF endings") << QByteArray("JASC-PAL\n0100\n2\n1 2 3\n4 5 6\n") << true << 2;
        // Reading stops once the counted lines are in, so text after them is never parsed.
        QTest::newRow("lines past the count unread") << head + "1\r\n1 2 3\r\ngarbage\r\n" << true << 1;
    }
    void jascFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        QFETCH(int, entries);
        const QString file = path("jasc.pal");
        QVERIFY(korvatest::writeFile(file, text));
        unsigned char buffer[768];
        // A filler that no accepted file here would leave behind: it shows that a refused file
        // writes nothing at the start of the buffer, and that an accepted one clears the unused
        // tail.
        std::memset(buffer, 0xAB, sizeof(buffer));
        QCOMPARE(PaletteLoader::loadJASCPal(path8(file).constData(), buffer), accepted);
        if (!accepted) {
            QCOMPARE(buffer[0], 0xAB);
            return;
        }
        QCOMPARE(int(buffer[0]), 1);
        // Checks the blue of the last entry. With two entries it is byte 5, the 6 of "4 5 6"; the
        // other accepted rows repeat or hold "1 2 3".
        QCOMPARE(int(buffer[3 * (entries - 1) + 2]), entries == 2 ? 6 : 3);
        for (int i = 3 * entries; i < 768; ++i)
            QCOMPARE(int(buffer[i]), 0);
    }

    void riffFiles()
    {
        KorvaPalette source = testPalette();
        QVERIFY(source.save(path("riff.pal"), QString(), KorvaPalette::KorvaPalette_FileWindowsPal));
        QByteArray bytes = korvatest::readFile(path("riff.pal"));
        // The sizes are little-endian. The outer one is 0x0410 = 1040, the file of 1048 bytes less
        // 8; the data size is 0x0404 = 1028, four bytes of sub-header and 1024 of entries. The
        // last two bytes are the count, 256.
        QCOMPARE(bytes.left(24),
                 QByteArray::fromHex("52494646"
                                     "10040000"
                                     "50414c2064617461"
                                     "04040000"
                                     "0003"
                                     "0001"));

        // Fewer entries than 256, sizes stated to match: the data present loads.
        QByteArray shortFile = bytes.left(24 + 4 * 10);
        // The count is changed from 256 to 10 in both of its bytes, to match the ten entries kept.
        shortFile[22] = 10;
        shortFile[23] = 0;
        // The file is 64 bytes long, so the sizes become 56 and 44. Both must be patched, because
        // a size that disagrees with the file is refused, as the last case shows.
        const quint32 riffSize = quint32(shortFile.size() - 8), dataSize = quint32(shortFile.size() - 20);
        std::memcpy(shortFile.data() + 4, &riffSize, 4);
        std::memcpy(shortFile.data() + 16, &dataSize, 4);
        QVERIFY(korvatest::writeFile(path("short-riff.pal"), shortFile));
        unsigned char buffer[768];
        QVERIFY(PaletteLoader::loadWindowsPal(path8(path("short-riff.pal")).constData(), buffer));
        // Entry 9 is the last one present and has red 9; entry 10 is zero because the loader
        // clears what the file does not supply.
        QCOMPARE(int(buffer[3 * 9]), 9);
        QCOMPARE(int(buffer[3 * 10]), 0);

        QByteArray wrongSize = bytes;
        // The outer size becomes 1041 where 1040 is right, so being off by one is enough for a
        // refusal.
        wrongSize[4] = 0x11;
        QVERIFY(korvatest::writeFile(path("wrong-riff.pal"), wrongSize));
        QVERIFY(!PaletteLoader::loadWindowsPal(path8(path("wrong-riff.pal")).constData(), buffer));
    }

    void adobeTableSizes()
    {
        // This format has no header, so the length is what identifies it: 768 bytes are accepted
        // and 769 are not.
        QVERIFY(korvatest::writeFile(path("table.act"), QByteArray(768, '\x11')));
        QVERIFY(korvatest::writeFile(path("long.act"), QByteArray(769, '\x11')));
        KorvaPalette table(path("table.act"), QString());
        QCOMPARE(table.entrie(255), 0xFF111111u);
        KorvaPalette tooLong(path("long.act"), QString());
        QVERIFY(tooLong.isNull());

        // The 772-byte form image programs write: the count of colours and
        // the transparent index (0xFFFF: none) after the table.
        const QByteArray colours(768, '\x11');
        // Both trailing values are big-endian: a count of 3 and a transparent index of 1. Entries
        // 0 to 2 keep their colour, and entry 3 onwards turns opaque black although the table has
        // bytes for it.
        QVERIFY(korvatest::writeFile(path("counted.act"), colours + QByteArray::fromHex("00030001")));
        KorvaPalette counted(path("counted.act"), QString());
        QCOMPARE(counted.entrie(2), 0xFF111111u);
        QCOMPARE(counted.entrie(3), 0xFF000000u);
        QVERIFY(korvatest::writeFile(path("none.act"), colours + QByteArray::fromHex("0100ffff")));
        QCOMPARE(KorvaPalette(path("none.act"), QString()).entrie(255), 0xFF111111u);
        // With a count of 3 the valid indexes are 0 to 2, so a transparent index of 3 refuses the
        // file.
        QVERIFY(korvatest::writeFile(path("index.act"), colours + QByteArray::fromHex("00030003")));
        QVERIFY(KorvaPalette(path("index.act"), QString()).isNull());
        // A count of 257 is more than the table can hold.
        QVERIFY(korvatest::writeFile(path("count.act"), colours + QByteArray::fromHex("0101ffff")));
        QVERIFY(KorvaPalette(path("count.act"), QString()).isNull());
    }

    // A failed load changes neither a filled palette nor a null one, so callers may keep using the
    // object after false.
    void failedLoadKeepsThePalette()
    {
        QVERIFY(korvatest::writeFile(path("junk"), QByteArray(100, 'x')));
        KorvaPalette palette(KorvaPalette::KorvaPalette_PresetGrey);
        QVERIFY(!palette.load(path("junk"), QString()));
        QCOMPARE(palette.entrie(200), 0xFFC8C8C8u);
        KorvaPalette null;
        QVERIFY(!null.load(path("missing"), QString()));
        QVERIFY(null.isNull());
        unsigned char buffer[768];
        QVERIFY(!PaletteLoader::load(path8(path("junk")).constData(), nullptr));
        // A type outside the supported ones is refused before the target file is created.
        QVERIFY(!PaletteLoader::save(path8(path("x")).constData(), buffer,
                                     static_cast<fileloaders::PaletteLoader_TypeEnum>(5)));
        QVERIFY(!QFile::exists(path("x")));
    }

    void palettesFromKorvaImages_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << 0 << QString();
        QTest::newRow("compressed") << 1 << QString();
        QTest::newRow("coded") << 0 << QStringLiteral("secret");
        QTest::newRow("compressed and coded") << 1 << QStringLiteral("secret");
    }
    // Saves an indexed image with each mix of compression and password, then reads its palette as
    // a KorvaPalette and as a colour collection. The password is used for saving only: the coded
    // rows must give their palette without it.
    void palettesFromKorvaImages()
    {
        QFETCH(int, option);
        QFETCH(QString, password);
        KorvaImage image(8, 4, 8, false, 3);
        QVector<QRgb> table;
        // Blue is always a multiple of four and survives unchanged, while red and green are
        // rounded down: entry 255 goes in as 255, 0, 252 and comes back as 252, 0, 252.
        for (int i = 0; i < 256; ++i)
            table << qRgb(i, 255 - i, 4 * (i % 64));
        image.image()->setColorTable(table);
        image.setDescription(QStringLiteral("indexed \u00e9t\u00e9"));
        // The name depends on the option alone, so the coded rows overwrite the file of the rows
        // without a password.
        const QString file = path(QStringLiteral("indexed%1.map").arg(option));
        QVERIFY(image.save(file, option, password, KorvaImage::KorvaImage_Map));
        KorvaPalette palette(file, QString());
        QVERIFY(!palette.isNull());
        for (unsigned int i = 0; i < 256; ++i)
            QCOMPARE(palette.entrie(i), table.at(int(i)) & 0xFFFCFCFCu);

        KorvaColorCollection colors;
        // An indexed image is classed as a palette file here, which is why the collection can load
        // it and take over its description too.
        QCOMPARE(ColorLoader::checkHeader(file), ColorLoader::FormatKorvaPalette);
        QVERIFY(colors.load(file));
        QCOMPARE(colors.colors().size(), 256);
        QCOMPARE(colors.description(), QStringLiteral("indexed \u00e9t\u00e9"));
        QCOMPARE(colors.colors().at(255).color(), QColor(table.at(255) & 0xFFFCFCFCu));

        // A 32-bit image has no colour table, so the same file type must now fail in both readers.
        KorvaImage wide(2, 2, 32, true, 0xFF102030u);
        QVERIFY(wide.save(path("wide.map"), option, password, KorvaImage::KorvaImage_Map));
        KorvaPalette none(path("wide.map"), QString());
        QVERIFY(none.isNull());
        QVERIFY(!colors.load(path("wide.map")));
    }

    // An FNT and an FPG file laid out by an independent script: plain and
    // block-compressed, as the Korva container writes them.
    void palettesFromKorvaFontsAndLibraries()
    {
        // Each item is its own block: over 255 bytes it is deflated behind a flag of 1 and two
        // lengths, otherwise stored behind a flag of 0 and one length. A compressed file thus
        // mixes both kinds, as the 8-byte signature is stored and the 768-byte palette is packed.
        const QString script = QStringLiteral(R"(
import struct, sys, zlib
out, kind, compressed = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
palette = bytes((i * 5 + c) % 64 for i in range(256) for c in range(3))
items = [kind.encode() + b'\x1a\x0d\x08\x00\x00', palette, struct.pack('<I', 31), bytes(4096)]
def block(data):
    if len(data) > 255:
        packed = zlib.compress(data)
        return struct.pack('<III', 1, len(data), len(packed)) + packed
    return struct.pack('<II', 0, len(data)) + data
if compressed:
    body = block(b'gz!\x1a\x0d\x0a\xff\x00') + b''.join(block(i) for i in items)
else:
    body = b''.join(items)
open(out, 'wb').write(body)
)");
        // The script itself needs only the standard library, but mPython is set only when Pillow
        // is present, so the test skips without it as well.
        if (mPython.isEmpty())
            QSKIP("python3 is not available");
        for (const char* kind : {"fnt", "fpg"}) {
            for (const char* compressed : {"0", "1"}) {
                const QString file = path(QStringLiteral("font-%1-%2").arg(kind, compressed));
                QVERIFY(runPython(mPython, script, {file, QString::fromLatin1(kind), QString::fromLatin1(compressed)}));
                KorvaPalette palette(file, QString());
                QVERIFY2(!palette.isNull(), qPrintable(file));
                for (unsigned int i = 0; i < 256; ++i) {
                    // Stored components of 0 to 63 are multiplied by four. Entry 20 holds 36, 37,
                    // 38 and must read as 144, 148, 152; the brightest possible value is 252, not
                    // 255.
                    const unsigned int r = ((i * 5) % 64) * 4, g = ((i * 5 + 1) % 64) * 4, b = ((i * 5 + 2) % 64) * 4;
                    QCOMPARE(palette.entrie(i), 0xFF000000u | (r << 16) | (g << 8) | b);
                }
            }
        }
    }

    // Palettes of image files written by an independent tool.
    void palettesFromImages_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("hasPalette");
        QTest::addColumn<bool>("greyRamp");
        // Channel c of entry i is (3 * i + 50 * c) modulo 256, so entry 100 is 44, 94, 144. The
        // offsets between channels reveal a swapped red and blue.
        const QString paletteImage
            = QStringLiteral("from PIL import Image\n"
                             "import sys\n"
                             "im = Image.new('P', (300, 200), 7)\n"
                             "im.putpalette([(i * 3 + c * 50) % 256 for i in range(256) for c in range(3)])\n");
        QTest::newRow("palette PNG") << paletteImage + "im.save(sys.argv[1], 'PNG')\n" << true << false;
        QTest::newRow("8-bit BMP") << paletteImage + "im.save(sys.argv[1], 'BMP')\n" << true << false;
        QTest::newRow("8-bit PCX") << paletteImage + "im.save(sys.argv[1], 'PCX')\n" << true << false;
        QTest::newRow("colour-mapped TGA") << paletteImage + "im.save(sys.argv[1], 'TGA')\n" << true << false;
        // Grey files store no colour table, yet they must give a palette in which entry i is the
        // grey level i.
        QTest::newRow("grey PNG") << QStringLiteral("from PIL import Image\nimport sys\n"
                                                    "Image.new('L', (9, 9), 5).save(sys.argv[1], 'PNG')\n")
                                  << true << true;
        QTest::newRow("grey JPEG") << QStringLiteral("from PIL import Image\nimport sys\n"
                                                     "Image.new('L', (9, 9), 5).save(sys.argv[1], 'JPEG')\n")
                                   << true << true;
        // True-colour files must leave the palette null, not fill it with a ramp.
        QTest::newRow("RGB PNG") << QStringLiteral("from PIL import Image\nimport sys\n"
                                                   "Image.new('RGB', (9, 9)).save(sys.argv[1], 'PNG')\n")
                                 << false << false;
        QTest::newRow("RGB JPEG") << QStringLiteral("from PIL import Image\nimport sys\n"
                                                    "Image.new('RGB', (9, 9)).save(sys.argv[1], 'JPEG')\n")
                                  << false << false;
    }
    void palettesFromImages()
    {
        QFETCH(QString, script);
        QFETCH(bool, hasPalette);
        QFETCH(bool, greyRamp);
        if (mPython.isEmpty())
            QSKIP("python3 with Pillow is not available");
        // Row names contain spaces, which become hyphens. No image extension is added, so the
        // readers have to go by content.
        const QString file = path(QStringLiteral("image-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(runPython(mPython, script, {file}));
        KorvaPalette palette(file, QString());
        QCOMPARE(!palette.isNull(), hasPalette);

        // The palette read from the header is the one the full reader gives.
        fileloaders::ImageLoader_Image record;
        // Clears the record first, so that a null palette pointer after loading really means the
        // image had none.
        fileloaders::ImageLoader::zeroMem(&record);
        QVERIFY(fileloaders::ImageLoader::load(path8(file).constData(), &record, nullptr));
        QCOMPARE(record.palette != nullptr, hasPalette);
        if (hasPalette) {
            unsigned char buffer[768];
            QVERIFY(PaletteLoader::loadStandardImage(path8(file).constData(), buffer));
            QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 768),
                     QByteArray(reinterpret_cast<char*>(record.palette), 768));
        }
        // The record owns its buffers and must be freed before the early return below, which the
        // true-colour rows take.
        fileloaders::ImageLoader::destroy(&record);
        if (!hasPalette)
            return;
        for (unsigned int i = 0; i < 256; ++i) {
            unsigned int expected = 0xFF000000u | (i << 16) | (i << 8) | i;
            if (!greyRamp) {
                const unsigned int r = (i * 3) % 256, g = (i * 3 + 50) % 256, b = (i * 3 + 100) % 256;
                expected = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
            QCOMPARE(palette.entrie(i), expected);
        }
    }

    void bmpFromImageMagick()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            QSKIP("ImageMagick is not available");
        const QString file = path("magick.bmp");
        QProcess process;
        process.start(QStringLiteral("convert"),
                      {QStringLiteral("-size"), QStringLiteral("4x4"), QStringLiteral("xc:#FF0000"),
                       QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("BMP3:") + file});
        QVERIFY(process.waitForFinished(korvatest::kWideTimeoutMs) && process.exitCode() == 0);
        KorvaPalette palette(file, QString());
        QVERIFY(!palette.isNull());
        // The picture is plain red, so entry 0 is the only one whose value is known.
        QCOMPARE(palette.entrie(0), 0xFFFF0000u);
    }

    void collectionAsKorvaPalette()
    {
        KorvaColorCollection colors;
        // 300 colours are more than the format can hold: the first 256 are written and the rest
        // dropped without an error.
        for (int i = 0; i < 300; ++i) {
            korva::KorvaColor color;
            color.setName(QStringLiteral("c%1").arg(i));
            color.setColor(i % 256, 3, 255, 10);
            colors.colors() << color;
        }
        QVERIFY(colors.save(path("colors.pal"), ColorLoader::FormatKorvaPalette));
        QCOMPARE(QFileInfo(path("colors.pal")).size(), qint64(1352));
        QCOMPARE(ColorLoader::checkHeader(path("colors.pal")), ColorLoader::FormatKorvaPalette);
        KorvaColorCollection loaded;
        QVERIFY(loaded.load(path("colors.pal")));
        QCOMPARE(loaded.colors().size(), 256);
        QVERIFY(loaded.colors().at(5).name().isEmpty());
        // Colour 5 was saved as 5, 3, 255 with alpha 10. Rounding down to multiples of four gives
        // 4, 0, 252, and the alpha returns as opaque because it is not stored.
        QCOMPARE(loaded.colors().at(5).color(), QColor(4, 0, 252, 255));

        // A collection shorter than 256 is padded with black. The single default colour comes back
        // as 252, 0, 0.
        KorvaColorCollection few;
        few.colors() << korva::KorvaColor();
        QVERIFY(few.save(path("few.pal"), ColorLoader::FormatKorvaPalette));
        KorvaColorCollection loadedFew;
        QVERIFY(loadedFew.load(path("few.pal")));
        QCOMPARE(loadedFew.colors().at(0).color(), QColor(252, 0, 0, 255));
        QCOMPARE(loadedFew.colors().at(1).color(), QColor(0, 0, 0, 255));

        // A stored component above 63 cannot be a colour.
        QByteArray bytes = korvatest::readFile(path("few.pal"));
        // Byte 8 is the red of entry 0. Multiplied by four, 64 would be 256, beyond the range of a
        // channel, so that one colour becomes invalid while the file as a whole still loads.
        bytes[8] = char(64);
        QVERIFY(korvatest::writeFile(path("bright.pal"), bytes));
        KorvaColorCollection bright;
        QVERIFY(bright.load(path("bright.pal")));
        QVERIFY(!bright.colors().at(0).color().isValid());
    }

    void truncatedKorvaPaletteFails()
    {
        KorvaPalette source = testPalette();
        QVERIFY(source.save(path("whole.pal"), QString(), KorvaPalette::KorvaPalette_FileKorvaPal));
        // The cut falls inside the 768 colour bytes and leaves the header intact, so only the
        // missing data can cause the refusal.
        QVERIFY(korvatest::writeFile(path("cut.pal"), korvatest::readFile(path("whole.pal")).left(8 + 700)));
        KorvaPalette palette(KorvaPalette::KorvaPalette_PresetGrey);
        QVERIFY(!palette.load(path("cut.pal"), QString()));
        QCOMPARE(palette.entrie(9), 0xFF090909u);
        KorvaColorCollection colors;
        QVERIFY(!colors.load(path("cut.pal")));
        QVERIFY(colors.colors().isEmpty());
    }

    // Compressed PAL files whose palette block is short: refused by every
    // reader, the palette kept. Made by tests/data/korva/make_short_items.py.
    void shortPaletteBlocksRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("one byte") << QStringLiteral("pal-palette-one-byte.pal");
        QTest::newRow("packed, short") << QStringLiteral("pal-palette-packed-short.pal");
        QTest::newRow("coded, one byte") << QStringLiteral("coded-pal-palette-one-byte.pal");
    }
    // Sends the same broken file through three readers, the palette object, the raw buffer and the
    // colour collection, each of which must leave its target unchanged.
    void shortPaletteBlocksRefused()
    {
        QFETCH(QString, name);
        const QString file = korvatest::dataPath(QStringLiteral("korva/short-items/") + name);
        KorvaPalette palette(KorvaPalette::KorvaPalette_PresetDefault);
        QVERIFY(!palette.load(file, QString()));
        QCOMPARE(palette.toQVector(), KorvaPalette(KorvaPalette::KorvaPalette_PresetDefault).toQVector());
        unsigned char buffer[768];
        // The whole buffer is compared afterwards, so even a partly copied palette would be
        // noticed.
        std::memset(buffer, 0x5A, sizeof(buffer));
        QVERIFY(!PaletteLoader::load(QFile::encodeName(file).constData(), buffer));
        QVERIFY(std::all_of(buffer, buffer + sizeof(buffer), [](unsigned char b) { return b == 0x5A; }));
        KorvaColorCollection colours;
        QVERIFY(!ColorLoader::loadKorvaPalette(file, colours));
        QVERIFY(colours.colors().isEmpty());

        // The loads above would also fail if the data files were missing; a valid file from the
        // same directory rules that out.
        KorvaPalette whole;
        QVERIFY(whole.load(korvatest::dataPath(QStringLiteral("korva/short-items/valid-pal.pal")), QString()));
        for (unsigned int i = 0; i < 256; ++i) {
            // The stored components are 15 * i, then 5 and 10 more, each modulo 64. For entry 10
            // that is 22, 27, 32, read as 88, 108, 128.
            const unsigned int c = i * 3 * 5;
            QCOMPARE(whole.entrie(i),
                     0xFF000000u | ((c & 63) * 4) << 16 | (((c + 5) & 63) * 4) << 8 | ((c + 10) & 63) * 4);
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(KorvaPaletteTest)
#include "tst_korvapalette.moc"
