#ifndef LANEPOOL_H
#define LANEPOOL_H

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that run one job on every lane at once while the caller waits for
// all of them. The threads are started on the first run, from the thread that
// calls it, so they inherit that thread's scheduling priority; they then
// stay, so what Qt keeps per thread (font engines, glyph caches) is made once
// rather than on every run. A pool of one lane runs it on the caller: a
// thread beside one that only waits would cost a stack and a heap for
// nothing. Plain standard threads and locks keep every hand-over visible to
// ThreadSanitizer.
class LanePool
{
public:
    explicit LanePool(int laneCount);
    int laneCount() const { return mWanted; }
    // Stops and joins the lanes; no run may be in progress.
    ~LanePool();
    LanePool(const LanePool&) = delete;
    LanePool& operator=(const LanePool&) = delete;

    // Starts the lanes when not yet done and returns how many there are
    // (fewer than asked for when the system refuses a thread; at least one,
    // the caller itself, when it refuses every one).
    int prepare();
    // Calls job(lane) on the lanes 0..prepare()-1, each on its own thread,
    // and returns when the calls have returned. The job is a share of common
    // work: a lane returns from it only when none is left (or the work is
    // given up), so a lane that has not started by the time one has returned
    // is not needed and does not start. A lane the system wakes late, as a
    // loaded or virtual machine can by milliseconds, then holds up nothing.
    void run(const std::function<void(int)>& job);

    // Calls job(lane) once on every lane and waits for all, unless the last
    // call had the same key: for what each lane's thread must hold before
    // any lane starts the work (a font engine, whose making fails where
    // nothing can catch it once the work has taken the memory). A pool of
    // one lane runs it every time, as its caller may be another thread.
    void prepareEveryLane(const QString& key, const std::function<void(int)>& job);

private:
    void helperLoop(int lane);
    void wakeEveryLane();
    // Opens the job to the lanes and waits until they are done with it.
    void runOnLanes(const std::function<void(int)>& job, bool everyLane);

    int mWanted;
    std::vector<std::thread> mThreads;
    QString mPreparedKey;
    bool mPrepared = false;
    std::mutex mMutex;
    // One per lane, woken one after another: a broadcast wakes every lane at
    // the same instant and lets the system stack several on one processor.
    std::vector<std::condition_variable> mWake;
    std::condition_variable mDone;
    const std::function<void(int)>* mJob = nullptr;
    std::uint64_t mGeneration = 0;
    bool mOpen = false; // lanes may still start the current job
    bool mEveryLane = false; // the job waits for every lane
    int mActive = 0; // lanes inside the current job
    int mEntered = 0; // lanes that took the current job
    bool mStopping = false;
};

#endif
