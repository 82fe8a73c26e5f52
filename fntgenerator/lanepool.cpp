/*
 * Runs one job on a set of helper threads and returns once they have all finished it. run() starts
 * the threads on first use, publishes the job with a new generation number, and sleeps until the
 * helpers have counted mPending down to zero. With no helper thread, the caller runs the job
 * itself as lane 0.
 */
#include "lanepool.h"

#include <algorithm>
#include <system_error>

LanePool::LanePool(int laneCount)
    : mWanted(laneCount)
{
}

LanePool::~LanePool()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

int LanePool::prepare()
{
    while (int(mThreads.size()) < mWanted) {
        try {
            mThreads.emplace_back(&LanePool::helperLoop, this, int(mThreads.size()));
        } catch (const std::system_error&) {
            // Not retried later: a thread added after a run would start with seen at 0 and take
            // the old generation for new work.
            mWanted = int(mThreads.size()); // run with the lanes there are
        }
    }
    return std::max(1, int(mThreads.size()));
}

void LanePool::run(const std::function<void(int)>& job)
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
        mPending = int(mThreads.size());
    }
    mWake.notify_all();
    std::unique_lock<std::mutex> lock(mMutex);
    mDone.wait(lock, [this] { return mPending == 0; });
    mJob = nullptr;
}

void LanePool::helperLoop(int lane)
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [&] { return mStopping || mGeneration != seen; });
            if (mStopping)
                return;
            seen = mGeneration;
            job = mJob;
        }
        (*job)(lane);
        std::lock_guard<std::mutex> lock(mMutex);
        if (--mPending == 0)
            mDone.notify_one();
    }
}
