#include "widgets/popupplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

void placeBelow(QWidget* popUp, QWidget* anchor)
{
    QPoint p = anchor->mapToGlobal(QPoint(0, anchor->height() - 1));
    // The anchor's own screen, not the primary one: on a second monitor the
    // primary screen's size says nothing about where the edges are.
    QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = anchor->screen();
    if (screen) {
        const QRect s = screen->geometry();
        // The frame's margins are known once the native window exists.
        popUp->winId();
        const QSize frame = popUp->frameGeometry().size();
        if (p.x() + frame.width() > s.right() + 1)
            p.setX(s.right() + 1 - frame.width());
        if (p.x() < s.left())
            p.setX(s.left());
        if (p.y() + frame.height() > s.bottom() + 1)
            p.setY(p.y() - anchor->height() - frame.height());
    }
    popUp->move(p);
}

} // namespace

void showPopUpBelow(QWidget* popUp, QWidget* anchor)
{
    placeBelow(popUp, anchor);
    popUp->show();
    // A pop-up may take its remembered size as it opens: place it again for that size.
    placeBelow(popUp, anchor);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
