/*
 * Builds a stroke parameter block in memory, feeds it to a stroke entry in both chains of one
 * window, saves that window as a template, then loads the file in a second window and saves it
 * again. The second file must equal the first, so a value that the reader, the writer or the
 * attached editor altered would show up as a difference. The plug-ins are loaded once before the
 * rows run and unloaded after the last one; each window is local to a row, so its entries are gone
 * by then.
 */
#include "../../plugins/strokeblock.h"
#include "mainwindowtesting.h"
#include "testmain.h"

#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace mainwindowtesting;

namespace {

const QString StrokeId = QStringLiteral("korvadesk.graphics.transformations.stroke");

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty. The count of two blocks in the first file rules
    // that out before the two files are compared, so two failed reads cannot pass as equal.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stroke block of the fill type whose values all survive the editor that
// the window attaches after loading (two-decimal size, plain angles).
QByteArray strokeBlock(int fillType)
{
    StrokeBlock block;
    block.strokeSize = 3.5f;
    block.position = 1;
    block.fillType = fillType;
    // The colour, gradient and pattern fields are all filled whatever the fill type, so each row
    // also checks that the values its type does not select survive.
    block.red = 200, block.green = 100, block.blue = 50;
    block.gradientType = 1;
    block.spread = 1;
    block.stops = {{0.0f, 0xFF112233u}, {0.5f, 0xFF808080u}, {1.0f, 0xFFFFEEDDu}};
    block.angle = 45.0f, block.distance = 25.0f, block.focalDistance = 5.0f;
    block.pattern = QImage(4, 3, QImage::Format_ARGB32);
    // Twelve different opaque greys, row by row: i = 5 lands at (1, 1) as 0xFF696969, and i = 11
    // at (3, 2) as 0xFFE7E7E7, so no channel overflows.
    for (int i = 0; i < 12; ++i)
        block.pattern.setPixel(i % 4, i / 4, 0xFF000000u | quint32(i * 0x151515));
    block.translationX = 2.5f, block.translationY = -1.5f, block.rotation = 30.0f;
    block.scaleX = 120.0f, block.scaleY = 90.0f, block.shearX = 10.0f, block.shearY = 5.0f;
    block.order = 3;
    block.opacity = 200;
    return block.bytes();
}

} // namespace

// The stroke plug-in inside templates, through the real window: saved,
// loaded (which attaches its editor) and saved again, byte for byte.
class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        setUpLikeTheProgram();
        loadPluginsFrom(QStringLiteral(KORVA_OUTPUT_DIR "/plugins"));
        QVERIFY(pluginRegistry.contains(StrokeId));
        QVERIFY(dir.isValid());
    }
    void cleanupTestCase() { unloadPlugins(); }

    void strokeTemplatesRoundTrip_data()
    {
        QTest::addColumn<int>("fillType");
        QTest::newRow("colour") << 0;
        QTest::newRow("gradient") << 1;
        QTest::newRow("pattern") << 2;
    }
    void strokeTemplatesRoundTrip()
    {
        QFETCH(int, fillType);
        const QString first = dir.filePath(QStringLiteral("first%1.krxfnt.template").arg(fillType));
        const QString second = dir.filePath(QStringLiteral("second%1.krxfnt.template").arg(fillType));
        const QByteArray block = strokeBlock(fillType);
        {
            // A window loads the previous run's template as it is constructed; without the file,
            // each chain holds just the entry inserted here.
            QFile::remove(MainWindow::previousRunTemplatePath());
            MainWindow window(nullptr);
            QVERIFY(window.strokeTransformationsModel.insert(StrokeId));
            QVERIFY(window.fillTransformationsModel.insert(StrokeId));
            for (auto* chain :
                 {&window.previewGenerator.strokeTransformations, &window.previewGenerator.fillTransformations}) {
                QBuffer buffer;
                buffer.setData(block);
                buffer.open(QIODevice::ReadOnly);
                // The plug-in must consume the whole block, not merely accept its start.
                QCOMPARE(chain->last()->transformation->load(&buffer), block.size());
            }
            QCOMPARE(window.saveTemplate(first), TemplateResult::Done);
        }
        const QByteArray saved = readAll(first);
        // One unaltered copy for each chain.
        QCOMPARE(saved.count(block), 2);

        QFile::remove(MainWindow::previousRunTemplatePath());
        MainWindow window(nullptr);
        // DoneWithOtherFamily when the form's font family is not installed.
        const TemplateResult loaded = window.loadTemplate(first);
        QVERIFY(loaded == TemplateResult::Done || loaded == TemplateResult::DoneWithOtherFamily);
        QCOMPARE(window.previewGenerator.strokeTransformations.size(), 1);
        // Loading shows the stroke's editor, attached to the loaded entry.
        auto* editor = dynamic_cast<ITransformationWidget*>(
            child<QScrollArea>(&window, "containerStrokeTransformations")->widget());
        QVERIFY(editor);
        // The same object, not an equal copy: edits must reach the entry that is saved.
        QCOMPARE(editor->transformation(), window.previewGenerator.strokeTransformations.at(0)->transformation);
        QCOMPARE(window.saveTemplate(second), TemplateResult::Done);
        QCOMPARE(readAll(second), saved);
    }
};

KORVA_TEST_MAIN(MainWindowTest)
#include "tst_mainwindowstroke.moc"
