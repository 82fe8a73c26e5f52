#ifndef MAINWINDOWTESTING_H
#define MAINWINDOWTESTING_H

#include "chainplugin.h"
#include "mainwindow.h"
#include "pluginregistry.h"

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
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

// Answers the next modal dialogs as they open (file dialogs, write options,
// message boxes), one handler per dialog, in order.
class ModalAnswerer : public QObject
{
public:
    using Handler = std::function<void(QDialog*)>;

    explicit ModalAnswerer(QList<Handler> handlers)
        : mHandlers(std::move(handlers))
    {
        connect(&mTimer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == mLast || mHandlers.isEmpty())
                return;
            mLast = dialog;
            mHandlers.takeFirst()(dialog);
        });
        mTimer.start(10);
    }

    bool done() const { return mHandlers.isEmpty(); }

private:
    QList<Handler> mHandlers;
    QTimer mTimer;
    QPointer<QDialog> mLast;
};

// Answers a file dialog with the path.
inline ModalAnswerer::Handler chooseFile(const QString& path)
{
    return [path](QDialog* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            files->selectFile(path);
            // selectFile() leaves the name field alone once it has the focus.
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
        }
        dialog->accept();
    };
}

// Takes note of a message box's text and closes it.
inline ModalAnswerer::Handler readMessage(QString* text, QString* title = nullptr)
{
    return [text, title](QDialog* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            *text = box->text();
        if (title)
            *title = dialog->windowTitle();
        dialog->accept();
    };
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
