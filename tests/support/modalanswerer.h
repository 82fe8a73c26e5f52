#ifndef KORVA_MODALANSWERER_H
#define KORVA_MODALANSWERER_H

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "testmain.h"
#include "testsupport.h"

#include <algorithm>
#include <functional>

namespace modalanswers {

// Answers the next modal dialogs as they open (file dialogs, write options,
// message boxes), one handler per dialog, in order. A dialog that opens when
// neither it nor another answerer has a handler left fails the test at once
// and is closed.
class ModalAnswerer : public QObject
{
public:
    using Handler = std::function<void(QDialog*)>;

    explicit ModalAnswerer(QList<Handler> handlers) : mHandlers(std::move(handlers))
    {
        sLiving.append(this);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == mLast || !dialog->isVisible())
                return;
            mLast = dialog;
            if (!mHandlers.isEmpty())
                mHandlers.takeFirst()(dialog);
            else if (!anyWaiting())
                korvatest::failOnModal(dialog);
        });
        mTimer.start(10);
    }
    ~ModalAnswerer() override { sLiving.removeOne(this); }

    bool done() const { return mHandlers.isEmpty(); }

private:
    static bool anyWaiting()
    {
        return std::any_of(sLiving.begin(), sLiving.end(), [](const ModalAnswerer* a) { return !a->done(); });
    }

    static inline QList<ModalAnswerer*> sLiving; // on the GUI thread only

    korvatest::ExpectedMessageBoxes mExpected;
    QList<Handler> mHandlers;
    QTimer mTimer;
    QPointer<QDialog> mLast;
};

// Counts the modal windows that open while it lives, closing each at once:
// for checks that something opens no dialog. Modal windows run their own
// event loop, so what opened them returns only once this has closed them.
class ModalCounter : public QObject
{
public:
    ModalCounter()
    {
        connect(&mTimer, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++mCount;
                modal->close();
            }
        });
        mTimer.start(5);
    }

    int count() const { return mCount; }

private:
    korvatest::ExpectedMessageBoxes mExpected;
    QTimer mTimer;
    int mCount = 0;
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

// Answers a question such as "replace the file?" with Yes.
inline ModalAnswerer::Handler answerYes()
{
    return [](QDialog* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            box->button(QMessageBox::Yes)->click();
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

// Presses the button, whose handler opens modal dialogs, and answers them:
// the press is queued so that its dialogs run in this event loop.
inline void pressAnswering(QAbstractButton* button, QList<ModalAnswerer::Handler> answers)
{
    ModalAnswerer answerer(std::move(answers));
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.done(), korvatest::kWideTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), korvatest::kWideTimeoutMs);
}

// In a process started for it: the button saves over `target`, which is
// there already, on a disk where no file may grow past `limit` bytes. The
// message shown goes to `message`; the target and its folder stay as they were.
inline void saveOnAFullDisk(QAbstractButton* save, const QString& target, qint64 limit, QString* message)
{
    const QByteArray before = korvatest::readFile(target);
    const QStringList folder = QFileInfo(target).dir().entryList(QDir::AllEntries | QDir::Hidden);
    QVERIFY(!before.isEmpty() && before.size() > limit);
    QVERIFY(korvatest::limitFileSize(limit));
    pressAnswering(save, {chooseFile(target), answerYes(), readMessage(message)});
    QCOMPARE(korvatest::readFile(target), before);
    QCOMPARE(QFileInfo(target).dir().entryList(QDir::AllEntries | QDir::Hidden), folder);
}

} // namespace modalanswers

#endif
