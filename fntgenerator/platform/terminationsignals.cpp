#include "platform/terminationsignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Read end, write end; made once per process.
int signalPipe[2] = {-1, -1};

// Set by the handler itself: the pipe is read only when the event loop
// turns, and a second signal may come in the same turn as the first or
// while the close that the first one asked for is still saving.
std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler sets it");

void writeSignalNumber(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    const unsigned char number = static_cast<unsigned char>(signal);
    // Non-blocking: when the pipe is full, enough signals wait in it.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

// Once the window has closed, everything is saved and main() only takes
// objects down: a signal then ends the process at once, as the default
// would, but with the status of the first signal, whatever came after it.
void endWithFirstStatus(int signal)
{
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    _exit(exitStatusForSignal(firstSignal.load()));
}

// Every other signal waits while a handler runs.
struct sigaction handledBy(void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    action.sa_flags = flags;
    return action;
}

bool makePipe()
{
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return false;
    }
    return true;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> received, QObject* parent)
    : QObject(parent), mReceived(std::move(received))
{
    if (!makePipe())
        return;
    firstSignal = 0;
    mNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    // A read or write of a file on another thread goes on undisturbed.
    const struct sigaction action = handledBy(writeSignalNumber, SA_RESTART);
    for (int i = 0; i < CaughtCount; ++i) {
        struct sigaction previous = {};
        if (sigaction(CaughtSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        mCaught[i] = sigaction(CaughtSignals[i], &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    const struct sigaction action = handledBy(endWithFirstStatus, 0);
    for (int i = 0; i < CaughtCount; ++i) {
        if (mCaught[i])
            sigaction(CaughtSignals[i], &action, nullptr);
    }
}

int TerminationSignals::first() const
{
    return firstSignal;
}

void TerminationSignals::readPipe()
{
    unsigned char numbers[64];
    ssize_t count;
    while ((count = read(signalPipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            mReceived(numbers[i]);
    }
}
