#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include <QRect>
#include <QVector>

class QWidget;

// Where a window goes whose frame would cover `frame`: where it is when it
// lies fully on one of the screens' available areas; otherwise onto the
// nearest of them (the one it overlaps most or, overlapping none, the
// closest one), moved in and, where it is larger, made smaller. With no
// screen it stays.
QRect fitOnScreens(const QRect& frame, const QVector<QRect>& availableAreas);

// Moves, and if need be sizes, a top-level window so that its frame lies
// fully on a screen: a place saved on a screen that is gone (a second
// monitor unplugged) would show a sliver of it or nothing. The frame of a
// window not shown yet is not known: room for a usual title bar and border
// is assumed, and the window is checked again with its real frame when it
// is first shown.
void keepOnScreen(QWidget* window);

#endif
