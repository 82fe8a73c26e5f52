#include "hostileload.h"

#include "testsupport.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace korvatest {

namespace {

// Far below what the faults cost (touching a picture of 4,097 pixels a side
// takes tens of milliseconds, a loop over a count of 2^31 seconds), far
// above a refusal, which takes microseconds but shares a busy runner's
// processor core and caches.
constexpr qint64 kProcessorTimeBoundNs = qint64(5000000) * kSlowdown;
// The least of these runs is measured: a run can only be slowed by others.
constexpr int kTimedRuns = 3;
constexpr qint64 kAddressSpaceHeadroom = qint64(50) << 20;

// Exit codes of the address-space-limited child.
enum ChildResult { Loaded = 0, WrongResult = 1, AllocationRefused = 2, Warned = 3, NoLimit = 4 };

void exitOnWarning(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        _exit(Warned);
}

// The child's result, or -1 when it did not end normally.
int loadInLimitedChild(const std::function<bool()>& load)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        qInstallMessageHandler(exitOnWarning);
        const qint64 used = addressSpaceBytes();
        if (used < 0 || !limitAddressSpace(used + kAddressSpaceHeadroom))
            _exit(NoLimit);
        errno = 0;
        const bool right = load();
        // Code that copes with a refused allocation still leaves ENOMEM
        // behind: the attempt itself is the fault.
        if (errno == ENOMEM)
            _exit(AllocationRefused);
        _exit(right ? Loaded : WrongResult);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

QString checkHostileLoad(const std::function<bool()>& load)
{
    qint64 spent = std::numeric_limits<qint64>::max();
    for (int run = 0; run < kTimedRuns; ++run) {
        const qint64 start = threadCpuNanoseconds();
        const bool right = load();
        spent = std::min(spent, threadCpuNanoseconds() - start);
        if (!right)
            return QStringLiteral("the load did not read what it should");
    }
    if (spent >= kProcessorTimeBoundNs)
        return QStringLiteral("the load took %1 us of processor time").arg(spent / 1000);
    if (kSanitized)
        return QString(); // the sanitizers' shadow memory does not fit an address-space limit
    switch (loadInLimitedChild(load)) {
    case Loaded:
        return QString();
    case WrongResult:
        return QStringLiteral("with 50 MB of address space left the load read something else");
    case AllocationRefused:
        return QStringLiteral("the load asked for more than 50 MB of address space");
    case Warned:
        return QStringLiteral("with 50 MB of address space left the load printed a warning");
    case NoLimit:
        return QStringLiteral("the child could not limit its address space");
    default:
        return QStringLiteral("the load crashed with 50 MB of address space left");
    }
}

} // namespace korvatest
