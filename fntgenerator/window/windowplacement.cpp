#include "window/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

using korvadesk::common::widgets::fitOnScreens;

namespace {

// Room for a title bar and border, for a window not shown yet: enough for
// the usual window managers' frames.
const QMargins AssumedFrame(8, 40, 8, 8);

FramePlace currentPlace(const QWidget* window)
{
    return {window->pos(), window->size()};
}

// What the user gave and what the program made of it; a child of the
// window.
class WindowPlaceRecord : public QObject
{
public:
    WindowPlaceRecord(QWidget* window, const FramePlace& given, const QPoint& shift)
        : QObject(window), given(given), shift(shift)
    {}

    FramePlace given;
    QPoint shift;
    FramePlace placed;
};

WindowPlaceRecord* recordOf(const QWidget* window)
{
    // Not a meta-object class, so findChild() would take any child.
    for (QObject* child : window->children()) {
        if (auto* record = dynamic_cast<WindowPlaceRecord*>(child))
            return record;
    }
    return nullptr;
}

// Brings a window whose frame's corner is wanted at `corner` onto a screen,
// with its frame as it is known now: the real one once the window is shown,
// else the assumed one.
void fitWindow(QWidget* window, const QPoint& corner)
{
    QVector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    const QRect client = window->geometry();
    const QRect shownFrame = window->frameGeometry();
    const QMargins frame = window->isVisible()
        ? QMargins(client.left() - shownFrame.left(), client.top() - shownFrame.top(),
                   shownFrame.right() - client.right(), shownFrame.bottom() - client.bottom())
        : AssumedFrame;
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const FramePlace fitted = fitOnScreens(corner, window->size() + frameExtra, areas);
    if (fitted.size != window->size() + frameExtra)
        window->resize(fitted.size - frameExtra);
    // pos() is the frame's corner, shown or not.
    if (fitted.corner != window->pos())
        window->move(fitted.corner);
    if (WindowPlaceRecord* record = recordOf(window))
        record->placed = currentPlace(window);
}

// Fits the window once more when it is first exposed: by then the window
// manager has framed it, and a frame larger than assumed is known.
class FramedWindowCheck : public QObject
{
public:
    explicit FramedWindowCheck(QWidget* window) : QObject(window), mWindow(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The platform window exists from the first show on.
        if (watched == mWindow && event->type() == QEvent::Show && mWindow->windowHandle()) {
            mWindow->removeEventFilter(this);
            mWindow->windowHandle()->installEventFilter(this);
        } else if (watched != mWindow && event->type() == QEvent::Expose && mWindow->windowHandle()->isExposed()) {
            mWindow->windowHandle()->removeEventFilter(this);
            deleteLater();
            // Where nothing has moved the window since, the place given is
            // fitted anew: a frame smaller than assumed leaves more room.
            const WindowPlaceRecord* record = recordOf(mWindow);
            if (record && currentPlace(mWindow) == record->placed) {
                mWindow->resize(record->given.size);
                fitWindow(mWindow, record->given.corner + record->shift);
            } else {
                fitWindow(mWindow, mWindow->pos());
            }
        }
        return false;
    }

private:
    QWidget* mWindow;
};

} // namespace

void placeOnScreen(QWidget* window, const QPoint& position, const QSize& size, const QPoint& shift)
{
    // Bounded by the window's minimum and maximum sizes.
    window->resize(size);
    delete recordOf(window);
    new WindowPlaceRecord(window, {position, window->size()}, shift);
    fitWindow(window, position + shift);
    if (!window->isVisible())
        new FramedWindowCheck(window);
}

FramePlace placeToSave(const QWidget* window)
{
    const WindowPlaceRecord* record = recordOf(window);
    const FramePlace now = currentPlace(window);
    return record && now == record->placed ? record->given : now;
}
