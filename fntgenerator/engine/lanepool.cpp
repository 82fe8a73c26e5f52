/*
 * Hands one job to a set of standing threads and blocks the caller until they are done with it.
 * Callers start the threads through prepare(), and runOnLanes() publishes the job under mMutex,
 * raises mGeneration and wakes the helpers, which sleep in helperLoop(). With no helper threads,
 * the job runs on the caller as lane 0.
 */
#include "engine/lanepool.h"

#include <algorithm>
#include <system_error>

// mWake gets its full size here because condition variables cannot be moved by a growing vector; a
// negative count becomes zero.
LanePool::LanePool(int laneCount) : mWanted(laneCount), mWake(size_t(std::max(laneCount, 0)))
{}

LanePool::~LanePool()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    wakeEveryLane();
    for (std::thread& thread : mThreads)
        thread.join();
}

int LanePool::prepare()
{
    // If four lanes are wanted and the third thread is refused, mWanted drops to 2 and the loop
    // ends.
    while (mWanted > 1 && int(mThreads.size()) < mWanted) {
        try {
            mThreads.emplace_back(&LanePool::helperLoop, this, int(mThreads.size()));
        } catch (const std::system_error&) {
            mWanted = int(mThreads.size()); // run with the lanes there are
        }
    }
    return std::max(1, int(mThreads.size()));
}

void LanePool::run(const std::function<void(int)>& job)
{
    runOnLanes(job, false);
}

void LanePool::prepareEveryLane(const QString& key, const std::function<void(int)>& job)
{
    prepare();
    if (!mThreads.empty() && mPrepared && mPreparedKey == key)
        return;
    runOnLanes(job, true);
    mPreparedKey = key;
    mPrepared = true;
}

void LanePool::runOnLanes(const std::function<void(int)>& job, bool everyLane)
{
    prepare();
    if (mThreads.empty()) {
        job(0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mJob = &job;
        ++mGeneration;
        mOpen = true;
        mEveryLane = everyLane;
        mEntered = 0;
    }
    wakeEveryLane();
    std::unique_lock<std::mutex> lock(mMutex);
    const int lanes = int(mThreads.size());
    // An ordinary job closes at the first return, so only lanes already inside are waited for. The
    // job belongs to the caller, so mActive must reach zero before this returns.
    mDone.wait(lock, [&] { return (everyLane ? mEntered == lanes : !mOpen) && mActive == 0; });
    mOpen = false;
    mEveryLane = false;
    mJob = nullptr;
}

void LanePool::wakeEveryLane()
{
    for (std::condition_variable& wake : mWake)
        wake.notify_one();
}

void LanePool::helperLoop(int lane)
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake[size_t(lane)].wait(lock, [&] { return mStopping || mGeneration != seen; });
            if (mStopping)
                return;
            // Noted even when the job has closed, otherwise the wait would return at once and the
            // lane would spin.
            seen = mGeneration;
            if (!mOpen)
                continue; // woken after the work ran out
            job = mJob;
            ++mActive;
            ++mEntered;
        }
        (*job)(lane);
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mEveryLane)
            mOpen = false;
        if (--mActive == 0)
            mDone.notify_one();
    }
}
