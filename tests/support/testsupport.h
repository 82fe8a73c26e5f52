#ifndef KORVA_TESTSUPPORT_H
#define KORVA_TESTSUPPORT_H

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// Sanitizer builds run our code several times slower, and their allocator
// keeps freed memory in quarantine and reserves address space for its shadow:
// "fast enough" bounds stretch there, and memory figures are not measured.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVA_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORVA_TEST_SANITIZED 1
#endif
#endif

namespace korvatest {

#ifdef KORVA_TEST_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
// Factor for time bounds: a bound of `n * kSlowdown` ms holds in every build.
constexpr qint64 kSlowdown = kSanitized ? 8 : 1;

// For waits on an event that comes unless something is broken (a pass
// ends, a signal arrives): wide, since a busy runner (eight busy loops, a
// sanitizer) stretches a pass at low priority to tens of seconds, and a
// wait that times out only turns a hang into a failure. ctest's limit is
// 300 s.
constexpr int kWideTimeoutMs = 120000;

// Absolute path of a file below tests/data.
QString dataPath(const QString& relative);

// Whole contents of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// Writes bytes to a file, creating or truncating it; false on any failure.
bool writeFile(const QString& path, const QByteArray& bytes);

// From now on this process's files cannot grow past `limit` bytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored so that writes fail with EFBIG, as on
// a full disk). Only for a process started for that purpose.
bool limitFileSize(qint64 limit);

// Runs `work` in a forked child under limitFileSize(limit). 1 when work
// returned true, 0 when false, -1 when the child did not end normally. The
// child has only the forking thread: a test whose work needs the event loop
// or threads runs a child process of its own instead.
int runUnderFileSizeLimit(qint64 limit, const std::function<bool()>& work);

// The same in a child without a limit.
int runInChild(const std::function<bool()>& work);

// The same in a child that cannot open any file (RLIMIT_NOFILE of 0), as
// when the target's folder refuses new files; root is bound by it too.
int runWithoutNewFiles(const std::function<bool()>& work);

// Runs `work` in a forked child that leaves no core. True when the child
// died of SIGKILL, which `work` is to bring about.
bool killedInChild(const std::function<void()>& work);

// Runs `write` in a forked child that is killed with SIGKILL at its first
// write past `limit` bytes, as a kill -9 ends a write half-way. True when
// the child died of that signal.
bool killedWhileWriting(qint64 limit, const std::function<void()>& write);

// Runs one test function of this test program in a process of its own (same
// HOME and XDG folders) with `variable` set to `value`: for a phase that
// needs a file-size limit or a fresh start. True when it passed; its output
// in `output`. The function skips unless the variable is set, and the test
// that starts it skips when it is.
bool runInChildProcess(const char* function, const char* variable, const QString& value, QByteArray* output);

// Runs this test program again as a child process in the mode its main()
// serves for `arguments` (KORVA_TEST_MAIN_WITH_CHILD), on the offscreen
// platform, in `environment`, its errors going to ours. Empty when the child
// ended normally with exit code 0 within `timeoutMs`, else what went wrong;
// its standard output in `output`.
QString runChildMode(const QStringList& arguments, QByteArray* output, int timeoutMs = kWideTimeoutMs,
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// This process's address space and its resident memory in bytes, as
// /proc/self/statm counts them; -1 when that cannot be read.
qint64 addressSpaceBytes();
qint64 residentBytes();

// The highest resident memory this process has had, in bytes.
qint64 peakResidentBytes();

// From now on this process's address space cannot grow past `bytes`
// (RLIMIT_AS). Only for a process started for that purpose.
bool limitAddressSpace(qint64 bytes);

// CPU time the calling thread has used, in milliseconds: the measure for
// "fast enough" checks, since a busy machine stretches wall time only.
qint64 threadCpuMilliseconds();
// The same in nanoseconds, for bounds below a millisecond.
qint64 threadCpuNanoseconds();

} // namespace korvatest

#endif
