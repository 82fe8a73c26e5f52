#ifndef TERMINATIONSIGNALS_H
#define TERMINATIONSIGNALS_H

#include <QObject>

#include <functional>

class QSocketNotifier;

// A logout (SIGHUP, then the session manager's SIGTERM), `kill` and Ctrl+C
// in a terminal end a process at once by default: what the window keeps at
// closing is lost, and a running write leaves its temporary file behind.
// While one of these lives, the three signals are caught instead: the
// handler only writes the signal's number into a pipe, and the pipe is read
// on this object's thread, from its event loop, where `received` runs once
// for each signal with its number. Once it is gone, the signals end the
// process at once again.
class TerminationSignals : public QObject
{
public:
    explicit TerminationSignals(std::function<void(int)> received, QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The first signal received, 0 while none was.
    int first() const { return mFirst; }

private:
    void readPipe();

    std::function<void(int)> mReceived;
    QSocketNotifier* mNotifier = nullptr;
    int mFirst = 0;
};

// The exit status a shell gives a process ended by `signal`: 128 plus its
// number (143 for SIGTERM, 130 for SIGINT, 129 for SIGHUP).
constexpr int exitStatusForSignal(int signal)
{
    return 128 + signal;
}

#endif
