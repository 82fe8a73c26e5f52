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
    StartEndWatch(QWidget* window, ProgramStart* start) : QObject(window), mWindow(window), mStart(start)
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
        mStart->end();
        deleteLater();
    }

    QWidget* mWindow;
    ProgramStart* mStart;
    bool mWindowPainting = false;
    bool mDone = false;
};

} // namespace

ProgramStart::ProgramStart(std::new_handler duringStart) : mPreviousHandler(std::set_new_handler(duringStart))
{}

ProgramStart::~ProgramStart()
{
    end();
}

// The watch belongs to the window, which main() deletes before the start.
void ProgramStart::watch(QWidget* window)
{
    qApp->installEventFilter(new StartEndWatch(window, this));
}

void ProgramStart::end()
{
    if (mEnded)
        return;
    mEnded = true;
    std::set_new_handler(mPreviousHandler);
}
