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

#include <cstdlib>

int main(int argc, char** argv)
{
    letWritesFailPastFileSizeLimit();
    dropWindowTreeRaceWarnings();
    leaveOpenGlUnloadedUnderAddressSpaceLimit();
    QApplication application(argc, argv);
    // Both names decide where the settings live.
    QCoreApplication::setOrganizationName(QStringLiteral("Qorant Software"));
    QCoreApplication::setApplicationName(QStringLiteral("KorvaDesk.FntGenerator"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
        QStandardPaths::writableLocation(QStandardPaths::DataLocation));

    // Before the translator: plug-in information is read untranslated.
    loadPlugins();
    // Sized once the plug-ins' libraries are mapped, as they stay.
    prepareProcessForGenerators();

    QTranslator translator;
    translator.load(QStringLiteral("korvafntgenerator_") + QLocale::system().name(), QStringLiteral("locale"),
        QString(), QStringLiteral(".loc"));
    QCoreApplication::installTranslator(&translator);

    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::Window, QBrush(QColor(232, 234, 238, 255), Qt::SolidPattern));
    QApplication::setPalette(palette);

    auto* window = new MainWindow(nullptr);
    window->show();
    const int result = application.exec();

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
    return result;
}
