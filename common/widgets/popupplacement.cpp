#include "widgets/popupplacement.h"
#include "widgets/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

// The frame moved and, where larger, shrunk into the area; the window
// shrinks with its frame.
void fitInto(QWidget* popUp, const QPoint& corner, const QRect& area)
{
    // The frame's margins are known once the native window exists.
    popUp->winId();
    const QSize frame = popUp->frameGeometry().size();
    const QRect fitted = fitIntoArea(corner, frame, area);
    if (fitted.size() != frame)
        popUp->resize(popUp->size() - (frame - fitted.size()));
    if (fitted.topLeft() != popUp->frameGeometry().topLeft())
        popUp->move(fitted.topLeft());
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
    popUp->winId();
    const int height = qMin(popUp->frameGeometry().height(), area.height());
    if (p.y() + height > area.bottom() + 1)
        p.setY(p.y() - anchor->height() - height);
    fitInto(popUp, p, area);
}

} // namespace

void keepPopUpOnScreen(QWidget* popUp, QScreen* screen)
{
    if (!screen)
        return;
    fitInto(popUp, popUp->frameGeometry().topLeft(), screen->availableGeometry());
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
