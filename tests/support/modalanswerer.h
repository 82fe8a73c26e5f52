#ifndef KORVA_MODALANSWERER_H
#define KORVA_MODALANSWERER_H

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace modalanswers {

// Answers the next modal dialogs as they open (file dialogs, write options,
// message boxes), one handler per dialog, in order.
class ModalAnswerer : public QObject
{
public:
    using Handler = std::function<void(QDialog*)>;

    explicit ModalAnswerer(QList<Handler> handlers) : mHandlers(std::move(handlers))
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
        // Queued: accepting may open another dialog (the question before a
        // file is replaced), and the answering timer cannot fire again from
        // inside its own call.
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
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

} // namespace modalanswers

#endif
