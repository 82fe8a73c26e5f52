/*
 * Gives tests their file access, their child processes and their memory and time figures. Work
 * that must meet a resource limit or be killed runs in a forked child, so the test's own process
 * keeps its limits and lives on; the verdict comes back as the child's exit code or fatal signal.
 * Work that needs a freshly started program runs this executable again through QProcess, which
 * also collects its output. Memory is read for the calling process, processor time for the calling
 * thread.
 */
#include "testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvatest {

QString dataPath(const QString& relative)
{
    return QStringLiteral(KORVA_TEST_DATA_DIR "/") + relative;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile buffers writes, so a full count from write() alone can hide a failure that shows up
    // only when flush() hands the bytes to the system.
    return file.write(bytes) == bytes.size() && file.flush();
}

bool limitFileSize(qint64 limit)
{
    std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit drops with the soft one, so an unprivileged process cannot raise it again.
    const rlimit rl{rlim_t(limit), rlim_t(limit)};
    return setrlimit(RLIMIT_FSIZE, &rl) == 0;
}

namespace {

// `work` in a forked child after `limit` succeeded: 1 when work returned
// true, 0 when false, -1 otherwise.
int runInLimitedChild(const std::function<bool()>& limit, const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Exit code 3 lies above the two codes that work can give, so the parent turns a limit
        // that could not be set into -1, not into a false result.
        if (!limit())
            _exit(3);
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be printed twice.
        _exit(work() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

int runUnderFileSizeLimit(qint64 limit, const std::function<bool()>& work)
{
    return runInLimitedChild([limit] { return limitFileSize(limit); }, work);
}

int runInChild(const std::function<bool()>& work)
{
    return runInLimitedChild([] { return true; }, work);
}

int runWithoutNewFiles(const std::function<bool()>& work)
{
    return runInLimitedChild(
        [] {
            // Descriptors already open stay usable; only getting a new one fails.
            const rlimit none{0, 0};
            return setrlimit(RLIMIT_NOFILE, &none) == 0;
        },
        work);
}

bool killedInChild(const std::function<void()>& work)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        work();
        // Work that returns ends the child normally, so WIFSIGNALED is false and the caller gets
        // false.
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool killedWhileWriting(qint64 limit, const std::function<void()>& write)
{
    return killedInChild([&] {
        // The handler stands before the limit is set, so the first write past it already ends in
        // SIGKILL.
        std::signal(SIGXFSZ, [](int) { raise(SIGKILL); });
        const rlimit size{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &size);
        write();
    });
}

namespace {

// Field `index` of /proc/self/statm (in pages) as bytes, or -1.
qint64 statmBytes(int index)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    // With 4096-byte pages, a field of 2560 gives 10485760 bytes.
    return fields.size() > index ? fields.at(index).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

} // namespace

bool runInChildProcess(const char* function, const char* variable, const QString& value, QByteArray* output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(variable), value);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QLatin1String(function)});
    const bool finished = process.waitForFinished(kWideTimeoutMs);
    if (!finished) {
        process.kill();
        // Waits for the killed child to end, so the output read next is all it left.
        process.waitForFinished();
    }
    *output = process.readAll();
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString runChildMode(const QStringList& arguments, QByteArray* output, int timeoutMs,
                     const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                arguments + QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")});
    if (!child.waitForStarted())
        return QStringLiteral("the child did not start");
    const bool ended = child.waitForFinished(timeoutMs);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    *output = child.readAllStandardOutput();
    // Judged after the output is stored, so a timed-out child's partial output still reaches the
    // caller.
    if (!ended)
        return QStringLiteral("the child did not end within %1 s").arg(timeoutMs / 1000);
    if (child.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the child crashed");
    if (child.exitCode() != 0)
        return QStringLiteral("the child ended with code %1").arg(child.exitCode());
    return QString();
}

qint64 addressSpaceBytes()
{
    return statmBytes(0);
}

qint64 residentBytes()
{
    return statmBytes(1);
}

qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in units of 1024 bytes.
    return qint64(usage.ru_maxrss) * 1024;
}

bool limitAddressSpace(qint64 bytes)
{
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

qint64 threadCpuMilliseconds()
{
    // Rounds down: 1999999 ns gives 1.
    return threadCpuNanoseconds() / 1000000;
}

qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace korvatest
