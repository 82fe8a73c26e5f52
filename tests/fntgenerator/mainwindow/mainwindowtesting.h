#ifndef MAINWINDOWTESTING_H
#define MAINWINDOWTESTING_H

#include "chainplugin.h"
#include "modalanswerer.h"
#include "mainwindow.h"
#include "pluginregistry.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

namespace mainwindowtesting {

inline const QString Alpha = QStringLiteral("korvadesk.test.chain.alpha");
inline const QString Beta = QStringLiteral("korvadesk.test.chain.beta");
inline const QString Gamma = QStringLiteral("korvadesk.test.chain.gamma");

// What main() does before the window exists, with the test plug-ins.
inline void setUpLikeTheProgram()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Qorant Software"));
    QCoreApplication::setApplicationName(QStringLiteral("KorvaDesk.FntGenerator"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::DataLocation));
    loadPluginsFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

using modalanswers::chooseFile;
using modalanswers::ModalAnswerer;
using modalanswers::readMessage;

// Runs one function of this test program in a process of its own (same HOME
// and XDG folders) with `variable` set to `value`; true when it passed. The
// function skips unless the variable is set, and tests that start it skip
// when it is.
inline bool runInChildProcess(const char* function, const char* variable, const QString& value, QByteArray* output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(variable), value);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QLatin1String(function)});
    const bool finished = process.waitForFinished(120000);
    *output = process.readAll();
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Every action of the menu and its sub-menus, depth first.
inline QList<QAction*> allActions(QMenu* menu)
{
    QList<QAction*> result;
    for (QAction* action : menu->actions()) {
        if (action->menu())
            result << allActions(action->menu());
        else
            result << action;
    }
    return result;
}

} // namespace mainwindowtesting

#endif
