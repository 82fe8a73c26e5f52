#ifndef HELPERTHREADS_H
#define HELPERTHREADS_H

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include <sys/types.h>

// The program's threads for work beside its caller (the write's glyph data),
// kept from one use to the next: a write of a small font would otherwise
// spend more on starting threads and faulting in their stacks than on its
// data. A thread is started when a loan finds none idle and stays, at low
// priority, until the program ends. Plain standard threads and locks keep
// every hand-over visible to ThreadSanitizer.
class HelperThreads
{
public:
    static HelperThreads& shared();

    HelperThreads() = default;
    // Stops the idle threads and waits for them; no loan may be running.
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    // Runs `work` once on each of up to `count` threads and returns at once
    // with how many took it: fewer when the system refuses a thread or
    // memory. The work must return by itself and tell its caller that it
    // did; it must not throw.
    int lend(const std::function<void()>& work, int count);
    // How many threads wait for a loan: a thread is back a moment after
    // its work has returned.
    int idleCount();

private:
    struct Helper
    {
        bool busy = false;
        std::function<void()> work;
        std::condition_variable wake;
        std::thread thread;
    };
    void serve(Helper& helper);
    bool give(Helper& helper, const std::function<void()>& work);
    // False when this is a forked child that could not set its parent's
    // threads aside.
    bool forgetOtherProcessThreads();

    std::mutex mMutex;
    std::list<Helper> mHelpers; // a list: a helper stays where it is
    pid_t mProcess = 0; // whose threads mHelpers are
    bool mStopping = false;
};

#endif
