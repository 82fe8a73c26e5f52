// Every writer against its reader, against Pillow as an independent reader,
// the run-length encoders packet by packet, and the writers' refusals.

#include "imagerecordtools.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace imagetest;
using korvadesk::common::fileloaders::EncodeBmpRleLine;
using korvadesk::common::fileloaders::EncodePcxRleLine;
using korvadesk::common::fileloaders::EncodeTgaRleLine;

namespace {

using SaveFunction = bool (*)(const char*, ImageLoader_Image*, int);

// One writer under one fixed option. The suffix does more than name the file: roundTrip passes the
// path to loaderFor to get the matching reader, and derives from the suffix which depth and alpha
// should survive.
struct Format {
    const char* name;
    const char* suffix;
    SaveFunction save;
    int option;
};

// JPEG is not in this table because roundTrip demands exact pixels and JPEG is lossy; tests that
// cover refusals and failed writes therefore call saveJpeg separately. Names must stay unique,
// since roundTrip builds file names from them and a repeated name would overwrite an earlier file.
const Format kFormats[] = {
    {"tga", "tga", ImageLoader::saveTga, 0},
    {"tga-rle", "tga", ImageLoader::saveTga, 1},
    {"bmp", "bmp", ImageLoader::saveBmp, 0},
    {"bmp-rle8", "bmp", ImageLoader::saveBmp, 1},
    {"pcx", "pcx", ImageLoader::savePcx, 0},
    {"png-0", "png", ImageLoader::savePng, 0},
    {"png-9", "png", ImageLoader::savePng, 9},
    {"png-default", "png", ImageLoader::savePng, -1},
};

// The alpha flag is separate from the depth because a 32-bit record may have a fourth byte without
// using it as alpha.
struct Kind {
    const char* name;
    int depth;
    bool alpha;
};

const Kind kKinds[] = {{"8", 8, false}, {"16", 16, false}, {"32", 32, false}, {"32a", 32, true}};

// Computes what a writer without alpha should store, from 4-byte RGBA pixels. Alpha 0 gives 255 in
// each colour channel and alpha 255 leaves the colour as it was, so opaque pixels pass through
// unchanged.
QByteArray blendedOverWhite(QByteArray bytes)
{
    for (int i = 0; i < bytes.size(); i += 4) {
        const int a = uint8_t(bytes[i + 3]);
        for (int c = 0; c < 3; ++c) {
            const int v = uint8_t(bytes[i + c]);
            // 255 + floor((v - 255) * a / 256)
            const int n = (v - 255) * a;
            // C++ division truncates towards zero, so the negative branch rounds the magnitude up
            // to get a floor. For v = 100 and a = 128, n is -19840, (19840 + 255) / 256 is 78, and
            // the result is 177; plain division would give 178.
            bytes[i + c] = char(255 + (n >= 0 ? n / 256 : -((-n + 255) / 256)));
        }
        bytes[i + 3] = char(255);
    }
    return bytes;
}

QByteArray opaque(QByteArray bytes)
{
    for (int i = 3; i < bytes.size(); i += 4)
        bytes[i] = char(255);
    return bytes;
}

} // namespace

class TestImageFilesRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // When this check fails, Qt Test skips the test functions, so none of them runs without a
    // directory to write to.
    void initTestCase() { QVERIFY(mDir.isValid()); }
    void roundTrip_data();
    void roundTrip();
    // Must stay declared after roundTrip: Qt Test runs slots in declaration order, and this one
    // reads the file list that roundTrip fills. Run by itself, it fails on the empty list.
    void pillowReadsWhatWeWrite();
    void jpegRoundTrip();
    void compressionOptions();
    void rowPadding();
    void tgaRunLengthPackets();
    void bmpRunLengthLine();
    void pcxRunLengthLine();
    void writersRefuseBadRecords_data();
    void writersRefuseBadRecords();
    void failedWriteLeavesNoFile();

private:
    QString path(const QString& name) const { return mDir.filePath(name); }
    // Removed together with the files in it when the test object is destroyed.
    QTemporaryDir mDir;
    // Files written by roundTrip with the pixels they hold, for Pillow.
    QStringList mWritten;
    // Keyed by file path; the value is the expected RGBA after any blending, not the raw source
    // pixels.
    QHash<QString, QByteArray> mWrittenPixels;
};

void TestImageFilesRoundTrip::roundTrip_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("kind");
    // Rows carry indices into the two tables, giving 8 * 4 = 32 combinations with names such as
    // "tga-rle/32a".
    for (int f = 0; f < int(sizeof(kFormats) / sizeof(kFormats[0])); ++f) {
        for (int k = 0; k < int(sizeof(kKinds) / sizeof(kKinds[0])); ++k)
            QTest::addRow("%s/%s", kFormats[f].name, kKinds[k].name) << f << k;
    }
}

void TestImageFilesRoundTrip::roundTrip()
{
    QFETCH(int, format);
    QFETCH(int, kind);
    const Format& f = kFormats[format];
    const Kind& k = kKinds[kind];

    Record source;
    // A width of 37 makes rows of 37, 74 or 111 bytes at 1, 2 or 3 bytes per pixel, none a
    // multiple of 4, so row padding is exercised. Unequal width and height expose swapped
    // dimensions.
    fillPattern(source.get(), 37, 19, k.depth, k.alpha);
    const QString file = path(QStringLiteral("%1-%2.%3").arg(QLatin1String(f.name), QLatin1String(k.name),
                                                             QLatin1String(f.suffix)));
    QVERIFY(f.save(file.toLatin1().constData(), source.get(), f.option));

    Record loaded;
    QVERIFY(loaderFor(file)(file.toLatin1().constData(), loaded.get()));
    QCOMPARE(int(loaded->width), 37);
    QCOMPARE(int(loaded->height), 19);

    // What each format keeps: TGA, PCX and PNG widen 16 bits to 32; PCX
    // blends alpha over white; BMP keeps 5-6-5 words as they are.
    const bool keeps16 = QLatin1String(f.suffix) == QLatin1String("bmp");
    const bool keepsAlpha = QLatin1String(f.suffix) != QLatin1String("pcx");
    // For example, tga/16 must come back as 32 bits and bmp/16 as 16, while 8-bit and 32-bit
    // records keep their depth in every format here.
    const int expectedDepth = k.depth == 16 && !keeps16 ? 32 : k.depth;
    QCOMPARE(int(loaded->depth), expectedDepth);
    QCOMPARE(bool(loaded->hasAlpha), k.alpha && keepsAlpha);

    QByteArray expected = rgba(source.image);
    if (k.alpha && !keepsAlpha)
        expected = blendedOverWhite(expected);
    const QByteArray actual = rgba(loaded.image);
    int where = -1;
    // The match must be exact. The reported index counts RGBA bytes: byte 149 is pixel 149 / 4 =
    // 37, the first of row 1, and channel 149 % 4 = 1, green.
    QVERIFY2(maxDifference(actual, expected, &where) == 0, qPrintable(QStringLiteral("byte %1").arg(where)));
    // Palette indices are compared as well, because the RGBA comparison cannot tell apart two
    // indices that hold the same colour.
    if (k.depth == 8)
        QCOMPARE(QByteArray(reinterpret_cast<char*>(loaded->pixels), 37 * 19),
                 QByteArray(reinterpret_cast<char*>(source->pixels), 37 * 19));

    // Reached only when the checks above passed, since a failing QVERIFY or QCOMPARE returns from
    // the function. Pillow is thus given only files that the project's own reader got right.
    mWritten << file;
    mWrittenPixels.insert(file, expected);
}

void TestImageFilesRoundTrip::pillowReadsWhatWeWrite()
{
    QVERIFY(!mWritten.isEmpty());
    // With -c, sys.argv[0] is "-c" itself, so the file paths start at index 1. The raw pixels go
    // next to each image under the added suffix .rgba, where the loop below picks them up.
    const QString script = QStringLiteral(
        "import sys\n"
        "from PIL import Image\n"
        "for p in sys.argv[1:]:\n"
        "    open(p + '.rgba', 'wb').write(Image.open(p).convert('RGBA').tobytes())\n");
    QVERIFY(runTool(python(), QStringList{QStringLiteral("-c"), script} + mWritten));
    for (const QString& file : qAsConst(mWritten)) {
        QByteArray theirs = korvatest::readFile(file + QStringLiteral(".rgba"));
        QByteArray ours = mWrittenPixels.value(file);
        // Both sides get the same reduction, so for BMP this test compares neither alpha nor the
        // low colour bits; roundTrip has already compared those exactly through the project's
        // reader.
        if (file.endsWith(QLatin1String(".bmp"))) {
            // Pillow takes the 4th byte of 32-bit BMP pixels as padding and
            // widens 5-bit channels its own way.
            theirs = fiveBits(opaque(theirs));
            ours = fiveBits(opaque(ours));
        }
        int where = -1;
        const int difference = maxDifference(theirs, ours, &where);
        QVERIFY2(difference == 0, qPrintable(QStringLiteral("%1: byte %2 differs by %3").arg(file).arg(where)
                                                 .arg(difference)));
    }
}

void TestImageFilesRoundTrip::jpegRoundTrip()
{
    // A smooth picture, so that the comparison measures the coder rather
    // than chroma subsampling of noise; row 0 is fully transparent.
    Record source;
    // Used here to set up the record's size, depth and alpha flag; the loops below then overwrite
    // its pixels.
    fillPattern(source.get(), 64, 32, 32, true);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = source->pixels + (y * 64 + x) * 4;
            // The ramps stay within a byte, so there are no hard edges from wrapping: x * 4 ends
            // at 252, y * 8 at 248, and 128 + x - y runs from 97 to 191.
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 8);
            p[2] = uint8_t(128 + x - y);
            // Rows 0 to 7 fill one complete row of 8x8 JPEG blocks, which blending turns into
            // plain white.
            p[3] = y < 8 ? 0 : 255;
        }
    }
    const QByteArray file = path(QStringLiteral("smooth.jpg")).toLatin1();
    QVERIFY(ImageLoader::saveJpeg(file.constData(), source.get(), 0));
    Record loaded;
    QVERIFY(ImageLoader::loadJpeg(file.constData(), loaded.get()));
    QCOMPARE(int(loaded->depth), 32);
    QVERIFY(!loaded->hasAlpha);
    const QByteArray expected = blendedOverWhite(rgba(source.image));
    const QByteArray actual = rgba(loaded.image);
    // The error is averaged per byte over the four channels. With 64 * 32 * 4 = 8192 bytes, a mean
    // below 1.5 means a total below 12288.
    long total = 0;
    for (int i = 0; i < actual.size(); ++i)
        total += std::abs(int(uint8_t(actual[i])) - int(uint8_t(expected[i])));
    QVERIFY2(total / double(actual.size()) < 1.5, qPrintable(QString::number(total / double(actual.size()))));
    // The transparent rows come back white (the block below them is flat).
    for (int i = 0; i < 64 * 6 * 4; ++i)
        QVERIFY(uint8_t(actual[i]) >= 253);
    // The 4th byte of pixels without alpha is 0.
    for (int i = 3; i < 64 * 32 * 4; i += 4)
        QCOMPARE(int(loaded->pixels[i]), 0);
}

void TestImageFilesRoundTrip::compressionOptions()
{
    Record source;
    fillPattern(source.get(), 120, 90, 32, false);
    // The file name depends only on the option, so a later call with the same option overwrites
    // the file. The bytes are read back at once for that reason. An empty result stands for a
    // failed save.
    auto sizeOf = [&](SaveFunction save, int option) {
        const QString file = path(QStringLiteral("option%1").arg(option));
        if (!save(file.toLatin1().constData(), source.get(), option))
            return QByteArray();
        return korvatest::readFile(file);
    };
    const QByteArray png0 = sizeOf(ImageLoader::savePng, 0);
    const QByteArray png9 = sizeOf(ImageLoader::savePng, 9);
    QVERIFY(!png0.isEmpty() && png9.size() < png0.size());
    // Out-of-range options take the library default, level 6.
    QCOMPARE(sizeOf(ImageLoader::savePng, 12), sizeOf(ImageLoader::savePng, 6));
    // The value -1 is also what the "png-default" entry of kFormats passes.
    QCOMPARE(sizeOf(ImageLoader::savePng, -1), sizeOf(ImageLoader::savePng, 6));

    // JPEG: option 25 is quality 75, the default a bad option falls back to.
    const QByteArray jpeg0 = sizeOf(ImageLoader::saveJpeg, 0);
    const QByteArray jpeg25 = sizeOf(ImageLoader::saveJpeg, 25);
    // A larger option means stronger compression for JPEG too, so 25 must give a smaller file than
    // 0.
    QVERIFY(!jpeg25.isEmpty() && jpeg25.size() < jpeg0.size());
    QCOMPARE(sizeOf(ImageLoader::saveJpeg, 150), jpeg25);
}

void TestImageFilesRoundTrip::rowPadding()
{
    Record source;
    // Three bytes per row is the smallest case here where the two formats' padding rules matter:
    // PCX needs an even row length and BMP a multiple of 4, so both arrive at 4.
    fillPattern(source.get(), 3, 5, 8, false);
    const QString pcx = path(QStringLiteral("narrow.pcx"));
    const QString bmp = path(QStringLiteral("narrow.bmp"));
    QVERIFY(ImageLoader::savePcx(pcx.toLatin1().constData(), source.get(), 0));
    QVERIFY(ImageLoader::saveBmp(bmp.toLatin1().constData(), source.get(), 0));
    const QByteArray pcxBytes = korvatest::readFile(pcx);
    // Bytes 66 and 67 of a PCX header hold the stored bytes per line, low byte first.
    QCOMPARE(int(uint8_t(pcxBytes[66]) | uint8_t(pcxBytes[67]) << 8), 4);
    const QByteArray bmpBytes = korvatest::readFile(bmp);
    // The pixels start after 14 + 40 header bytes and a 256-entry palette of 4 bytes each, 1078 in
    // total. Five padded rows add 20, giving 1098.
    QCOMPARE(bmpBytes.size(), 1078 + 4 * 5);
    // The file size field starts at byte 2. Its low two bytes are enough here because 1098 is
    // below 65536.
    QCOMPARE(int(uint8_t(bmpBytes[2]) | uint8_t(bmpBytes[3]) << 8), 1078 + 4 * 5);
}

void TestImageFilesRoundTrip::tgaRunLengthPackets()
{
    // Room for 128 pixels, the most one packet can hold, at up to 4 bytes each.
    unsigned char scratch[128 * 4];
    unsigned char out[1024];

    // 200 equal pixels: a run of 128 and a run of 72.
    QByteArray flat(200 * 3, char(7));
    // The top bit of a packet header marks a run and the low 7 bits hold the count minus one: ff
    // is 128 pixels, c7 is 0x80 + 71 and so 72. The pixel's 3 bytes follow once per run.
    int n = EncodeTgaRleLine(reinterpret_cast<unsigned char*>(flat.data()), out, 200, 3, scratch);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), QByteArray::fromHex("ff070707c7070707"));

    // Three equal pixels then different ones: one raw packet.
    const unsigned char mixed[] = {5, 5, 5, 6, 7};
    n = EncodeTgaRleLine(const_cast<unsigned char*>(mixed), out, 5, 1, scratch);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), QByteArray::fromHex("040505050607"));

    // 300 distinct pixels: raw packets of 128, 128 and 44.
    unsigned char distinct[300];
    // The values wrap after 255, but neighbours still differ (255 is followed by 0), so no run
    // forms.
    for (int i = 0; i < 300; ++i)
        distinct[i] = uint8_t(i);
    n = EncodeTgaRleLine(distinct, out, 300, 1, scratch);
    // 300 pixel bytes and 3 headers. A full raw packet takes 129 bytes, which puts the headers at
    // 0, 129 and 258; the last holds 44 - 1 = 43.
    QCOMPARE(n, 303);
    QCOMPARE(int(out[0]), 127);
    QCOMPARE(int(out[129]), 127);
    QCOMPARE(int(out[258]), 43);
}

void TestImageFilesRoundTrip::bmpRunLengthLine()
{
    unsigned char scratch[254];
    unsigned char out[1024];
    // 1 literal as a run of one, a run of 5, 5 literals as an absolute run
    // padded to an even length.
    const unsigned char row[] = {1, 2, 2, 2, 2, 2, 3, 4, 5, 6, 7};
    // A run is a count and a value; an absolute run is 00, a count, the bytes and padding to an
    // even length. No end-of-line escape is in the expected output, so the encoder leaves that to
    // its caller.
    int n = EncodeBmpRleLine(const_cast<unsigned char*>(row), out, int(sizeof(row)), scratch);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), QByteArray::fromHex("0101" "0502" "0005030405060700"));
    // 2 trailing literals: two runs of one (an absolute run needs 3).
    n = EncodeBmpRleLine(const_cast<unsigned char*>(row), out, 8, scratch);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), QByteArray::fromHex("0101" "0502" "0103" "0104"));
    // Over 255 equal bytes: runs of 255 and the rest.
    QByteArray flat(300, char(9));
    // The count is a single byte, so 300 splits into ff (255) and 2d (45).
    n = EncodeBmpRleLine(reinterpret_cast<unsigned char*>(flat.data()), out, 300, scratch);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), QByteArray::fromHex("ff092d09"));
}

void TestImageFilesRoundTrip::pcxRunLengthLine()
{
    unsigned char out[512];
    const unsigned char row[] = {0xC5, 1, 1, 0x10};
    // Bytes from 0xC0 up mark a run in PCX, so a lone C5 has to be written as a run of one, c1 c5.
    // The lone 10 is below that and stands as itself.
    int n = EncodePcxRleLine(const_cast<unsigned char*>(row), out, sizeof(row));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), QByteArray::fromHex("c1c5c20110"));
    QByteArray flat(100, char(3));
    // A run count has 6 bits, so 63 is the maximum: ff is 0xC0 + 63 and e5 is 0xC0 + 37, together
    // 100.
    n = EncodePcxRleLine(reinterpret_cast<unsigned char*>(flat.data()), out, 100);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), QByteArray::fromHex("ff03e503"));
}

void TestImageFilesRoundTrip::writersRefuseBadRecords_data()
{
    QTest::addColumn<QString>("fault");
    // These strings select the fault in the test body. The two null cases are applied where the
    // call arguments are chosen, the others by changing the record.
    for (const char* fault : {"null path", "null record", "no pixels", "no palette", "depth 24", "width 0"})
        QTest::newRow(fault) << QString::fromLatin1(fault);
}

void TestImageFilesRoundTrip::writersRefuseBadRecords()
{
    QFETCH(QString, fault);
    Record record;
    fillPattern(record.get(), 4, 4, 8, false);
    if (fault == QLatin1String("no pixels")) {
        // The pointer is cleared after the free so that nothing later touches the released block.
        std::free(record->pixels);
        record->pixels = nullptr;
    } else if (fault == QLatin1String("no palette")) {
        std::free(record->palette);
        record->palette = nullptr;
    } else if (fault == QLatin1String("depth 24")) {
        record->depth = 24;
    } else if (fault == QLatin1String("width 0")) {
        record->width = 0;
    }
    // A directory per fault lets the final check count only files from this row.
    const QString dir = path(QStringLiteral("refused-") + fault);
    QVERIFY(QDir().mkpath(dir));
    const QByteArray file = (dir + QStringLiteral("/out")).toLatin1();
    const char* target = fault == QLatin1String("null path") ? nullptr : file.constData();
    ImageLoader_Image* image = fault == QLatin1String("null record") ? nullptr : record.get();
    for (const Format& f : kFormats)
        QVERIFY2(!f.save(target, image, f.option), f.name);
    QVERIFY(!ImageLoader::saveJpeg(target, image, 0));
    QVERIFY(QDir(dir).entryList(QDir::Files).isEmpty());
}

// No QVERIFY or QCOMPARE may stand between lowering the limit and restoring it: a failure would
// return early and leave the whole process limited. Results are gathered in anySaved and checked
// afterwards.
void TestImageFilesRoundTrip::failedWriteLeavesNoFile()
{
    // A file-size limit makes writes fail part way, as a full disk would.
    Record record;
    fillPattern(record.get(), 300, 300, 32, true);
    const QString dir = path(QStringLiteral("full"));
    QVERIFY(QDir().mkpath(dir));
    const QString existing = dir + QStringLiteral("/existing.png");
    QVERIFY(korvatest::writeFile(existing, QByteArray("old contents")));

    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
    // an error that the writer can see.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so an unprivileged process can raise
    // it again.
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool anySaved = false;
    for (const Format& f : kFormats)
        anySaved |= f.save((dir + QStringLiteral("/new.") + QLatin1String(f.suffix)).toLatin1().constData(),
                           record.get(), f.option);
    anySaved |= ImageLoader::saveJpeg((dir + QStringLiteral("/new.jpg")).toLatin1().constData(), record.get(), 0);
    // Overwriting is the harder case: the failed save must leave the earlier contents in place,
    // not just remove its own output.
    anySaved |= ImageLoader::savePng(existing.toLatin1().constData(), record.get(), 0);
    // The limit goes back before the signal handler, so the default action is not restored while
    // the small limit still applies.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!anySaved);
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("existing.png")});
    QCOMPARE(korvatest::readFile(existing), QByteArray("old contents"));
}

QTEST_GUILESS_MAIN(TestImageFilesRoundTrip)
#include "tst_imagefiles_roundtrip.moc"
