// The program's own main() in a child process, ended by a signal as a
// logout (SIGHUP, then SIGTERM), a `kill` or Ctrl+C in a terminal end it:
// the session ends as the window's close ends it. The settings and the
// previous run's template are saved, a running write is stopped and leaves
// the old font and no temporary, and the process ends with the status a
// shell gives for the first signal, by its own exit. Nothing waits for an
// answer then: what cannot be saved is said on stderr and at the next start.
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
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

int fntgeneratorMain(int argc, char** argv);

using startedprogram::environmentIn;
using startedprogram::settingsFolder;
using startedprogram::shownMainWindow;

namespace {

const char ChildArgument[] = "--session";
bool childMode = false;
QString childTarget;

// What the child does beside its session, from its environment: a signal
// to ignore from the start, the close asked for during the write (its
// question then open), a file-size limit from the moment it is ready, a
// signal it sends itself while the close saves the template or while main()
// takes the closed window down, or only a start that prints its status
// line.
const char IgnoredVariable[] = "KORVA_SESSION_IGNORED_SIGNAL";
const char AskCloseVariable[] = "KORVA_SESSION_ASK_CLOSE";
const char FileLimitVariable[] = "KORVA_SESSION_FILE_LIMIT";
const char SignalOnSaveVariable[] = "KORVA_SESSION_SIGNAL_ON_SAVE";
const char SignalAtTeardownVariable[] = "KORVA_SESSION_SIGNAL_AT_TEARDOWN";
const char StatusOnlyVariable[] = "KORVA_SESSION_STATUS_ONLY";

// Sends this process a signal as the close stores it in the template: a
// signal that comes while the close's own save goes on.
class SignalOnSave : public ITransformation
{
public:
    explicit SignalOnSave(int signal) : mSignal(signal) {}
    ITransformation* clone() override { return new SignalOnSave(mSignal); }
    QImage* apply(QImage* image, const QRect*, QPointF*) override { return new QImage(*image); }
    int load(QIODevice*) override { return 0; }
    int save(QIODevice* device) override
    {
        ::raise(mSignal);
        // A parameter block of its size and version alone.
        const char block[8] = {8, 0, 0, 0, 1, 0, 0, 0};
        return device->write(block, sizeof block) == qint64(sizeof block) ? int(sizeof block) : -1;
    }
    QHash<QString, QString> info() override { return {{QStringLiteral("id"), QStringLiteral("signal on save")}}; }

private:
    int mSignal;
};

// Sent as the application object goes, the last step of main(): the window
// has closed and saved, and main() is taking it down.
int signalAtTeardown = 0;
void raiseSignalAtTeardown()
{
    ::raise(signalAtTeardown);
}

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

    // Stored by the close with the chain.
    static void addToChain(MainWindow* window, ITransformation* transformation)
    {
        auto* entry = new TransformationEntry(QString());
        entry->transformation = transformation;
        window->previewGenerator.fillTransformations << entry;
    }
};

namespace {

// Inside the child's event loop: the form changed, so that the parent can
// tell this session's settings from a default, then (when asked) a write
// started; "ready" once the signal may come.
void printLine(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Everything is set for the signal: from here on the files written may
// meet the limit.
void sayReady()
{
    if (qEnvironmentVariableIsSet(FileLimitVariable)) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(qEnvironmentVariableIntValue(FileLimitVariable));
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    printLine(QStringLiteral("ready"));
}

void prepareSession()
{
    auto* window = qobject_cast<MainWindow*>(shownMainWindow());
    if (!window || MainWindowTest::previewRunning(window)) {
        QTimer::singleShot(10, prepareSession);
        return;
    }
    if (qEnvironmentVariableIsSet(StatusOnlyVariable)) {
        auto* status = window->findChild<QLabel*>(QStringLiteral("outputStatusText"));
        printLine(QStringLiteral("status=") + (status && status->isVisible() ? status->text() : QString()));
        QCoreApplication::exit(0);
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
    // With no preview running, and none started by this.
    if (qEnvironmentVariableIsSet(SignalOnSaveVariable))
        MainWindowTest::addToChain(window, new SignalOnSave(qEnvironmentVariableIntValue(SignalOnSaveVariable)));
    if (qEnvironmentVariableIsSet(SignalAtTeardownVariable)) {
        signalAtTeardown = qEnvironmentVariableIntValue(SignalAtTeardownVariable);
        qAddPostRoutine(raiseSignalAtTeardown);
    }
    if (childTarget.isEmpty()) {
        sayReady();
        return;
    }
    MainWindowTest::startLongWrite(window, childTarget);
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, [poll, window] {
        if (LongStep::started == 0)
            return;
        if (qEnvironmentVariableIsSet(AskCloseVariable)) {
            if (!QApplication::activeModalWidget()) {
                QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
                return;
            }
        }
        poll->stop();
        sayReady();
    });
    poll->start(10);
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
    if (qEnvironmentVariableIsSet(IgnoredVariable))
        std::signal(qEnvironmentVariableIntValue(IgnoredVariable), SIG_IGN);
    if (argc > 2 && argv[2][0] != '-')
        childTarget = QFile::decodeName(argv[2]);
    const int result = fntgeneratorMain(argc, argv);
    std::printf("main returned %d\n", result);
    return result;
}

} // namespace

namespace {

// How a child ended, with what it printed.
struct Ending
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray output;
    QByteArray errors;
};

// Starts the program in `home` (writing to `target` when one is given) and,
// once it is ready, sends it the signals `sent`, `pauseMs` apart, then waits
// for its end.
Ending runSession(const QTemporaryDir& home, const QString& target, const QVector<int>& sent,
                  QProcessEnvironment environment = QProcessEnvironment(), int pauseMs = 0)
{
    Ending ending;
    QProcess child;
    const QProcessEnvironment inHome = environmentIn(home);
    for (const QString& name : inHome.keys())
        environment.insert(name, inHome.value(name));
    child.setProcessEnvironment(environment);
    QStringList arguments{QLatin1String(ChildArgument)};
    if (!target.isEmpty())
        arguments << target;
    child.start(QCoreApplication::applicationFilePath(),
                arguments + QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")});
    if (!child.waitForStarted())
        return ending;
    QDeadlineTimer ready(korvatest::kWideTimeoutMs);
    while (!(ending.output += child.readAllStandardOutput()).contains("ready\n") && !ready.hasExpired()
           && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(100);
    if (ending.output.contains("ready\n")) {
        const pid_t pid = pid_t(child.processId());
        for (int i = 0; i < sent.size(); ++i) {
            if (i > 0)
                QThread::msleep(pauseMs);
            // Signals sent to the process go to any of its threads, and two
            // sent close together may be taken on two threads at once, the
            // second first. Several go to the main thread (whose id is the
            // process's), which takes them one at a time: in the order
            // sent, or the lower number first when both wait for it, so a
            // table's signals sent together go lowest first.
            if (sent.size() > 1)
                ::syscall(SYS_tgkill, pid, pid, sent[i]);
            else
                ::kill(pid, sent[i]);
        }
    }
    // A process waiting for an answer nobody gives stays until this ends it.
    ending.finished = child.waitForFinished(korvatest::kWideTimeoutMs);
    if (!ending.finished) {
        child.kill();
        child.waitForFinished();
    }
    ending.status = child.exitStatus();
    ending.code = child.exitCode();
    ending.output += child.readAllStandardOutput();
    ending.errors = child.readAllStandardError();
    return ending;
}

// What the program started in `home` shows on its status line.
QString statusAtStart(const QTemporaryDir& home)
{
    QProcessEnvironment environment;
    environment.insert(QLatin1String(StatusOnlyVariable), QStringLiteral("1"));
    const Ending ending = runSession(home, QString(), {}, environment);
    const int at = ending.output.indexOf("status=");
    return at < 0 ? QStringLiteral("(no status: %1)").arg(QString::fromLocal8Bit(ending.output + ending.errors))
                  : QString::fromUtf8(ending.output.mid(at + 7)).trimmed();
}

// Ended by its own exit with the status a shell gives for `signal`: after
// main() had taken the window down, or during that when `throughMain` is
// false.
bool endedAsBy(const Ending& ending, int signal, bool throughMain = true)
{
    return ending.finished && ending.status == QProcess::NormalExit && ending.code == 128 + signal
        && ending.output.contains(QByteArray("main returned ") + QByteArray::number(128 + signal)) == throughMain;
}

QString describe(const Ending& ending)
{
    return QStringLiteral("finished %1, exit %2, code %3\n%4\n%5")
        .arg(ending.finished)
        .arg(int(ending.status))
        .arg(ending.code)
        .arg(QString::fromLocal8Bit(ending.output), QString::fromLocal8Bit(ending.errors));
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
        QTest::addColumn<int>("sentAsTheCloseSaves");
        QTest::addColumn<int>("sentAtTeardown");
        QTest::newRow("SIGTERM during a write") << QVector<int>{SIGTERM} << true << 0 << 0;
        QTest::newRow("SIGINT during a write") << QVector<int>{SIGINT} << true << 0 << 0;
        QTest::newRow("SIGHUP during a write") << QVector<int>{SIGHUP} << true << 0 << 0;
        QTest::newRow("SIGHUP, then SIGTERM while closing") << QVector<int>{SIGHUP, SIGTERM} << true << 0 << 0;
        QTest::newRow("SIGTERM, idle") << QVector<int>{SIGTERM} << false << 0 << 0;
        QTest::newRow("SIGTERM, then SIGINT as the close saves") << QVector<int>{SIGTERM} << false << SIGINT << 0;
        QTest::newRow("SIGINT during a write, then SIGTERM as the close saves")
            << QVector<int>{SIGINT} << true << SIGTERM << 0;
        QTest::newRow("SIGTERM, then SIGTERM as the close saves") << QVector<int>{SIGTERM} << false << SIGTERM << 0;
        QTest::newRow("SIGTERM, then SIGINT as main() ends") << QVector<int>{SIGTERM} << false << 0 << SIGINT;
        QTest::newRow("SIGHUP during a write, then SIGTERM as main() ends")
            << QVector<int>{SIGHUP} << true << 0 << SIGTERM;
    }

    // The status is the first signal's, whatever comes after it.
    void signalEndsTheSessionAsTheCloseDoes()
    {
        QFETCH(QVector<int>, sent);
        QFETCH(bool, writing);
        QFETCH(int, sentAsTheCloseSaves);
        QFETCH(int, sentAtTeardown);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString fonts = home.filePath(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(fonts));
        const QString target = fonts + QStringLiteral("/session.fnt");
        QVERIFY(korvatest::writeFile(target, "old font"));
        QProcessEnvironment environment;
        if (sentAsTheCloseSaves != 0)
            environment.insert(QLatin1String(SignalOnSaveVariable), QString::number(sentAsTheCloseSaves));
        if (sentAtTeardown != 0)
            environment.insert(QLatin1String(SignalAtTeardownVariable), QString::number(sentAtTeardown));

        const Ending ending = runSession(home, writing ? target : QString(), sent, environment);
        // A signal after the close has saved ends the process at once.
        QVERIFY2(endedAsBy(ending, sent.first(), sentAtTeardown == 0), qPrintable(describe(ending)));

        const QSettings ini(settingsFolder(home) + QStringLiteral("/KorvaDesk.FntGenerator.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("previewWindow/text")).toString(), QStringLiteral("Session text"));
        QFile file(settingsFolder(home) + QLatin1Char('/') + QLatin1String(PreviousRunTemplateName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        TemplateContents contents;
        QCOMPARE(int(readTemplate(&file, &contents)), int(TemplateResult::Done));
        QCOMPARE(contents.settings.fontPointSize, 37.0);
        QCOMPARE(contents.fillEntries.size(), sentAsTheCloseSaves != 0 ? 1 : 0);

        QCOMPARE(korvatest::readFile(target), QByteArray("old font"));
        QCOMPARE(QDir(fonts).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("session.fnt")));
    }

    void failedSaveIsToldWithoutWaiting_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<bool>("questionOpen");
        QTest::addColumn<bool>("fileSizeLimit");
        QTest::newRow("SIGTERM, the settings past the file-size limit") << SIGTERM << false << false << true;
        QTest::newRow("SIGINT, a folder in the template's place") << SIGINT << false << false << false;
        QTest::newRow("SIGHUP during a write, a folder in the template's place") << SIGHUP << true << false << false;
        QTest::newRow("SIGTERM with the close's question open, past the file-size limit")
            << SIGTERM << true << true << true;
    }

    // A save at the close that fails (a full disk at logout, a folder in
    // the previous-run template's place) is said on stderr and at the next
    // start, once; nothing waits for an answer nobody gives.
    void failedSaveIsToldWithoutWaiting()
    {
        QFETCH(int, sent);
        QFETCH(bool, writing);
        QFETCH(bool, questionOpen);
        QFETCH(bool, fileSizeLimit);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString target = home.filePath(QStringLiteral("session.fnt"));
        QVERIFY(korvatest::writeFile(target, "old font"));
        QProcessEnvironment environment;
        QString unsaved;
        if (fileSizeLimit) {
            // The settings file is larger than this; the note of what was
            // not saved is not.
            environment.insert(QLatin1String(FileLimitVariable), QStringLiteral("1024"));
            unsaved = QStringLiteral("KorvaDesk.FntGenerator.ini");
        } else {
            QVERIFY(QDir().mkpath(settingsFolder(home) + QLatin1Char('/') + QLatin1String(PreviousRunTemplateName)));
            unsaved = QLatin1String(PreviousRunTemplateName);
        }
        if (questionOpen)
            environment.insert(QLatin1String(AskCloseVariable), QStringLiteral("1"));

        const Ending ending = runSession(home, writing ? target : QString(), {sent}, environment);
        QVERIFY2(endedAsBy(ending, sent), qPrintable(describe(ending)));
        QVERIFY2(ending.errors.contains(QFile::encodeName(unsaved)), ending.errors.constData());
        QCOMPARE(korvatest::readFile(target), QByteArray("old font"));

        const QString status = statusAtStart(home);
        QVERIFY2(status.contains(unsaved), qPrintable(status));
        QVERIFY2(!statusAtStart(home).contains(unsaved), qPrintable(status));
    }

    void ignoredSignalStaysIgnored_data()
    {
        QTest::addColumn<int>("ignored");
        QTest::addColumn<int>("then");
        QTest::newRow("SIGHUP under nohup") << SIGHUP << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT << SIGTERM;
        QTest::newRow("SIGTERM") << SIGTERM << SIGHUP;
    }

    // A signal ignored when the program started (nohup, a shell's trap)
    // does not stop a write or end the program; the next one does.
    void ignoredSignalStaysIgnored()
    {
        QFETCH(int, ignored);
        QFETCH(int, then);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString target = home.filePath(QStringLiteral("session.fnt"));
        QVERIFY(korvatest::writeFile(target, "old font"));
        QProcessEnvironment environment;
        environment.insert(QLatin1String(IgnoredVariable), QString::number(ignored));
        // Apart, so that a signal caught would be taken before the next.
        const Ending ending = runSession(home, target, {ignored, then}, environment, 300);
        QVERIFY2(endedAsBy(ending, then), qPrintable(describe(ending)));
        QCOMPARE(korvatest::readFile(target), QByteArray("old font"));
    }
};

KORVA_TEST_MAIN_WITH_CHILD(ProgramSignalsTest, ChildArgument, childMain)

#include "tst_programsignals.moc"
