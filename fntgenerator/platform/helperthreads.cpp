/*
 * Lends work to background threads that are kept between loans. One mutex guards the helper list,
 * the busy flags and the stop flag: a loan stores a copy of the work in a helper, marks it busy
 * and wakes it, and the helper runs that copy with the mutex released. Lending and destruction
 * first compare process ids, because a fork copies the records without their threads.
 */
#include "platform/helperthreads.h"

#include "platform/threadpriority.h"

#include <algorithm>
#include <new>
#include <system_error>

#include <unistd.h>

HelperThreads& HelperThreads::shared()
{
    static HelperThreads helpers;
    return helpers;
}

HelperThreads::~HelperThreads()
{
    if (!forgetOtherProcessThreads())
        return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
        for (Helper& helper : mHelpers)
            helper.wake.notify_one();
    }
    // Joined with the mutex released, since a waking helper must take it to see mStopping and
    // return.
    for (Helper& helper : mHelpers)
        helper.thread.join();
}

bool HelperThreads::forgetOtherProcessThreads()
{
    const pid_t process = getpid();
    if (mProcess == process)
        return true;
    // A forked child has the records of its parent's threads but not the
    // threads: the records are set aside as they are, never joined.
    if (!mHelpers.empty()) {
        // Never freed: destroying a std::thread that is still joinable would call std::terminate.
        auto* parents = new (std::nothrow) std::list<Helper>;
        if (!parents)
            return false;
        parents->splice(parents->end(), mHelpers);
    }
    mProcess = process;
    return true;
}

bool HelperThreads::give(Helper& helper, const std::function<void()>& work)
{
    try {
        helper.work = work;
    } catch (const std::bad_alloc&) {
        return false;
    }
    helper.busy = true;
    helper.wake.notify_one();
    return true;
}

int HelperThreads::lend(const std::function<void()>& work, int count)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!forgetOtherProcessThreads())
        return 0;
    int lent = 0;
    for (auto helper = mHelpers.begin(); helper != mHelpers.end() && lent < count; ++helper) {
        if (!helper->busy && give(*helper, work))
            ++lent;
    }
    // With count 4 and two idle helpers lent above, this starts at 2 and adds two threads.
    for (; lent < count; ++lent) {
        try {
            mHelpers.emplace_back();
        } catch (const std::bad_alloc&) {
            break;
        }
        Helper& helper = mHelpers.back();
        try {
            // The new thread blocks on mMutex until this loan returns, so it first checks busy
            // after give() has run.
            helper.thread = std::thread([this, &helper] { serve(helper); });
        } catch (const std::system_error&) {
            mHelpers.pop_back();
            break; // the caller makes do with the threads there are
        }
        if (!give(helper, work))
            break; // the thread waits idle for the next loan
    }
    return lent;
}

int HelperThreads::idleCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return int(std::count_if(mHelpers.begin(), mHelpers.end(), [](const Helper& helper) { return !helper.busy; }));
}

void HelperThreads::serve(Helper& helper)
{
    lowerCurrentThreadPriority();
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        helper.wake.wait(lock, [&] { return mStopping || helper.busy; });
        if (mStopping)
            return;
        std::function<void()> work;
        work.swap(helper.work);
        lock.unlock();
        work();
        // Destroys what the work captured before the helper counts as idle, and outside the lock.
        work = nullptr;
        lock.lock();
        helper.busy = false;
    }
}
