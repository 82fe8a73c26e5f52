#include "window/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace {

// Room for a title bar and border, for a window not shown yet: enough for
// the usual window managers' frames.
const QMargins AssumedFrame(8, 40, 8, 8);

qint64 overlapArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// From a point to the nearest point of a rectangle.
double distance(const QPoint& point, const QRect& area)
{
    const double dx = qMax(0, qMax(area.left() - point.x(), point.x() - area.right()));
    const double dy = qMax(0, qMax(area.top() - point.y(), point.y() - area.bottom()));
    return std::hypot(dx, dy);
}

} // namespace

QRect fitOnScreens(const QRect& frame, const QVector<QRect>& availableAreas)
{
    const QRect* nearest = nullptr;
    qint64 bestOverlap = 0;
    double bestDistance = 0;
    for (const QRect& area : availableAreas) {
        if (area.isEmpty())
            continue;
        if (area.contains(frame))
            return frame;
        const qint64 overlap = overlapArea(frame, area);
        const double away = distance(frame.center(), area);
        if (!nearest || overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && away < bestDistance)) {
            nearest = &area;
            bestOverlap = overlap;
            bestDistance = away;
        }
    }
    if (!nearest)
        return frame;
    const QRect& area = *nearest;
    const int width = qMin(frame.width(), area.width());
    const int height = qMin(frame.height(), area.height());
    const int x = qBound(area.left(), frame.left(), area.right() + 1 - width);
    const int y = qBound(area.top(), frame.top(), area.bottom() + 1 - height);
    return QRect(x, y, width, height);
}

namespace {

// Brings a window onto a screen with its frame as it is known now: the
// real one once the window is shown, else the assumed one.
void fitWindow(QWidget* window)
{
    QVector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    // pos() is the frame's corner, shown or not.
    const QRect client = window->geometry();
    const QRect shownFrame = window->frameGeometry();
    const QMargins frame = window->isVisible()
        ? QMargins(client.left() - shownFrame.left(), client.top() - shownFrame.top(),
                   shownFrame.right() - client.right(), shownFrame.bottom() - client.bottom())
        : AssumedFrame;
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect wanted(window->pos(), window->size() + frameExtra);
    const QRect fitted = fitOnScreens(wanted, areas);
    if (fitted == wanted)
        return;
    window->resize(fitted.size() - frameExtra);
    window->move(fitted.topLeft());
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
            fitWindow(mWindow);
        }
        return false;
    }

private:
    QWidget* mWindow;
};

} // namespace

void keepOnScreen(QWidget* window)
{
    fitWindow(window);
    if (!window->isVisible())
        new FramedWindowCheck(window);
}
