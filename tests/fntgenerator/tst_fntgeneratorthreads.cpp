#include "engine/fntgenerator.h"
#include "engine/processsetup.h"
#include "fntsets.h"
#include "platform/threadpriority.h"
#include "testmain.h"
#include "testsupport.h"
#include "testtransformation.h"

#include <QDir>
#include <QFontDatabase>
#include <QtTest>

#include <cstdio>
#include <memory>

#include <sched.h>

int TestTransformation::workerNiceValue()
{
    return currentThreadNiceValue();
}

namespace {

// Renders every code of the generator's groups and waits for the set.
std::unique_ptr<Fnt> renderAll(FntGenerator* generator)
{
    std::unique_ptr<Fnt> result;
    const QMetaObject::Connection connection
        = QObject::connect(generator, &FntGenerator::fntGenerated, generator, [&](Fnt* fnt) { result.reset(fnt); });
    generator->generate(QString());
    QElapsedTimer timer;
    timer.start();
    while (!result && timer.elapsed() < korvatest::kWideTimeoutMs)
        QTest::qWait(10);
    QObject::disconnect(connection);
    return result;
}

const char kTwoProcessorsArgument[] = "--two-processors";

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The child's side: pinned to (at most) two of the processors it may use,
// it holds a whole-font pass inside its first glyphs and prints how many
// processors it kept and how many threads the pass added to the process.
int twoProcessorPass(int argc, char** argv)
{
    qunsetenv("KORVA_PROCESSORS"); // the mask itself is what counts here
    cpu_set_t allowed, two;
    CPU_ZERO(&allowed);
    CPU_ZERO(&two);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return 3;
    int kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++kept;
        }
    }
    if (sched_setaffinity(0, sizeof(two), &two) != 0)
        return 3;
    QApplication app(argc, argv);
    prepareProcessForGenerators();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (id < 0)
        return 4;
    const int before = threadCount();
    FntGenerator generator(nullptr);
    generator.fontFamily = QFontDatabase::applicationFontFamilies(id).value(0);
    generator.fontPointSize = 24;
    generator.strokeWidth = 2;
    generator.fillTransformations << testEntry(new TestTransformation(1));
    TestTransformation::gateClosed = true;
    generator.generate(QString());
    // Every lane is started before any takes a glyph.
    if (!QTest::qWaitFor([] { return TestTransformation::applyCount > 0; }, korvatest::kWideTimeoutMs))
        return 5;
    const int during = threadCount();
    TestTransformation::gateClosed = false;
    if (!QTest::qWaitFor([&] { return generator.isFinished(); }, korvatest::kWideTimeoutMs))
        return 6;
    std::printf("%d %d\n", kept, during - before);
    std::fflush(stdout);
    return 0;
}

} // namespace

// The output generator renders a clone of the chains while the preview
// generator keeps restarting and an editor keeps writing into the preview's
// transformation from the GUI thread, as it does while the user drags a
// slider. The clone's glyph set must be the one the same clone renders with
// nobody touching the preview, and built with ThreadSanitizer (see
// scripts/test.sh) the run must report nothing.
class FntGeneratorThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareProcessForGenerators(); }

    void cloneRendersBesideEditedPreview()
    {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        QVERIFY(id >= 0);
        const QString family = QFontDatabase::applicationFontFamilies(id).value(0);

        std::unique_ptr<FntGenerator> preview(new FntGenerator(nullptr));
        preview->fontFamily = family;
        preview->fontPointSize = 16;
        preview->strokeWidth = 1.5;
        preview->characterGroups = 0x1F;
        auto* edited = new TestTransformation(1, 0x00FF0000);
        preview->fillTransformations << testEntry(edited);
        preview->strokeTransformations << testEntry(new TestTransformation(2, 0x000000FF));

        // The same clone rendered undisturbed.
        std::unique_ptr<FntGenerator> quiet(preview->clone());
        const std::unique_ptr<Fnt> expected = renderAll(quiet.get());
        QVERIFY(expected);
        int glyphs = 0;
        for (const FntGlyph* glyph : expected->glyphs)
            glyphs += glyph ? 1 : 0;
        QCOMPARE(glyphs, 217 + 1);

        std::unique_ptr<Fnt> previewResult;
        int previewPasses = 0;
        connect(preview.get(), &FntGenerator::fntGenerated, this, [&](Fnt* fnt) {
            previewResult.reset(fnt);
            ++previewPasses;
        });

        constexpr int kHeldSteps = 50;
        std::unique_ptr<FntGenerator> output(preview->clone());
        std::unique_ptr<Fnt> outputResult;
        connect(output.get(), &FntGenerator::fntGenerated, this, [&](Fnt* fnt) { outputResult.reset(fnt); });
        // The output pass is held inside its first glyphs until the edits
        // have run a while: fed from the glyph cache, it would otherwise be
        // over before they start on a slow runner.
        TestTransformation::gateClosed = true;
        const int applied = TestTransformation::applyCount;
        output->generate(QString());
        QTRY_VERIFY_WITH_TIMEOUT(TestTransformation::applyCount > applied, korvatest::kWideTimeoutMs);

        int step = 0;
        while (!outputResult && step < 20000) {
            if (step == kHeldSteps)
                TestTransformation::gateClosed = false;
            edited->setMargin(step % 4);
            edited->setColour(qRgb(step & 0xFF, 0, 255 - (step & 0xFF)));
            preview->fontPointSize = 12 + step % 8;
            preview->generate(QStringLiteral("Korva %1").arg(step % 10));
            QTest::qWait(2);
            ++step;
        }
        QVERIFY(outputResult);
        QVERIFY(step > kHeldSteps);
        QTRY_VERIFY_WITH_TIMEOUT(preview->isFinished(), korvatest::kWideTimeoutMs);
        QCoreApplication::processEvents();
        QVERIFY(previewPasses > 0);

        // The output used the chain as it was when it was cloned.
        const QString difference = korvatest::firstDifference(*expected, *outputResult);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // On two processors a whole-font pass runs two lanes; beside them the
    // process gains only the worker and at most one thread of a pool.
    void passKeepsToTheProcessorsItMayUse()
    {
        QByteArray output;
        const QString fault = korvatest::runChildMode({QString::fromLatin1(kTwoProcessorsArgument)}, &output, 240000);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QList<QByteArray> figures = output.simplified().split(' ');
        QCOMPARE(figures.size(), 2);
        const int processors = figures.at(0).toInt();
        const int added = figures.at(1).toInt();
        qInfo("%d processors, %d threads added by the pass", processors, added);
        QVERIFY(processors >= 1 && processors <= 2);
        QVERIFY2(added >= processors + 1 && added <= processors + 2, qPrintable(QString::number(added)));
    }
};

KORVA_TEST_MAIN_WITH_CHILD(FntGeneratorThreadsTest, kTwoProcessorsArgument, twoProcessorPass)
#include "tst_fntgeneratorthreads.moc"
