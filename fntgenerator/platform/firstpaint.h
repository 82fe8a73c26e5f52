#ifndef FIRSTPAINT_H
#define FIRSTPAINT_H

#include <functional>

class QWidget;

// Qt paints a window into an image of the window's size that it makes at the
// first paint, and when that image cannot be made for want of memory it
// paints on regardless: the first style that draws a pixmap through the
// painter that could not begin ends the process by a signal. Watches the
// paints until `window` has been painted once: calls `cannotPaint` when a
// window (that one or another shown with it) has nothing to paint on,
// before any of its widgets paints itself, and `painted` once `window` has
// been painted whole. Either is called once, the watch then ends.
void watchFirstPaint(QWidget* window, std::function<void()> cannotPaint, std::function<void()> painted);

#endif
