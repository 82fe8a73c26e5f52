// Runs the program's own main() with the test plug-in folder beside this
// executable and looks at the running program from inside its event loop,
// then at what is left when main() has returned.
#include "engine/fntgenerator.h"
#include "engine/glyphcache.h"
#include "engine/lanebudget.h"
#include "engine/pluginregistry.h"
#include "misc/addressspace.h"
#include "testsupport.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int fntgeneratorMain(int argc, char** argv);

namespace {

// The sanitizers' shadow memory does not fit an address-space limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMayLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kMayLimitAddressSpace = false;
#else
constexpr bool kMayLimitAddressSpace = true;
#endif
#else
constexpr bool kMayLimitAddressSpace = true;
#endif

// Set before main() runs: 520 MB beyond what the process maps then leaves
// too little beside the window's reserve for even two passes of one lane.
bool addressSpaceLimited = false;
bool writePastLimitFailed = false;
bool raceWarningDropped = false;
bool otherXcbWarningKept = false;
QStringList xcbWarnings; // what reached the handler main() found installed
QtMessageHandler defaultHandler = nullptr;

bool probeDeleted = false;
bool probeDeletedWhilePluginsLoaded = false;
int loopResult = -1;

} // namespace

class RunningProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void identityAndSettingsPath()
    {
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Qorant Software"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("KorvaDesk.FntGenerator"));
        // What a message box without a title of its own is titled with: the
        // name the main window shows, not the one the settings go under.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Korva Desk Fnt Generator"));
        // User-scope INI settings live in the writable data folder.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
        QVERIFY(data.endsWith(QStringLiteral("/Qorant Software/KorvaDesk.FntGenerator")));
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("./"),
            QCoreApplication::applicationName());
        QVERIFY2(settings.fileName().startsWith(data + QLatin1Char('/')), qPrintable(settings.fileName()));
    }

    void pluginsLoadedBeforeTheWindow()
    {
        QStringList ids = pluginRegistry.keys();
        ids.sort();
        QCOMPARE(ids,
            QStringList({ QStringLiteral("korvadesk.test.duplicate"), QStringLiteral("korvadesk.test.named"),
                QStringLiteral("korvadesk.test.valid") }));
    }

    void translatorFromLocaleFolder()
    {
        QCOMPARE(QCoreApplication::translate("TranslationProbe", "Generate Font..."),
            QStringLiteral("Schrift erzeugen..."));
    }

    void windowColour()
    {
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            const QBrush brush = QApplication::palette().brush(group, QPalette::Window);
            QCOMPARE(brush.color(), QColor(232, 234, 238, 255));
            QCOMPARE(brush.style(), Qt::SolidPattern);
        }
    }

    // What every generator relies on is set up by main() before the window:
    // passes sized to the address space, the glyph cache told of font
    // database changes.
    void generatorsPreparedByMain()
    {
        if (addressSpaceLimited) {
            QCOMPARE(passLaneCount(), 1);
            // The windowing system's OpenGL driver, which the window never
            // uses, is left unmapped.
            QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("none"));
        }
        // A glyph kept in the cache is made again after the signal.
        const GlyphCacheKey key{QStringLiteral("probe"), 'x'};
        int made = 0;
        auto count = [&made] {
            ++made;
            auto* glyph = new FntGlyph;
            glyph->image = new QImage(1, 1, QImage::Format_ARGB32);
            return glyph;
        };
        delete cachedGlyph(key, count);
        made = 0;
        delete cachedGlyph(key, count);
        QCOMPARE(made, 0);
        emit qApp->fontDatabaseChanged();
        delete cachedGlyph(key, count);
        QCOMPARE(made, 1);
    }

    // The main window, and beside it its preview window, a window of its own
    // that the main window owns.
    void oneMainWindowShownWithItsPreview()
    {
        QWidgetList shown;
        QWidgetList owned;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                (widget->parent() ? owned : shown) << widget;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->metaObject()->className(), "MainWindow");
        QCOMPARE(owned.size(), 1);
        QCOMPARE(owned.first()->parentWidget(), shown.first());
        QVERIFY(owned.first()->windowTitle().endsWith(QStringLiteral(" - Preview")));
    }
};

// Installed before main() runs: it is the handler that main()'s own comes
// before.
static void recordXcbWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && qstrcmp(context.category, "qt.qpa.xcb") == 0)
        xcbWarnings << message;
    else
        defaultHandler(type, context, message);
}

// In a child of the running program, whose signal dispositions it inherits:
// a write past the file-size limit fails with EFBIG, as on a full disk,
// instead of SIGXFSZ ending the process.
static bool writePastFileSizeLimitFails()
{
    const QByteArray path = QDir::temp().filePath(QStringLiteral("file-size-probe")).toLocal8Bit();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const rlimit limit{16, 16};
        const int file = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        const char bytes[64] = {};
        const bool filled = write(file, bytes, sizeof bytes) == 16;
        const bool refused = write(file, bytes, sizeof bytes) < 0 && errno == EFBIG;
        _exit(filled && refused ? 0 : 1);
    }
    int status = 0;
    const bool ended = waitpid(child, &status, 0) == child;
    QFile::remove(QString::fromLocal8Bit(path));
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs inside the program's event loop.
static void inspectRunningProgram()
{
    RunningProgramTest test;
    const int failures = QTest::qExec(&test, QCoreApplication::arguments());

    writePastLimitFailed = writePastFileSizeLimitFails();
    // The X server's report of a window gone during Qt's walk of the window
    // tree is dropped; its other errors are told as before.
    const char race[] = "QXcbConnection: XCB error: 3 (BadWindow), sequence: 912, resource id: 4194317, major code: "
                        "40 (TranslateCoords), minor code: 0";
    const char other[] = "QXcbConnection: XCB error: 8 (BadMatch), sequence: 913, resource id: 4194317, major code: "
                         "42 (SetInputFocus), minor code: 0";
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "qt.qpa.xcb").warning(race);
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "qt.qpa.xcb").warning(other);
    raceWarningDropped = !xcbWarnings.contains(QLatin1String(race));
    otherXcbWarningKept = xcbWarnings.contains(QLatin1String(other));

    // A plug-in editor handed to deleteLater() while the window is deleted,
    // after the event loop: it must still be destroyed while its library is
    // loaded.
    QWidget* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("MainWindow"))
            window = widget;
    }
    ITransformationWidget* editor = pluginRegistry.value(QStringLiteral("korvadesk.test.valid"))->createTransformationWidget();
    if (window && editor) {
        QWidget* editorWidget = editor->widget();
        QObject::connect(editorWidget, &QObject::destroyed, [] {
            probeDeleted = true;
            probeDeletedWhilePluginsLoaded = !pluginRegistry.isEmpty();
        });
        QObject::connect(window, &QObject::destroyed, [editorWidget] { editorWidget->deleteLater(); });
    }

    // main() gives a pass still running after the loop 800 ms to end, then
    // leaves at once, without the checks below; a slow runner may still be
    // rendering the first preview here.
    const bool passesEnded = QTest::qWaitFor(
        [window] {
            const QList<FntGenerator*> generators
                = window ? window->findChildren<FntGenerator*>() : QList<FntGenerator*>();
            return std::none_of(generators.begin(), generators.end(),
                                [](const FntGenerator* generator) { return generator->isRunning(); });
        },
        korvatest::kWideTimeoutMs);

    loopResult = 40 + failures + (passesEnded ? 0 : 1);
    QCoreApplication::exit(loopResult);
}

static void scheduleInspection()
{
    QTimer::singleShot(0, inspectRunningProgram);
}
Q_COREAPP_STARTUP_FUNCTION(scheduleInspection)

int main(int argc, char** argv)
{
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("QT_XCB_GL_INTEGRATION");
    rlimit limit{};
    if (kMayLimitAddressSpace && getrlimit(RLIMIT_AS, &limit) == 0) {
        limit.rlim_cur = rlim_t(korvadesk::common::misc::addressSpaceInUse() + (std::size_t(520) << 20));
        addressSpaceLimited = (limit.rlim_max == RLIM_INFINITY || limit.rlim_cur <= limit.rlim_max)
            && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    defaultHandler = qInstallMessageHandler(recordXcbWarnings);
    // An ignored signal stays ignored across exec: one that whatever started
    // the test ignores would hide a main() that does not ignore it itself.
    std::signal(SIGXFSZ, SIG_DFL);
    const int result = fntgeneratorMain(argc, argv);

    int failures = 0;
    const auto check = [&failures](bool condition, const char* what) {
        std::printf("%s: %s\n", condition ? "PASS" : "FAIL!", what);
        failures += condition ? 0 : 1;
    };
    check(loopResult == 40, "every check inside the running program passed");
    check(result == loopResult, "main returns the event loop's result");
    check(pluginRegistry.isEmpty(), "the registry is empty after main");
    check(writePastLimitFailed, "a write past the file-size limit fails instead of ending the program");
    check(raceWarningDropped, "the X server's window-tree race is not printed");
    check(otherXcbWarningKept, "other X server errors are printed");
    check(probeDeleted, "a pending deleteLater() of a plug-in object ran");
    check(probeDeletedWhilePluginsLoaded, "it ran before the plug-ins were unloaded");
    return failures;
}

#include "tst_programmain.moc"
