#include "platform/startend.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

// Looks at every event until the start has ended: the window itself is
// painted only where its children leave room, so the first paint event of
// any of its widgets is its first paint.
class StartEndWatch : public QObject
{
public:
    StartEndWatch(QWidget* window, std::function<void()> ended)
        : QObject(window), mWindow(window), mEnded(std::move(ended))
    {
        QTimer::singleShot(StartLongestMs, this, [this] { end(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isUserInput(event->type())) {
            end();
        } else if (event->type() == QEvent::Paint && !mWindowPainting && watched->isWidgetType()
                   && static_cast<QWidget*>(watched)->window() == mWindow) {
            mWindowPainting = true;
            // The rest of the window is painted before the event loop turns.
            QTimer::singleShot(0, this, [this] { end(); });
        }
        return false;
    }

private:
    void end()
    {
        if (mDone)
            return;
        mDone = true;
        qApp->removeEventFilter(this);
        mEnded();
        deleteLater();
    }

    QWidget* mWindow;
    std::function<void()> mEnded;
    bool mWindowPainting = false;
    bool mDone = false;
};

} // namespace

void watchStartEnd(QWidget* window, std::function<void()> ended)
{
    qApp->installEventFilter(new StartEndWatch(window, std::move(ended)));
}
