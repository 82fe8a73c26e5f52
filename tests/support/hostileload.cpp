#include "hostileload.h"

#include "testsupport.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace korvatest {

namespace {

// A refusal reads less than a valid block of its size; a reader that loops
// over a header's count of 2^31, or touches a picture of 4,097 pixels a
// side, spends thousands of times what the valid block takes.
constexpr qint64 kTimesReference = 10;
// Every fault costs far more; the floor keeps a valid block that loads in
// a few microseconds from making the bound as small as one interruption of
// the thread.
constexpr qint64 kLeastBoundNs = 200000;
// The least of these runs is measured: a run can only be slowed by others.
constexpr int kTimedRuns = 5;
// The hostile load runs at least this often, each from the state the one
// before left.
constexpr int kLeastHostileRuns = 2;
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

QString checkHostileLoad(const std::function<bool()>& load, const std::function<bool()>& reference)
{
    const auto leastTime = [](const std::function<bool()>& run, qint64& least) {
        const qint64 start = threadCpuNanoseconds();
        const bool right = run();
        least = std::min(least, threadCpuNanoseconds() - start);
        return right;
    };
    qint64 valid = std::numeric_limits<qint64>::max();
    for (int run = 0; run < kTimedRuns; ++run) {
        if (!leastTime(reference, valid))
            return QStringLiteral("the valid block did not load");
    }
    const qint64 bound = std::max(kTimesReference * valid, kLeastBoundNs);
    qint64 spent = std::numeric_limits<qint64>::max();
    for (int run = 0; run < kTimedRuns && (run < kLeastHostileRuns || spent > bound); ++run) {
        if (!leastTime(load, spent))
            return QStringLiteral("the load did not read what it should");
    }
    if (spent > bound)
        return QStringLiteral("the load took %1 us of processor time, a valid block of its size %2 us")
            .arg(spent / 1000)
            .arg(valid / 1000.0, 0, 'f', 1);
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
