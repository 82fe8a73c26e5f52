#ifndef MAINWINDOWTESTING_H
#define MAINWINDOWTESTING_H

#include "chainplugin.h"
#include "engine/pluginregistry.h"
#include "engine/processsetup.h"
#include "modalanswerer.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPointer>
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
    prepareProcessForGenerators();
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

using modalanswers::answerYes;
using modalanswers::chooseFile;
using modalanswers::ModalAnswerer;
using modalanswers::pressAnswering;
using modalanswers::readMessage;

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
