#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include "widgets/screenfit.h"

class QWidget;

using korvadesk::common::widgets::FramePlace;

// Puts a top-level window at the place the user gave it (from the settings)
// and moves it, and if need be makes it smaller, so that its frame lies
// fully on a screen: a place saved on a screen that is gone (a second
// monitor unplugged) would show a sliver of it or nothing. The frame of a
// window not shown yet is not known: room for a usual title bar and border
// is assumed, and the window is checked again with its real frame when it
// is first shown. A shift moves the window from the place given for this
// session only (a second program's windows beside the first's): the place
// to keep stays the one given.
void placeOnScreen(QWidget* window, const QPoint& position, const QSize& size, const QPoint& shift = QPoint());

// The place to keep in the settings for a window put by placeOnScreen: the
// place the user gave unless the user has moved or sized the window since.
// A fit made for one session's screens (a smaller screen, a scale factor)
// must not replace it, or the next normal session would open with it.
FramePlace placeToSave(const QWidget* window);

#endif
