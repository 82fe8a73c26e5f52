#include "engine/pluginregistry.h"
#include "engine/processsetup.h"
#include "misc/addressspace.h"
#include "platform/filesizelimit.h"
#include "platform/fontsystemheadroom.h"
#include "platform/openglunderlimit.h"
#include "platform/paintguardedapplication.h"
#include "platform/startend.h"
#include "platform/terminationsignals.h"
#include "platform/windowtreeracefilter.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QColor>
#include <QLocale>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

namespace {

// Where memory runs out before the window is up, the process says so and
// ends with a status rather than being ended by a signal. It leaves at once:
// the half-made window and whatever Qt made for it need not come down
// cleanly, and nothing was changed that would have to be saved.
[[noreturn]] void cannotStartForMemory()
{
    std::fputs("Korva Desk Fnt Generator cannot start: there is not enough memory to open its window.\n", stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Below this much address space beyond what is mapped when main() begins,
// Qt's own allocations fail where it does not look (styles, fontconfig)
// and the process ends by a signal; the window itself needs a few MB.
constexpr std::size_t StartHeadroomBytes = std::size_t(16) << 20;

std::thread::id startingThread;

// While the window is being made and until the start ends (its first
// paint, the first input or a few seconds), a refused allocation on this
// thread ends the start at once: unwinding through half-made widgets runs
// destructors that allocate again, and one that throws there aborts the
// process. Other threads (a first preview pass) keep their own handling of
// a refusal, and so does all code once the start has ended.
void refuseStartAllocation()
{
    if (std::this_thread::get_id() != startingThread)
        throw std::bad_alloc();
    cannotStartForMemory();
}

} // namespace

int main(int argc, char** argv)
{
    letWritesFailPastFileSizeLimit();
    dropWindowTreeRaceWarnings();
    leaveOpenGlUnloadedUnderAddressSpaceLimit();
    loadFontSystem();
    // The first preview lays its text out while the window is still being
    // painted.
    if (!korvadesk::common::misc::addressSpaceLeaves(0, StartHeadroomBytes + fontSystemHeadroomBytes()))
        cannotStartForMemory();
    startingThread = std::this_thread::get_id();
    ProgramStart start(refuseStartAllocation);
    std::unique_ptr<PaintGuardedApplication> application;
    std::unique_ptr<QTranslator> translator;
    MainWindow* window = nullptr;
    try {
        application = std::make_unique<PaintGuardedApplication>(argc, argv);
        // Both names decide where the settings live.
        QCoreApplication::setOrganizationName(QStringLiteral("Qorant Software"));
        QCoreApplication::setApplicationName(QStringLiteral("KorvaDesk.FntGenerator"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::DataLocation));

        // Before the translator: plug-in information is read untranslated.
        loadPlugins();
        // Sized once the plug-ins' libraries are mapped, as they stay.
        prepareProcessForGenerators();

        // Beside the program, as the plug-ins: a "locale" folder wherever the
        // program was started from belongs to someone else.
        translator = std::make_unique<QTranslator>();
        translator->load(QStringLiteral("korvafntgenerator_") + QLocale::system().name(),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/locale"), QString(),
                         QStringLiteral(".loc"));
        QCoreApplication::installTranslator(translator.get());

        QPalette palette = QApplication::palette();
        palette.setBrush(QPalette::Window, QBrush(QColor(232, 234, 238, 255), Qt::SolidPattern));
        QApplication::setPalette(palette);

        window = new MainWindow(nullptr);
        // Message boxes without a title of their own carry the name the
        // window shows, not the one the settings are filed under.
        QGuiApplication::setApplicationDisplayName(window->windowTitle());
        // A window with nothing to paint on before the start has ended has
        // shown nothing yet: the start ends there. Later the paint is
        // skipped and the user told.
        application->setPaintRefusedHandler([&start, window] {
            if (!start.ended())
                cannotStartForMemory();
            window->paintRefused();
        });
        start.watch(window);
        window->show();
    } catch (const std::bad_alloc&) {
        cannotStartForMemory();
    }
    // A logout or a kill ends the session as the window's close does.
    auto terminations = std::make_unique<TerminationSignals>([window](int) { window->endSession(); });
    int result = application->exec();
    application->setPaintRefusedHandler(nullptr);
    // A shell's status for a process that a signal ended, for the session
    // manager or the script that sent it: the first signal's, whatever came
    // after it. What could not be saved was said on stderr.
    if (terminations->first() != 0)
        result = exitStatusForSignal(terminations->first());
    terminations.reset();

    // Everything is saved once the window has closed. A preview step that
    // does not look at its stop flag (a library's single call on a huge
    // glyph) must not keep the process alive, unseen, for seconds more.
    if (!window->passesEnded(800))
        std::_Exit(result);
    delete window;
    // Objects handed to deleteLater() while the window went down may belong
    // to a plug-in; they must be gone while its code is still mapped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unloadPlugins();
    translator.reset();
    application.reset();
    return result;
}
