// The window while the system refuses memory: a font output whose pass runs
// out of memory ends with the message, and the window, repainting all the
// while (the busy wheel, the progress bar), comes through without a signal.

#include "../testtransformation.h"
#include "allocationrefusal.h"
#include "mainwindowtesting.h"

#include "testmain.h"
#include "testsupport.h"
#include "widgets/previewwidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

#include <malloc.h>
#include <sys/resource.h>

using namespace mainwindowtesting;

int TestTransformation::workerNiceValue()
{
    return 0;
}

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

    // Memory that runs out while the font is written, as under a limit of
    // the address space (ulimit -v), is told as memory, with nothing about
    // the disk; the old file stays.
    void addressSpaceRunningOutWhileWritingIsTold()
    {
        if (!qEnvironmentVariableIsEmpty("KORVA_ADDRESS_PHASE"))
            QSKIP("the parent process of the limited run");
        // One heap for every thread from the start: the threads' own heaps
        // would otherwise serve the writer from room they reserved before
        // the limit.
        qputenv("MALLOC_ARENA_MAX", "1");
        QByteArray output;
        const bool passed
            = korvatest::runInChildProcess("addressSpacePhase", "KORVA_ADDRESS_PHASE", QStringLiteral("1"), &output);
        qunsetenv("MALLOC_ARENA_MAX");
        QVERIFY2(passed, output.constData());
        QVERIFY2(output.contains("PASS   : MainWindowTest::addressSpacePhase()"), output.constData());
    }

    void addressSpacePhase()
    {
        if (qEnvironmentVariableIsEmpty("KORVA_ADDRESS_PHASE"))
            QSKIP("runs in the process of addressSpaceRunningOutWhileWritingIsTold");
        mallopt(M_ARENA_MAX, 1); // as the variable had it before the program's set-up raised it
        QFile::remove(MainWindow::previousRunTemplatePath());
        window.reset(new MainWindow(nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Every group, each glyph with a margin of 150 px: 218 glyphs of
        // more than 256 KB each, which the allocator maps apart, and far
        // more than the writer makes ahead (64 MiB), so that glyphs are
        // still to be converted once the limit holds.
        window->previewGenerator.fillTransformations << testEntry(new TestTransformation(150));
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(100);
        QTRY_VERIFY_WITH_TIMEOUT(!window->previewGenerator.isRunning(), korvatest::kWideTimeoutMs);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("f.fnt"));
        QVERIFY(korvatest::writeFile(path, "old font"));
        rlimit unlimited{};
        QCOMPARE(getrlimit(RLIMIT_AS, &unlimited), 0);
        OutputOptions options = window->formOutputOptions();
        options.format.depth = 24; // each glyph converted into a block of its own
        options.compress = false;
        // From the first glyph written on, the address space is held below
        // where it is by more than the glyphs made ahead take up, so that
        // no further glyph finds room.
        std::atomic<bool> limited{false};
        options.beforeGlyphWritten = [&](int written) {
            if (written != 0)
                return;
            rlimit tight = unlimited;
            tight.rlim_cur = rlim_t(korvatest::addressSpaceBytes() - 96 * 1024 * 1024);
            limited = setrlimit(RLIMIT_AS, &tight) == 0;
        };
        QString message;
        ModalAnswerer answerer({readMessage(&message)});
        window->setBusy(true);
        window->startFontOutput(path, options);
        QVERIFY(window->outputRun);
        // The message box needs memory of its own: the limit goes as the
        // run ends, before the window hears of it.
        connect(window->outputRun.get(), &OutputRun::stateChanged, this, [&](OutputState state) {
            if (state != OutputState::Writing)
                setrlimit(RLIMIT_AS, &unlimited);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!window->outputActive(), korvatest::kWideTimeoutMs);
        QVERIFY(limited);
        QTRY_VERIFY(!message.isEmpty());
        QCOMPARE(message,
                 QStringLiteral("There is not enough memory to generate the font. Reduce the font size or the "
                                "transformations, or close other programs."));
        QCOMPARE(korvatest::readFile(path), QByteArray("old font"));
        QCOMPARE(child<QStatusBar>(window.get(), "outputStatus")->currentMessage(),
                 QStringLiteral("f.fnt was not written."));
        window.reset();
    }
};

KORVA_TEST_MAIN(MainWindowTest)
#include "tst_mainwindowmemory.moc"
