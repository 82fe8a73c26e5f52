#ifndef STARTEND_H
#define STARTEND_H

#include <new>

class QWidget;

// How long the start may last at most, in milliseconds: a window that is
// never painted (started minimised, on a display that shows nothing) must
// not keep the start's handling of refused memory for the whole run.
constexpr int StartLongestMs = 3000;

// The program's start, from this object's making to the first of: the
// window watched has been painted whole, the user's first input reaches the
// program, StartLongestMs have passed in the event loop. While it lasts,
// refused memory is handled by `duringStart` (installed as the new-handler);
// at its end the handler from before is back, and what comes after has its
// own handling.
class ProgramStart
{
public:
    explicit ProgramStart(std::new_handler duringStart);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    bool ended() const { return mEnded; }
    // From here on, the start ends with `window`'s first paint or the
    // first input.
    void watch(QWidget* window);
    void end();

private:
    std::new_handler mPreviousHandler;
    bool mEnded = false;
};

#endif
