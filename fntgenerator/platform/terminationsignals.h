#ifndef TERMINATIONSIGNALS_H
#define TERMINATIONSIGNALS_H

#include <QObject>

#include <functional>

#include <csignal>

class QSocketNotifier;

// A logout (SIGHUP, then the session manager's SIGTERM), `kill` and Ctrl+C
// in a terminal end a process at once by default: what the window keeps at
// closing is lost, and a running write leaves its temporary file behind.
// While one of these lives, the three signals are caught instead: the
// handler only writes the signal's number into a pipe, and the pipe is read
// on this object's thread, from its event loop, where `received` runs once
// for each signal with its number. Once it is gone, a signal it caught
// ends the process at once, by _exit() with the status of the first signal
// (the owner has saved what it keeps by then). A signal ignored when it is
// made (a start under `nohup`) stays ignored, as the shell's conventions
// have it.
class TerminationSignals : public QObject
{
public:
    explicit TerminationSignals(std::function<void(int)> received, QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The first signal caught while this lives, 0 while none was; known
    // from the moment it arrives, whatever arrives after it.
    int first() const;

private:
    void readPipe();

    std::function<void(int)> mReceived;
    QSocketNotifier* mNotifier = nullptr;
    static constexpr int CaughtSignals[] = {SIGTERM, SIGINT, SIGHUP};
    static constexpr int CaughtCount = int(sizeof CaughtSignals / sizeof *CaughtSignals);

    // Which ones this catches: those not ignored at the start.
    bool mCaught[CaughtCount] = {};
};

// The exit status a shell gives a process ended by `signal`: 128 plus its
// number (143 for SIGTERM, 130 for SIGINT, 129 for SIGHUP).
constexpr int exitStatusForSignal(int signal)
{
    return 128 + signal;
}

#endif
