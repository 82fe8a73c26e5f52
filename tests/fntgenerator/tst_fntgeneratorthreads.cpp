#include "fntgenerator.h"
#include "platform/threadpriority.h"
#include "testtransformation.h"

#include <QFontDatabase>
#include <QtTest>

#include <memory>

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
    while (!result && timer.elapsed() < 60000)
        QTest::qWait(10);
    QObject::disconnect(connection);
    return result;
}

// Slot by slot: the same glyphs with the same pixels and placement.
QString firstDifference(const Fnt& a, const Fnt& b)
{
    if (a.spaceWidth != b.spaceWidth)
        return QStringLiteral("space width");
    for (int code = 0; code < 256; ++code) {
        const FntGlyph* x = a.glyphs[code];
        const FntGlyph* y = b.glyphs[code];
        if (!x || !y) {
            if (x || y)
                return QStringLiteral("glyph %1 present in one set only").arg(code);
            continue;
        }
        if (x->top != y->top || x->anchorX != y->anchorX || x->anchorY != y->anchorY)
            return QStringLiteral("placement of glyph %1").arg(code);
        if (!x->image || !y->image || *x->image != *y->image)
            return QStringLiteral("image of glyph %1").arg(code);
    }
    return QString();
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

        std::unique_ptr<FntGenerator> output(preview->clone());
        std::unique_ptr<Fnt> outputResult;
        connect(output.get(), &FntGenerator::fntGenerated, this, [&](Fnt* fnt) { outputResult.reset(fnt); });
        output->generate(QString());

        int step = 0;
        while (!outputResult && step < 20000) {
            edited->setMargin(step % 4);
            edited->setColour(qRgb(step & 0xFF, 0, 255 - (step & 0xFF)));
            preview->fontPointSize = 12 + step % 8;
            preview->generate(QStringLiteral("Korva %1").arg(step % 10));
            QTest::qWait(2);
            ++step;
        }
        QVERIFY(outputResult);
        QVERIFY(step > 1); // the edits really ran beside the output
        QTRY_VERIFY_WITH_TIMEOUT(preview->isFinished(), 30000);
        QCoreApplication::processEvents();
        QVERIFY(previewPasses > 0);

        // The output used the chain as it was when it was cloned.
        const QString difference = firstDifference(*expected, *outputResult);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_MAIN(FntGeneratorThreadsTest)
#include "tst_fntgeneratorthreads.moc"
