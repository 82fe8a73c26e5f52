#include "../longstep.h"
#include "../testtransformation.h"
#include "engine/glyphrenderer.h"
#include "mainwindowtesting.h"
#include "systemreason.h"

#include "imageproc/stepcontext.h"
#include "korva/korvapalette.h"
#include "misc/configurationmanager.h"
#include "testmain.h"
#include "testsupport.h"
#include "widgets/colorbutton.h"
#include "widgets/fontcombobox.h"
#include "widgets/korvawriteoptionsdialog.h"
#include "widgets/palettewidget.h"
#include "widgets/previewwidget.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <time.h>

using namespace mainwindowtesting;
using korvadesk::common::widgets::KorvaWriteOptionsDialog;

int TestTransformation::workerNiceValue()
{
    return 0;
}

namespace {

const QString GroupBoxes[]
    = {QStringLiteral("checkOutputCharacterGroupsNumbers"), QStringLiteral("checkOutputCharacterGroupsUppercase"),
       QStringLiteral("checkOutputCharacterGroupsLowercase"), QStringLiteral("checkOutputCharacterGroupsSymbols"),
       QStringLiteral("checkOutputCharacterGroupsExtended")};

// Set where a refresh would overwrite it.
const QString NoRefreshMarker = QStringLiteral("<no refresh>");

// A picture as Qt's own PNG writer stores it.
QByteArray imageBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Makes every glyph a 16 MB block: the text's 32 glyphs side by side take
// half a gigabyte, while one glyph made once takes little.
class LargeGlyphTransformation : public ITransformation
{
public:
    static constexpr int Width = 4000;
    static constexpr int Height = 1000;

    ITransformation* clone() override { return new LargeGlyphTransformation; }
    QImage* apply(QImage* image, const QRect*, QPointF*) override
    {
        if (!image || image->format() != QImage::Format_ARGB32)
            return nullptr;
        auto* result = new QImage(Width, Height, QImage::Format_ARGB32);
        result->fill(0xFF000000u);
        return result;
    }
    int load(QIODevice*) override { return 0; }
    int save(QIODevice*) override { return 0; }
    QHash<QString, QString> info() override { return {{QStringLiteral("id"), QStringLiteral("large glyph")}}; }
};

// Glyph records with an image in a plain (neither compressed nor coded) font
// file, read as the format lays it out: the 8-byte magic whose sixth byte
// is the depth, the 768-byte palette at 8 bits, the 4-byte group word, then
// 256 records of width, height, top and data offset. -1 for a short file.
int glyphRecordsWithImage(const QByteArray& file)
{
    if (file.size() < 8)
        return -1;
    const int records = 8 + (file.at(5) == 0x08 ? 768 : 0) + 4;
    if (file.size() < records + 256 * 16)
        return -1;
    int count = 0;
    for (int code = 0; code < 256; ++code) {
        const char* record = file.constData() + records + code * 16;
        if (qFromLittleEndian<qint32>(record) > 0 && qFromLittleEndian<qint32>(record + 4) > 0)
            ++count;
    }
    return count;
}

// Processor time of the whole process, every thread's, in milliseconds.
qint64 processCpuMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// Clicks the message box's button of that text.
ModalAnswerer::Handler clickButton(const QString& text)
{
    return [text](QDialog* dialog) {
        for (QAbstractButton* button : qobject_cast<QMessageBox*>(dialog)->buttons()) {
            if (button->text() == text) {
                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + text));
    };
}

// Counts a generator's failures on the test's thread. The worker emits
// them, and a QSignalSpy would record them there, beside the test's reads.
struct FailureCount
{
    explicit FailureCount(FntGenerator* generator)
    {
        QObject::connect(generator, &FntGenerator::fntGenerationFailed, &receiver, [this] { ++count; });
    }

    QObject receiver;
    int count = 0;
};

// Notes every message that would reach the terminal, from any thread, and
// passes it on.
class TerminalMessages
{
public:
    TerminalMessages()
    {
        current = this;
        previous = qInstallMessageHandler(&note);
    }
    ~TerminalMessages()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }

    // The messages that speak of the failure: its cause, or a generation
    // that failed.
    QStringList about(const QString& cause) const
    {
        QMutexLocker locker(&mutex);
        QStringList found;
        for (const QString& text : noted) {
            if (text.contains(cause) || text.contains(QLatin1String("generation failed"), Qt::CaseInsensitive))
                found << text;
        }
        return found;
    }

private:
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            QMutexLocker locker(&current->mutex);
            current->noted << text;
        }
        current->previous(type, context, text);
    }

    static TerminalMessages* current;
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList noted;
};

TerminalMessages* TerminalMessages::current = nullptr;

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    FntGenerator& preview() { return window->previewGenerator; }
    korvadesk::common::widgets::PreviewWidget* previewWindow() { return window->previewWindow; }

    void waitUntilPreviewIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!preview().isRunning(), korvatest::kWideTimeoutMs);
        QCoreApplication::processEvents();
        preview().text = NoRefreshMarker;
    }

    bool refreshed() const { return window->previewGenerator.text != NoRefreshMarker; }

    QMenu* addMenu() { return child<QMenu>(window.get(), "menuAddTransformation"); }

    void add(const QString& id)
    {
        QMenu* menu = addMenu();
        QVERIFY(menu);
        for (QAction* action : allActions(menu)) {
            if (action->data().toString() == id) {
                emit menu->triggered(action);
                return;
            }
        }
        QFAIL("no action for the plug-in");
    }

    void showPage(const char* button) { QTest::mouseClick(child<QToolButton>(window.get(), button), Qt::LeftButton); }

    ChainTransformation* fillTransformation(int row)
    {
        return static_cast<ChainTransformation*>(preview().fillTransformations.at(row)->transformation);
    }

    QWidget* editorOf(const char* container) { return child<QScrollArea>(window.get(), container)->widget(); }

    // An output run as the button starts it once its dialogs are answered,
    // with the form's depth and palette.
    void startOutput(const QString& path, OutputOptions options)
    {
        window->setBusy(true);
        window->startFontOutput(path, options);
    }
    void startOutput(const QString& path)
    {
        OutputOptions options = window->formOutputOptions();
        options.compress = false;
        startOutput(path, options);
    }

    struct GateOpener
    {
        ~GateOpener() { TestTransformation::gateClosed = false; }
    };
    // Starts a font output held at a test transformation's gate until the
    // returned guard goes. The run keeps its own copy of the chain, so the
    // chain the close stores is left as it was.
    [[nodiscard]] GateOpener startGatedOutput(const QString& path)
    {
        TestTransformation::gateClosed = true;
        preview().fillTransformations << testEntry(new TestTransformation(0));
        startOutput(path);
        delete preview().fillTransformations.takeLast();
        return {};
    }

    // The preview's image once a pass has shown one and the generator is idle.
    QImage shownPreview()
    {
        if (!QTest::qWaitFor([&] { return !previewWindow()->getImage().isNull() && !preview().isRunning(); }, 10000))
            return QImage();
        QCoreApplication::processEvents();
        return previewWindow()->getImage();
    }

    // Notes each message box's text and closes it.
    static ModalAnswerer::Handler noteText(QStringList* told)
    {
        return [told](QDialog* dialog) {
            *told << qobject_cast<QMessageBox*>(dialog)->text();
            dialog->accept();
        };
    }

    void keepOnlyNumbers()
    {
        for (const QString& name : GroupBoxes)
            window->findChild<QCheckBox*>(name)->setChecked(name.endsWith(QLatin1String("Numbers")));
    }

private slots:
    void initTestCase()
    {
        setUpLikeTheProgram();
        QVERIFY(pluginRegistry.contains(Alpha) && pluginRegistry.contains(Beta) && pluginRegistry.contains(Gamma));
    }

    void init()
    {
        // The restart test's processes keep what the one before left.
        if (qEnvironmentVariableIsEmpty("KORVA_MAINWINDOW_PHASE"))
            QFile::remove(MainWindow::previousRunTemplatePath());
        window.reset(new MainWindow(nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() { window.reset(); }

    void cleanupTestCase() { unloadPlugins(); }

    void firstStart()
    {
        QCOMPARE(window->minimumSize(), QSize(500, 400));
        QCOMPARE(window->windowTitle(), QStringLiteral("Korva Desk Fnt Generator"));
        QCOMPARE(window->locale(), QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(previewWindow()->minimumSize(), QSize(500, 100));
        QCOMPARE(previewWindow()->windowTitle(), QStringLiteral("Korva Desk Fnt Generator - Preview"));
        // A window of its own that belongs to the main window.
        QCOMPARE(previewWindow()->parentWidget(), window.get());
        QVERIFY(previewWindow()->isWindow());
        QVERIFY(QTest::qWaitForWindowExposed(previewWindow()));
        QVERIFY(previewWindow()->windowHandle() != window->windowHandle());
        // Beside the main window on its screen, not hidden behind it.
        // Side by side where the screen has room for both.
        const QRect screen = window->screen()->availableGeometry();
        if (screen.width() >= window->frameGeometry().width() + previewWindow()->frameGeometry().width() + 40)
            QVERIFY(!previewWindow()->frameGeometry().intersects(window->frameGeometry()));
        QVERIFY(!window->frameGeometry().contains(previewWindow()->frameGeometry()));
        QVERIFY(window->screen()->availableGeometry().contains(previewWindow()->frameGeometry()));
        QVERIFY(!(previewWindow()->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(previewWindow()->getBackgroundColor1(), QColor(QStringLiteral("#FFFFFF")));
        QCOMPARE(previewWindow()->getBackgroundColor2(), QColor(QStringLiteral("#CCCCCC")));
        QCOMPARE(window->buttonPreviewBackgroundColor2->color(), QColor(QStringLiteral("#CCCCCC")));
        for (const char* box :
             {"checkPreviewAutoRefreshOnGeometry", "checkPreviewAutoRefreshOnFill", "checkPreviewAutoRefreshOnStroke"})
            QVERIFY(child<QCheckBox>(window.get(), box)->isChecked());
        QCOMPARE(child<QLineEdit>(window.get(), "textPreviewText")->text(), QStringLiteral("Korva Desk"));
        QCOMPARE(child<QComboBox>(window.get(), "comboStrokePosition")->currentText(), QStringLiteral("Center"));
        QCOMPARE(child<QComboBox>(window.get(), "comboOutputQualityDepth")->currentText(), QStringLiteral("32 bits"));
        QVERIFY(child<QWidget>(window.get(), "containerGeometry")->isVisible());
        for (const char* page : {"splitterFillTransformations", "splitterStrokeTransformations", "containerPreview"})
            QVERIFY(!child<QWidget>(window.get(), page)->isVisibleTo(window.get()));
        QVERIFY(!child<QWidget>(window.get(), "labelOutputQualityPalette")->isVisibleTo(window.get()));
        QVERIFY(!window->paletteView->isVisibleTo(window.get()));
        QVERIFY(!window->busyIndicator->isVisibleTo(window.get()));
        QCOMPARE(
            qobject_cast<QLabel*>(editorOf("containerFillTransformations"))->text().section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("There are no fill transformations."));
        QCOMPARE(
            qobject_cast<QLabel*>(editorOf("containerStrokeTransformations"))->text().section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("There are no stroke transformations."));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(window->paletteBuffer), 768),
                 QByteArray(reinterpret_cast<const char*>(korvadesk::common::korva::getKorvaDefaultPalette()), 768));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(window->paletteView->palette()), 768),
                 QByteArray(reinterpret_cast<const char*>(window->paletteBuffer), 768));
        QVERIFY(window->ready);
        // The generator took the form's values.
        QCOMPARE(preview().characterGroups, 31);
        QCOMPARE(preview().strokePosition, 1);
        QCOMPARE(preview().fontPointSize, 10.0);
        QCOMPARE(preview().fontFamily, window->comboFontFamily->currentFont().family());
    }

    // The pages' slim scroll bars without arrows: 11 pixels wide.
    void scrollBarsAreStyled()
    {
        for (const char* name : {"containerGeometry", "containerPreview", "containerFillTransformations"}) {
            auto* area = child<QScrollArea>(window.get(), name);
            QCOMPARE(area->verticalScrollBar()->sizeHint().width(), 11);
            QCOMPARE(area->horizontalScrollBar()->sizeHint().height(), 11);
        }
    }

    void buttonBarPicturesAreCompiledIn()
    {
        for (const char* name : {"geometry", "filltransformations", "stroketransformations", "preview"}) {
            for (const char* state : {"normal", "checked"}) {
                const QImage image(QStringLiteral(":/buttonBar/buttons/icons/icon-%1-%2").arg(name, state));
                QCOMPARE(image.size(), QSize(32, 32));
            }
        }
        for (const char* name : {"output", "loadtemplate", "savetemplate"})
            QCOMPARE(QImage(QStringLiteral(":/buttonBar/buttons/icons/icon-%1-normal").arg(name)).size(),
                     QSize(32, 32));
        for (const char* name : {"add", "remove", "moveup", "movedown"})
            QCOMPARE(QImage(QStringLiteral(":/buttonBar/transformations/icon-%1-normal").arg(name)).size(),
                     QSize(17, 17));
    }

    // The three action buttons sit side by side: their pictures must differ
    // in shape, not in a detail. Measured as the share of pixels whose
    // lightness over the button's face differs clearly.
    void actionPicturesAreToldApart()
    {
        const auto lightness = [](const char* name) {
            QImage face(32, 32, QImage::Format_ARGB32);
            face.fill(QColor(212, 214, 218));
            QPainter painter(&face);
            painter.drawImage(0, 0, QImage(QStringLiteral(":/buttonBar/buttons/icons/icon-%1-normal").arg(name)));
            painter.end();
            QVector<int> values;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x)
                    values << qGray(face.pixel(x, y));
            }
            return values;
        };
        const char* names[] = {"output", "loadtemplate", "savetemplate"};
        for (int a = 0; a < 3; ++a) {
            for (int b = a + 1; b < 3; ++b) {
                const QVector<int> first = lightness(names[a]);
                const QVector<int> second = lightness(names[b]);
                int different = 0;
                for (int i = 0; i < first.size(); ++i)
                    different += qAbs(first[i] - second[i]) > 64 ? 1 : 0;
                QVERIFY2(different >= 32 * 32 / 4, qPrintable(QStringLiteral("%1 and %2").arg(names[a], names[b])));
            }
        }
    }

    void pageButtonsShowOnePage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::newRow("fill") << "buttonFillTransformations"
                              << "splitterFillTransformations";
        QTest::newRow("stroke") << "buttonStrokeTransformations"
                                << "splitterStrokeTransformations";
        QTest::newRow("preview") << "buttonPreview"
                                 << "containerPreview";
        QTest::newRow("geometry") << "buttonGeometry"
                                  << "containerGeometry";
    }

    void pageButtonsShowOnePage()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        showPage("buttonPreview");
        showPage(button.toLatin1().constData());
        for (const char* name :
             {"containerGeometry", "splitterFillTransformations", "splitterStrokeTransformations", "containerPreview"})
            QCOMPARE(child<QWidget>(window.get(), name)->isVisible(), page == QLatin1String(name));
        QVERIFY(child<QToolButton>(window.get(), button.toLatin1().constData())->isChecked());
    }

    void eightBitsShowsThePaletteControls()
    {
        auto* depth = child<QComboBox>(window.get(), "comboOutputQualityDepth");
        depth->setCurrentIndex(3);
        QVERIFY(window->paletteView->isVisible());
        QVERIFY(child<QPushButton>(window.get(), "buttonOutputQualityPaletteLoad")->isVisible());
        QVERIFY(child<QPushButton>(window.get(), "buttonOutputQualityPaletteReset")->isVisible());
        depth->setCurrentIndex(2);
        QVERIFY(!window->paletteView->isVisible());
        QVERIFY(!child<QWidget>(window.get(), "labelOutputQualityPalette")->isVisible());
    }

    void paletteResetGoesBackToTheDefault()
    {
        std::fill(window->paletteBuffer, window->paletteBuffer + 768, uchar(7));
        QTest::mouseClick(child<QPushButton>(window.get(), "buttonOutputQualityPaletteReset"), Qt::LeftButton);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(window->paletteView->palette()), 768),
                 QByteArray(reinterpret_cast<const char*>(korvadesk::common::korva::getKorvaDefaultPalette()), 768));
    }

    // Entry i of every palette here is (i, 255 - i, 9); what does not load
    // says why.
    void paletteLoad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("problem");
        QByteArray jasc("JASC-PAL\r\n0100\r\n256\r\n");
        for (int i = 0; i < 256; ++i)
            jasc += QByteArray::number(i) + ' ' + QByteArray::number(255 - i) + " 9\r\n";
        QTest::newRow("JASC palette") << jasc << QString();
        QImage indexed(4, 4, QImage::Format_Indexed8);
        QVector<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table << qRgb(i, 255 - i, 9);
        indexed.setColorTable(table);
        indexed.fill(10);
        QTest::newRow("indexed-colour image") << imageBytes(indexed) << QString();
        QImage trueColour(4, 4, QImage::Format_RGB32);
        trueColour.fill(qRgb(10, 245, 9));
        QTest::newRow("true-colour image")
            << imageBytes(trueColour) << "the image has no palette of its own; only an indexed-colour image has one";
        QTest::newRow("not a palette") << QByteArray("nothing of the kind") << "no palette found in it";
    }

    void paletteLoad()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("colours.pal"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(3);
        const QByteArray before(reinterpret_cast<const char*>(window->paletteBuffer), 768);
        QString message;
        ModalAnswerer answerer({chooseFile(path), readMessage(&message)});
        QTest::mouseClick(child<QPushButton>(window.get(), "buttonOutputQualityPaletteLoad"), Qt::LeftButton);
        const QByteArray after(reinterpret_cast<const char*>(window->paletteBuffer), 768);
        if (problem.isEmpty()) {
            QVERIFY(message.isEmpty());
            QCOMPARE(uchar(after[3 * 10]), uchar(10));
            QCOMPARE(uchar(after[3 * 10 + 1]), uchar(245));
            QCOMPARE(uchar(after[3 * 10 + 2]), uchar(9));
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(window->paletteView->palette()), 768), after);
        } else {
            // The sentence as it is, then the file and what is wrong with it.
            QCOMPARE(message,
                     QStringLiteral("The selected file doesn't contains a valid palette.\n\n") + path
                         + QStringLiteral(": ") + problem);
            QCOMPARE(after, before);
        }
    }

    void previewShowsTheRenderedText()
    {
        window->comboFontFamily->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->getImage().isNull() && !preview().isRunning(),
                                 korvatest::kWideTimeoutMs);
        const QImage shortText = previewWindow()->getImage();
        child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Korva Desk Korva Desk"));
        QTRY_VERIFY_WITH_TIMEOUT(previewWindow()->getImage().width() > shortText.width() * 3 / 2,
                                 korvatest::kWideTimeoutMs);
        // An empty text previews nothing.
        child<QLineEdit>(window.get(), "textPreviewText")->clear();
        QVERIFY(previewWindow()->getImage().isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->isLoadingIconShown(), korvatest::kWideTimeoutMs);
    }

    // Also when a pass that renders glyphs is still under way: its late
    // result must not bring them back.
    void noCharacterGroupClearsThePreview()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->getImage().isNull(), korvatest::kWideTimeoutMs);
        waitUntilPreviewIdle();
        // Every group but the last off without a pass; then a text edit
        // (which always refreshes) asks for a pass that renders its "é".
        auto* autoRefresh = child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnGeometry");
        autoRefresh->setChecked(false);
        for (const QString& name : GroupBoxes) {
            if (!name.endsWith(QLatin1String("Extended")))
                window->findChild<QCheckBox*>(name)->setChecked(false);
        }
        autoRefresh->setChecked(true);
        QSignalSpy delivered(&preview(), &FntGenerator::fntGenerated);
        child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Korva D\u00e9sk"));
        child<QCheckBox>(window.get(), "checkOutputCharacterGroupsExtended")->setChecked(false);
        QCOMPARE(preview().characterGroups, 0);
        QVERIFY(previewWindow()->getImage().isNull());
        // The pass stops, unless it was done already.
        QTRY_VERIFY_WITH_TIMEOUT(!preview().isRunning(), korvatest::kWideTimeoutMs);
        QVERIFY(delivered.count() <= 1);
        QCoreApplication::processEvents();
        QVERIFY(previewWindow()->getImage().isNull());
        QVERIFY(!previewWindow()->isLoadingIconShown());
    }

    // Emptying the preview text stops a long pass at once: each lane leaves
    // after the step it is in and nothing is delivered. Text typed again
    // before the stopped pass has ended gets its preview all the same.
    void emptiedTextStopsThePass()
    {
        waitUntilPreviewIdle();
        for (int i = 0; i < 256; ++i)
            preview().fillTransformations << testEntry(new TestTransformation);
        QObject receiver;
        int aborted = 0;
        int generated = 0;
        connect(&preview(), &FntGenerator::fntGenerationAborted, &receiver, [&aborted] { ++aborted; });
        connect(&preview(), &FntGenerator::fntGenerated, &receiver, [&generated] { ++generated; });
        struct OpenGate
        {
            ~OpenGate() { TestTransformation::gateClosed = false; }
        } openAtTheEnd;
        auto* text = child<QLineEdit>(window.get(), "textPreviewText");
        const auto startHeld = [&text](const QString& shown) {
            TestTransformation::gateClosed = true;
            const int before = TestTransformation::applyCount;
            text->setText(shown);
            return QTest::qWaitFor([before] { return TestTransformation::applyCount > before; },
                                   korvatest::kWideTimeoutMs);
        };

        QVERIFY(startHeld(QStringLiteral("Korva Desk 1")));
        text->clear();
        const int atClear = TestTransformation::applyCount;
        TestTransformation::gateClosed = false;
        QTRY_VERIFY_WITH_TIMEOUT(!preview().isRunning(), korvatest::kWideTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(aborted, 1, korvatest::kWideTimeoutMs);
        QCOMPARE(generated, 0);
        // The whole pass is 12 glyphs of 256 steps; one glyph's chain is
        // more than the lanes in their steps can finish.
        const int after = TestTransformation::applyCount - atClear;
        QVERIFY2(after < 256, qPrintable(QString::number(after)));
        QVERIFY(previewWindow()->getImage().isNull());
        QVERIFY(!previewWindow()->isLoadingIconShown());

        QVERIFY(startHeld(QStringLiteral("1")));
        text->clear();
        text->setText(QStringLiteral("2"));
        TestTransformation::gateClosed = false;
        QTRY_COMPARE_WITH_TIMEOUT(generated, 1, korvatest::kWideTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->getImage().isNull(), korvatest::kWideTimeoutMs);
        QCOMPARE(aborted, 1);
    }

    // A chain that grows a glyph beyond any sensible size fails the pass:
    // every failing pass shows its cause where the preview would be, as an
    // empty text shows its hint, with no message box (none is expected
    // here) and nothing on the terminal. The window keeps the cause as the
    // preview's failure until the settings change or a pass succeeds; once
    // the chain is fixed the preview follows it again.
    void failedPreviewShowsItsCauseEveryTime()
    {
        QVERIFY(!shownPreview().isNull());
        TerminalMessages terminal;
        FailureCount failed(&preview());
        auto* growing = new TestTransformation(MaximumGlyphSide / 2);
        preview().fillTransformations << testEntry(growing);
        const auto failsWithItsCause = [&](int pass) {
            QTRY_COMPARE_WITH_TIMEOUT(failed.count, pass, korvatest::kWideTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->isLoadingIconShown(), korvatest::kWideTimeoutMs);
            QVERIFY(previewWindow()->getImage().isNull());
            const QString shown = previewWindow()->placeholderText();
            QVERIFY2(shown.startsWith(QStringLiteral("A glyph grew beyond 4096 x 4096 pixels in the fill")),
                     qPrintable(shown));
            QCOMPARE(window->previewFailure.kind, GenerationFailureKind::GlyphTooLarge);
            QCOMPARE(window->previewFailure.message, shown);
        };
        for (int pass = 1; pass <= 3; ++pass) {
            window->refreshPreview();
            failsWithItsCause(pass);
        }
        // A setting changed without a refresh: the failure was that of the
        // settings before.
        auto* autoRefresh = child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnGeometry");
        autoRefresh->setChecked(false);
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(13);
        QCOMPARE(window->previewFailure.kind, GenerationFailureKind::None);
        autoRefresh->setChecked(true);
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(14);
        failsWithItsCause(4);

        growing->setMargin(3);
        window->refreshPreview();
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->getImage().isNull(), korvatest::kWideTimeoutMs);
        QCOMPARE(window->previewFailure.kind, GenerationFailureKind::None);
        QCOMPARE(previewWindow()->placeholderText(), QString());
        growing->setMargin(MaximumGlyphSide);
        window->refreshPreview();
        failsWithItsCause(5);
        QCoreApplication::processEvents();
        QCOMPARE(terminal.about(QString::number(MaximumGlyphSide)), QStringList());
    }

    // Glyphs that were made but cannot be shown side by side, for want of
    // memory, are shown as such in the preview's place each time, with no
    // message box, and a shorter text is shown again. In a process of its
    // own, under an address-space limit.
    void previewBeyondMemoryShowsItsCause()
    {
        if (!qEnvironmentVariableIsEmpty("KORVA_MAINWINDOW_PHASE"))
            QSKIP("the parent process of the limited run");
        if (korvatest::kSanitized)
            QSKIP("the sanitizer's shadow memory does not fit an address-space limit");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVA_MAINWINDOW_PHASE"), QStringLiteral("limited"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("previewBeyondMemoryPhase")});
        QVERIFY(process.waitForFinished(korvatest::kWideTimeoutMs));
        const QByteArray output = process.readAll();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : MainWindowTest::previewBeyondMemoryPhase()"), output.constData());
    }

    void previewBeyondMemoryPhase()
    {
        if (qEnvironmentVariable("KORVA_MAINWINDOW_PHASE") != QLatin1String("limited"))
            QSKIP("runs in the process of previewBeyondMemoryShowsItsCause");
        QVERIFY(!shownPreview().isNull());
        // Room for a pass that makes one large glyph, not for 32 side by side.
        QVERIFY(korvatest::limitAddressSpace(korvatest::addressSpaceBytes() + (qint64(200) << 20)));
        QSignalSpy delivered(&preview(), &FntGenerator::fntGenerated);
        auto* large = new TransformationEntry(QString());
        large->transformation = new LargeGlyphTransformation;
        preview().fillTransformations << large;
        auto* text = child<QLineEdit>(window.get(), "textPreviewText");
        const auto showsTheCause = [&] {
            QVERIFY(previewWindow()->getImage().isNull());
            QVERIFY(!previewWindow()->isLoadingIconShown());
            QVERIFY2(previewWindow()->placeholderText().startsWith(
                         QStringLiteral("There is not enough memory to show the preview")),
                     qPrintable(previewWindow()->placeholderText()));
            QCOMPARE(window->previewFailure.kind, GenerationFailureKind::NoMemory);
        };
        text->setText(QString(text->maxLength(), QLatin1Char('i')));
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->placeholderText().isEmpty(), korvatest::kWideTimeoutMs);
        showsTheCause();

        // The same pass again shows it again.
        QTRY_VERIFY_WITH_TIMEOUT(!preview().isRunning(), korvatest::kWideTimeoutMs);
        const int passes = delivered.count();
        window->refreshPreview();
        QCOMPARE(previewWindow()->placeholderText(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(delivered.count() > passes && !preview().isRunning(), korvatest::kWideTimeoutMs);
        QCoreApplication::processEvents();
        showsTheCause();

        text->setText(QStringLiteral("ii"));
        QTRY_COMPARE_WITH_TIMEOUT(previewWindow()->getImage().width(), 2 * LargeGlyphTransformation::Width + 1,
                                  korvatest::kWideTimeoutMs);
        QCOMPARE(window->previewFailure.kind, GenerationFailureKind::None);
    }

    // An effect whose step fails is not an effect left out: the preview
    // shows why in its place at every pass, and an output run writes no
    // file and tells the same in a message. Only memory that ran out is told
    // as memory, for what the user was doing: the preview, or the font.
    // Nothing of it goes to the terminal.
    void failingEffectFailsThePass_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("previewCause");
        const QString memory = QStringLiteral("There is not enough memory to generate the font. Reduce the font "
                                              "size or the transformations, or close other programs.");
        const QString previewMemory = QStringLiteral("There is not enough memory to show the preview. Reduce the "
                                                     "font size or the transformations, or close other programs.");
        const QString broke
            = QStringLiteral("The font cannot be generated: an effect failed: Alpha & Omega: the chain effect broke");
        QTest::newRow("bad_alloc") << int(ChainTransformation::ThrowsBadAlloc) << memory << previewMemory;
        QTest::newRow("another exception") << int(ChainTransformation::ThrowsError) << broke << broke;
        QTest::newRow("image refused") << int(ChainTransformation::RefusesImage) << memory << previewMemory;
    }

    void failingEffectFailsThePass()
    {
        QFETCH(int, level);
        QFETCH(QString, cause);
        QFETCH(QString, previewCause);
        showPage("buttonFillTransformations");
        add(Alpha);
        QVERIFY(!shownPreview().isNull());
        TerminalMessages terminal;
        QStringList told;
        ModalAnswerer answerer({noteText(&told), noteText(&told), noteText(&told)});
        FailureCount failed(&preview());
        fillTransformation(0)->level = level;
        for (int pass = 1; pass <= 2; ++pass) {
            window->refreshPreview();
            QTRY_COMPARE_WITH_TIMEOUT(failed.count, pass, korvatest::kWideTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->isLoadingIconShown(), korvatest::kWideTimeoutMs);
            QCOMPARE(previewWindow()->placeholderText(), previewCause);
            QVERIFY(previewWindow()->getImage().isNull());
        }
        QCOMPARE(told, QStringList());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("failed.fnt"));
        startOutput(path);
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, korvatest::kWideTimeoutMs);
        QCOMPARE(told.last(), cause);
        QCOMPARE(terminal.about(cause), QStringList());
        QCOMPARE(terminal.about(previewCause), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(!window->busyIndicator->isVisible(), korvatest::kWideTimeoutMs);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A pass that gives no glyph ("Korva Desk" has no digit) shows nothing
    // rather than the glyphs of the settings before.
    void previewShowsNoStaleGlyphs()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->getImage().isNull() && !preview().isRunning(),
                                 korvatest::kWideTimeoutMs);
        QCOMPARE(child<QLineEdit>(window.get(), "textPreviewText")->text(), QStringLiteral("Korva Desk"));
        keepOnlyNumbers();
        QTRY_VERIFY_WITH_TIMEOUT(previewWindow()->getImage().isNull(), korvatest::kWideTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->isLoadingIconShown(), korvatest::kWideTimeoutMs);
    }

    void fontSettingsReachTheGenerator()
    {
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(24.5);
        child<QCheckBox>(window.get(), "checkStyleBold")->setChecked(true);
        child<QCheckBox>(window.get(), "checkStyleItalic")->setChecked(true);
        child<QDoubleSpinBox>(window.get(), "spinStrokeWidth")->setValue(2.25);
        child<QComboBox>(window.get(), "comboStrokePosition")->setCurrentIndex(2);
        child<QCheckBox>(window.get(), "checkOutputCharacterGroupsSymbols")->setChecked(false);
        child<QCheckBox>(window.get(), "checkOutputQualityAntialias")->setChecked(false);
        QCOMPARE(preview().fontPointSize, 24.5);
        QCOMPARE(preview().fontWeight, 75);
        QCOMPARE(preview().fontStyle, 1);
        QCOMPARE(preview().strokeWidth, 2.25);
        QCOMPARE(preview().strokePosition, 2);
        QCOMPARE(preview().characterGroups, 31 & ~8);
        QCOMPARE(preview().antialias, false);
    }

    void refreshRules_data()
    {
        QTest::addColumn<QString>("switchName");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("refreshes");
        const QString geometry = QStringLiteral("checkPreviewAutoRefreshOnGeometry");
        QTest::newRow("font size, switch on") << geometry << true << "size" << true;
        QTest::newRow("font size, switch off") << geometry << false << "size" << false;
        QTest::newRow("group, switch off") << geometry << false << "group" << false;
        QTest::newRow("depth, switch on") << geometry << true << "depth" << true;
        QTest::newRow("text, switch off") << geometry << false << "text" << true;
        QTest::newRow("refresh now, switch off") << geometry << false << "refresh" << true;
        QTest::newRow("colour, switch on") << geometry << true << "colour" << false;
    }

    void refreshRules()
    {
        QFETCH(QString, switchName);
        QFETCH(bool, switchOn);
        QFETCH(QString, action);
        QFETCH(bool, refreshes);
        window->findChild<QCheckBox*>(switchName)->setChecked(switchOn);
        waitUntilPreviewIdle();
        if (action == QLatin1String("size"))
            child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(17);
        else if (action == QLatin1String("group"))
            child<QCheckBox>(window.get(), "checkOutputCharacterGroupsNumbers")->setChecked(false);
        else if (action == QLatin1String("depth"))
            child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(1);
        else if (action == QLatin1String("text"))
            QTest::keyClick(child<QLineEdit>(window.get(), "textPreviewText"), Qt::Key_A);
        else if (action == QLatin1String("refresh"))
            QTest::mouseClick(child<QPushButton>(window.get(), "buttonPreviewManualRefresh"), Qt::LeftButton);
        else if (action == QLatin1String("colour"))
            window->buttonPreviewBackgroundColor1->setColor(Qt::green);
        QCOMPARE(refreshed(), refreshes);
        if (action == QLatin1String("colour"))
            QCOMPARE(previewWindow()->getBackgroundColor1(), QColor(Qt::green));
    }

    void closedPreviewWindowReturnsOnRefresh()
    {
        previewWindow()->close();
        QVERIFY(previewWindow()->isHidden());
        QTest::mouseClick(child<QPushButton>(window.get(), "buttonPreviewManualRefresh"), Qt::LeftButton);
        QVERIFY(previewWindow()->isVisible());
    }

    void previewFollowsMinimising()
    {
        window->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY_WITH_TIMEOUT(previewWindow()->isHidden(), korvatest::kWideTimeoutMs);
        window->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY_WITH_TIMEOUT(previewWindow()->isVisible(), korvatest::kWideTimeoutMs);
    }

    void menuNestsTheCategories()
    {
        QMenu* menu = addMenu();
        QVERIFY(menu);
        QCOMPARE(menu->parent(), child<QWidget>(window.get(), "contents"));
        QCOMPARE(child<QToolButton>(window.get(), "buttonFillTransformationsAdd")->menu(), menu);
        QCOMPARE(child<QToolButton>(window.get(), "buttonStrokeTransformationsAdd")->menu(), menu);
        QStringList top;
        for (QAction* action : menu->actions())
            top << action->text();
        QCOMPARE(top, QStringList({QStringLiteral("Other"), QStringLiteral("Tests")}));
        QMenu* tests = menu->actions().at(1)->menu();
        QMenu* letters = tests->actions().first()->menu();
        QStringList names;
        for (QAction* action : letters->actions())
            names << action->text();
        QCOMPARE(names, QStringList({QStringLiteral("Alpha && Omega"), QStringLiteral("beta")}));
        QCOMPARE(letters->actions().first()->data().toString(), Alpha);
    }

    void menuBuilding_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("tree");
        // Sorted on the whole lower-cased path; levels match case-sensitively.
        QTest::newRow("sorted without case") << QStringList({"b||Zeta", "B||alpha", "a||x"}) << "a[x],B[alpha],b[Zeta]";
        QTest::newRow("ampersands shown literally") << QStringList({"R&D||Fill & Stroke"}) << "R&&D[Fill && Stroke]";
        QTest::newRow("empty levels ignored") << QStringList({"||A||||x||", "A||y"}) << "A[y,x]";
        QTest::newRow("only separators") << QStringList({"||||", "z"}) << "z";
        QTest::newRow("deep path") << QStringList({"A||B||C||leaf"}) << "A[B[C[leaf]]]";
        QTest::newRow("an action named like a level") << QStringList({"A", "A||x"}) << "A,A[x]";
        QTest::newRow("one sub-menu per path") << QStringList({"X||Y||Z", "X||Y", "X||Y||W"}) << "X[Y,Y[W,Z]]";
    }

    void menuBuilding()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, tree);
        QMenu menu;
        QList<QAction*> actions;
        for (const QString& text : texts)
            actions << new QAction(text, &menu);
        MainWindow::buildAddTransformationMenu(&menu, actions);
        std::function<QString(QMenu*)> describe = [&](QMenu* level) {
            QStringList items;
            for (QAction* action : level->actions())
                items << (action->menu()
                              ? action->text() + QLatin1Char('[') + describe(action->menu()) + QLatin1Char(']')
                              : action->text());
            return items.join(QLatin1Char(','));
        };
        QCOMPARE(describe(&menu), tree);
        MainWindow::buildAddTransformationMenu(nullptr, actions);
        MainWindow::addTransformationAction(&menu, nullptr);
    }

    void noPluginsNoMenu()
    {
        window.reset();
        QHash<QString, PluginEntry*> plugins;
        plugins.swap(pluginRegistry);
        window.reset(new MainWindow(nullptr));
        QVERIFY(!addMenu());
        QString title;
        QString text;
        ModalAnswerer answerer({readMessage(&text, &title)});
        QTest::mouseClick(child<QToolButton>(window.get(), "buttonStrokeTransformationsAdd"), Qt::LeftButton);
        plugins.swap(pluginRegistry);
        QCOMPARE(text, QStringLiteral("There are no transformation plugins loaded."));
        QCOMPARE(title, QStringLiteral("Korva Desk Fnt Generator"));
    }

    void addGoesToTheShownChain_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("switchOn");
        QTest::newRow("fill, refreshing") << true << true;
        QTest::newRow("fill, quiet") << true << false;
        QTest::newRow("stroke, refreshing") << false << true;
        QTest::newRow("stroke, quiet") << false << false;
    }

    void addGoesToTheShownChain()
    {
        QFETCH(bool, fill);
        QFETCH(bool, switchOn);
        showPage(fill ? "buttonFillTransformations" : "buttonStrokeTransformations");
        child<QCheckBox>(window.get(), fill ? "checkPreviewAutoRefreshOnFill" : "checkPreviewAutoRefreshOnStroke")
            ->setChecked(switchOn);
        waitUntilPreviewIdle();
        add(Alpha);
        QCOMPARE(refreshed(), switchOn);
        add(Beta);
        const QList<TransformationEntry*>& chain
            = fill ? preview().fillTransformations : preview().strokeTransformations;
        const QList<TransformationEntry*>& other
            = fill ? preview().strokeTransformations : preview().fillTransformations;
        QCOMPARE(chain.size(), 2);
        QVERIFY(other.isEmpty());
        auto* list = child<QListView>(window.get(), fill ? "listFillTransformations" : "listStrokeTransformations");
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(list->model()->data(list->model()->index(1, 0)).toString(), QStringLiteral("beta"));
        QCOMPARE(list->model()->data(list->model()->index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        auto* editor = dynamic_cast<ITransformationWidget*>(
            editorOf(fill ? "containerFillTransformations" : "containerStrokeTransformations"));
        QVERIFY(editor);
        QCOMPARE(editor->transformation(), chain.at(1)->transformation);
    }

    void editorEditsRefreshByTheSwitch_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void editorEditsRefreshByTheSwitch()
    {
        QFETCH(bool, switchOn);
        showPage("buttonFillTransformations");
        add(Alpha);
        child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnFill")->setChecked(switchOn);
        // The other chain's switch does not matter.
        child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnStroke")->setChecked(!switchOn);
        waitUntilPreviewIdle();
        auto* spin = editorOf("containerFillTransformations")->findChild<QSpinBox*>(QStringLiteral("mSpinLevel"));
        QVERIFY(spin);
        spin->setValue(77);
        QCOMPARE(fillTransformation(0)->level, 77);
        QCOMPARE(refreshed(), switchOn);

        waitUntilPreviewIdle();
        auto* model = child<QListView>(window.get(), "listFillTransformations")->model();
        QVERIFY(model->setData(model->index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole));
        QVERIFY(preview().fillTransformations.first()->disabled);
        QCOMPARE(refreshed(), switchOn);
    }

    void removeAndMove()
    {
        showPage("buttonFillTransformations");
        add(Alpha);
        add(Beta);
        add(Gamma);
        for (int i = 0; i < 3; ++i)
            fillTransformation(i)->level = i + 1;
        const auto levels = [this] {
            QList<int> result;
            for (int i = 0; i < preview().fillTransformations.size(); ++i)
                result << fillTransformation(i)->level;
            return result;
        };
        auto* list = child<QListView>(window.get(), "listFillTransformations");
        auto* up = child<QToolButton>(window.get(), "buttonFillTransformationsMoveUp");
        auto* down = child<QToolButton>(window.get(), "buttonFillTransformationsMoveDown");
        auto* remove = child<QToolButton>(window.get(), "buttonFillTransformationsRemove");

        // The last row cannot go down; nothing refreshes.
        waitUntilPreviewIdle();
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(levels(), QList<int>({1, 2, 3}));
        QVERIFY(!refreshed());
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(levels(), QList<int>({1, 3, 2}));
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(refreshed());
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(levels(), QList<int>({3, 1, 2}));
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(levels(), QList<int>({1, 3, 2}));

        // Without a selection nothing happens.
        list->selectionModel()->clearSelection();
        for (QToolButton* button : {up, down, remove})
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(levels(), QList<int>({1, 3, 2}));

        // The removed entry's editor goes with it; the next one shows its own.
        list->setCurrentIndex(list->model()->index(1, 0));
        QPointer<QWidget> editor = editorOf("containerFillTransformations");
        QCOMPARE(dynamic_cast<ITransformationWidget*>(editor.data())->transformation(), fillTransformation(1));
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(editor.isNull());
        QCOMPARE(levels(), QList<int>({1, 2}));
        auto* shown = dynamic_cast<ITransformationWidget*>(editorOf("containerFillTransformations"));
        QVERIFY(shown);
        QCOMPARE(shown->transformation(), fillTransformation(list->currentIndex().row()));

        QTest::mouseClick(remove, Qt::LeftButton);
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(preview().fillTransformations.isEmpty());
        QCOMPARE(
            qobject_cast<QLabel*>(editorOf("containerFillTransformations"))->text().section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("There are no fill transformations."));
    }

    // The chain runs in the preview: the plug-in paints the glyphs grey.
    void fillChainReachesThePreview()
    {
        showPage("buttonFillTransformations");
        add(Alpha);
        fillTransformation(0)->level = 0;
        waitUntilPreviewIdle();
        QSignalSpy generated(&preview(), &FntGenerator::fntGenerated);
        QTest::mouseClick(child<QPushButton>(window.get(), "buttonPreviewManualRefresh"), Qt::LeftButton);
        // The window's queued slot was posted before the spy heard the signal.
        QTRY_VERIFY_WITH_TIMEOUT(!generated.isEmpty(), korvatest::kWideTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->isLoadingIconShown(), korvatest::kWideTimeoutMs);
        const QImage image = previewWindow()->getImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        int covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(line[x]) == 255) {
                    ++covered;
                    QCOMPARE(line[x] & 0xFFFFFFu, 0u);
                }
            }
        }
        QVERIFY(covered > 0);
    }

    // The glyph set written for the chosen groups, whatever the preview text.
    void generatesAFontFile_data()
    {
        QTest::addColumn<int>("depthIndex");
        QTest::addColumn<bool>("encode");
        QTest::newRow("32 bits") << 0 << false;
        QTest::newRow("8 bits") << 3 << false;
        QTest::newRow("16 bits, coded") << 2 << true;
    }

    void generatesAFontFile()
    {
        QFETCH(int, depthIndex);
        QFETCH(bool, encode);
        window->comboFontFamily->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
        for (const QString& name : GroupBoxes)
            window->findChild<QCheckBox*>(name)->setChecked(name.endsWith(QLatin1String("Numbers")));
        child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(depthIndex);
        showPage("buttonFillTransformations");
        add(Alpha);
        std::fill(window->paletteBuffer, window->paletteBuffer + 768, uchar(0x84));

        QTemporaryDir dir;
        // Typed without a suffix: the dialog adds it.
        const QString path = dir.filePath(QStringLiteral("digits.fnt"));
        QStringList filters;
        ModalAnswerer answerer({[&](QDialog* dialog) {
                                    filters = qobject_cast<QFileDialog*>(dialog)->nameFilters();
                                    chooseFile(dir.filePath(QStringLiteral("digits")))(dialog);
                                },
                                [&](QDialog* dialog) {
                                    auto* options = qobject_cast<KorvaWriteOptionsDialog*>(dialog);
                                    QVERIFY(options);
                                    QVERIFY(!options->isPasswordVisible());
                                    options->setCompressChecked(false);
                                    options->setEncodeChecked(encode);
                                    options->accept();
                                }});
        QTest::mouseClick(child<QToolButton>(window.get(), "buttonOutput"), Qt::LeftButton);
        QVERIFY(answerer.done());
        // "All files" also lists names without a dot.
        QCOMPARE(filters, QStringList({QStringLiteral("Korva Bitmap Fonts (*.fnt)"), QStringLiteral("All files (*)")}));
        QVERIFY(window->busyIndicator->isVisible());
        QVERIFY(!child<QWidget>(window.get(), "buttonBarGroup04")->isVisible());
        // The window goes on working while the font renders.
        add(Beta);
        QTRY_VERIFY_WITH_TIMEOUT(!window->busyIndicator->isVisible(), korvatest::kWideTimeoutMs);
        QVERIFY(child<QWidget>(window.get(), "buttonBarGroup04")->isVisible());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (encode) {
            QVERIFY(bytes.startsWith(QByteArray("ge!", 3)));
            return;
        }
        const char depthByte = depthIndex == 3 ? 0x08 : depthIndex == 2 ? 0x16 : 0x32;
        QCOMPARE(bytes.left(8), QByteArray("fnt\x1a\x0d", 5) + depthByte + QByteArray(2, '\0'));
        int records = 8 + 4;
        if (depthIndex == 3) {
            QCOMPARE(bytes.mid(8, 768), QByteArray(768, char(0x84 >> 2)));
            records += 768;
        }
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + records - 4) & 0x7FFFFFFFu, 1u);
        // The space is written for its width in any case.
        for (int code = 0; code < 256; ++code) {
            if (code == ' ')
                continue;
            const qint32 width = qFromLittleEndian<qint32>(bytes.constData() + records + code * 16);
            QVERIFY2((width > 0) == (code >= '0' && code <= '9'), qPrintable(QString::number(code)));
        }
    }

    // Encode ticked with the password deleted: OK waits, with a note, and
    // no file is written uncoded; with a password typed the font is coded.
    void encodingNeedsAPassword()
    {
        for (const QString& name : GroupBoxes)
            window->findChild<QCheckBox*>(name)->setChecked(name.endsWith(QLatin1String("Numbers")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("emptypw.fnt"));
        bool refused = false;
        ModalAnswerer answerer({chooseFile(path), [&](QDialog* dialog) {
                                    auto* options = qobject_cast<KorvaWriteOptionsDialog*>(dialog);
                                    QVERIFY(options);
                                    QPushButton* ok
                                        = options->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                                    auto* note = options->findChild<QLabel*>(QStringLiteral("mLabelPasswordNeeded"));
                                    QVERIFY(ok && note);
                                    // Uncompressed, the coded file starts with its marker.
                                    options->setCompressChecked(false);
                                    QTest::mouseClick(options->findChild<QCheckBox*>(QStringLiteral("mCheckEncode")),
                                                      Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                                    QVERIFY(options->isPasswordVisible());
                                    auto* password = options->findChild<QLineEdit*>(QStringLiteral("mEditPassword"));
                                    password->selectAll();
                                    QTest::keyClick(password, Qt::Key_Delete);
                                    QVERIFY(options->password().isEmpty());
                                    QVERIFY(!ok->isEnabled());
                                    QVERIFY(note->isVisible());
                                    QTest::keyClick(password, Qt::Key_Return);
                                    options->accept();
                                    QCoreApplication::processEvents();
                                    refused = options->isVisible() && !QFile::exists(path);
                                    QTest::keyClicks(password, QStringLiteral("k"));
                                    QVERIFY(ok->isEnabled());
                                    QVERIFY(!note->isVisible());
                                    ok->click();
                                }});
        QTest::mouseClick(child<QToolButton>(window.get(), "buttonOutput"), Qt::LeftButton);
        QVERIFY(answerer.done());
        QVERIFY(refused);
        QTRY_VERIFY_WITH_TIMEOUT(!window->busyIndicator->isVisible(), korvatest::kWideTimeoutMs);
        QVERIFY(korvatest::readFile(path).startsWith(QByteArray("ge!", 3)));
    }

    void outputNeedsACharacterGroup()
    {
        for (const QString& name : GroupBoxes)
            window->findChild<QCheckBox*>(name)->setChecked(false);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nothing.fnt"));
        QString message;
        // Said before a file is asked for: a file dialog first would be
        // taken for the message and leave it empty.
        ModalAnswerer answerer({readMessage(&message)});
        QTest::mouseClick(child<QToolButton>(window.get(), "buttonOutput"), Qt::LeftButton);
        QCOMPARE(message, QStringLiteral("You must select at least one character group in order to generate a font."));
        QVERIFY(child<QWidget>(window.get(), "buttonBarGroup04")->isVisible());
        QVERIFY(!window->busyIndicator->isVisible());
        QVERIFY(!window->outputRun);
        QVERIFY(!QFile::exists(path));
    }

    void failedWriteIsReportedAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // A folder stands where the font should go: it cannot be replaced.
        const QString path = dir.filePath(QStringLiteral("taken.fnt"));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        QString message;
        ModalAnswerer answerer({readMessage(&message)});
        startOutput(path, window->formOutputOptions());
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), korvatest::kWideTimeoutMs);
        // Known before anything is rendered: no unexpected error.
        QCOMPARE(message,
                 QStringLiteral("The font file cannot be created.\n\n") + path + QStringLiteral(": ")
                     + korvatest::systemReason(EISDIR));
        QTRY_VERIFY_WITH_TIMEOUT(!window->busyIndicator->isVisible(), korvatest::kWideTimeoutMs);
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    }

    // A target that cannot be written is told as soon as it is chosen,
    // before the write options and before any glyph is rendered; a template
    // that cannot be made is told the same way, not as an unexpected error.
    void unwritableTargetIsToldBeforeRendering_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        const struct
        {
            const char* kind;
            const char* button;
            const char* sentence;
            QString file;
        } savers[]
            = {{"font", "buttonOutput", "The font file cannot be created.", "font.fnt"},
               {"template", "buttonSaveTemplate", "The template file cannot be created.", "settings.krxfnt.template"}};
        for (const auto& saver : savers) {
            QTest::addRow("%s, folder gone", saver.kind)
                << saver.button << saver.sentence << "gone/" + saver.file << ENOENT;
            QTest::addRow("%s, a file for a folder", saver.kind)
                << saver.button << saver.sentence << "notes.txt/" + saver.file << ENOTDIR;
        }
    }

    void unwritableTargetIsToldBeforeRendering()
    {
        QFETCH(QString, button);
        QFETCH(QString, sentence);
        QFETCH(QString, name);
        QFETCH(int, error);
        QTemporaryDir dir;
        QVERIFY(korvatest::writeFile(dir.filePath(QStringLiteral("notes.txt")), "notes"));
        const QString path = dir.filePath(name);
        QString message;
        pressAnswering(child<QToolButton>(window.get(), qPrintable(button)), {chooseFile(path), readMessage(&message)});
        // Known before anything is written: no unexpected error. The
        // system's reason in the language it speaks here.
        QCOMPARE(message,
                 sentence + QStringLiteral("\n\n") + path + QStringLiteral(": ")
                     + korvatest::systemReason(error));
        QVERIFY(!window->outputRun);
        QVERIFY(!window->busyIndicator->isVisible());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("notes.txt")));
    }

    // A folder is kept for a kind of file only once a file was written
    // there: after a save into a missing folder has failed, the next dialog
    // opens where the last file of the kind went.
    void failedSaveKeepsTheFolderOfTheLastFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("font") << "buttonOutput"
                              << "The font file cannot be created.";
        QTest::newRow("template") << "buttonSaveTemplate"
                                  << "The template file cannot be created.";
    }

    void failedSaveKeepsTheFolderOfTheLastFile()
    {
        QFETCH(QString, button);
        QFETCH(QString, sentence);
        keepOnlyNumbers();
        const bool font = button == QLatin1String("buttonOutput");
        auto* save = window->findChild<QToolButton*>(button);
        QVERIFY(save);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));

        QList<ModalAnswerer::Handler> first{chooseFile(QDir(out).filePath(QStringLiteral("first")))};
        if (font)
            first << [](QDialog* options) { options->accept(); };
        pressAnswering(save, first);
        QTRY_VERIFY_WITH_TIMEOUT(!window->busyIndicator->isVisible(), korvatest::kWideTimeoutMs);
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 1);

        QString message;
        pressAnswering(save, {chooseFile(dir.filePath(QStringLiteral("missing/second"))), readMessage(&message)});
        QVERIFY2(message.startsWith(sentence), qPrintable(message));

        QString opened;
        pressAnswering(save, {[&](QDialog* dialog) {
                           opened = qobject_cast<QFileDialog*>(dialog)->directory().canonicalPath();
                           dialog->reject();
                       }});
        QCOMPARE(opened, QDir(out).canonicalPath());
    }

    // The generator gives up on a glyph (here: told to stop): the window
    // leaves its busy state and says that no font was written.
    void abortedOutputIsReported()
    {
        // Large enough that the run is still going when it is stopped.
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(200);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("aborted.fnt"));
        QString message;
        ModalAnswerer answerer({readMessage(&message)});
        startOutput(path);
        window->outputRun->generator()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), korvatest::kWideTimeoutMs);
        QVERIFY2(message.startsWith(QLatin1String("The font was not written")), qPrintable(message));
        QVERIFY(!window->busyIndicator->isVisible());
        QVERIFY(child<QWidget>(window.get(), "buttonBarGroup04")->isVisible());
        QVERIFY(child<QToolButton>(window.get(), "buttonOutput")->isEnabled());
        QVERIFY(!QFile::exists(path));
    }

    // A run shows how many of its glyphs are done below the pages, and
    // hides that when the font is written. The bar's total and the count
    // told are the glyphs the file holds: here the 10 digits, the 123
    // extended characters (the no-break space among them) and the space.
    void outputProgressFollowsTheRun()
    {
        for (const QString& name : GroupBoxes) {
            window->findChild<QCheckBox*>(name)->setChecked(name.endsWith(QLatin1String("Numbers"))
                                                            || name.endsWith(QLatin1String("Extended")));
        }
        auto* status = child<QWidget>(window.get(), "outputStatus");
        auto* bar = child<QProgressBar>(window.get(), "outputProgress");
        QVERIFY(status && bar);
        QVERIFY(!status->isVisible());
        QList<int> values;
        connect(bar, &QProgressBar::valueChanged, bar, [&](int value) { values << value; });
        QTemporaryDir dir;
        startOutput(dir.filePath(QStringLiteral("progress.fnt")));
        QVERIFY(status->isVisible());
        QCOMPARE(bar->maximum(), 134);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(child<QLabel>(window.get(), "outputStatusText")->text(),
                 QStringLiteral("Writing the font to progress.fnt"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->busyIndicator->isVisible(), korvatest::kWideTimeoutMs);
        // The status line stays a while to confirm the file, without the bar.
        QVERIFY(!bar->isVisible());
        const int held = glyphRecordsWithImage(korvatest::readFile(dir.filePath(QStringLiteral("progress.fnt"))));
        QCOMPARE(held, 134);
        const QString told = qobject_cast<QStatusBar*>(status)->currentMessage();
        QVERIFY2(told.startsWith(QStringLiteral("progress.fnt written: %1 glyphs, ").arg(held)), qPrintable(told));
        QCOMPARE(bar->maximum(), held);
        QCOMPARE(values.first(), 0);
        QCOMPARE(values.last(), held);
        for (int i = 1; i < values.size(); ++i)
            QVERIFY2(values[i] > values[i - 1], qPrintable(QString::number(values[i])));
    }

    // A long file name is shortened in its middle on the status line, so
    // that what was written stays in sight; the tip holds the whole path.
    void longFileNameKeepsTheResultInSight()
    {
        keepOnlyNumbers();
        QTemporaryDir dir;
        const QString name = QString(200, QLatin1Char('n')) + QStringLiteral(".fnt");
        startOutput(dir.filePath(name));
        auto* status = child<QStatusBar>(window.get(), "outputStatus");
        auto* text = child<QLabel>(window.get(), "outputStatusText");
        QVERIFY(text->text().startsWith(QStringLiteral("Writing the font to nnn")));
        QVERIFY2(text->text().endsWith(QStringLiteral("n.fnt")) && text->text().contains(QChar(0x2026)),
                 qPrintable(text->text()));
        QCOMPARE(text->toolTip(), QDir::toNativeSeparators(dir.filePath(name)));
        QTRY_VERIFY_WITH_TIMEOUT(!window->busyIndicator->isVisible(), korvatest::kWideTimeoutMs);
        const QString told = status->currentMessage();
        // In the window's own locale, whatever the system's.
        const QString size = window->locale().formattedDataSize(QFileInfo(dir.filePath(name)).size());
        QVERIFY2(told.endsWith(QStringLiteral(".fnt written: 11 glyphs, ") + size), qPrintable(told));
        QVERIFY2(told.startsWith(QStringLiteral("nnn")) && told.contains(QChar(0x2026)), qPrintable(told));
        QVERIFY2(status->fontMetrics().horizontalAdvance(told) <= status->contentsRect().width(), qPrintable(told));
        QCOMPARE(status->toolTip(), QDir::toNativeSeparators(dir.filePath(name)));
    }

    // Closing during a run asks whether to stop or to wait; waiting keeps
    // the window, busy, until the font is written.
    void closingDuringOutputWritesTheFontFirst()
    {
        if (!qEnvironmentVariableIsEmpty("KORVA_MAINWINDOW_PHASE"))
            QSKIP("the parent process of the round trip");
        keepOnlyNumbers();
        waitUntilPreviewIdle();
        // The run waits at the gate until the question is answered.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("closing.fnt"));
        const GateOpener gate = startGatedOutput(path);
        QString question;
        ModalAnswerer answerer({[&](QDialog* dialog) {
            question = qobject_cast<QMessageBox*>(dialog)->text();
            clickButton(QStringLiteral("Wait"))(dialog);
        }});
        QVERIFY(!window->close());
        QCOMPARE(question,
                 QStringLiteral("The font is being written to closing.fnt. Stop writing it, or wait until "
                                "it is written and then close the window?"));
        QVERIFY(window->isVisible());
        QVERIFY(window->busyIndicator->isVisible());
        QVERIFY(child<QWidget>(window.get(), "outputStatus")->isVisible());
        QCOMPARE(child<QLabel>(window.get(), "outputStatusText")->text(),
                 QStringLiteral("The font is being written to closing.fnt; the window closes when it is done."));
        TestTransformation::gateClosed = false;
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), korvatest::kWideTimeoutMs);
        QVERIFY(QFileInfo(path).size() > 0);
        // Its last word names the file, as when the window stays.
        const QString told = child<QStatusBar>(window.get(), "outputStatus")->currentMessage();
        QVERIFY2(told.startsWith(QStringLiteral("closing.fnt written: 11 glyphs, ")), qPrintable(told));
        // Then it closed as usual.
        QVERIFY(QFile::exists(MainWindow::previousRunTemplatePath()));
    }

    // A logout while the close's question is open: the question goes and
    // the write stops, and the status line says the stop at once, not that
    // the window waits for the font.
    void sessionEndDuringTheCloseQuestionSaysTheStop()
    {
        keepOnlyNumbers();
        waitUntilPreviewIdle();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ending.fnt"));
        const GateOpener gate = startGatedOutput(path);
        ModalAnswerer answerer({[&](QDialog*) { window->endSession(); }});
        QVERIFY(!window->close());
        QVERIFY(answerer.done());
        // The name as the line has room for it.
        const QString status = child<QLabel>(window.get(), "outputStatusText")->text();
        QVERIFY2(status.startsWith(QStringLiteral("Stopping the write of ")), qPrintable(status));
        TestTransformation::gateClosed = false;
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), korvatest::kWideTimeoutMs);
        QVERIFY(!QFile::exists(path));
    }

    void stoppingAWriteKeepsTheTarget_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("writing");
        for (const bool writing : {false, true}) {
            const char* phase = writing ? ", writing" : ", rendering";
            QTest::addRow("Escape%s", phase) << "escape" << writing;
            QTest::addRow("a click on the wheel%s", phase) << "wheel" << writing;
            QTest::addRow("closing the window, Stop Writing%s", phase) << "close" << writing;
        }
    }

    // A run of a heavy chain stops at once when asked, while it renders
    // and while it writes (held here before its third glyph, the window
    // taking keys and clicks meanwhile): within a second of the process's
    // processor time, with the old file as it was and no temporary beside
    // it, and the status line says so (or, asked while closing, the window
    // closes).
    void stoppingAWriteKeepsTheTarget()
    {
        QFETCH(QString, how);
        QFETCH(bool, writing);
        if (how == QLatin1String("close") && !qEnvironmentVariableIsEmpty("KORVA_MAINWINDOW_PHASE"))
            QSKIP("the parent process of the round trip");
        keepOnlyNumbers();
        waitUntilPreviewIdle();
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
        OutputOptions options = window->formOutputOptions();
        options.compress = false;
        if (writing) {
            options.beforeGlyphWritten = [&](int written) {
                if (written != 2)
                    return;
                held = true;
                while (!released)
                    QThread::usleep(200);
            };
        } else {
            auto* entry = new TransformationEntry(QString());
            entry->transformation = new LongStep;
            preview().fillTransformations << entry; // no refresh: only the output runs it
        }
        struct Release
        {
            std::atomic<bool>& released;
            ~Release() { released = true; }
        } release{released};
        LongStep::started = 0;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stopped.fnt"));
        QVERIFY(korvatest::writeFile(path, "old font"));
        QCOMPARE(window->busyIndicator->toolTip(),
                 QStringLiteral("Writing the font. Click here or press Esc to stop."));
        window->resize(900, window->height()); // the whole message in one line, no name shortened
        startOutput(path, options);
        if (writing) {
            QTRY_VERIFY_WITH_TIMEOUT(held, korvatest::kWideTimeoutMs);
        } else {
            delete preview().fillTransformations.takeLast(); // the run has its copy; a close stores the chain
            QTRY_VERIFY_WITH_TIMEOUT(LongStep::started > 0, korvatest::kWideTimeoutMs);
        }

        const qint64 before = processCpuMilliseconds();
        std::unique_ptr<ModalAnswerer> answerer;
        if (how == QLatin1String("escape")) {
            QTest::keyClick(window.get(), Qt::Key_Escape);
        } else if (how == QLatin1String("wheel")) {
            QTest::mouseClick(window->busyIndicator, Qt::LeftButton);
        } else {
            answerer = std::make_unique<ModalAnswerer>(QList<ModalAnswerer::Handler>{clickButton("Stop Writing")});
            QMetaObject::invokeMethod(window.get(), &QWidget::close, Qt::QueuedConnection);
        }
        if (writing) {
            QTRY_COMPARE(window->outputRun->state(), OutputState::Stopping);
            released = true;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window->outputActive(), korvatest::kWideTimeoutMs);
        const qint64 spent = processCpuMilliseconds() - before;
        QVERIFY2(spent < 1000 * korvatest::kSlowdown, qPrintable(QString::number(spent)));
        QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("stopped.fnt")));
        if (how == QLatin1String("close")) {
            QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), korvatest::kWideTimeoutMs);
            return;
        }
        QVERIFY(window->isVisible());
        QVERIFY(!window->busyIndicator->isVisible());
        QVERIFY(child<QWidget>(window.get(), "buttonBarGroup04")->isVisible());
        QCOMPARE(child<QStatusBar>(window.get(), "outputStatus")->currentMessage(),
                 QStringLiteral("The write of stopped.fnt was stopped; nothing was written."));
        // Escape does nothing once no run goes.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
    }

    // A font whose glyph data would pass what the file's offsets address
    // (here a bound lowered for the test) stops as soon as the data made so
    // far pass it, and says what the font would need; nothing is written.
    void fontBeyondTheFileBoundStopsEarlyWithItsSize()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("heavy.fnt"));
        OutputOptions options = window->formOutputOptions();
        options.format.largestDataEnd = 8 + 4 + 256 * 16 + 20000; // room for some of 217 small glyphs
        QString message;
        ModalAnswerer answerer({readMessage(&message)});
        startOutput(path, options);
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), korvatest::kWideTimeoutMs);
        // A limit known in advance, told as such.
        const QString expected = QStringLiteral("The font would need about ");
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral(", but a font file can hold at most %1.")
                                      .arg(QLocale().formattedDataSize(options.format.largestDataEnd))),
                 qPrintable(message));
        // The file it was meant for, in the message and on the status line.
        QVERIFY2(message.endsWith(QStringLiteral("\n\n") + path), qPrintable(message));
        auto* status = child<QStatusBar>(window.get(), "outputStatus");
        QCOMPARE(status->currentMessage(), QStringLiteral("heavy.fnt was not written."));
        QCOMPARE(status->toolTip(), QDir::toNativeSeparators(path));
        auto* bar = child<QProgressBar>(window.get(), "outputProgress");
        QVERIFY2(bar->value() < bar->maximum() / 2, qPrintable(QString::number(bar->value())));
        QVERIFY(!window->busyIndicator->isVisible());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // When the preview has just failed for a glyph beyond the size bound,
    // Generate Font says so at once instead of rendering for minutes; a
    // changed setting (here with the preview not following it) lets it run
    // again.
    void failedPreviewRefusesTheOutputAtOnce()
    {
        FailureCount failed(&preview());
        preview().fillTransformations << testEntry(new TestTransformation(MaximumGlyphSide / 2));
        window->refreshPreview();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count, 1, korvatest::kWideTimeoutMs);
        // The preview window shows the cause in place of the glyphs.
        QTRY_VERIFY_WITH_TIMEOUT(!previewWindow()->placeholderText().isEmpty(), korvatest::kWideTimeoutMs);
        const QString previewMessage = previewWindow()->placeholderText();

        auto* output = child<QToolButton>(window.get(), "buttonOutput");
        QString message;
        pressAnswering(output, {readMessage(&message)});
        QCOMPARE(message, previewMessage);
        QVERIFY2(message.contains(QString::number(MaximumGlyphSide)), qPrintable(message));
        QVERIFY(!window->outputRun);
        QVERIFY(!window->busyIndicator->isVisible());

        child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnGeometry")->setChecked(false);
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(12);
        bool askedForFile = false;
        pressAnswering(output, {[&](QDialog* dialog) {
                           askedForFile = qobject_cast<QFileDialog*>(dialog) != nullptr;
                           dialog->reject();
                       }});
        QVERIFY(askedForFile);
    }

    // A palette loaded or reset during a run does not reach its font.
    void outputPaletteIsTakenAtTheStart()
    {
        keepOnlyNumbers();
        child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(3);
        std::fill(window->paletteBuffer, window->paletteBuffer + 768, uchar(0x84));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("palette.fnt"));
        startOutput(path);
        QTest::mouseClick(child<QPushButton>(window.get(), "buttonOutputQualityPaletteReset"), Qt::LeftButton);
        QCOMPARE(window->paletteBuffer[0], korvadesk::common::korva::getKorvaDefaultPalette()[0]);
        QTRY_VERIFY_WITH_TIMEOUT(!window->busyIndicator->isVisible(), korvatest::kWideTimeoutMs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().mid(8, 768), QByteArray(768, char(0x84 >> 2)));
    }

    // What the window keeps between runs, read back by a fresh process.
    void settingsSurviveARestart()
    {
        if (!qEnvironmentVariableIsEmpty("KORVA_MAINWINDOW_PHASE"))
            QSKIP("the parent process of the round trip");
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QLatin1String(variable), home.filePath(QLatin1String(variable)));
        for (const QString& phase : {QStringLiteral("write"), QStringLiteral("read")}) {
            environment.insert(QStringLiteral("KORVA_MAINWINDOW_PHASE"), phase);
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("settingsPhase")});
            QVERIFY(process.waitForFinished(korvatest::kWideTimeoutMs));
            QVERIFY2(process.exitCode() == 0, process.readAll().constData());
        }
    }

    void settingsPhase()
    {
        const QString phase = qEnvironmentVariable("KORVA_MAINWINDOW_PHASE");
        if (phase.isEmpty())
            QSKIP("runs in the processes of settingsSurviveARestart");
        if (phase == QLatin1String("write")) {
            window->move(37, 41);
            window->resize(640, 480);
            previewWindow()->move(60, 300);
            previewWindow()->resize(700, 150);
            child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Round trip"));
            window->buttonPreviewBackgroundColor2->setColor(QColor(0x12, 0x34, 0x56));
            child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnFill")->setChecked(false);
            child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnGeometry")->setChecked(false);
            child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(33);
            child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(3);
            std::fill(window->paletteBuffer, window->paletteBuffer + 768, uchar(0x5A));
            // A template keeps no palette at 32 bits; the settings do.
            child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(0);
            showPage("buttonStrokeTransformations");
            add(Gamma);
            static_cast<ChainTransformation*>(preview().strokeTransformations.first()->transformation)->level = 61;
            QVERIFY(window->close());
            QVERIFY(QFile::exists(MainWindow::previousRunTemplatePath()));
            return;
        }
        QCOMPARE(window->pos(), QPoint(37, 41));
        QCOMPARE(window->size(), QSize(640, 480));
        QCOMPARE(previewWindow()->pos(), QPoint(60, 300));
        QCOMPARE(previewWindow()->size(), QSize(700, 150));
        QCOMPARE(child<QLineEdit>(window.get(), "textPreviewText")->text(), QStringLiteral("Round trip"));
        QCOMPARE(window->buttonPreviewBackgroundColor2->color(), QColor(0x12, 0x34, 0x56));
        QCOMPARE(previewWindow()->getBackgroundColor2(), QColor(0x12, 0x34, 0x56));
        QCOMPARE(window->buttonPreviewBackgroundColor1->color(), QColor(QStringLiteral("#FFFFFF")));
        QVERIFY(!child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnFill")->isChecked());
        QVERIFY(!child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnGeometry")->isChecked());
        QVERIFY(child<QCheckBox>(window.get(), "checkPreviewAutoRefreshOnStroke")->isChecked());
        QCOMPARE(child<QDoubleSpinBox>(window.get(), "spinFontSize")->value(), 33.0);
        QCOMPARE(preview().fontPointSize, 33.0);
        // The previous run's palette is kept over the default one, although
        // it was left at 32 bits.
        QCOMPARE(child<QComboBox>(window.get(), "comboOutputQualityDepth")->currentIndex(), 0);
        child<QComboBox>(window.get(), "comboOutputQualityDepth")->setCurrentIndex(3);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(window->paletteBuffer), 768), QByteArray(768, 0x5A));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(window->paletteView->palette()), 768), QByteArray(768, 0x5A));
        QCOMPARE(preview().strokeTransformations.size(), 1);
        QCOMPARE(static_cast<ChainTransformation*>(preview().strokeTransformations.first()->transformation)->level, 61);
    }

    // Places saved on a screen that is gone, or above the screen, or larger
    // than it: both windows open fully on the screen; a place that fits is
    // kept as it was, the screen's corner included.
    void savedPlacesComeBackOnTheScreen_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("preview");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a second monitor unplugged")
            << QRect(3000, 100, 518, 450) << QRect(4000, 200, 600, 150) << false;
        QTest::newRow("above the screen") << QRect(100, -900, 518, 450) << QRect(60, -900, 600, 150) << false;
        QTest::newRow("larger than the screen")
            << QRect(4000, 50, 3000, 2000) << QRect(-5000, 3000, 3000, 2000) << false;
        QTest::newRow("fits") << QRect(20, 30, 518, 450) << QRect(40, 450, 600, 100) << true;
        // Where a new window stands before it is moved.
        QTest::newRow("both at the corner") << QRect(0, 0, 518, 450) << QRect(0, 0, 600, 100) << true;
    }
    void savedPlacesComeBackOnTheScreen()
    {
        QFETCH(QRect, main);
        QFETCH(QRect, preview);
        QFETCH(bool, kept);
        if (!qEnvironmentVariableIsEmpty("KORVA_MAINWINDOW_PHASE"))
            QSKIP("the parent process of the round trip");
        window.reset();
        const auto forget = qScopeGuard([] { forgetPlaces(); });
        storePlace(QStringLiteral("mainWindow/"), {main.x(), main.y(), main.width(), main.height()});
        storePlace(QStringLiteral("previewWindow/"), {preview.x(), preview.y(), preview.width(), preview.height()});
        window.reset(new MainWindow(nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(QTest::qWaitForWindowExposed(previewWindow()));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (const QWidget* shown : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(previewWindow())}) {
            QVERIFY2(screen.contains(shown->frameGeometry()), qPrintable(shown->windowTitle()));
            // Without it a window manager puts the window where it likes,
            // whatever its position says: 86 px lower, or at the right edge.
            QVERIFY2(shown->testAttribute(Qt::WA_Moved), qPrintable(shown->windowTitle()));
        }
        if (kept) {
            QCOMPARE(QRect(window->pos(), window->size()), main);
            QCOMPARE(QRect(previewWindow()->pos(), previewWindow()->size()), preview);
        }
    }

    // The places are checked again with the real frames once the windows
    // are first shown: here moved off the screen after construction.
    void placesAreCheckedAgainWhenShown()
    {
        if (!qEnvironmentVariableIsEmpty("KORVA_MAINWINDOW_PHASE"))
            QSKIP("the parent process of the round trip");
        window.reset(new MainWindow(nullptr));
        window->move(3000, 100);
        previewWindow()->move(100, -900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(QTest::qWaitForWindowExposed(previewWindow()));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_VERIFY_WITH_TIMEOUT(screen.contains(window->frameGeometry()), korvatest::kWideTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(screen.contains(previewWindow()->frameGeometry()), korvatest::kWideTimeoutMs);
    }

    // A second program started while the first runs reads the same places:
    // its windows open further along, so that both programs' windows show,
    // and it keeps the places read for the next start. A program started
    // once the first has ended opens at the first's places again.
    void secondProgramOpensBesideTheFirst()
    {
        if (!qEnvironmentVariableIsEmpty("KORVA_MAINWINDOW_PHASE"))
            QSKIP("the parent process of the round trip");
        window.reset();
        const QVector<int> main{20, 30, 518, 450};
        const QVector<int> preview{40, 400, 600, 100};
        storePlace(QStringLiteral("mainWindow/"), main);
        storePlace(QStringLiteral("previewWindow/"), preview);
        const auto open = [] {
            auto* opened = new MainWindow(nullptr);
            opened->show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(opened));
                QVERIFY(QTest::qWaitForWindowExposed(opened->previewWindow));
            }();
            return opened;
        };
        const auto place = [](const QWidget* shown) {
            return QVector<int>{shown->x(), shown->y(), shown->width(), shown->height()};
        };

        window.reset(open());
        QCOMPARE(place(window.get()), main);
        QCOMPARE(place(previewWindow()), preview);
        std::unique_ptr<MainWindow> second(open());
        const QPoint shift = second->pos() - window->pos();
        QVERIFY2(shift.x() > 0 && shift.y() > 0, qPrintable(QStringLiteral("%1, %2").arg(shift.x()).arg(shift.y())));
        QCOMPARE(second->previewWindow->pos() - previewWindow()->pos(), shift);
        QCOMPARE(second->size(), window->size());
        QCOMPARE(second->previewWindow->size(), previewWindow()->size());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (const QWidget* shown : {static_cast<QWidget*>(second.get()), static_cast<QWidget*>(second->previewWindow)})
            QVERIFY2(screen.contains(shown->frameGeometry()), qPrintable(shown->windowTitle()));
        QVERIFY(second->close());
        QCOMPARE(storedPlace(QStringLiteral("mainWindow/")), main);
        QCOMPARE(storedPlace(QStringLiteral("previewWindow/")), preview);

        second.reset();
        window.reset();
        window.reset(open());
        QCOMPARE(place(window.get()), main);
        QCOMPARE(place(previewWindow()), preview);
        forgetPlaces();
    }

    void failedCloseSavesAreReported()
    {
        if (!qEnvironmentVariableIsEmpty("KORVA_MAINWINDOW_PHASE"))
            QSKIP("the parent process of the round trip");
        // A folder where the previous-run template goes: it cannot be written.
        QVERIFY(QDir().mkpath(MainWindow::previousRunTemplatePath() + QStringLiteral("/blocked")));
        QStringList messages;
        ModalAnswerer answerer({[&](QDialog* dialog) {
            messages << qobject_cast<QMessageBox*>(dialog)->text();
            dialog->accept();
        }});
        QVERIFY(window->close());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QLatin1String("the font settings and transformations for the next start")),
                 qPrintable(messages.first()));
        QVERIFY(!messages.first().contains(QLatin1String("the window settings")));
        QVERIFY(QDir(MainWindow::previousRunTemplatePath()).removeRecursively());
    }
};

KORVA_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
