// The window's output run (a clone of the preview's generator, a pass over
// every group, the file written) while the system refuses some of the
// allocations it asks for: the run writes the very file it writes without
// refusals, or writes none and says that memory ran out. Never a file with
// an effect left out of some glyphs, never a pass that ends without a word,
// never an exception out of the writer.
#include "allocationrefusal.h"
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

#include <cstdlib>
#include <limits>
#include <memory>

#include <unistd.h>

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
            OutputOptions options;
            options.compress = false;
            const FntWriteOutcome written = writeFnt(glyphs.get(), path, CharacterGroupAll, options);
            outcome.writeError = written.error;
            outcome.pass = written.written() ? QStringLiteral("written") : QStringLiteral("write failed");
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
        korvatest::refusals.every = 1;
        korvatest::refusals.after = std::numeric_limits<long>::max();
        korvatest::refusals.seen = 0;
        korvatest::refusals.armed = true;
        const RunOutcome outcome = outputRun(path);
        korvatest::refusals.armed = false;
        QCOMPARE(outcome.pass, QStringLiteral("written"));
        mLargeAllocations = korvatest::refusals.seen;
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
        korvatest::refusals.every = every;
        korvatest::refusals.after = after;
        korvatest::refusals.seen = 0;
        korvatest::refusals.refused = 0;
        korvatest::refusals.armed = true;
        const RunOutcome outcome = outputRun(path);
        korvatest::refusals.armed = false;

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
            QVERIFY(korvatest::refusals.refused > 0);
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
        korvatest::refusals.refused = 0;
        korvatest::refusals.mappings = true;
        QString cause;
        const QString refused = korvatest::runPass(*generator, QStringLiteral("W"), nullptr, &cause);
        korvatest::refusals.mappings = false;
        QVERIFY(korvatest::refusals.refused > 0);
        QCOMPARE(refused, QStringLiteral("failed"));
        QCOMPARE(cause, kNoMemory);
        std::unique_ptr<Fnt> glyphs;
        QCOMPARE(korvatest::runPass(*generator, QStringLiteral("W"), &glyphs), QStringLiteral("generated"));
        QVERIFY(glyphs->glyphs['W']->image->width() > 300);
    }
};

KORVA_TEST_MAIN(FntGeneratorFaultsTest)

#include "tst_fntgeneratorfaults.moc"
