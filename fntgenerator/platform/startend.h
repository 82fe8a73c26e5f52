#ifndef STARTEND_H
#define STARTEND_H

#include <functional>

class QWidget;

// How long the start may last at most, in milliseconds: a window that is
// never painted (started minimised, on a display that shows nothing) must
// not keep the start's handling of refused memory for the whole run.
constexpr int StartLongestMs = 3000;

// Calls `ended` once, at the first of: `window` has been painted whole, the
// user's first input reaches the program, StartLongestMs have passed in the
// event loop. The start's own handling of refused memory ends there, and
// what comes after has its own.
void watchStartEnd(QWidget* window, std::function<void()> ended);

#endif
