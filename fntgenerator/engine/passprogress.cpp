#include "engine/passprogress.h"

#include <utility>

PassProgress::PassProgress(int total, Report report, Clock::duration interval)
    : mTotal(total), mReport(std::move(report)), mInterval(interval), mLastReport(Clock::now())
{}

void PassProgress::glyphDone()
{
    // Reported under the lock, so that two lanes cannot post their counts
    // in the opposite order.
    std::lock_guard<std::mutex> lock(mMutex);
    ++mDone;
    const Clock::time_point now = Clock::now();
    if (mDone < mTotal && now - mLastReport < mInterval)
        return;
    mLastReport = now;
    mReport(mDone, mTotal);
}
