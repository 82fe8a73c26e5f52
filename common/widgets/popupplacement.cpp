#include "widgets/popupplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// The anchor's own screen, not the primary one: on a second monitor the
// primary screen's size says nothing about where the edges are.
QScreen* screenOf(QWidget* anchor, const QPoint& corner)
{
    QScreen* screen = QGuiApplication::screenAt(corner);
    return screen ? screen : anchor->screen();
}

// The frame's size once it fits the area; the window shrinks to match.
QSize fitFrame(QWidget* popUp, const QRect& area)
{
    // The frame's margins are known once the native window exists.
    popUp->winId();
    const QSize frame = popUp->frameGeometry().size();
    const int excessWidth = std::max(0, frame.width() - area.width());
    const int excessHeight = std::max(0, frame.height() - area.height());
    if (excessWidth > 0 || excessHeight > 0)
        popUp->resize(popUp->width() - excessWidth, popUp->height() - excessHeight);
    return popUp->frameGeometry().size();
}

QPoint clampInto(QPoint p, const QSize& frame, const QRect& area)
{
    p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - frame.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - frame.height())));
    return p;
}

void placeBelow(QWidget* popUp, QWidget* anchor)
{
    QPoint p = anchor->mapToGlobal(QPoint(0, anchor->height() - 1));
    QScreen* screen = screenOf(anchor, p);
    if (!screen) {
        popUp->move(p);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize frame = fitFrame(popUp, area);
    if (p.y() + frame.height() > area.bottom() + 1)
        p.setY(p.y() - anchor->height() - frame.height());
    popUp->move(clampInto(p, frame, area));
}

} // namespace

void keepPopUpOnScreen(QWidget* popUp, QScreen* screen)
{
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = fitFrame(popUp, area);
    const QPoint place = clampInto(popUp->frameGeometry().topLeft(), frame, area);
    if (place != popUp->frameGeometry().topLeft())
        popUp->move(place);
}

void showPopUpBelow(QWidget* popUp, QWidget* anchor)
{
    placeBelow(popUp, anchor);
    popUp->show();
    // A pop-up takes its remembered size as it opens: place it again for that
    // size, by the same rule, so the second placement keeps it on screen too.
    placeBelow(popUp, anchor);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
