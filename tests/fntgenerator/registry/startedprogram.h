#ifndef STARTEDPROGRAM_H
#define STARTEDPROGRAM_H

// What the tests that start the program's own main() in a child process
// share: the window it shows, and the folders it is given.

#include <QApplication>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QWidget>

namespace startedprogram {

inline QWidget* shownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("MainWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Where the program started in `home` keeps its settings and files.
inline QString settingsFolder(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("data/Qorant Software/KorvaDesk.FntGenerator"));
}

// This process's environment, or `environment`, with the data and
// configuration folders in `home`.
inline QProcessEnvironment environmentIn(const QTemporaryDir& home,
                                         QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    return environment;
}

} // namespace startedprogram

#endif
