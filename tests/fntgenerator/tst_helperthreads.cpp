#include "platform/helperthreads.h"
#include "platform/sanitizer.h"
#include "testsupport.h"

#include <QtTest>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

namespace {

// Lends work that records its thread and holds every helper until all
// `count` have started (so that none serves twice), then waits for them
// to return.
std::set<std::thread::id> lendAndWait(HelperThreads& helpers, int count)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::thread::id> threads;
    int started = 0;
    int returned = 0;
    const int lent = helpers.lend(
        [&] {
            std::unique_lock<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++started;
            changed.notify_all();
            changed.wait(lock, [&] { return started == count; });
            ++returned;
            changed.notify_all();
        },
        count);
    std::unique_lock<std::mutex> lock(mutex);
    if (lent != count)
        return {};
    changed.wait(lock, [&] { return returned == count; });
    return threads;
}

} // namespace

class HelperThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    // Every loan runs at once on its own threads, and the next loan finds
    // the same threads: a write starts none of its own.
    void threadsAreKeptFromLoanToLoan()
    {
        HelperThreads helpers;
        const std::set<std::thread::id> first = lendAndWait(helpers, 4);
        QCOMPARE(int(first.size()), 4);
        QVERIFY(!first.count(std::this_thread::get_id()));
        QTRY_COMPARE(helpers.idleCount(), 4);
        QCOMPARE(lendAndWait(helpers, 4), first);
        QTRY_COMPARE(helpers.idleCount(), 4);
        const std::set<std::thread::id> two = lendAndWait(helpers, 2);
        QCOMPARE(two.size(), size_t(2));
        QVERIFY(std::includes(first.begin(), first.end(), two.begin(), two.end()));
    }

    // A forked child has its parent's records but none of its threads: its
    // loans start threads of its own instead of waiting for ever.
    void loansWorkInAForkedChild()
    {
#ifdef KORVA_THREAD_SANITIZER
        QSKIP("ThreadSanitizer cannot start threads in the child of a process with threads");
#endif
        QCOMPARE(lendAndWait(HelperThreads::shared(), 3).size(), size_t(3));
        QCOMPARE(korvatest::runInChild([] {
                     alarm(60); // a loan that never runs ends the child rather than the test
                     return lendAndWait(HelperThreads::shared(), 3).size() == 3;
                 }),
                 1);
    }
};

QTEST_GUILESS_MAIN(HelperThreadsTest)
#include "tst_helperthreads.moc"
