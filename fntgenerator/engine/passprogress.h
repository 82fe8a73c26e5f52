#ifndef PASSPROGRESS_H
#define PASSPROGRESS_H

#include <chrono>
#include <functional>
#include <mutex>

// Counts the glyphs of a pass as its lanes finish them, in any order, and
// reports the count: always rising, the last glyph always, the others at most
// once per interval. A fast pass so posts a handful of events to its owner,
// a slow one every glyph.
class PassProgress
{
public:
    using Clock = std::chrono::steady_clock;
    using Report = std::function<void(int done, int total)>;

    PassProgress(int total, Report report, Clock::duration interval = std::chrono::milliseconds(25));

    // From any lane, once per finished glyph.
    void glyphDone();

private:
    const int mTotal;
    const Report mReport;
    const Clock::duration mInterval;
    std::mutex mMutex;
    int mDone = 0;
    Clock::time_point mLastReport;
};

#endif
