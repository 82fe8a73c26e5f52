#include "platform/terminationsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int CaughtSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Read end, write end; made once per process.
int signalPipe[2] = {-1, -1};

void writeSignalNumber(int signal)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Non-blocking: when the pipe is full, enough signals wait in it.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

bool catchSignals()
{
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigfillset(&action.sa_mask);
    // A read or write of a file on another thread goes on undisturbed.
    action.sa_flags = SA_RESTART;
    for (int signal : CaughtSignals)
        sigaction(signal, &action, nullptr);
    return true;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> received, QObject* parent)
    : QObject(parent), mReceived(std::move(received))
{
    if (!catchSignals())
        return;
    mNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
}

TerminationSignals::~TerminationSignals()
{
    if (!mNotifier)
        return;
    for (int signal : CaughtSignals)
        std::signal(signal, SIG_DFL);
}

void TerminationSignals::readPipe()
{
    unsigned char numbers[64];
    ssize_t count;
    while ((count = read(signalPipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (mFirst == 0)
                mFirst = numbers[i];
            mReceived(numbers[i]);
        }
    }
}
