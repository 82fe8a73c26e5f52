// Memory that loading an image costs, measured as the peak resident size of
// a child process: a picture is held once while it loads, and a small file
// never makes the reader allocate what the file could not hold.
#include "fileloaders/imageloader.h"
#include "korva/korvaimage.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace korvadesk::common;
using fileloaders::ImageLoader;
using fileloaders::ImageLoader_Image;
using korva::KorvaImage;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

struct LoadCost
{
    bool loaded = false;
    qint64 peakGrowth = -1; // bytes the peak resident size grew by
};

// Loads the file through KorvaImage in a child process, so the peak belongs
// to this one load alone.
LoadCost loadInChild(const QString& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return LoadCost();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        LoadCost cost;
        const qint64 before = korvatest::peakResidentBytes();
        {
            KorvaImage image;
            cost.loaded = image.load(path, QString());
        }
        cost.peakGrowth = korvatest::peakResidentBytes() - before;
        const bool sent = write(fds[1], &cost, sizeof(cost)) == ssize_t(sizeof(cost));
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    LoadCost cost;
    if (pid < 0 || read(fds[0], &cost, sizeof(cost)) != ssize_t(sizeof(cost)))
        cost = LoadCost();
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return cost;
}

// A zero-filled record saved by one of the writers; the record is freed
// before any child is made.
bool saveBlank(const QString& path, int width, int height, int depth, bool alpha, int option,
               fileloaders::ImageLoader_TypeEnum type)
{
    ImageLoader_Image record;
    ImageLoader::zeroMem(&record);
    record.width = quint16(width);
    record.height = quint16(height);
    record.depth = quint8(depth);
    record.hasAlpha = alpha ? 1 : 0;
    record.pixels = static_cast<unsigned char*>(std::calloc(size_t(width) * height * (depth / 8), 1));
    if (depth == 8)
        record.palette = static_cast<unsigned char*>(std::calloc(768, 1));
    const bool saved = record.pixels && ImageLoader::save(path.toLatin1().constData(), &record, option, nullptr, type);
    ImageLoader::destroy(&record);
    return saved;
}

} // namespace

class KorvaImageMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (korvatest::kSanitized)
            QSKIP("the sanitizer's allocator and shadow memory hide what the readers allocate");
        QVERIFY(mDir.isValid());
    }

    // Files that really decode to a large picture: the loaded image takes
    // over the reader's buffer instead of copying it.
    void largePictureIsHeldOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("type");
        QTest::newRow("compressed MAP") << "big.map" << 8192 << 8192 << 8 << false << 1 << 1;
        QTest::newRow("PNG, deflate") << "big.png" << 8192 << 8192 << 8 << false << 9 << 2;
        QTest::newRow("TGA, run-length, RGB888") << "big.tga" << 4096 << 4096 << 32 << false << 1 << 5;
        QTest::newRow("TGA, run-length, ARGB32") << "alpha.tga" << 4096 << 4096 << 32 << true << 1 << 5;
    }

    void largePictureIsHeldOnce()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, depth);
        QFETCH(bool, alpha);
        QFETCH(int, option);
        QFETCH(int, type);
        const QString file = mDir.filePath(name);
        QVERIFY(saveBlank(file, width, height, depth, alpha, option, fileloaders::ImageLoader_TypeEnum(type)));
        QVERIFY(QFileInfo(file).size() < 4 * kMiB);

        const LoadCost cost = loadInChild(file);
        QVERIFY(cost.loaded);
        const qint64 decoded = qint64(width) * height * (depth / 8);
        QVERIFY2(cost.peakGrowth < decoded + decoded / 4 + 16 * kMiB,
                 qPrintable(QStringLiteral("peak grew by %1 MiB for %2 MiB of pixels")
                                .arg(cost.peakGrowth / kMiB)
                                .arg(decoded / kMiB)));
    }

    // Run-length data that could fill at most a few hundred pixels cannot
    // claim 64 MiB of them.
    void tinyFileCannotClaimALargePicture()
    {
        QByteArray tga(18, '\0');
        tga[2] = 11; // run-length grey
        tga[14] = 0; // height 8192
        tga[15] = 0x20;
        tga[12] = 0; // width 8192
        tga[13] = 0x20;
        tga[16] = 8;
        tga[17] = 0x20;
        tga += QByteArray::fromHex("ff00ff0000");
        QCOMPARE(tga.size(), 23);
        const QString file = mDir.filePath(QStringLiteral("tiny.tga"));
        QVERIFY(korvatest::writeFile(file, tga));

        const LoadCost cost = loadInChild(file);
        QVERIFY(cost.peakGrowth >= 0);
        QVERIFY(!cost.loaded);
        QVERIFY2(cost.peakGrowth < 4 * kMiB, qPrintable(QString::number(cost.peakGrowth / kMiB)));
    }

private:
    QTemporaryDir mDir;
};

QTEST_GUILESS_MAIN(KorvaImageMemoryTest)
#include "tst_korvaimage_memory.moc"
