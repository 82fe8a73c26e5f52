#include "window/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

using korvadesk::common::widgets::fitIntoArea;
using korvadesk::common::widgets::fitOnScreens;

namespace {

// Room for a title bar and border, for a window not shown yet: enough for
// the usual window managers' frames.
const QMargins AssumedFrame(8, 40, 8, 8);

FramePlace currentPlace(const QWidget* window)
{
    return {window->pos(), window->size()};
}

// What the frame adds to the window's size: the real frame once the window
// is shown, else the assumed one.
QSize frameExtra(const QWidget* window)
{
    if (!window->isVisible())
        return QSize(AssumedFrame.left() + AssumedFrame.right(), AssumedFrame.top() + AssumedFrame.bottom());
    return window->frameGeometry().size() - window->geometry().size();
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

// The first child of `parent` of the class T, which has no meta-object of
// its own, so that findChild() would take any child.
template <typename T>
T* childOfClass(const QObject* parent)
{
    for (QObject* child : parent->children()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    }
    return nullptr;
}

WindowPlaceRecord* recordOf(const QWidget* window)
{
    return childOfClass<WindowPlaceRecord>(window);
}

// A corner given in the settings moved by a session's shift, held within
// int: any int goes there, and one near INT_MAX plus the cascade of a
// further program would overflow. The fit to a screen follows.
QPoint shifted(const QPoint& corner, const QPoint& shift)
{
    const auto sum = [](int value, int by) {
        return int(
            std::clamp<qint64>(qint64(value) + by, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return QPoint(sum(corner.x(), shift.x()), sum(corner.y(), shift.y()));
}

// A size as the window can take it, within its minimum and maximum sizes.
QSize withinLimits(const QWidget* window, const QSize& size)
{
    return size.boundedTo(window->maximumSize()).expandedTo(window->minimumSize());
}

// Brings a window whose frame's corner is wanted at `corner`, at the size
// `wanted`, onto a screen, with its frame as it is known now. The window
// takes the fitted size only: a window manager acts on every size a shown
// window is given, and may move one given a size larger than the screen.
void fitWindow(QWidget* window, const QPoint& corner, const QSize& wanted)
{
    QVector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    const QSize extra = frameExtra(window);
    const FramePlace fitted = fitOnScreens(corner, withinLimits(window, wanted) + extra, areas);
    if (fitted.size - extra != window->size())
        window->resize(fitted.size - extra);
    // pos() is the frame's corner, shown or not. A window never moved is
    // left to the window manager, which puts it where it likes, even when
    // the place wanted is where it already stands (a new window's 0, 0): the
    // move itself tells the platform that the place is the program's.
    if (fitted.corner != window->pos() || !window->testAttribute(Qt::WA_Moved))
        window->move(fitted.corner);
    if (WindowPlaceRecord* record = recordOf(window))
        record->placed = currentPlace(window);
}

// The window's place as it is now becomes the place given, the one to keep.
void adoptPlace(QWidget* window)
{
    WindowPlaceRecord* record = recordOf(window);
    if (!record)
        record = new WindowPlaceRecord(window, {}, QPoint());
    record->placed = currentPlace(window);
    record->given = {shifted(record->placed.corner, -record->shift), record->placed.size};
}

// Calls `exposed` once, when the window is first exposed: by then the
// window manager has framed it and put it where it goes. A child of `owner`,
// which `exposed` may use.
class FirstExposure : public QObject
{
public:
    FirstExposure(QWidget* window, QObject* owner, std::function<void()> exposed)
        : QObject(owner), mWindow(window), mExposed(std::move(exposed))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The platform window exists from the first show on.
        if (watched == mWindow && event->type() == QEvent::Show && mWindow->windowHandle()) {
            mWindow->removeEventFilter(this);
            mWindow->windowHandle()->installEventFilter(this);
        } else if (watched != mWindow && event->type() == QEvent::Expose && mWindow->windowHandle()->isExposed()) {
            mWindow->windowHandle()->removeEventFilter(this);
            deleteLater();
            mExposed();
        }
        return false;
    }

private:
    QWidget* mWindow;
    std::function<void()> mExposed;
};

// Fits the window once more, with the frame it has now: the same place
// however often it is called. Where nothing has moved the window since it
// was placed, the place given is fitted anew: a frame smaller than assumed
// leaves more room.
void refit(QWidget* window)
{
    const WindowPlaceRecord* record = recordOf(window);
    if (record && currentPlace(window) == record->placed)
        fitWindow(window, shifted(record->given.corner, record->shift), record->given.size);
    else
        fitWindow(window, window->pos(), window->size());
}

// When the window is first shown a frame larger than assumed is known.
void refitWhenFramed(QWidget* window)
{
    new FirstExposure(window, window, [window] { refit(window); });
}

// One side of the arrangement: the second to the right of the first, with
// the first moved and narrowed as far as it may. Nothing when the area has
// no room for that.
std::optional<WindowPair> toTheRight(const FramePlace& first, const QSize& firstMinimum, const QSize& second,
                                     const QRect& area, bool shrink, bool mayMove)
{
    const qint64 areaLeft = area.left();
    const qint64 areaRight = areaLeft + area.width();
    qint64 width = first.size.width();
    if (shrink)
        width = std::max<qint64>(firstMinimum.width(), std::min<qint64>(width, qint64(area.width()) - second.width()));
    if (width + second.width() > area.width() || second.height() > area.height())
        return std::nullopt;
    qint64 left = first.corner.x();
    if (mayMove)
        left = std::clamp(left, areaLeft, areaRight - width - second.width());
    else if (left < areaLeft || left + width + second.width() > areaRight)
        return std::nullopt;
    const qint64 secondTop
        = std::clamp<qint64>(first.corner.y(), area.top(), qint64(area.top()) + area.height() - second.height());
    return WindowPair{{QPoint(int(left), first.corner.y()), QSize(int(width), first.size.height())},
                      QPoint(int(left + width), int(secondTop))};
}

// Below is to the right with x and y exchanged.
QPoint transposed(const QPoint& point)
{
    return QPoint(point.y(), point.x());
}

QRect transposed(const QRect& rect)
{
    return QRect(transposed(rect.topLeft()), rect.size().transposed());
}

std::optional<WindowPair> below(const FramePlace& first, const QSize& firstMinimum, const QSize& second,
                                const QRect& area, bool shrink, bool mayMove)
{
    const std::optional<WindowPair> across
        = toTheRight({transposed(first.corner), first.size.transposed()}, firstMinimum.transposed(),
                     second.transposed(), transposed(area), shrink, mayMove);
    if (!across)
        return std::nullopt;
    return WindowPair{{transposed(across->first.corner), across->first.size.transposed()},
                      transposed(across->secondCorner)};
}

// Where no side has room: the first as narrow as it may be, at the area's
// left edge, and the second in the area's corner that covers least of it.
WindowPair overlapping(const FramePlace& first, const QSize& firstMinimum, const QSize& second, const QRect& area,
                       bool firstMayGiveWay)
{
    FramePlace firstPlace = first;
    if (firstMayGiveWay) {
        firstPlace.size.setWidth(
            std::max(firstMinimum.width(), std::min(first.size.width(), area.width() - second.width())));
        firstPlace.corner.setX(area.left());
    }
    const QRect firstFrame(firstPlace.corner, firstPlace.size);
    QPoint best;
    qint64 leastCovered = -1;
    for (const QPoint& corner : {area.bottomRight(), area.topRight(), area.bottomLeft(), area.topLeft()}) {
        const QRect secondFrame = fitIntoArea(corner, second, area);
        const QRect both = firstFrame.intersected(secondFrame);
        const qint64 covered = both.isEmpty() ? 0 : qint64(both.width()) * both.height();
        if (leastCovered < 0 || covered < leastCovered) {
            best = secondFrame.topLeft();
            leastCovered = covered;
        }
    }
    return {firstPlace, best};
}

// `mainWanted`: the size main was given, before any fit to the screen.
// True when main's size has changed.
bool arrangeNow(QWidget* companion, QWidget* main, const QSize& mainWanted, bool mainMayGiveWay)
{
    const QScreen* screen = main->screen();
    if (!screen)
        return false;
    const QRect area = screen->availableGeometry();
    const QSize mainExtra = frameExtra(main);
    const QSize companionExtra = frameExtra(companion);
    const QRect mainFrame = mainMayGiveWay ? fitIntoArea(main->pos(), mainWanted + mainExtra, area)
                                           : QRect(main->pos(), main->size() + mainExtra);
    // The width main was given is what its pages need: it gives way in
    // height only, and in width to a narrower screen alone.
    const QSize mainLeast = (QSize(mainWanted.width(), main->minimumHeight()) + mainExtra).boundedTo(mainFrame.size());
    const WindowPair pair = arrangeBeside({mainFrame.topLeft(), mainFrame.size()}, mainLeast,
                                          companion->size() + companionExtra, area, mainMayGiveWay);
    const QSize mainSize = pair.first.size - mainExtra;
    const bool resized = mainSize != main->size();
    if (resized || pair.first.corner != main->pos()) {
        main->resize(mainSize);
        main->move(pair.first.corner);
        adoptPlace(main);
    }
    if (pair.secondCorner != companion->pos())
        companion->move(pair.secondCorner);
    adoptPlace(companion);
    return resized;
}

// Arranges the windows again when the second of them is first exposed,
// before it paints: by then both frames are known, and main is where the
// window manager put it. A child of the companion, replaced by a newer
// arrangement.
class BesideArrangement : public QObject
{
public:
    BesideArrangement(QWidget* companion, QWidget* main, const QSize& mainWanted, bool mainMayGiveWay,
                      std::function<void()> mainResized)
        : QObject(companion),
          mCompanion(companion),
          mMain(main),
          mMainWanted(mainWanted),
          mMainMayGiveWay(mainMayGiveWay),
          mMainResized(std::move(mainResized))
    {
        for (QWidget* window : {companion, main})
            new FirstExposure(window, this, [this] { shown(); });
    }

private:
    void shown()
    {
        if (++mShown < 2)
            return;
        deleteLater();
        // Both windows are just appearing, too soon for a user to have moved
        // them; a window manager may have nudged them, which must not stop
        // this.
        if (!mMain)
            return;
        // Each window's own fit to its frame, whether or not it has run yet.
        refit(mMain);
        refit(mCompanion);
        if (arrangeNow(mCompanion, mMain, mMainWanted, mMainMayGiveWay) && mMainResized)
            mMainResized();
    }

    QWidget* mCompanion;
    QPointer<QWidget> mMain;
    QSize mMainWanted;
    bool mMainMayGiveWay;
    std::function<void()> mMainResized;
    int mShown = 0;
};

} // namespace

void placeOnScreen(QWidget* window, const QPoint& position, const QSize& size, const QPoint& shift)
{
    const QSize bounded = withinLimits(window, size);
    delete recordOf(window);
    new WindowPlaceRecord(window, {position, bounded}, shift);
    fitWindow(window, shifted(position, shift), bounded);
    if (!window->isVisible())
        refitWhenFramed(window);
}

FramePlace placeToSave(const QWidget* window)
{
    const WindowPlaceRecord* record = recordOf(window);
    const FramePlace now = currentPlace(window);
    return record && now == record->placed ? record->given : now;
}

WindowPair arrangeBeside(const FramePlace& first, const QSize& firstMinimum, const QSize& second, const QRect& area,
                         bool firstMayGiveWay)
{
    for (const bool shrink : {false, true}) {
        if (shrink && !firstMayGiveWay)
            break;
        if (auto pair = toTheRight(first, firstMinimum, second, area, shrink, firstMayGiveWay))
            return *pair;
        if (auto pair = below(first, firstMinimum, second, area, shrink, firstMayGiveWay))
            return *pair;
    }
    return overlapping(first, firstMinimum, second, area, firstMayGiveWay);
}

void placeBeside(QWidget* companion, QWidget* main, bool mainMayGiveWay, const std::function<void()>& mainResized)
{
    const WindowPlaceRecord* mainRecord = recordOf(main);
    const QSize mainWanted = mainRecord ? mainRecord->given.size : main->size();
    placeOnScreen(companion, companion->pos(), companion->size());
    if (arrangeNow(companion, main, mainWanted, mainMayGiveWay) && mainResized)
        mainResized();
    delete childOfClass<BesideArrangement>(companion);
    if (!companion->isVisible() || !main->isVisible())
        new BesideArrangement(companion, main, mainWanted, mainMayGiveWay, mainResized);
}
