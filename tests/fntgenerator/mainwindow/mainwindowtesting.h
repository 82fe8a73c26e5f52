/*
 * Helpers that give a main-window test the program's own setup, find widgets and menu actions, and
 * handle the window places kept in the settings. setUpLikeTheProgram has to run before a
 * MainWindow is made, as the window's menu depends on the loaded plug-ins. The place helpers share
 * PlaceKeys and the one ConfigurationManager, so a test can store a place, build a window and read
 * back what it left.
 */
#ifndef MAINWINDOWTESTING_H
#define MAINWINDOWTESTING_H

#include "chainplugin.h"
#include "engine/pluginregistry.h"
#include "engine/processsetup.h"
#include "misc/configurationmanager.h"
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
#include <QVector>

#include <functional>

namespace mainwindowtesting {

// These must equal the ids the test plug-ins report: the tests look them up in pluginRegistry and
// in the menu actions' data.
inline const QString Alpha = QStringLiteral("korvadesk.test.chain.alpha");
inline const QString Beta = QStringLiteral("korvadesk.test.chain.beta");
inline const QString Gamma = QStringLiteral("korvadesk.test.chain.gamma");

// What main() does before the window exists, with the test plug-ins.
inline void setUpLikeTheProgram()
{
    // Both names come first because DataLocation is built from them.
    QCoreApplication::setOrganizationName(QStringLiteral("Qorant Software"));
    QCoreApplication::setApplicationName(QStringLiteral("KorvaDesk.FntGenerator"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::DataLocation));
    loadPluginsFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    prepareProcessForGenerators();
}

// Searches all descendants and gives null when none has both this name and the type T.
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

inline const char* const PlaceKeys[] = {"x", "y", "width", "height"};

// A window's place in the settings ("mainWindow/", "previewWindow/"): x, y,
// width and height.
inline void storePlace(const QString& group, const QVector<int>& values)
{
    // Values pair with PlaceKeys by position, so at least four are needed: {20, 30, 518, 450} for
    // "mainWindow/" stores 20 as mainWindow/x and 450 as mainWindow/height.
    for (int i = 0; i < 4; ++i)
        korvadesk::common::ConfigurationManager::instance()->setValue(group + QLatin1String(PlaceKeys[i]),
                                                                      values.at(i));
}

inline QVector<int> storedPlace(const QString& group)
{
    QVector<int> values;
    // A key that is not stored reads as -1.
    for (const char* key : PlaceKeys)
        values << korvadesk::common::ConfigurationManager::instance()->value(group + QLatin1String(key), -1).toInt();
    return values;
}

// Tests that store places call this when done, so that later windows do not open there.
inline void forgetPlaces()
{
    for (const QString& group : {QStringLiteral("mainWindow/"), QStringLiteral("previewWindow/")}) {
        for (const char* key : PlaceKeys)
            korvadesk::common::ConfigurationManager::instance()->setValue(group + QLatin1String(key), QVariant());
    }
}

// Every action of the menu and its sub-menus, depth first.
inline QList<QAction*> allActions(QMenu* menu)
{
    // An action that opens a sub-menu is replaced by that menu's own actions: A[x,y],B gives x, y,
    // B.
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
