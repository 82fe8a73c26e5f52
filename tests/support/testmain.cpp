#include "testmain.h"

#include <QEvent>
#include <QMessageBox>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace korvatest {

namespace {

// Printed by the platform plug-ins whatever the widgets do: the offscreen
// plug-in cannot pass size limits on, raise a window or grab the keyboard.
const char* const kPlatformWarnings[] = {
    "This plugin does not support propagateSizeHints()",
    "This plugin does not support raise()",
    "This plugin does not support grabbing the keyboard",
};

// xcb without a window manager, when Qt gives a modal dialog the focus before
// the server has mapped it. Only the request's numbers vary from run to run.
const char kXcbFocusCategory[] = "qt.qpa.xcb";
const char kXcbFocusError[] = "^QXcbConnection: XCB error: 8 \\(BadMatch\\), sequence: \\d+, resource "
                              "id: \\d+, "
                              "major code: 42 \\(SetInputFocus\\), minor code: 0$";

// Printed by the forms' setup when an `on_<object>_<signal>` slot finds no
// such object or signal: a widget renamed in a ".ui" file, and the slot
// silently never runs.
const char kUnconnectedSlot[] = "QMetaObject::connectSlotsByName: No matching signal for ";

bool gFatalWarnings = false;
// An unconnected slot was reported before the tests ran (a window built in
// the test object's constructor): the run fails once it has run.
bool gUnconnectedSlotBeforeRun = false;
bool gRunning = false;
int gExpectedMessageBoxes = 0; // on the GUI thread only
QtMessageHandler gTestLogHandler = nullptr;

bool isPlatformWarning(const QMessageLogContext& context, const QString& message)
{
    for (const char* known : kPlatformWarnings) {
        if (message == QLatin1String(known))
            return true;
    }
    static const QRegularExpression xcbFocusError{QString::fromLatin1(kXcbFocusError)};
    return qstrcmp(context.category, kXcbFocusCategory) == 0 && xcbFocusError.match(message).hasMatch();
}

bool isUnconnectedSlot(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String(kUnconnectedSlot));
}

void filterPlatformWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool warning = type == QtWarningMsg || type == QtCriticalMsg;
    if (warning && isPlatformWarning(context, message))
        return;
    if (gTestLogHandler)
        gTestLogHandler(type, context, message);
    if (isUnconnectedSlot(type, message)) {
        const QByteArray failure = message.toUtf8();
        QTest::qFail(failure.constData(), __FILE__, __LINE__);
    }
    if (warning && gFatalWarnings)
        std::abort();
}

QtMessageHandler gStartHandler = nullptr;

// Until the test log takes over: what the test object's construction prints.
void noteUnconnectedSlots(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!gRunning && isUnconnectedSlot(type, message))
        gUnconnectedSlotBeforeRun = true;
    gStartHandler(type, context, message);
}

// From the program's start, whatever its main: a test object may be made
// before anything of it runs.
const bool gNotingFromTheStart = [] {
    gStartHandler = qInstallMessageHandler(noteUnconnectedSlots);
    return true;
}();

// Fails the test on a modal message box that nothing will answer.
class UnexpectedMessageBoxes : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !ExpectedMessageBoxes::any()) {
            auto* box = qobject_cast<QMessageBox*>(watched);
            if (box && box->isModal())
                failOnModal(box);
        }
        return false;
    }
};

} // namespace

ExpectedMessageBoxes::ExpectedMessageBoxes()
{
    ++gExpectedMessageBoxes;
}

ExpectedMessageBoxes::~ExpectedMessageBoxes()
{
    --gExpectedMessageBoxes;
}

bool ExpectedMessageBoxes::any()
{
    return gExpectedMessageBoxes > 0;
}

void failOnModal(QWidget* modal)
{
    QString shown = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        shown += QStringLiteral(": ") + box->text();
    const QByteArray message = QStringLiteral("an unexpected modal window opened (%1)").arg(shown).toUtf8();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
    // Queued: shown from exec(), the window closes once its own loop runs.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(modal, &QWidget::close, Qt::QueuedConnection);
}

void holdFatalWarnings()
{
    gFatalWarnings = !qEnvironmentVariableIsEmpty("QT_FATAL_WARNINGS");
    qunsetenv("QT_FATAL_WARNINGS");
}

int exec(QObject* testObject, int argc, char** argv)
{
    UnexpectedMessageBoxes guard;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(&guard);
    QTest::qInit(testObject, argc, argv);
    // Installed over the test log's own handler, which qInit sets up.
    gTestLogHandler = qInstallMessageHandler(filterPlatformWarnings);
    gRunning = true;
    int result = QTest::qRun();
    qInstallMessageHandler(gTestLogHandler);
    QTest::qCleanup();
    if (gUnconnectedSlotBeforeRun) {
        std::fputs("FAIL: a slot named on_<object>_<signal> found no such object or signal (above)\n", stderr);
        result = qMax(result, 1);
    }
    return result;
}

} // namespace korvatest

// Every test program's call of QTest::qExec(QObject*, int, char**), from
// Qt's QTEST_MAIN and its kin or from a main of its own, is linked here
// instead (the linker's --wrap, tests/CMakeLists.txt): each runs as
// korvatest::exec does, with the check of the slots named for form objects.
extern "C" int __wrap__ZN5QTest5qExecEP7QObjectiPPc(QObject* testObject, int argc, char** argv)
{
    return korvatest::exec(testObject, argc, argv);
}
