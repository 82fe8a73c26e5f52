// Palette and swatch files of other paint programs: RIFF, JASC, Adobe colour
// tables, Adobe swatches and swatch exchange files, GIMP palettes. Round trips, hand-made bytes, files written by a
// script of our own from the published layouts, GIMP's own palettes, and
// our GIMP palettes read back by Pillow.

#include "fileloaders/colorloader.h"
#include "imagerecordtools.h"
#include "korva/korvacolorcollection.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

using namespace korvadesk::common;
using fileloaders::ColorLoader;
using korva::KorvaColor;
using korva::KorvaColorCollection;

namespace {

// Has no trailing slash: the known-colour rows append "/Default.gpl" to it, while
// readsOtherProgramsPalettes lists it as a folder. It depends on what the machine has installed,
// so the tests using it skip when nothing is there.
const char kGimpPalettes[] = "/usr/share/gimp/2.0/palettes";

// KORVA_SOURCE_DIR must be defined by the build as a quoted string, because the compiler joins it
// to the literal after it; an unquoted path would not compile.
QString script()
{
    return QStringLiteral(KORVA_SOURCE_DIR "/tests/common/fileloaders/make_palette_files.py");
}

// The script path goes first, so the first entry of arguments picks the script's mode: "write"
// with a folder to fill, or "gimp" with a palette for Pillow to read. Callers turn a false result
// into a test failure of their own. Pass output only when the printed text matters.
bool runPython(const QStringList& arguments, QByteArray* output = nullptr)
{
    return imagetest::runTool(imagetest::python(), QStringList{script()} + arguments, output);
}

// The defaults give an opaque colour without name or description, which is what a reader is
// expected to return for formats that hold only RGB.
KorvaColor makeColor(int r, int g, int b, int a = 255, const QString& name = QString(),
                     const QString& description = QString())
{
    KorvaColor color;
    color.setColor(r, g, b, a);
    color.setName(name);
    color.setDescription(description);
    return color;
}

// Each channel follows its own formula, so swapped channels, a shifted order or a lost entry show
// up in comparisons: colour 0 is (0, 3, 200), colour 1 is (1, 10, 213), colour 5 is (5, 38, 9).
// From 256 on the RGB values repeat, but the names still differ. The title and description are set
// so that a test can see whether a format drops them.
KorvaColorCollection makeCollection(int count, int alpha = 255)
{
    KorvaColorCollection collection;
    collection.setName(QStringLiteral("Collection"));
    collection.setDescription(QStringLiteral("described"));
    for (int i = 0; i < count; ++i)
        collection.colors() << makeColor(i % 256, (i * 7 + 3) % 256, (i * 13 + 200) % 256, alpha,
                                         QStringLiteral("colour %1").arg(i));
    return collection;
}

// What every reader must leave when it rejects a file: the collection as it was.
KorvaColorCollection untouched()
{
    KorvaColorCollection collection;
    collection.setName(QStringLiteral("before"));
    collection.setDescription(QStringLiteral("kept"));
    // Readers append to what is there, so tests that start from this collection expect one colour
    // more than the file holds, with the first loaded colour at index 1. The alpha of 4 would
    // reveal a reader that resets existing entries.
    collection.colors() << makeColor(1, 2, 3, 4, QStringLiteral("old"));
    return collection;
}

// A failing QCOMPARE returns from this helper only, not from the test that called it. Callers
// therefore return right after it instead of relying on it to stop them.
void verifyUntouched(const KorvaColorCollection& collection)
{
    QCOMPARE(collection.name(), QStringLiteral("before"));
    QCOMPARE(collection.description(), QStringLiteral("kept"));
    QCOMPARE(collection.colors().size(), 1);
    QCOMPARE(collection.colors().at(0).color(), QColor(1, 2, 3, 4));
}

// Builds a RIFF palette whose count, two size fields and real number of entries are given
// separately, so that they can contradict each other. A consistent file has chunkSize = 4 * count
// + 4 and riffSize = 4 * count + 16: for 3 colours 16 and 28, in a file of 36 bytes.
QByteArray riffBytes(int count, quint32 riffSize, quint32 chunkSize, int entries)
{
    // The zero fill matters: the loop below sets three bytes of each four-byte entry and leaves
    // the fourth at 0.
    QByteArray bytes(24 + 4 * entries, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(riffSize, p + 4);
    memcpy(p + 8, "PAL data", 8);
    qToLittleEndian<quint32>(chunkSize, p + 16);
    // Little-endian, so byte 20 is 0x00 and byte 21 is 0x03. The "RIFF version" row changes byte
    // 21 to get another version.
    qToLittleEndian<quint16>(0x0300, p + 20);
    qToLittleEndian<quint16>(quint16(count), p + 22);
    // Entry i is (i, 2i, 3i), each cut to eight bits, so the last colour tells how many were read:
    // (2, 4, 6) after three entries, (1, 2, 3) after two.
    for (int i = 0; i < entries; ++i) {
        p[24 + 4 * i] = uchar(i);
        p[25 + 4 * i] = uchar(2 * i);
        p[26 + 4 * i] = uchar(3 * i);
    }
    return bytes;
}

using Loader = bool (*)(const QString&, KorvaColorCollection&);
using Saver = bool (*)(const QString&, KorvaColorCollection&);

} // namespace

// Must stay at global scope, outside the unnamed namespace above, because the macro specialises a
// Qt template that lives there.
Q_DECLARE_METATYPE(ColorLoader::ColorFormat)

class ColorFilesTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves all the tests and goes away with the test object. Files of earlier tests
    // and rows are still there when later ones run, so names have to differ wherever a leftover
    // could change a result.
    QTemporaryDir mDir;
    // Only joins the names; nothing is created, so a path may point into a folder that does not
    // exist, as failedSavesLeaveNothing needs.
    QString path(const QString& name) const { return mDir.filePath(name); }

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so the tests need not
    // check the folder again.
    void initTestCase() { QVERIFY(mDir.isValid()); }

    // Each format keeps what it holds: RGB always, names only in GIMP
    // palettes, at most 256 colours in the three palette formats.
    void roundTrip_data()
    {
        // The numbers are the values of ColorLoader::ColorFormat: 3 JASC, 4 RIFF, 5 Adobe colour
        // table, 6 Adobe swatches, 7 swatch exchange, 8 GIMP. They are kept as plain integers so
        // that a renumbered enum fails here.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("count");
        // How many colours must come back. It is lower than count only where a format stops at
        // 256, as in the rows that write 300.
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("keepsNames");
        QTest::addColumn<bool>("keepsTitle");
        QTest::newRow("RIFF 5") << 4 << "pal" << 5 << 5 << false << false;
        QTest::newRow("RIFF 300") << 4 << "pal" << 300 << 256 << false << false;
        QTest::newRow("RIFF 0") << 4 << "pal" << 0 << 0 << false << false;
        // JASC has no row with 0 colours: the writer does produce such a file, as sizesAndTrailers
        // shows, but the reader refuses a count of 0, so there is no round trip to test.
        QTest::newRow("JASC 1") << 3 << "pal" << 1 << 1 << false << false;
        QTest::newRow("JASC 300") << 3 << "pal" << 300 << 256 << false << false;
        QTest::newRow("ACT 5") << 5 << "act" << 5 << 5 << false << false;
        QTest::newRow("ACT 256") << 5 << "act" << 256 << 256 << false << false;
        QTest::newRow("ACT 300") << 5 << "act" << 300 << 256 << false << false;
        QTest::newRow("ACT 0") << 5 << "act" << 0 << 0 << false << false;
        QTest::newRow("GIMP 300") << 8 << "gpl" << 300 << 300 << true << true;
        QTest::newRow("GIMP 0") << 8 << "gpl" << 0 << 0 << true << true;
        QTest::newRow("ACO 300") << 6 << "aco" << 300 << 300 << true << false;
        QTest::newRow("ACO 0") << 6 << "aco" << 0 << 0 << true << false;
        QTest::newRow("ASE 300") << 7 << "ase" << 300 << 300 << true << false;
        QTest::newRow("ASE 0") << 7 << "ase" << 0 << 0 << true << false;
    }

    void roundTrip()
    {
        QFETCH(int, format);
        QFETCH(QString, suffix);
        QFETCH(int, count);
        QFETCH(int, kept);
        QFETCH(bool, keepsNames);
        QFETCH(bool, keepsTitle);
        // An alpha of 77 goes in and 255 must come out, which proves that transparency is dropped
        // and not carried over by some side route.
        KorvaColorCollection written = makeCollection(count, 77);
        // The guard keeps index 2 valid for the rows with 0 or 1 colour. The last character of the
        // new name takes two UTF-16 units, so a writer that counted characters instead of units
        // would give a wrong name length.
        if (count > 2)
            written.colors()[2].setName(QStringLiteral("\u00e9\u4e2d \U0001F600")); // beyond Latin-1 and the BMP
        // The suffix is part of the test: a colour table has no signature, and checkHeader accepts
        // it only under ".act". The row's tag keeps the files apart.
        const QString file = path(QStringLiteral("round-%1.%2").arg(QTest::currentDataTag(), suffix));
        QVERIFY(ColorLoader::save(file, written, ColorLoader::ColorFormat(format)));
        QCOMPARE(int(ColorLoader::checkHeader(file)), format);

        KorvaColorCollection read;
        QVERIFY(ColorLoader::load(file, read));
        QCOMPARE(read.colors().size(), kept);
        // A null QString compares equal to an empty one, so a reader may leave either where the
        // format holds no title.
        QCOMPARE(read.name(), keepsTitle ? QStringLiteral("Collection") : QString());
        QCOMPARE(read.description(), QString());
        // Comparing index by index also shows that a cut palette keeps the first 256 colours in
        // their order, not some other selection.
        for (int i = 0; i < kept; ++i) {
            const KorvaColor& color = read.colors().at(i);
            // rgb() still carries the alpha of 77, but the QColor constructor taking a QRgb
            // ignores it and makes the colour opaque.
            QCOMPARE(color.color(), QColor(written.colors().at(i).color().rgb())); // alpha 255
            QCOMPARE(color.name(), keepsNames ? written.colors().at(i).name() : QString());
            QCOMPARE(color.description(), QString());
        }
    }

    void sizesAndTrailers_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("size");
        // 24 bytes of header and 256 entries of 4 bytes make 1048. The RIFF size leaves out its
        // first 8 bytes: 1040 is 0x0410, stored as 10 04 00 00.
        QTest::newRow("RIFF 256") << 4 << 256 << QByteArray::fromHex("5249464610040000") << QByteArray() << 1048;
        // The chunk size covers version, count and entries: 4 + 1024 = 1028, or 0x0404. The head
        // ends with the version bytes 00 03.
        QTest::newRow("RIFF chunk 256") << 4 << 256
                                        << QByteArray::fromHex("524946461004000050414c2064617461040400000003")
                                        << QByteArray() << 1048;
        // The table always takes 768 bytes, used or not, so a shorter palette needs the trailer:
        // the count as a big-endian 16-bit number, then ffff for no transparent entry. That gives
        // 772 bytes.
        QTest::newRow("ACT 5") << 5 << 5 << QByteArray() << QByteArray::fromHex("0005ffff") << 772;
        QTest::newRow("ACT 0") << 5 << 0 << QByteArray() << QByteArray::fromHex("0000ffff") << 772;
        // A full table needs no count, so the writer leaves the trailer out and the file ends
        // after 3 * 256 bytes.
        QTest::newRow("ACT 256") << 5 << 256 << QByteArray() << QByteArray() << 768;
        QTest::newRow("JASC 0") << 3 << 0 << QByteArray("JASC-PAL\n0100\n0\n") << QByteArray() << 16;
    }

    void sizesAndTrailers()
    {
        QFETCH(int, format);
        QFETCH(int, count);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, tail);
        QFETCH(int, size);
        KorvaColorCollection collection = makeCollection(count);
        // Every row is saved under ".act", RIFF and JASC too: save() must go by the format it is
        // given, not by the suffix.
        const QString file = path(QStringLiteral("sized-%1.act").arg(QTest::currentDataTag()));
        QVERIFY(ColorLoader::save(file, collection, ColorLoader::ColorFormat(format)));
        const QByteArray bytes = korvatest::readFile(file);
        QCOMPARE(bytes.size(), size);
        // An empty head or tail matches any file, so such rows rest on the size and on the other
        // end.
        QVERIFY(bytes.startsWith(head));
        QVERIFY(bytes.endsWith(tail));
    }

    void gimpWriterLines()
    {
        // Neither the collection nor the first colour has a name, which makes the writer fill in
        // "Unnamed" and the colour's hex value. The line break and tab in the third name must
        // become blanks, or one colour would spread over two lines.
        KorvaColorCollection collection;
        collection.colors() << makeColor(0, 128, 255) << makeColor(255, 255, 255, 255, QStringLiteral("Wei\u00df"))
                            << makeColor(1, 2, 3, 255, QStringLiteral("two\nlines\tand tab"));
        QVERIFY(ColorLoader::saveGimpPalette(path("unnamed.gpl"), collection));
        // Numbers are padded to three places and names are UTF-8: the last letter of the second
        // name is the byte pair c3 9f.
        QCOMPARE(korvatest::readFile(path("unnamed.gpl")),
                 QByteArray("GIMP Palette\nName: Unnamed\nColumns: 16\n#\n"
                            "  0 128 255\t#0080ff\n255 255 255\tWei\xc3\x9f\n  1   2   3\ttwo lines and tab\n"));
        KorvaColorCollection read;
        QVERIFY(ColorLoader::loadGimpPalette(path("unnamed.gpl"), read));
        // The substitutes are ordinary names once written, so reading does not bring the empty
        // names back.
        QCOMPARE(read.name(), QStringLiteral("Unnamed"));
        QCOMPARE(read.colors().at(0).name(), QStringLiteral("#0080ff"));
        QCOMPARE(read.colors().at(2).name(), QStringLiteral("two lines and tab"));
    }

    void jascWriterLines()
    {
        // The second colour is fully transparent and must be written like an opaque one. Numbers
        // are unpadded with a single blank between them, since the JASC reader rejects two blanks
        // in a row.
        KorvaColorCollection collection;
        collection.colors() << makeColor(0, 128, 255) << makeColor(9, 10, 11, 0);
        QVERIFY(ColorLoader::saveJASCPalette(path("two.pal"), collection));
        QCOMPARE(korvatest::readFile(path("two.pal")), QByteArray("JASC-PAL\n0100\n2\n0 128 255\n9 10 11\n"));
    }

    // Text files as other programs write them; each row gives the file, what
    // it must read as (colours as r,g,b[,name] separated by ';') or "fail".
    void textFiles_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        // The collection's name after loading. It is empty where the file gives none, because a
        // successful load replaces the old name even then.
        QTest::addColumn<QString>("name");

        QTest::newRow("JASC CRLF") << "pal" << QByteArray("JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n")
                                   << "1,2,3;4,5,6"
                                   << "";
        // The count is an upper limit, not a promise: 4 announced and 2 present reads as 2
        // colours.
        QTest::newRow("JASC short of its count")
            << "pal" << QByteArray("JASC-PAL\n0100\n4\n1 2 3\n4 5 6\n") << "1,2,3;4,5,6"
            << "";
        // Reading stops at the count, so what follows is not parsed and cannot make the file fail.
        QTest::newRow("JASC lines past the count")
            << "pal" << QByteArray("JASC-PAL\n0100\n1\n1 2 3\nrubbish\n") << "1,2,3"
            << "";
        // The value decides, not the number of digits: "0255" has four and still reads as 255.
        QTest::newRow("JASC leading zeros") << "pal" << QByteArray("JASC-PAL\n0100\n1\n001 0255 0\n") << "1,255,0"
                                            << "";
        // The first colour line is valid, so this also checks that a colour already parsed does
        // not reach the collection when a later line fails.
        QTest::newRow("JASC two blanks") << "pal" << QByteArray("JASC-PAL\n0100\n2\n1 2 3\n4  5 6\n") << "fail"
                                         << "";
        QTest::newRow("JASC trailing blank") << "pal" << QByteArray("JASC-PAL\n0100\n1\n4 5 6 \n") << "fail"
                                             << "";
        QTest::newRow("JASC 256") << "pal" << QByteArray("JASC-PAL\n0100\n1\n4 256 6\n") << "fail"
                                  << "";
        QTest::newRow("JASC sign") << "pal" << QByteArray("JASC-PAL\n0100\n1\n4 -5 6\n") << "fail"
                                   << "";
        QTest::newRow("JASC count 0") << "pal" << QByteArray("JASC-PAL\n0100\n0\n") << "fail"
                                      << "";
        QTest::newRow("JASC count 257") << "pal" << QByteArray("JASC-PAL\n0100\n257\n1 2 3\n") << "fail"
                                        << "";
        QTest::newRow("JASC count missing") << "pal" << QByteArray("JASC-PAL\n0100\n") << "fail"
                                            << "";
        QTest::newRow("JASC lower case") << "pal" << QByteArray("jasc-pal\n0100\n1\n1 2 3\n") << "fail"
                                         << "";
        // The last number is 70000 zeros without a line end. Its value would be in range and
        // leading zeros are accepted, so the refusal has to come from the line itself and not from
        // the number.
        QTest::newRow("JASC endless line")
            << "pal" << QByteArray("JASC-PAL\n0100\n1\n1 2 ") + QByteArray(70000, '0') << "fail"
            << "";

        // Three kinds of colour line in one file: a name after a tab, no name at all, and a name
        // with blanks around it that must be trimmed. The name "#0080ff" must not turn its line
        // into a comment.
        QTest::newRow("GIMP names") << "gpl"
                                    << QByteArray("GIMP Palette\nName: Mine\nColumns: 4\n#\n  0 128 255\t#0080ff\n"
                                                  "255 255 255\n1 2 3\t  spaced name \n")
                                    << "0,128,255,#0080ff;255,255,255,;1,2,3,spaced name"
                                    << "Mine";
        // Signature and "Name:" are matched without regard to case, and the carriage return must
        // not end up in a name.
        QTest::newRow("GIMP case and CRLF")
            << "gpl" << QByteArray("gImP pAlEtTe\r\nNAME:  Big  \r\n#\r\n9 8 7\tx\r\n") << "9,8,7,x"
            << "Big";
        // A title with a colon in it is dropped, yet the file still loads. The empty expected
        // column means success with no colours, unlike "fail".
        QTest::newRow("GIMP colon in name") << "gpl" << QByteArray("GIMP Palette\nName: a:b\n#\n") << ""
                                            << "";
        QTest::newRow("GIMP no # line") << "gpl" << QByteArray("GIMP Palette\nName: Header only\nColumns: 3\n") << ""
                                        << "Header only";
        // The "#" line does not have to be there: the first colour line ends the header just as
        // well.
        QTest::newRow("GIMP colours without # line") << "gpl"
                                                     << QByteArray("GIMP Palette\nName: G\n  0   0   0\tgray0\n"
                                                                   "  7   7   7\tgray3\n")
                                                     << "0,0,0,gray0;7,7,7,gray3"
                                                     << "G";
        QTest::newRow("GIMP comments and blank lines") << "gpl"
                                                       << QByteArray("GIMP Palette\nName: C\n#\n# about\n"
                                                                     "#\n1 2 3\n\n  \n4 5 6\tn\n")
                                                       << "1,2,3,;4,5,6,n"
                                                       << "C";
        // As GIMP reads them: numbers between any blanks and tabs, the rest
        // of the line, trimmed, is the name.
        QTest::newRow("GIMP extra tab fields") << "gpl" << QByteArray("GIMP Palette\n#\n1 2 3\ta\tb\n") << "1,2,3,a\tb"
                                               << "";
        QTest::newRow("GIMP name after blank") << "gpl" << QByteArray("GIMP Palette\n#\n1 2 3 Red\n") << "1,2,3,Red"
                                               << "";
        // The name itself starts with digits. Three numbers are taken and the rest of the line is
        // the name, however number-like it looks.
        QTest::newRow("GIMP name after blanks")
            << "gpl" << QByteArray("GIMP Palette\n#\n  0   0   0  00 hex (0)\n") << "0,0,0,00 hex (0)"
            << "";
        QTest::newRow("GIMP name after several tabs")
            << "gpl" << QByteArray("GIMP Palette\n#\n252 252 252\t \t\tgrey99\n") << "252,252,252,grey99"
            << "";
        QTest::newRow("GIMP tabs between numbers")
            << "gpl" << QByteArray("GIMP Palette\n#\n0\t10\t20\tBlack\n") << "0,10,20,Black"
            << "";
        QTest::newRow("GIMP magic with trailing blanks")
            << "gpl" << QByteArray("GIMP Palette \t\n#\n1 2 3\n") << "1,2,3,"
            << "";
        QTest::newRow("GIMP # line with blanks")
            << "gpl" << QByteArray("GIMP Palette\nName: B\n#  \n# about\n1 2 3\tx\n") << "1,2,3,x"
            << "B";
        // A blank, a tab or the line end must follow the third number; "3x" is neither a number
        // nor a number with a name.
        QTest::newRow("GIMP number glued to a word") << "gpl" << QByteArray("GIMP Palette\n#\n1 2 3x\n") << "fail"
                                                     << "";
        QTest::newRow("GIMP two numbers") << "gpl" << QByteArray("GIMP Palette\n#\n1 2\tx\n") << "fail"
                                          << "";
        QTest::newRow("GIMP 300") << "gpl" << QByteArray("GIMP Palette\n#\n1 300 2\n") << "fail"
                                  << "";
        // One unreadable line rejects the whole file, including the good colour before it.
        QTest::newRow("GIMP bad line after good") << "gpl" << QByteArray("GIMP Palette\n#\n1 2 3\nx y z\n") << "fail"
                                                  << "";
        // The byte order mark is skipped before the signature is compared, whereas a leading
        // blank, in the next row, is not. The G can follow \xBF directly because it is no hex
        // digit and so ends the escape.
        QTest::newRow("GIMP BOM") << "gpl" << QByteArray("\xEF\xBB\xBFGIMP Palette\n#\n1 2 3\n") << "1,2,3,"
                                  << "";
        QTest::newRow("GIMP blank before magic") << "gpl" << QByteArray(" GIMP Palette\n#\n1 2 3\n") << "fail"
                                                 << "";
    }

    void textFiles()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QFETCH(QString, name);
        const QString file = path(QStringLiteral("text-%1.%2").arg(QTest::currentDataTag(), suffix));
        QVERIFY(korvatest::writeFile(file, text));
        // Starting from a filled collection tests both outcomes: a rejected file must change
        // nothing, an accepted one must replace the title and description but add its colours
        // after the old one.
        KorvaColorCollection collection = untouched();
        const bool loaded = ColorLoader::load(file, collection);
        if (expected == QLatin1String("fail")) {
            QVERIFY(!loaded);
            verifyUntouched(collection);
            return;
        }
        QVERIFY(loaded);
        QCOMPARE(collection.name(), name);
        QCOMPARE(collection.description(), QString());
        // Skipping empty parts turns an empty expectation into no entries at all; a plain split
        // would give one empty entry and break the parsing below.
        const QStringList entries = expected.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QCOMPARE(collection.colors().size(), 1 + entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            // Empty parts are kept here, so "1,2,3," has a fourth field that is empty. Because of
            // the two splits, no expected name may contain a comma or a semicolon.
            const QStringList f = entries.at(i).split(QLatin1Char(','));
            const KorvaColor& color = collection.colors().at(1 + i);
            QCOMPARE(color.color(), QColor(f.at(0).toInt(), f.at(1).toInt(), f.at(2).toInt()));
            QCOMPARE(color.name(), f.size() > 3 ? f.at(3) : QString());
        }
    }

    void binaryFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // What checkHeader must return, with 0 for a file that no format claims.
        QTest::addColumn<int>("checked");
        // The number of colours the load must add, or -1 if it must fail. A row with a format in
        // checked and -1 here passes the header check and is rejected by the reader.
        QTest::addColumn<int>("colors");
        QTest::addColumn<QColor>("last"); // invalid: not compared

        QTest::newRow("RIFF 3") << "a.pal" << riffBytes(3, 28, 16, 3) << 4 << 3 << QColor(2, 4, 6);
        QTest::newRow("RIFF size off by one") << "b.pal" << riffBytes(3, 29, 16, 3) << 4 << -1 << QColor();
        QTest::newRow("RIFF chunk off by one") << "c.pal" << riffBytes(3, 28, 15, 3) << 4 << -1 << QColor();
        // The sizes agree with the three entries present, but the count claims 200. Trusting it
        // would read past the end of the data.
        QTest::newRow("RIFF count past the data") << "d.pal" << riffBytes(200, 28, 16, 3) << 4 << -1 << QColor();
        // The sizes are right for 257 entries and all of them are present, so the limit of 256 is
        // the one rule this row breaks.
        QTest::newRow("RIFF 257") << "e.pal" << riffBytes(257, 4 * 257 + 16, 4 * 257 + 4, 257) << 4 << -1 << QColor();
        QByteArray oldVersion = riffBytes(3, 28, 16, 3);
        // The high byte of the little-endian version, which makes it 0x0200 instead of 0x0300.
        oldVersion[21] = 2;
        QTest::newRow("RIFF version") << "f.pal" << oldVersion << 0 << -1 << QColor();
        // One byte short of the 24-byte header, with sizes that would suit an empty palette.
        QTest::newRow("RIFF truncated head") << "g.pal" << riffBytes(0, 16, 4, 0).left(23) << 0 << -1 << QColor();
        // The sizes cover three entries but the count says two. A count below the data is
        // accepted, and the last four bytes are ignored.
        QTest::newRow("RIFF trailing chunk") << "h.pal" << riffBytes(2, 28, 16, 3) << 4 << 2 << QColor(1, 2, 3);

        // With no signature to go by, a colour table is known by its length and suffix alone.
        // Hence the rows around it: the suffix in capitals passes; another suffix, or one byte
        // more or less, does not.
        QTest::newRow("ACT 768") << "x.act" << QByteArray(768, '\x40') << 5 << 256 << QColor(64, 64, 64);
        QTest::newRow("ACT capital suffix") << "x.ACT" << QByteArray(768, '\x40') << 5 << 256 << QColor(64, 64, 64);
        QTest::newRow("ACT as .pal") << "x.pal" << QByteArray(768, '\x40') << 0 << -1 << QColor();
        QTest::newRow("ACT 767") << "y.act" << QByteArray(767, '\x40') << 0 << -1 << QColor();
        QTest::newRow("ACT 769") << "z.act" << QByteArray(769, '\x40') << 0 << -1 << QColor();
        const QByteArray table(768, '\x40');
        QTest::newRow("ACT counted 3") << "c3.act" << table + QByteArray::fromHex("0003ffff") << 5 << 3
                                       << QColor(64, 64, 64);
        // Index fffe lies outside the three counted colours and is not ffff, the value for no
        // transparency. Here the header check itself turns the file away.
        QTest::newRow("ACT counted, transparent index past the count")
            << "cm.act" << table + QByteArray::fromHex("0003fffe") << 0 << -1 << QColor();
        // What image programs write: the count and the transparent entry.
        QTest::newRow("ACT counted 3, third transparent")
            << "ct.act" << table + QByteArray::fromHex("00030002") << 5 << 3 << QColor(64, 64, 64, 0);
        // Entry 0 is the transparent one, so the last colour stays opaque; together with the row
        // before, this shows that the index is applied to the right entry.
        QTest::newRow("ACT counted 3, first transparent")
            << "cf.act" << table + QByteArray::fromHex("00030000") << 5 << 3 << QColor(64, 64, 64);
        // 0x0101 is 257, one more than the table has room for.
        QTest::newRow("ACT count 257") << "cb.act" << table + QByteArray::fromHex("0101ffff") << 0 << -1 << QColor();

        // One swatch of ten bytes: colour space 0 for RGB, then four big-endian 16-bit values of
        // which RGB uses three. ffff reads as 255 and 8080 as 128, since 0x8080 = 128 * 257.
        const QByteArray rgb = QByteArray::fromHex("0000ffff80800000"
                                                   "0000");
        // Version 2 puts a name after each swatch: a 32-bit length that counts the closing zero,
        // then UTF-16. Length 2 is "A" and its terminator.
        const QByteArray named = rgb
            + QByteArray::fromHex("00000002"
                                  "00410000");
        const QByteArray v1One = QByteArray::fromHex("00010001") + rgb;
        QTest::newRow("ACO v1") << "a.aco" << QByteArray::fromHex("00010002") + rgb + rgb << 6 << 2
                                << QColor(255, 128, 0);
        QTest::newRow("ACO v1 count past the data")
            << "b.aco" << QByteArray::fromHex("00010003") + rgb + rgb << 6 << -1 << QColor();
        QTest::newRow("ACO v2 count past the data")
            << "c.aco" << QByteArray::fromHex("0002ffff") + named << 6 << -1 << QColor();
        // The length claims 0x7fffffff units where two follow. It has to be checked against the
        // remaining bytes without overflowing when doubled.
        QTest::newRow("ACO v2 name past the data")
            << "d.aco" << QByteArray::fromHex("00020001") + rgb + QByteArray::fromHex("7fffffff00410042") << 6 << -1
            << QColor();
        // The version 1 part alone would load, but once a version 2 part follows, it has to be
        // sound too; there is no falling back to the first part.
        QTest::newRow("ACO v1 then a broken v2")
            << "e.aco" << v1One + QByteArray::fromHex("00020005") + named << 6 << -1 << QColor();
        // Bytes after version 1 that do not start a version 2 part are ignored, so the one swatch
        // still loads.
        QTest::newRow("ACO v1 then other bytes")
            << "f.aco" << v1One + QByteArray::fromHex("00030005") << 6 << 1 << QColor(255, 128, 0);
        QTest::newRow("ACO version 3") << "g.aco" << QByteArray::fromHex("00030001") + rgb << 0 << -1 << QColor();
        QTest::newRow("ACO wrong suffix") << "h.swatch" << v1One << 0 << -1 << QColor();
        // A count of 0 is a valid file: the load succeeds and adds nothing. No last colour is
        // given, as last() would still be the old one.
        QTest::newRow("ACO empty") << "i.aco" << QByteArray::fromHex("00020000") << 6 << 0 << QColor();

        // The signature "ASEF" and version 1.0. Each row appends its own 32-bit block count, so
        // that it can be wrong or cut off.
        const QByteArray head = QByteArray::fromHex("4153454600010000");
        // A colour block: type 1, then a length of 16 for what follows, which is 2 bytes of name
        // count, 4 of name, 4 of model, 4 for the float and 2 for the colour type. 3f000000 is
        // 0.5; times 255 that is 127.5, expected as 127.
        const QByteArray gray = QByteArray::fromHex("0001"
                                                    "00000010"
                                                    "000241000000"
                                                    "47726179"
                                                    "3f000000"
                                                    "0002");
        // The block length sits in bytes 2 to 5 and the name count in bytes 6 and 7, so the
        // changes below hit the low byte of each.
        QByteArray shortBody = gray;
        shortBody[5] = 0x08; // the name and model no longer fit the stated length
        QByteArray longName = gray;
        longName[7] = char(0x7F); // a name count far past the block
        // The three channels are a NaN, the largest float and its negative. They must become 0,
        // 255 and 0, so the value has to be brought into range before it is converted to an
        // integer; converting it first would be undefined.
        const QByteArray oddFloats = QByteArray::fromHex("0001"
                                                         "00000018"
                                                         "000241000000"
                                                         "52474220"
                                                         "7fc00000"
                                                         "7f7fffff"
                                                         "ff7fffff"
                                                         "0002");
        QTest::newRow("ASE one grey") << "j.ase" << head + QByteArray::fromHex("00000001") + gray << 7 << 1
                                      << QColor(127, 127, 127);
        // The announced number of blocks is no reason to fail: reading ends with the data, here
        // after two. It must not be used to reserve memory either.
        QTest::newRow("ASE count past the blocks")
            << "k.ase" << head + QByteArray::fromHex("7fffffff") + gray + gray << 7 << 2 << QColor(127, 127, 127);
        // Unlike a count that is too high, a block cut off in the middle rejects the file,
        // together with the good block before it.
        QTest::newRow("ASE block past the data")
            << "l.ase" << head + QByteArray::fromHex("00000002") + gray + gray.left(10) << 7 << -1 << QColor();
        QTest::newRow("ASE content past its length")
            << "m.ase" << head + QByteArray::fromHex("00000002") + shortBody + gray << 7 << -1 << QColor();
        QTest::newRow("ASE name past its block")
            << "n.ase" << head + QByteArray::fromHex("00000001") + longName << 7 << -1 << QColor();
        // Two of the four count bytes are missing. Signature and version are enough for the header
        // check, so the refusal is left to the reader.
        QTest::newRow("ASE truncated head") << "o.ase" << head + QByteArray::fromHex("0000") << 7 << -1 << QColor();
        QTest::newRow("ASE version 2") << "p.ase" << QByteArray::fromHex("415345460002000000000000") << 0 << -1
                                       << QColor();
        QTest::newRow("ASE NaN and huge floats")
            << "q.ase" << head + QByteArray::fromHex("00000001") + oddFloats << 7 << 1 << QColor(0, 255, 0);
    }

    // Reader against header check: a check may accept what its reader then
    // rejects (the RIFF size fields), and a rejected file changes nothing.
    void binaryFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, checked);
        QFETCH(int, colors);
        QFETCH(QColor, last);
        QVERIFY(korvatest::writeFile(path(name), bytes));
        // Done before the load, so that a wrong result shows whether recognition or reading is at
        // fault.
        QCOMPARE(int(ColorLoader::checkHeader(path(name))), checked);
        KorvaColorCollection collection = untouched();
        if (colors < 0) {
            QVERIFY(!ColorLoader::load(path(name), collection));
            verifyUntouched(collection);
            return;
        }
        QVERIFY(ColorLoader::load(path(name), collection));
        QCOMPARE(collection.name(), QString());
        QCOMPARE(collection.description(), QString());
        QCOMPARE(collection.colors().size(), 1 + colors);
        if (last.isValid())
            QCOMPARE(collection.colors().last().color(), last);
    }

    void swatchWriterBytes()
    {
        KorvaColorCollection collection;
        collection.colors() << makeColor(255, 128, 0, 255, QStringLiteral("Orange"));
        QVERIFY(ColorLoader::saveAdobeColorSwatches(path("orange.aco"), collection));
        // The file has a version 2 part only. The name length is 7 for the six letters of "Orange"
        // and the closing zero, and 128 is widened to 8080 by repeating the byte.
        QCOMPARE(korvatest::readFile(path("orange.aco")).toHex(),
                 QByteArray("00020001"
                            "0000ffff80800000"
                            "0000"
                            "00000007"
                            "004f00720061006e00670065"
                            "0000"));

        collection.colors().first().setName(QStringLiteral("abc"));
        QVERIFY(ColorLoader::saveAdobeSwatchExchange(path("abc.ase"), collection));
        // The block length 0x1c is 28: 2 for the name count, 8 for "abc" and its zero, 4 for the
        // model, 12 for three floats and 2 for the colour type. 3f008081 is 128 / 255 as a float.
        QCOMPARE(korvatest::readFile(path("abc.ase")).toHex(),
                 QByteArray("41534546"
                            "00010000"
                            "00000001"
                            "0001"
                            "0000001c"
                            "0004006100620063"
                            "0000"
                            "52474220"
                            "3f800000"
                            "3f008081"
                            "00000000"
                            "0000"));
    }

    void swatchWritersRefuseWhatTheyCannotHold()
    {
        // The swatch count is a 16-bit field, so 65535 is the most it can hold. Both sides of that
        // limit are tried: 65536 must be refused without leaving a file, and one fewer must
        // survive the round trip.
        KorvaColorCollection many;
        for (int i = 0; i < 65536; ++i)
            many.colors() << makeColor(1, 2, 3);
        QVERIFY(!ColorLoader::saveAdobeColorSwatches(path("many.aco"), many));
        QVERIFY(!QFileInfo::exists(path("many.aco")));
        many.colors().removeLast();
        QVERIFY(ColorLoader::saveAdobeColorSwatches(path("many.aco"), many));
        KorvaColorCollection read;
        QVERIFY(ColorLoader::loadAdobeColorSwatches(path("many.aco"), read));
        QCOMPARE(read.colors().size(), 65535);

        KorvaColorCollection longName;
        // The 16-bit name count includes the closing zero: 65535 letters would need 65536 and are
        // refused, 65534 need 65535 and just fit.
        longName.colors() << makeColor(1, 2, 3, 255, QString(65535, QLatin1Char('n')));
        QVERIFY(!ColorLoader::saveAdobeSwatchExchange(path("long.ase"), longName));
        QVERIFY(!QFileInfo::exists(path("long.ase")));
        longName.colors().first().setName(QString(65534, QLatin1Char('n')));
        QVERIFY(ColorLoader::saveAdobeSwatchExchange(path("long.ase"), longName));
        QVERIFY(ColorLoader::loadAdobeSwatchExchange(path("long.ase"), read));
        // read still holds the swatches loaded above, and loading appends, so the new colour has
        // to be looked up with last().
        QCOMPARE(read.colors().last().name().size(), 65534);
    }

    // A Korva PAL is a ".pal" too: the Korva reader comes first.
    void korvaPalWinsOverOtherPalettes()
    {
        KorvaColorCollection collection = makeCollection(4);
        // Both files end in ".pal", so the suffix cannot tell them apart. The RIFF file is the
        // counter-check that the Korva reader does not claim everything under that suffix.
        QVERIFY(ColorLoader::saveKorvaPalette(path("korva.pal"), collection));
        QCOMPARE(ColorLoader::checkHeader(path("korva.pal")), ColorLoader::FormatKorvaPalette);
        QVERIFY(ColorLoader::saveWindowsPalette(path("riff.pal"), collection));
        QCOMPARE(ColorLoader::checkHeader(path("riff.pal")), ColorLoader::FormatWindowsPalette);
    }

    void loadsFilesWrittenFromThePublishedLayouts()
    {
        QTemporaryDir dir;
        if (!runPython({QStringLiteral("write"), dir.path()}))
            QFAIL("python3 could not write the palette fixtures");
        // The script leaves a manifest beside its files: an array with the file name, expected
        // format, title, colours, names, descriptions and tolerance of each case.
        const QJsonArray cases
            = QJsonDocument::fromJson(korvatest::readFile(dir.filePath(QStringLiteral("manifest.json")))).array();
        // A missing or broken manifest parses to an empty array, and the loop would then pass
        // without having tested anything.
        QVERIFY(cases.size() >= 11);
        for (const QJsonValue& value : cases) {
            const QJsonObject entry = value.toObject();
            const QString file = dir.filePath(entry.value(QStringLiteral("file")).toString());
            QCOMPARE(int(ColorLoader::checkHeader(file)), entry.value(QStringLiteral("format")).toInt());
            // A fresh collection for each file, so indexes and sizes match the manifest directly.
            // A case without a tolerance gets 0 and must match exactly.
            KorvaColorCollection collection;
            QVERIFY2(ColorLoader::load(file, collection), qPrintable(file));
            QCOMPARE(collection.name(), entry.value(QStringLiteral("name")).toString());
            const QJsonArray colors = entry.value(QStringLiteral("colors")).toArray();
            const QJsonArray names = entry.value(QStringLiteral("names")).toArray();
            const QJsonArray descriptions = entry.value(QStringLiteral("descriptions")).toArray();
            // CMYK and Lab go through another program's colour pipeline.
            const int tolerance = entry.value(QStringLiteral("tolerance")).toInt();
            QCOMPARE(collection.colors().size(), colors.size());
            for (int i = 0; i < colors.size(); ++i) {
                const QJsonArray c = colors.at(i).toArray();
                const QColor color = collection.colors().at(i).color();
                // Built beforehand because QVERIFY2 would otherwise show just the failed
                // condition, without the file, the index or the values.
                const QString where = QStringLiteral("%1 colour %2: %3 against %4,%5,%6")
                                          .arg(file)
                                          .arg(i)
                                          .arg(color.name())
                                          .arg(c.at(0).toInt())
                                          .arg(c.at(1).toInt())
                                          .arg(c.at(2).toInt());
                QVERIFY2(color.alpha() == 255 && qAbs(color.red() - c.at(0).toInt()) <= tolerance
                             && qAbs(color.green() - c.at(1).toInt()) <= tolerance
                             && qAbs(color.blue() - c.at(2).toInt()) <= tolerance,
                         qPrintable(where));
                QCOMPARE(collection.colors().at(i).name(), names.at(i).toString());
                QCOMPARE(collection.colors().at(i).description(), descriptions.at(i).toString());
            }
        }
    }

    void pillowReadsOurGimpPalettes()
    {
        KorvaColorCollection collection = makeCollection(40);
        // The writer puts "#0318ef" in place of the missing name, so Pillow also meets a colour
        // line with a "#" in it and must not take it for a comment.
        collection.colors()[3].setName(QString());
        QVERIFY(ColorLoader::saveGimpPalette(path("pillow.gpl"), collection));
        QByteArray output;
        if (!runPython({QStringLiteral("gimp"), path("pillow.gpl")}, &output))
            QFAIL("Pillow could not read our GIMP palette");
        const QList<QByteArray> numbers = output.trimmed().split(' ');
        // 40 colours and the three extra entries explained below make 43, with three numbers each.
        // More is allowed; the highest index read is 3 * 42 + 2 = 128.
        QVERIFY(numbers.size() >= 3 * 43);
        for (int i = 0; i < 40; ++i) {
            const QColor c = collection.colors().at(i).color();
            // Pillow counts the three header lines as palette entries.
            const int at = 3 * (3 + i);
            QCOMPARE(QColor(numbers.at(at).toInt(), numbers.at(at + 1).toInt(), numbers.at(at + 2).toInt()), c);
        }
    }

    // Every palette that GIMP, Inkscape and Krita ship in Debian reads with
    // all its colour lines and names; what is expected is taken from the text
    // with a pattern of our own: three numbers between blanks or tabs, the
    // rest of the line, trimmed, as the name.
    void readsOtherProgramsPalettes_data()
    {
        QTest::addColumn<QString>("folder");
        // This row depends on the installed package, while the two below read copies from the test
        // data.
        QTest::newRow("GIMP (installed)") << QString::fromLatin1(kGimpPalettes);
        QTest::newRow("Inkscape") << korvatest::dataPath(QStringLiteral("palettes/inkscape"));
        QTest::newRow("Krita") << korvatest::dataPath(QStringLiteral("palettes/krita"));
    }
    void readsOtherProgramsPalettes()
    {
        QFETCH(QString, folder);
        const QDir dir(folder);
        // A folder that does not exist gives an empty list, just like one without palettes, so
        // both cases end in the skip.
        const QStringList files = dir.entryList({QStringLiteral("*.gpl")}, QDir::Files);
        if (files.isEmpty())
            QSKIP("GIMP's palettes (package gimp-data) are not installed");
        // The blank or tab before the name is required as soon as anything follows the third
        // number, so "1 2 3x" does not match. Without a name the fourth group is empty. "Name:",
        // "Columns:" and comment lines fail at the first digit.
        const QRegularExpression colorLine(QStringLiteral("^[ \\t]*(\\d+)[ \\t]+(\\d+)[ \\t]+(\\d+)(?:[ \\t]+(.*))?$"));
        for (const QString& name : files) {
            const QString file = dir.filePath(name);
            QCOMPARE(ColorLoader::checkHeader(file), ColorLoader::FormatGimpPalette);
            KorvaColorCollection collection;
            QVERIFY2(ColorLoader::load(file, collection), qPrintable(name));
            // The expectation comes from the raw bytes and not from anything ColorLoader returned,
            // so a fault in the loader cannot hide in both sides of the comparison.
            const QStringList lines = QString::fromUtf8(korvatest::readFile(file)).split(QLatin1Char('\n'));
            QString expectedName;
            QList<KorvaColor> expected;
            for (const QString& line : lines) {
                if (line.startsWith(QLatin1String("Name:")))
                    expectedName = line.mid(5).trimmed();
                const QRegularExpressionMatch match = colorLine.match(line);
                if (match.hasMatch())
                    expected << makeColor(match.captured(1).toInt(), match.captured(2).toInt(),
                                          match.captured(3).toInt(), 255, match.captured(4).trimmed());
            }
            // If the pattern matched nothing, a loader that returned nothing would agree with it;
            // each palette must therefore yield at least one colour line.
            QVERIFY2(!expected.isEmpty(), qPrintable(name));
            QCOMPARE(collection.name(), expectedName);
            QCOMPARE(collection.colors().size(), expected.size());
            for (int i = 0; i < expected.size(); ++i) {
                const KorvaColor& color = collection.colors().at(i);
                QVERIFY2(color.color() == expected.at(i).color() && color.name() == expected.at(i).name(),
                         qPrintable(QStringLiteral("%1, colour %2: %3").arg(name).arg(i).arg(color.name())));
            }
        }
    }

    // A few colours as the programs themselves list them.
    void knownColoursOfOtherProgramsPalettes_data()
    {
        QTest::addColumn<QString>("file");
        // The position of the colour, or -1 to look it up by name instead.
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("name");
        QTest::newRow("GIMP Default") << QString::fromLatin1(kGimpPalettes) + QStringLiteral("/Default.gpl") << 0
                                      << QColor(255, 0, 0) << "Red";
        QTest::newRow("GIMP Blues, three tabs") << QString::fromLatin1(kGimpPalettes) + QStringLiteral("/Blues.gpl")
                                                << -1 << QColor(252, 252, 252) << "grey99";
        QTest::newRow("Inkscape Ubuntu, tabs")
            << korvatest::dataPath(QStringLiteral("palettes/inkscape/Ubuntu.gpl")) << 0 << QColor(0, 0, 0) << "Black";
        // A name that begins with a number and is set off by blanks, the case where a reader could
        // take too many numbers from the line.
        QTest::newRow("Inkscape Gray, blanks") << korvatest::dataPath(QStringLiteral("palettes/inkscape/Gray.gpl")) << 2
                                               << QColor(2, 2, 2) << "02 hex (2)";
    }
    void knownColoursOfOtherProgramsPalettes()
    {
        QFETCH(QString, file);
        QFETCH(int, index);
        QFETCH(QColor, colour);
        QFETCH(QString, name);
        if (!QFileInfo::exists(file))
            QSKIP("GIMP's palettes (package gimp-data) are not installed");
        KorvaColorCollection collection;
        QVERIFY(ColorLoader::load(file, collection));
        if (index < 0) {
            const auto found = std::find_if(collection.colors().cbegin(), collection.colors().cend(),
                                            [&](const KorvaColor& c) { return c.name() == name; });
            // Has to come before found is dereferenced: if no colour has that name, it is the end
            // iterator.
            QVERIFY(found != collection.colors().cend());
            QCOMPARE(found->color(), colour);
            // Leaves before the comparisons by position, where an index of -1 would be out of
            // range.
            return;
        }
        QCOMPARE(collection.colors().at(index).color(), colour);
        QCOMPARE(collection.colors().at(index).name(), name);
    }

    void twoFilesGatherIntoOneCollection()
    {
        // Goes through the collection's own load() instead of calling ColorLoader. Colours add up
        // over the calls, 3 + 2 = 5, while the title is that of the file loaded last.
        KorvaColorCollection first = makeCollection(3);
        first.setName(QStringLiteral("first"));
        KorvaColorCollection second = makeCollection(2);
        second.setName(QStringLiteral("second"));
        QVERIFY(ColorLoader::saveGimpPalette(path("first.gpl"), first));
        QVERIFY(ColorLoader::saveGimpPalette(path("second.gpl"), second));
        KorvaColorCollection collection;
        QVERIFY(collection.load(path("first.gpl")));
        QVERIFY(collection.load(path("second.gpl")));
        QCOMPARE(collection.name(), QStringLiteral("second"));
        QCOMPARE(collection.colors().size(), 5);
    }

    // Writers go through a file beside the target: a folder that is not
    // there gets nothing, and an existing folder of the target's name stays.
    void failedSavesLeaveNothing_data()
    {
        QTest::addColumn<int>("format");
        // The formats from JASC to GIMP by their enum values. newRow copies the tag, so the
        // temporary string behind qPrintable may go away after the statement.
        for (int format : {3, 4, 5, 6, 7, 8})
            QTest::newRow(qPrintable(QString::number(format))) << format;
    }

    void failedSavesLeaveNothing()
    {
        QFETCH(int, format);
        KorvaColorCollection collection = makeCollection(3);
        QVERIFY(!ColorLoader::save(path("no/such/folder/x.act"), collection, ColorLoader::ColorFormat(format)));
        // Looks at the topmost missing folder, so a writer that created even part of the path
        // would be caught.
        QVERIFY(!QFileInfo::exists(path("no")));
        // The rows share one folder, so from the second row on this directory already exists;
        // mkpath counts that as success, where mkdir would fail.
        QVERIFY(QDir(mDir.path()).mkpath(QStringLiteral("folder.act")));
        QVERIFY(!ColorLoader::save(path("folder.act"), collection, ColorLoader::ColorFormat(format)));
        QVERIFY(QFileInfo(path("folder.act")).isDir());
    }
};

// Starts a QCoreApplication, so the tests run without a display; QColor is a plain value and needs
// no GUI application. The moc file is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(ColorFilesTest)
#include "tst_colorfiles.moc"
