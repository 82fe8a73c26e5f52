// A picture's size is held against the caller's limits as soon as the file's
// header gives it, before anything that grows with the picture is allocated
// or decoded: a small file that claims a huge picture is refused at once and
// says how large it is, and a picture whose buffer cannot be had is told
// apart from a damaged file.

#include "../imagerecordtools.h"
#include "fileloaders/paletteloader.h"
#include "pngchunks.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

using namespace imagetest;
using korvadesk::common::fileloaders::PaletteLoader;
using korvadesk::common::misc::ImageLoader_Limits;
using korvadesk::common::misc::ImageLoader_LoadOutcome;
using korvadesk::common::misc::ImageLoader_LoadResult;
namespace fl = korvadesk::common::fileloaders;
namespace misc = korvadesk::common::misc;

Q_DECLARE_METATYPE(ImageLoader_LoadResult)

namespace {

// The pattern plug-ins' limits.
constexpr uint32_t kLargestSide = 32767;
constexpr uint64_t kLargestPixels = uint64_t(1) << 26;
// A refusal reads a header; decoding any of these pictures takes seconds.
constexpr qint64 kRefusalBoundMs = 500;

// A complete palette PNG of 1 bit whose every pixel is index 0: the rows,
// filter bytes and all, are zero, and zlib packs them about 1000 to 1.
QByteArray blankOneBitPng(quint32 width, quint32 height)
{
    using korvatest::bigEndian32;
    using korvatest::pngChunk;
    QByteArray header = bigEndian32(width) + bigEndian32(height);
    header += QByteArray::fromHex("0103000000"); // 1 bit, palette, no interlace
    const QByteArray row(int(1 + (width + 7) / 8), 0);
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        return QByteArray();
    QByteArray packed;
    unsigned char out[65536];
    for (quint32 y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out;
            stream.avail_out = sizeof(out);
            deflate(&stream, flush);
            packed.append(reinterpret_cast<const char*>(out), int(sizeof(out) - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return korvatest::pngSignature() + pngChunk("IHDR", header) + pngChunk("PLTE", QByteArray::fromHex("102030f0e0d0"))
        + pngChunk("IDAT", packed) + pngChunk("IEND", QByteArray());
}

QByteArray bmpHeader(int width, int height, int bits, unsigned compression, int tableBytes)
{
    QByteArray h(14 + 40, 0);
    h[0] = 'B';
    h[1] = 'M';
    put32(h, 10, unsigned(14 + 40 + tableBytes));
    put32(h, 14, 40);
    put32(h, 18, unsigned(width));
    put32(h, 22, unsigned(height));
    put16(h, 26, 1);
    put16(h, 28, unsigned(bits));
    put32(h, 30, compression);
    return h;
}

QByteArray tgaHeader(int imageType, int width, int height, int depth)
{
    QByteArray h(18, 0);
    h[2] = char(imageType);
    put16(h, 12, unsigned(width));
    put16(h, 14, unsigned(height));
    h[16] = char(depth);
    h[17] = 0x20;
    return h;
}

QByteArray pcxHeader(int width, int height)
{
    QByteArray h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    put16(h, 8, unsigned(width - 1));
    put16(h, 10, unsigned(height - 1));
    h[65] = 1;
    put16(h, 66, unsigned(width + (width & 1)));
    return h;
}

// A record of the given size, every pixel index 0 of a grey palette.
struct BlankRecord : Record
{
    BlankRecord(int width, int height)
    {
        image.width = uint16_t(width);
        image.height = uint16_t(height);
        image.depth = 8;
        image.pixels = static_cast<unsigned char*>(std::calloc(size_t(width) * size_t(height), 1));
        image.palette = static_cast<unsigned char*>(std::calloc(768, 1));
    }
};

// A record of the given size whose indices are noise, so that no writer
// packs it to less than a few kilobytes and the header is a small part of
// any file made of it.
struct NoiseRecord : BlankRecord
{
    NoiseRecord(int width, int height) : BlankRecord(width, height)
    {
        quint32 state = 12345;
        for (int i = 0; i < width * height; ++i) {
            state = state * 1103515245u + 12345u;
            image.pixels[i] = uchar(state >> 24);
        }
        for (int i = 0; i < 768; ++i)
            image.palette[i] = uchar(i / 3);
    }
};

// Every writer, the compressing form where there is one.
void addWriterRows()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("option");
    QTest::newRow("map, compressed") << int(fl::ImageLoader_Map) << 1;
    QTest::newRow("png") << int(fl::ImageLoader_Png) << 1;
    QTest::newRow("bmp, rle8") << int(fl::ImageLoader_Bmp) << 1;
    QTest::newRow("tga, rle") << int(fl::ImageLoader_Tga) << 1;
    QTest::newRow("jpeg") << int(fl::ImageLoader_Jpeg) << 0;
    QTest::newRow("pcx") << int(fl::ImageLoader_Pcx) << 0;
}

ImageLoader_Limits limits(uint32_t side, uint64_t pixels)
{
    ImageLoader_Limits limits;
    limits.largestSide = side;
    limits.largestPixelCount = pixels;
    return limits;
}

// The outcome's result in a forked child whose address space may grow by
// `headroom` bytes only; -1 when the child could not be limited or crashed.
int loadResultInLimitedChild(const QByteArray& path, const ImageLoader_Limits& bounds, qint64 headroom)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const qint64 used = korvatest::addressSpaceBytes();
        if (used < 0 || !korvatest::limitAddressSpace(used + headroom))
            _exit(100);
        Record record;
        const ImageLoader_LoadOutcome outcome = ImageLoader::load(path.constData(), record.get(), nullptr, bounds);
        // A failed load leaves the record as it was.
        _exit(record->pixels == nullptr ? int(outcome.result) : 101);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class ImageSizeGateTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;

    QByteArray write(const QString& name, const QByteArray& bytes)
    {
        const QString file = mDir.filePath(name);
        return korvatest::writeFile(file, bytes) ? file.toLatin1() : QByteArray();
    }

    // What a writer makes of `record`.
    QByteArray saved(const QString& name, Record& record, int option, fl::ImageLoader_TypeEnum type)
    {
        const QByteArray file = mDir.filePath(name).toLatin1();
        return ImageLoader::save(file.constData(), record.get(), option, nullptr, type) ? file : QByteArray();
    }

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }

    // Files of a few bytes to a few hundred kilobytes that claim 32767 x
    // 32767 pixels. The PNG is whole and valid: decoded it would take 1 GB
    // and half a minute. Each is refused by its header within a bound of
    // processor time that decoding would pass a thousand times, with its
    // size, the record untouched; the palette of an image is read from the
    // header as fast.
    void refusedFromTheHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("hasPalette");
        const QByteArray grey = QByteArray(1024, 0);
        QByteArray palette;
        for (int i = 0; i < 256; ++i)
            palette += QByteArray(3, char(i));

        QTest::newRow("png, 1 bit") << blankOneBitPng(32767, 32767) << "png" << true;
        QTest::newRow("bmp, rle8") << bmpHeader(32767, 32767, 8, 1, 1024) + grey + QByteArray::fromHex("0001") << "bmp"
                                   << true;
        QTest::newRow("bmp, 1 bit") << bmpHeader(32767, -32767, 1, 0, 8) + QByteArray(8 + 4096, 0) << "bmp" << true;
        QTest::newRow("tga, rle grey") << tgaHeader(11, 32767, 32767, 8) + QByteArray::fromHex("ff00") << "tga" << true;
        QTest::newRow("tga, raw true colour") << tgaHeader(2, 32767, 32767, 32) + QByteArray(4096, 0) << "tga" << false;
        QTest::newRow("pcx") << pcxHeader(32767, 32767) + QByteArray::fromHex("c100") + '\x0c' + palette << "pcx"
                             << true;

        // Small files that the writers made, their size then patched.
        BlankRecord small(16, 16);
        QByteArray jpeg = korvatest::readFile(QString::fromLatin1(saved("small.jpg", small, 0, fl::ImageLoader_Jpeg)));
        const int sof = jpeg.indexOf(QByteArray::fromHex("ffc0"));
        QVERIFY(sof > 0);
        jpeg.replace(sof + 5, 4, QByteArray::fromHex("7fff7fff"));
        QTest::newRow("jpeg") << jpeg << "jpg" << false;
        QByteArray map = korvatest::readFile(QString::fromLatin1(saved("small.map", small, 0, fl::ImageLoader_Map)));
        QVERIFY(map.startsWith("map\x1a\x0d\x08"));
        put16(map, 8, 32767);
        put16(map, 10, 32767);
        QTest::newRow("map") << map << "map" << false;
    }

    void refusedFromTheHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        QFETCH(bool, hasPalette);
        const QByteArray file = write(QStringLiteral("huge.") + suffix, bytes);
        QVERIFY(!file.isEmpty());
        QVERIFY2(bytes.size() < 300 * 1024, qPrintable(QString::number(bytes.size())));
        const struct
        {
            ImageLoader_Limits bounds;
            const char* which;
        } cases[] = {{limits(kLargestSide, kLargestPixels), "pixel count"}, {limits(32766, 0), "sides"}};
        for (const auto& each : cases) {
            Record record;
            const qint64 start = korvatest::threadCpuMilliseconds();
            const ImageLoader_LoadOutcome outcome
                = ImageLoader::load(file.constData(), record.get(), nullptr, each.bounds);
            const qint64 spent = korvatest::threadCpuMilliseconds() - start;
            QVERIFY2(spent < kRefusalBoundMs * korvatest::kSlowdown,
                     qPrintable(QStringLiteral("%1: %2 ms").arg(QLatin1String(each.which)).arg(spent)));
            QCOMPARE(outcome.result, misc::ImageLoader_TooLarge);
            QCOMPARE(outcome.width, 32767u);
            QCOMPARE(outcome.height, 32767u);
            QVERIFY(record->pixels == nullptr && record->palette == nullptr && record->width == 0);
        }

        unsigned char palette[768];
        const qint64 start = korvatest::threadCpuMilliseconds();
        const bool read = PaletteLoader::loadStandardImage(file.constData(), palette);
        const qint64 spent = korvatest::threadCpuMilliseconds() - start;
        QCOMPARE(read, hasPalette);
        QVERIFY2(spent < kRefusalBoundMs * korvatest::kSlowdown,
                 qPrintable(QStringLiteral("palette: %1 ms").arg(spent)));
    }

    // The gate takes every format's own size: a picture at both limits
    // loads, one pixel past either is refused.
    void limitsAreTheFormatsSize_data() { addWriterRows(); }

    void limitsAreTheFormatsSize()
    {
        QFETCH(int, type);
        QFETCH(int, option);
        BlankRecord small(41, 30);
        const QByteArray file
            = saved(QStringLiteral("edge.%1").arg(type), small, option, fl::ImageLoader_TypeEnum(type));
        QVERIFY(!file.isEmpty());
        const struct
        {
            ImageLoader_Limits bounds;
            ImageLoader_LoadResult result;
        } cases[] = {{limits(41, 41 * 30), misc::ImageLoader_Loaded},
                     {limits(40, 0), misc::ImageLoader_TooLarge},
                     {limits(0, 41 * 30 - 1), misc::ImageLoader_TooLarge},
                     {limits(0, 0), misc::ImageLoader_Loaded}};
        for (const auto& each : cases) {
            Record record;
            const ImageLoader_LoadOutcome outcome
                = ImageLoader::load(file.constData(), record.get(), nullptr, each.bounds);
            QCOMPARE(outcome.result, each.result);
            QCOMPARE(outcome.width, 41u);
            QCOMPARE(outcome.height, 30u);
            QCOMPARE(record->pixels != nullptr, each.result == misc::ImageLoader_Loaded);
        }
    }

    // A file whose header was read whole but whose data stops early is
    // damaged, not of an unknown kind; what is not an image at all, or stops
    // within its header, is. Files of plain data: a run-length form may end
    // early by design, its missing rows left blank.
    void cutShortDataIsDamaged_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("option");
        QTest::newRow("map") << int(fl::ImageLoader_Map) << 0;
        QTest::newRow("png") << int(fl::ImageLoader_Png) << 1;
        QTest::newRow("bmp") << int(fl::ImageLoader_Bmp) << 0;
        QTest::newRow("tga") << int(fl::ImageLoader_Tga) << 0;
        QTest::newRow("jpeg") << int(fl::ImageLoader_Jpeg) << 0;
        // Its palette is at the end.
        QTest::newRow("pcx") << int(fl::ImageLoader_Pcx) << 0;
    }

    void cutShortDataIsDamaged()
    {
        QFETCH(int, type);
        QFETCH(int, option);
        NoiseRecord noise(64, 64);
        const QByteArray whole
            = saved(QStringLiteral("whole.%1").arg(type), noise, option, fl::ImageLoader_TypeEnum(type));
        QVERIFY(!whole.isEmpty());
        const QByteArray bytes = korvatest::readFile(QString::fromLatin1(whole));
        QVERIFY(bytes.size() > 4000);
        const struct
        {
            const char* name;
            QByteArray content;
            ImageLoader_LoadResult result;
        } cases[] = {{"whole", bytes, misc::ImageLoader_Loaded},
                     {"three quarters", bytes.left(bytes.size() * 3 / 4), misc::ImageLoader_Damaged},
                     {"within the header", bytes.left(12), misc::ImageLoader_Unreadable},
                     {"text", QByteArray("no picture at all, only these words"), misc::ImageLoader_Unreadable}};
        for (const auto& each : cases) {
            const QByteArray file = write(QStringLiteral("cut.%1").arg(type), each.content);
            QVERIFY(!file.isEmpty());
            Record record;
            const ImageLoader_LoadOutcome outcome
                = ImageLoader::load(file.constData(), record.get(), nullptr, ImageLoader_Limits());
            QVERIFY2(outcome.result == each.result,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(each.name)).arg(int(outcome.result))));
            QCOMPARE(record->pixels != nullptr, each.result == misc::ImageLoader_Loaded);
        }
    }

    // What does not load for want of memory says so, not that the file is
    // damaged: 8192 x 8192 pixels, within the pattern limits, from files of
    // well under a megabyte each, loaded where 50 MB of address space are
    // left.
    void outOfMemoryIsTold_data() { addWriterRows(); }

    void outOfMemoryIsTold()
    {
        if (korvatest::kSanitized)
            QSKIP("the sanitizers' shadow memory does not fit an address-space limit");
        QFETCH(int, type);
        QFETCH(int, option);
        QByteArray file;
        {
            BlankRecord large(8192, 8192);
            file = saved(QStringLiteral("large.%1").arg(type), large, option, fl::ImageLoader_TypeEnum(type));
        }
        QVERIFY(!file.isEmpty());
        QCOMPARE(loadResultInLimitedChild(file, limits(kLargestSide, kLargestPixels), qint64(50) << 20),
                 int(misc::ImageLoader_OutOfMemory));
    }
};

QTEST_GUILESS_MAIN(ImageSizeGateTest)
#include "tst_imagesizegate.moc"
