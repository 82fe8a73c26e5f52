#include "partwaystop.h"

#include "testsupport.h"

#include "imageproc/stepcontext.h"

#include <pthread.h>
#include <thread>
#include <time.h>

namespace korvatest {

namespace {

// One run; the processor time it took.
qint64 runStoppedPartWay(std::atomic<bool>& stop, qint64 afterNs, const std::function<void()>& step)
{
    clockid_t stepClock{};
    if (pthread_getcpuclockid(pthread_self(), &stepClock) != 0)
        return -1;
    auto now = [stepClock] {
        timespec t{};
        clock_gettime(stepClock, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    stop = false;
    std::atomic<bool> finished{false};
    const qint64 start = threadCpuNanoseconds();
    std::thread watcher([&] {
        const timespec pause{0, 50000};
        while (!finished.load()) {
            if (now() - start >= afterNs) {
                stop = true;
                return;
            }
            nanosleep(&pause, nullptr);
        }
    });
    step();
    const qint64 spent = threadCpuNanoseconds() - start;
    finished = true;
    watcher.join();
    return spent;
}

} // namespace

qint64 leastTimeStoppedPartWay(std::atomic<bool>& stop, qint64 afterNs, int runs, const std::function<bool()>& step)
{
    qint64 least = -1;
    for (int i = 0; i < runs; ++i) {
        bool finished = false;
        const qint64 spent = runStoppedPartWay(stop, afterNs, [&] { finished = step(); });
        // A run may finish before the stop is raised: a step that took
        // longer while the whole was measured. Only stopped runs count.
        if (!finished && (least < 0 || spent < least))
            least = spent;
    }
    return least;
}

qint64 leastProcessorTime(int runs, const std::function<void()>& step)
{
    qint64 least = -1;
    for (int i = 0; i < runs; ++i) {
        const qint64 start = threadCpuNanoseconds();
        step();
        const qint64 spent = threadCpuNanoseconds() - start;
        if (least < 0 || spent < least)
            least = spent;
    }
    return least;
}

QString stopPartWayFault(const std::function<bool()>& step)
{
    bool everyRunFinished = true;
    const qint64 whole = leastProcessorTime(3, [&] { everyRunFinished = step() && everyRunFinished; });
    if (!everyRunFinished)
        return QStringLiteral("a run without a stop did not finish");
    std::atomic<bool> stop{false};
    korvadesk::common::imageproc::StepContext context;
    context.stop = &stop;
    const korvadesk::common::imageproc::StepScope scope(context);
    // Early and often: the watcher that raises the stop may wait for a
    // processor on a busy runner while the step goes on, and the least of
    // five stopped runs is the one it woke for in time.
    const qint64 stopped = leastTimeStoppedPartWay(stop, whole / 20, 5, step);
    if (stopped < 0)
        return QStringLiteral("every run finished although stopped");
    if (stopped >= whole / 4)
        return QStringLiteral("%1 of %2 ns").arg(stopped).arg(whole);
    return QString();
}

} // namespace korvatest
