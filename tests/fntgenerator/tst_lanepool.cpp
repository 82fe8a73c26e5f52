// The lanes that spread a pass's glyphs. A lane the system wakes late must
// hold up nothing once the work has run out, and must never call a job whose
// run has returned: the job's state lives on the caller's stack. Passes
// borrow lanes with their workspaces and give them back for the next.

#include "engine/lanepool.h"
#include "engine/passlanes.h"

#include <QDir>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Threads the system still grants; below 0, every one.
std::atomic<int> gThreadsGranted{-1};

} // namespace

// Stands in for the system's thread creation, which refuses threads once
// the grant is used up, as it does when a process reaches its limit.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    for (int granted = gThreadsGranted.load(); granted >= 0;) {
        if (granted == 0)
            return EAGAIN;
        if (gThreadsGranted.compare_exchange_weak(granted, granted - 1))
            break;
    }
    return create(thread, attributes, start, argument);
}

namespace {

// A lane held inside a signal handler while it waits for work: as far as
// the pool can tell, a thread the system has not woken yet.
sem_t gHeld;
sem_t gReleased;

void holdLane(int)
{
    sem_post(&gHeld);
    while (sem_wait(&gReleased) != 0) {}
}

QSet<long> threadIds()
{
    QSet<long> ids;
    const QStringList entries = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        ids.insert(entry.toLong());
    return ids;
}

} // namespace

class LanePoolTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(sem_init(&gHeld, 0, 0) == 0);
        QVERIFY(sem_init(&gReleased, 0, 0) == 0);
        struct sigaction action = {};
        action.sa_handler = holdLane;
        sigemptyset(&action.sa_mask);
        QVERIFY(sigaction(SIGUSR1, &action, nullptr) == 0);
    }

    void everyLaneRunsAShareWhileWorkLasts()
    {
        LanePool pool(4);
        const int lanes = pool.prepare();
        QCOMPARE(lanes, 4);
        for (int round = 0; round < 50; ++round) {
            std::atomic<int> next{0};
            std::mutex mutex;
            std::multiset<int> done;
            std::atomic<bool> strayLane{false};
            pool.run([&](int lane) {
                if (lane < 0 || lane >= lanes)
                    strayLane = true;
                for (int item = next++; item < 1000; item = next++) {
                    std::lock_guard<std::mutex> lock(mutex);
                    done.insert(item);
                }
            });
            QVERIFY(!strayLane);
            QCOMPARE(int(done.size()), 1000);
            QCOMPARE(int(std::set<int>(done.begin(), done.end()).size()), 1000);
        }
    }

    void lateLaneHoldsUpNothing()
    {
        const QSet<long> before = threadIds();
        LanePool pool(2);
        QCOMPARE(pool.prepare(), 2);
        const QList<long> lanes = (threadIds() - before).values();
        QCOMPARE(lanes.size(), 2);

        // One lane is held while it waits; the other does all the work.
        QCOMPARE(syscall(SYS_tgkill, getpid(), lanes.first(), SIGUSR1), 0L);
        QVERIFY(sem_wait(&gHeld) == 0);
        {
            auto calls = std::make_unique<std::atomic<int>>(0);
            std::atomic<int>* counter = calls.get();
            std::promise<void> ran;
            std::future<void> returned = ran.get_future();
            std::thread caller([&] {
                pool.run([counter](int) { ++*counter; });
                ran.set_value();
            });
            // Only a pool that waits for the held lane takes this long.
            const bool inTime = returned.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
            if (!inTime)
                sem_post(&gReleased);
            caller.join();
            QVERIFY2(inTime, "the run waited for a lane that had not started");
            QCOMPARE(calls->load(), 1);
        } // the job and what it counts are gone

        // Released, the late lane must skip the finished job (AddressSanitizer
        // would catch a call to it) and serve the next run as before.
        QVERIFY(sem_post(&gReleased) == 0);
        QSet<int> served;
        for (int round = 0; round < 2000 && served.size() < 2; ++round) {
            std::mutex mutex;
            std::atomic<int> left{2};
            pool.run([&](int lane) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    served.insert(lane);
                }
                // Each run waits a moment for both lanes to take a share.
                --left;
                for (int spin = 0; spin < 100000 && left > 0; ++spin)
                    std::this_thread::yield();
            });
        }
        QCOMPARE(served.size(), 2);
    }

    // What each lane's thread must hold before the work (a font engine) is
    // made on every lane's own thread, once for a key, again for a new one.
    void everyLaneIsPreparedOncePerKey()
    {
        LanePool pool(3);
        QCOMPARE(pool.prepare(), 3);
        std::mutex mutex;
        std::multiset<int> lanes;
        std::set<std::thread::id> threads;
        auto prepareLane = [&](int lane) {
            // Slow enough that one lane alone would finish first.
            std::this_thread::sleep_for(std::chrono::milliseconds(lane == 0 ? 0 : 20));
            std::lock_guard<std::mutex> lock(mutex);
            lanes.insert(lane);
            threads.insert(std::this_thread::get_id());
        };
        for (const char* key : {"a", "a", "b", "b", "a"})
            pool.prepareEveryLane(QString::fromLatin1(key), prepareLane);
        QCOMPARE(lanes, (std::multiset<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
        QCOMPARE(int(threads.size()), 3);
        QVERIFY(!threads.count(std::this_thread::get_id()));
    }

    // A pool of one lane starts no thread: the caller is the lane, and is
    // prepared at every call, as the next caller may be another thread.
    void oneLaneRunsOnTheCaller()
    {
        const QSet<long> before = threadIds();
        LanePool pool(1);
        QCOMPARE(pool.prepare(), 1);
        QVERIFY(threadIds() - before == QSet<long>());
        std::vector<std::thread::id> callers;
        pool.run([&](int lane) { callers.push_back(lane == 0 ? std::this_thread::get_id() : std::thread::id()); });
        for (int call = 0; call < 2; ++call)
            pool.prepareEveryLane(QStringLiteral("same"), [&](int) { callers.push_back(std::this_thread::get_id()); });
        QCOMPARE(callers, std::vector<std::thread::id>(3, std::this_thread::get_id()));
    }

    // The next pass of the same lane count gets the same lanes back; one
    // of another count lets the idle ones go, and so does a pass the
    // system refused a thread, whose set would hold an idle place for good.
    void passesBorrowAndGiveBackLanes()
    {
        const QSet<long> before = threadIds();
        auto lanesNow = [&before] { return threadIds() - before; };
        QSet<long> three;
        {
            PassLanes borrowed(3);
            QCOMPARE(borrowed.count(), 3);
            three = lanesNow();
            QCOMPARE(three.size(), 3);
            std::set<LaneWorkspace*> workspaces;
            for (int lane = 0; lane < 3; ++lane)
                workspaces.insert(&borrowed.workspace(lane));
            QCOMPARE(int(workspaces.size()), 3);
        }
        QCOMPARE(lanesNow(), three);
        {
            PassLanes borrowed(3);
            QCOMPARE(lanesNow(), three);
            PassLanes beside(3); // a second generator at the same time
            QCOMPARE(beside.count(), 3);
            QCOMPARE(lanesNow().size(), 6);
        }
        {
            PassLanes borrowed(2);
            QCOMPARE(borrowed.count(), 2);
            QTRY_COMPARE(lanesNow().intersects(three), false);
            QCOMPARE(lanesNow().size(), 2);
        }
        gThreadsGranted = 1;
        {
            PassLanes refused(4);
            gThreadsGranted = -1;
            QCOMPARE(refused.count(), 1);
        }
        QTRY_COMPARE(lanesNow(), QSet<long>());
        PassLanes again(4);
        QCOMPARE(again.count(), 4);
    }
};

QTEST_GUILESS_MAIN(LanePoolTest)
#include "tst_lanepool.moc"
