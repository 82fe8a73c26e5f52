#include "engine/pluginregistry.h"
#include "engine/processsetup.h"
#include "platform/filesizelimit.h"
#include "platform/openglunderlimit.h"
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

} // namespace

int main(int argc, char** argv)
{
    letWritesFailPastFileSizeLimit();
    dropWindowTreeRaceWarnings();
    leaveOpenGlUnloadedUnderAddressSpaceLimit();
    std::unique_ptr<QApplication> application;
    std::unique_ptr<QTranslator> translator;
    MainWindow* window = nullptr;
    try {
        application = std::make_unique<QApplication>(argc, argv);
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
        window->show();
    } catch (const std::bad_alloc&) {
        cannotStartForMemory();
    }
    const int result = application->exec();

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
