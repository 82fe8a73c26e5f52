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

// The output generator renders a clone of the chains while the preview
// generator keeps restarting and an editor keeps writing into the preview's
// transformation from the GUI thread, as it does while the user drags a
// slider. Built with ThreadSanitizer this must report nothing.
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

        auto* preview = new FntGenerator(nullptr);
        preview->fontFamily = family;
        preview->fontPointSize = 16;
        preview->strokeWidth = 1.5;
        auto* edited = new TestTransformation(1, 0x00FF0000);
        preview->fillTransformations << testEntry(edited);
        preview->strokeTransformations << testEntry(new TestTransformation(2, 0x000000FF));

        std::unique_ptr<Fnt> previewResult;
        int previewPasses = 0;
        connect(preview, &FntGenerator::fntGenerated, this, [&](Fnt* fnt) {
            previewResult.reset(fnt);
            ++previewPasses;
        });

        std::unique_ptr<FntGenerator> output(preview->clone());
        output->characterGroups = 0x1F;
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
        QTRY_VERIFY_WITH_TIMEOUT(preview->isFinished(), 30000);
        QCoreApplication::processEvents();
        QVERIFY(previewPasses > 0);

        // The output used the chain as it was when it was cloned: margin 1.
        int glyphs = 0;
        for (const FntGlyph* glyph : outputResult->glyphs)
            glyphs += glyph ? 1 : 0;
        QCOMPARE(glyphs, 217 + 1);
        delete preview;
    }
};

QTEST_MAIN(FntGeneratorThreadsTest)
#include "tst_fntgeneratorthreads.moc"
