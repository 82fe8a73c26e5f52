#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include "widgets/screenfit.h"

#include <functional>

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

// Two windows' frames arranged on one screen's area: the first, and where
// the second goes.
struct WindowPair
{
    FramePlace first;
    QPoint secondCorner;
};

// Where a second window goes so that it covers none of the first: to its
// right, else below it. When the first may give way it may move, and then
// shrink down to `firstMinimum`: its size is kept where either side has
// room, its width gives way before its height. Where the area has no room
// for both, the second goes into the corner of the area that covers the
// least of the first, which, when it may, is as narrow as it can be and at
// the area's left edge. Frames as they lie on the screen; the first's is
// taken to lie on the area.
WindowPair arrangeBeside(const FramePlace& first, const QSize& firstMinimum, const QSize& second, const QRect& area,
                         bool firstMayGiveWay);

// Puts `companion`, a window shown with `main` (the preview beside the main
// window), beside `main` on main's screen by arrangeBeside; main gives way
// when `mainMayGiveWay` (no place of its own was given): it moves and gives
// back height down to its minimum, but keeps the width it was placed with
// (a first start's, what every page needs) unless the screen is narrower,
// so that the companion goes below where beside would take that width. The
// frames are not known before the windows are shown, nor is where a window
// manager puts a window that was given no place: once both are first shown,
// they are arranged again with their real frames and main's real place,
// before the later of the two paints itself. The places made here are the
// places to keep.
// `mainResized` is called whenever main's size is changed.
void placeBeside(QWidget* companion, QWidget* main, bool mainMayGiveWay, const std::function<void()>& mainResized = {});

#endif
