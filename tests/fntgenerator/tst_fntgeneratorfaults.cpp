// The window's output run (a clone of the preview's generator, a pass over
// every group, the file written) while the system refuses some of the
// allocations it asks for: the run writes the very file it writes without
// refusals, or writes none and says that memory ran out. Never a file with
// an effect left out of some glyphs, never a pass that ends without a word,
// never an exception out of the writer.
#include "engine/charactergroups.h"
#include "engine/fntgenerator.h"
#include "engine/glyphcache.h"
#include "engine/pluginregistry.h"
#include "engine/processsetup.h"
#include "files/fntwriter.h"
#include "fntsets.h"
#include "testmain.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// One large allocation in `every`, counted from the `after`-th on, fails
// while armed. Large: what images, planes and buffers take. Smaller ones go
// through: Qt's painting grows its working buffers without looking at what
// it was given, and under a real limit the headroom kept for the window and
// the libraries is what protects them.
struct Refusals
{
    static constexpr std::size_t LargeBytes = 16384;
    std::atomic<bool> armed{false};
    std::atomic<long> every{0};
    std::atomic<long> after{0};
    std::atomic<long> seen{0};
    std::atomic<long> refused{0};
    // Every large block mapped apart fails, whatever the count.
    std::atomic<bool> mappings{false};

    bool refuse(std::size_t size)
    {
        if (!armed.load(std::memory_order_relaxed) || size < LargeBytes)
            return false;
        const long n = seen.fetch_add(1);
        if (n < after || (n - after) % every != 0)
            return false;
        refused.fetch_add(1);
        return true;
    }
};

Refusals refusals;

} // namespace

// The sanitizers bring allocators of their own, which this would bypass.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KORVA_REFUSES_ALLOCATIONS 1
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size)
{
    return refusals.refuse(size) ? nullptr : __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > ~std::size_t(0) / size)
        return nullptr;
    return refusals.refuse(count * size) ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size)
{
    return refusals.refuse(size) ? nullptr : __libc_realloc(block, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    if (refusals.refuse(size))
        return ENOMEM;
    void* made = __libc_memalign(alignment, size);
    if (!made)
        return ENOMEM;
    *block = made;
    return 0;
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return refusals.refuse(size) ? nullptr : __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    return refusals.refuse(size) ? nullptr : __libc_memalign(alignment, size);
}
// The workspaces' large blocks come straight from the system; malloc's own
// mappings do not pass here.
__attribute__((visibility("default"))) void* mmap(void* address, std::size_t length, int protection, int flags,
                                                  int file, off_t offset)
{
    if (flags & MAP_ANONYMOUS) {
        const bool mapping = refusals.mappings && length >= Refusals::LargeBytes;
        if (mapping)
            refusals.refused.fetch_add(1);
        if (mapping || refusals.refuse(length)) {
            errno = ENOMEM;
            return MAP_FAILED;
        }
    }
    return reinterpret_cast<void*>(syscall(SYS_mmap, address, length, protection, flags, file, offset));
}
}
#else
#define KORVA_REFUSES_ALLOCATIONS 0
#endif

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const QString kNoMemory = QStringLiteral("There is not enough memory to generate the font. Reduce the font size or "
                                         "the transformations, or close other programs.");

// A plug-in's entry with its defaults but the size, its block's last field.
TransformationEntry* sizedEntry(const char* plugin, qint32 size)
{
    auto* entry
        = new TransformationEntry(QStringLiteral("korvadesk.graphics.transformations.") + QLatin1String(plugin));
    if (!entry->transformation)
        return entry;
    QByteArray block;
    QBuffer out(&block);
    out.open(QIODevice::WriteOnly);
    entry->transformation->save(&out);
    qToLittleEndian<qint32>(size, block.data() + block.size() - 4);
    QBuffer in(&block);
    in.open(QIODevice::ReadOnly);
    entry->transformation->load(&in);
    return entry;
}

struct RunOutcome
{
    QString pass; // "written", "write failed" or the failure told
    int writeError = 0;
};

} // namespace

class FntGeneratorFaultsTest : public QObject
{
    Q_OBJECT

    // Its chains' objects must be gone before their plug-ins are unloaded.
    std::unique_ptr<FntGenerator> mPreview = std::make_unique<FntGenerator>();
    QTemporaryDir mFolder;
    QByteArray mExpected;
    long mLargeAllocations = 0;

    // What the window does on "Generate Font...", with its own generator.
    RunOutcome outputRun(const QString& path)
    {
        clearGlyphCache(); // every run renders its glyphs itself
        std::unique_ptr<FntGenerator> generator(mPreview->clone());
        RunOutcome outcome;
        std::unique_ptr<Fnt> glyphs;
        QString cause;
        const QString pass = korvatest::runPass(*generator, QString(), &glyphs, &cause);
        outcome.pass = pass == QLatin1String("failed") ? cause : pass;
        if (glyphs) {
            const bool written
                = writeFnt(glyphs.get(), path, 32, CharacterGroupAll, nullptr, false, QString(), &outcome.writeError);
            outcome.pass = written ? QStringLiteral("written") : QStringLiteral("write failed");
        }
        glyphs.reset();
        generator->wait();
        return outcome;
    }

private slots:
    void initTestCase()
    {
        if (!KORVA_REFUSES_ALLOCATIONS)
            QSKIP("the sanitizer's allocator cannot be made to refuse");
        prepareProcessForGenerators();
        loadPluginsFrom(QStringLiteral(KORVA_OUTPUT_DIR "/plugins"));
        const int font = QFontDatabase::addApplicationFont(QString::fromLatin1(kDejaVuSans));
        if (font < 0)
            QSKIP("DejaVu Sans (fonts-dejavu-core) is needed");
        mPreview->fontFamily = QFontDatabase::applicationFontFamilies(font).value(0);
        mPreview->fontPointSize = 30.0;
        mPreview->strokeWidth = 4.0;
        mPreview->strokePosition = 1;
        mPreview->fillTransformations << sizedEntry("outerglow", 12) << sizedEntry("dropshadow", 10);
        mPreview->strokeTransformations << sizedEntry("innerglow", 6) << sizedEntry("satin", 8);
        for (const QList<TransformationEntry*>* chain :
             {&mPreview->fillTransformations, &mPreview->strokeTransformations})
            for (const TransformationEntry* entry : *chain)
                QVERIFY(entry->transformation);

        const QString path = mFolder.filePath(QStringLiteral("expected.fnt"));
        refusals.every = 1;
        refusals.after = std::numeric_limits<long>::max();
        refusals.seen = 0;
        refusals.armed = true;
        const RunOutcome outcome = outputRun(path);
        refusals.armed = false;
        QCOMPARE(outcome.pass, QStringLiteral("written"));
        mLargeAllocations = refusals.seen;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        mExpected = file.readAll();
        QVERIFY(mExpected.size() > 100000);
        QVERIFY(mLargeAllocations > 200);
    }

    void cleanupTestCase()
    {
        mPreview.reset();
        unloadPlugins();
    }

    void refusedAllocationFailsTheRunOrChangesNothing_data()
    {
        QTest::addColumn<long>("every");
        QTest::addColumn<int>("fromPermille");
        // Scattered through the pass: each a different first refusal, in
        // the render, the stroke, a plug-in's step or the composition.
        for (int phase = 0; phase < 16; ++phase) {
            QTest::addRow("1 in 53 from %d per mille", 20 + phase * 31) << 53L << 20 + phase * 31;
            QTest::addRow("1 in 17 from %d per mille", 10 + phase * 29) << 17L << 10 + phase * 29;
        }
        // Every one near the end of the pass on: the last glyphs and the
        // writer.
        for (int permille = 960; permille <= 1000; permille += 8)
            QTest::addRow("all from %d per mille", permille) << 1L << permille;
    }

    void refusedAllocationFailsTheRunOrChangesNothing()
    {
        QFETCH(long, every);
        QFETCH(int, fromPermille);
        const long after = mLargeAllocations * fromPermille / 1000;
        const QString path = mFolder.filePath(QStringLiteral("refused.fnt"));
        refusals.every = every;
        refusals.after = after;
        refusals.seen = 0;
        refusals.refused = 0;
        refusals.armed = true;
        const RunOutcome outcome = outputRun(path);
        refusals.armed = false;

        const QStringList left = QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden);
        if (outcome.pass == QLatin1String("written")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll() == mExpected, "a font written with refused allocations differs");
            QVERIFY(QFile::remove(path));
        } else if (outcome.pass == QLatin1String("write failed")) {
            QCOMPARE(outcome.writeError, ENOMEM);
            QVERIFY2(!left.contains(QStringLiteral("refused.fnt")), qPrintable(left.join(' ')));
        } else {
            QCOMPARE(outcome.pass, kNoMemory);
            QVERIFY2(!left.contains(QStringLiteral("refused.fnt")), qPrintable(left.join(' ')));
        }
        QCOMPARE(left.filter(QStringLiteral(".tmp")), QStringList());
        // Early rows must have met a refusal, or they test nothing.
        if (fromPermille < 500)
            QVERIFY(refusals.refused > 0);
    }

    // The stroke's planes of a large glyph, a megabyte and more each, are
    // mapped straight from the system rather than taken from malloc: a
    // refusal there fails the pass with the cause too, and once lifted the
    // same pass renders.
    void refusedMappedBlockFailsThePass()
    {
        std::unique_ptr<FntGenerator> generator(new FntGenerator);
        generator->fontFamily = mPreview->fontFamily;
        generator->fontPointSize = 250.0;
        generator->strokeWidth = 8.0;
        generator->strokePosition = 1;
        clearGlyphCache();
        refusals.refused = 0;
        refusals.mappings = true;
        QString cause;
        const QString refused = korvatest::runPass(*generator, QStringLiteral("W"), nullptr, &cause);
        refusals.mappings = false;
        QVERIFY(refusals.refused > 0);
        QCOMPARE(refused, QStringLiteral("failed"));
        QCOMPARE(cause, kNoMemory);
        std::unique_ptr<Fnt> glyphs;
        QCOMPARE(korvatest::runPass(*generator, QStringLiteral("W"), &glyphs), QStringLiteral("generated"));
        QVERIFY(glyphs->glyphs['W']->image->width() > 300);
    }
};

KORVA_TEST_MAIN(FntGeneratorFaultsTest)

#include "tst_fntgeneratorfaults.moc"
