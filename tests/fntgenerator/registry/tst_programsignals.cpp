// The program's own main() in a child process, ended by a signal as a
// logout (SIGHUP, then SIGTERM), a `kill` or Ctrl+C in a terminal end it:
// the session ends as the window's close ends it. The settings and the
// previous run's template are saved, a running write is stopped and leaves
// the old font and no temporary, and the process ends with the status a
// shell gives for the signal, by its own exit.
#include "../longstep.h"
#include "files/templatefile.h"
#include "window/mainwindow.h"

#include "startedprogram.h"
#include "testmain.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>

int fntgeneratorMain(int argc, char** argv);

using startedprogram::environmentIn;
using startedprogram::settingsFolder;
using startedprogram::shownMainWindow;

namespace {

const char ChildArgument[] = "--session";
bool childMode = false;
QString childTarget;

} // namespace

// Reaches into the window as its own tests do.
class MainWindowTest
{
public:
    static bool previewRunning(MainWindow* window) { return window->previewGenerator.isRunning(); }

    // A write of the font to `path` whose glyphs go through the long step.
    static void startLongWrite(MainWindow* window, const QString& path)
    {
        auto* entry = new TransformationEntry(QString());
        entry->transformation = new LongStep;
        window->previewGenerator.fillTransformations << entry;
        OutputOptions options = window->formOutputOptions();
        options.compress = false;
        window->setBusy(true);
        window->startFontOutput(path, options);
        // The run has its copy; the close stores the chain without it.
        delete window->previewGenerator.fillTransformations.takeLast();
    }
};

namespace {

// Inside the child's event loop: the form changed, so that the parent can
// tell this session's settings from a default, then (when asked) a write
// started; "ready" once the signal may come.
void prepareSession()
{
    auto* window = qobject_cast<MainWindow*>(shownMainWindow());
    if (!window || MainWindowTest::previewRunning(window)) {
        QTimer::singleShot(10, prepareSession);
        return;
    }
    static bool changed = false;
    if (!changed) {
        changed = true;
        window->findChild<QLineEdit*>(QStringLiteral("textPreviewText"))->setText(QStringLiteral("Session text"));
        window->findChild<QDoubleSpinBox*>(QStringLiteral("spinFontSize"))->setValue(37);
        // The preview of the new settings first.
        QTimer::singleShot(10, prepareSession);
        return;
    }
    if (!childTarget.isEmpty()) {
        MainWindowTest::startLongWrite(window, childTarget);
        auto* poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, [poll] {
            if (LongStep::started == 0)
                return;
            poll->stop();
            std::printf("ready\n");
            std::fflush(stdout);
        });
        poll->start(10);
        return;
    }
    std::printf("ready\n");
    std::fflush(stdout);
}

void schedulePreparation()
{
    if (childMode)
        QTimer::singleShot(0, prepareSession);
}
Q_COREAPP_STARTUP_FUNCTION(schedulePreparation)

// "--session [target]": the program, writing to the target when one is given.
int childMain(int argc, char** argv)
{
    childMode = true;
    if (argc > 2 && argv[2][0] != '-')
        childTarget = QFile::decodeName(argv[2]);
    const int result = fntgeneratorMain(argc, argv);
    std::printf("main returned %d\n", result);
    return result;
}

} // namespace

class ProgramSignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void signalEndsTheSessionAsTheCloseDoes_data()
    {
        QTest::addColumn<QVector<int>>("sent");
        QTest::addColumn<bool>("writing");
        QTest::newRow("SIGTERM during a write") << QVector<int>{SIGTERM} << true;
        QTest::newRow("SIGINT during a write") << QVector<int>{SIGINT} << true;
        QTest::newRow("SIGHUP during a write") << QVector<int>{SIGHUP} << true;
        QTest::newRow("SIGHUP, then SIGTERM while closing") << QVector<int>{SIGHUP, SIGTERM} << true;
        QTest::newRow("SIGTERM, idle") << QVector<int>{SIGTERM} << false;
    }

    void signalEndsTheSessionAsTheCloseDoes()
    {
        QFETCH(QVector<int>, sent);
        QFETCH(bool, writing);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString fonts = home.filePath(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(fonts));
        const QString target = fonts + QStringLiteral("/session.fnt");
        QVERIFY(korvatest::writeFile(target, "old font"));

        QProcess child;
        child.setProcessEnvironment(environmentIn(home));
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QLatin1String(ChildArgument)};
        if (writing)
            arguments << target;
        child.start(QCoreApplication::applicationFilePath(),
                    arguments + QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(child.waitForStarted());
        QByteArray printed;
        QTRY_VERIFY_WITH_TIMEOUT((printed += child.readAllStandardOutput()).contains("ready\n")
                                     || child.state() == QProcess::NotRunning,
                                 korvatest::kWideTimeoutMs);
        QVERIFY2(printed.contains("ready\n"), printed.constData());
        for (int signal : sent)
            QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        if (!child.waitForFinished(korvatest::kWideTimeoutMs))
            child.kill();
        printed += child.readAllStandardOutput();

        // Ended by its own exit, after main() had taken the window down,
        // with the status a shell gives for the first signal.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 128 + sent.first());
        QVERIFY2(printed.contains(QByteArray("main returned ") + QByteArray::number(128 + sent.first())),
                 printed.constData());

        const QSettings ini(settingsFolder(home) + QStringLiteral("/KorvaDesk.FntGenerator.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("previewWindow/text")).toString(), QStringLiteral("Session text"));
        QFile file(settingsFolder(home) + QLatin1Char('/') + QLatin1String(PreviousRunTemplateName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        TemplateContents contents;
        QCOMPARE(int(readTemplate(&file, &contents)), int(TemplateResult::Done));
        QCOMPARE(contents.settings.fontPointSize, 37.0);
        QCOMPARE(contents.fillEntries.size(), 0);

        QCOMPARE(korvatest::readFile(target), QByteArray("old font"));
        QCOMPARE(QDir(fonts).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("session.fnt")));
    }
};

KORVA_TEST_MAIN_WITH_CHILD(ProgramSignalsTest, ChildArgument, childMain)

#include "tst_programsignals.moc"
