// The window while the system refuses memory: a font output whose pass runs
// out of memory ends with the message, and the window, repainting all the
// while (the busy wheel, the progress bar), comes through without a signal.

#include "allocationrefusal.h"
#include "mainwindowtesting.h"

#include "testmain.h"
#include "testsupport.h"
#include "widgets/previewwidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace mainwindowtesting;

class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

private slots:
    void initTestCase()
    {
        if (!KORVA_REFUSES_ALLOCATIONS)
            QSKIP("the sanitizer's allocator cannot be made to refuse");
        setUpLikeTheProgram();
    }

    void cleanupTestCase() { unloadPlugins(); }

    // In a process of its own, which a signal would end. One in `every`
    // of the allocations of 64 KB or more is refused.
    void refusedMemoryDuringOutputIsTold_data()
    {
        QTest::addColumn<int>("every");
        QTest::newRow("one in 3") << 3;
        QTest::newRow("one in 30") << 30;
    }
    void refusedMemoryDuringOutputIsTold()
    {
        if (!qEnvironmentVariableIsEmpty("KORVA_MEMORY_PHASE"))
            QSKIP("the parent process of the refused run");
        QFETCH(int, every);
        QByteArray output;
        const bool passed
            = korvatest::runInChildProcess("refusedMemoryPhase", "KORVA_MEMORY_PHASE", QString::number(every), &output);
        QVERIFY2(passed, output.constData());
        QVERIFY2(output.contains("PASS   : MainWindowTest::refusedMemoryPhase()"), output.constData());
    }

    void refusedMemoryPhase()
    {
        const int every = qEnvironmentVariableIntValue("KORVA_MEMORY_PHASE");
        if (every <= 0)
            QSKIP("runs in the process of refusedMemoryDuringOutputIsTold");
        QFile::remove(MainWindow::previousRunTemplatePath());
        window.reset(new MainWindow(nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Ten glyphs, each far larger than the refused size.
        for (QCheckBox* box : window->findChildren<QCheckBox*>(QRegularExpression("^checkOutputCharacterGroups")))
            box->setChecked(box->objectName().endsWith(QLatin1String("Numbers")));
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(200);
        child<QDoubleSpinBox>(window.get(), "spinStrokeWidth")->setValue(20);
        QTRY_VERIFY_WITH_TIMEOUT(!window->previewGenerator.isRunning(), korvatest::kWideTimeoutMs);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("refused.fnt"));
        QString message;
        ModalAnswerer answerer({readMessage(&message)});
        // What "Generate Font..." does once its dialogs are answered.
        const OutputOptions options = window->formOutputOptions();
        korvatest::refusals.arm(64 * 1024, every);
        window->setBusy(true);
        window->startFontOutput(path, options);
        QTRY_VERIFY_WITH_TIMEOUT(!window->outputActive(), korvatest::kWideTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty() || QFile::exists(path), 10000);
        korvatest::refusals.armed = false;
        QVERIFY(korvatest::refusals.refused > 0);
        QVERIFY2(message.startsWith(QLatin1String("There is not enough memory to generate the font.")),
                 qPrintable(message));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!window->busyIndicator->isVisible());
        window.reset();
    }
};

KORVA_TEST_MAIN(MainWindowTest)
#include "tst_mainwindowmemory.moc"
