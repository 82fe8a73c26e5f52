#include "platform/usableprocessors.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(4096); // the files read here hold one short line
}

qint64 positiveNumber(const QByteArray& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

int wholeProcessors(qint64 quota, qint64 period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    // Rounded up without adding first: a quota near the largest number
    // would overflow.
    const qint64 count = quota / period + (quota % period != 0 ? 1 : 0);
    return int(std::min<qint64>(count, INT_MAX));
}

int smallerQuota(int a, int b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return std::min(a, b);
}

// The quota of the group at `path` below `mount` and of every group above
// it. Inside a container the path may name a group the container does not
// see (a missing folder, or one outside its namespace, shown with "..");
// its mount's root is then the container's own group, which the walk up
// reaches.
template <typename ReadQuota>
int quotaAlongPath(const QString& mount, QString path, ReadQuota readQuota)
{
    if (path.split(QLatin1Char('/')).contains(QLatin1String("..")))
        path.clear();
    int quota = 0;
    for (;;) {
        quota = smallerQuota(quota, readQuota(QDir::cleanPath(mount + QLatin1Char('/') + path)));
        if (path.isEmpty() || path == QLatin1String("/"))
            return quota;
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        path = slash <= 0 ? QString() : path.left(slash);
    }
}

} // namespace

int quotaFromCpuMax(const QByteArray& cpuMax)
{
    const QList<QByteArray> fields = cpuMax.simplified().split(' ');
    if (fields.isEmpty() || fields.first() == "max")
        return 0;
    const qint64 period = fields.size() > 1 ? positiveNumber(fields.at(1)) : 100000;
    return wholeProcessors(positiveNumber(fields.first()), period);
}

int quotaFromCfs(const QByteArray& quotaMicroseconds, const QByteArray& periodMicroseconds)
{
    return wholeProcessors(positiveNumber(quotaMicroseconds), positiveNumber(periodMicroseconds));
}

int cgroupProcessorQuota(const QByteArray& procSelfCgroup, const QString& cgroupRoot)
{
    int quota = 0;
    for (const QByteArray& line : procSelfCgroup.split('\n')) {
        // hierarchy-ID:controller-list:path; the path may itself hold ':'.
        const int first = line.indexOf(':');
        const int second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QString path = QString::fromUtf8(line.mid(second + 1).trimmed());
        if (line.left(first) == "0" && controllers.isEmpty()) {
            quota = smallerQuota(quota, quotaAlongPath(cgroupRoot, path, [](const QString& group) {
                                     return quotaFromCpuMax(readSmallFile(group + QStringLiteral("/cpu.max")));
                                 }));
            continue;
        }
        if (!controllers.split(',').contains("cpu"))
            continue;
        // v1 mounts a controller under its own name or under the list it
        // shares a hierarchy with.
        for (const QString& mountName : {QString::fromUtf8(controllers), QStringLiteral("cpu")}) {
            const QString mount = cgroupRoot + QLatin1Char('/') + mountName;
            if (!QDir(mount).exists())
                continue;
            quota = smallerQuota(quota, quotaAlongPath(mount, path, [](const QString& group) {
                                     return quotaFromCfs(readSmallFile(group + QStringLiteral("/cpu.cfs_quota_us")),
                                                         readSmallFile(group + QStringLiteral("/cpu.cfs_period_us")));
                                 }));
            break;
        }
    }
    return quota;
}

int affinityProcessorCount()
{
#if defined(__linux__)
    // Masks grow with the machine: ask again with room for more processors
    // until the kernel's mask fits.
    for (int processors = 1024; processors <= (1 << 20); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (!set)
            return 0;
        const size_t bytes = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(bytes, set);
        const bool read = sched_getaffinity(0, bytes, set) == 0;
        const int count = read ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (read)
            return count;
        if (errno != EINVAL)
            return 0;
    }
#endif
    return 0;
}

namespace {

// The processors of the affinity mask, or the number a test run asks the
// engine to see instead (see the header).
int visibleProcessorCount()
{
    bool given = false;
    const int asked = qEnvironmentVariableIntValue("KORVA_PROCESSORS", &given);
    if (given && asked > 0)
        return asked;
    const int count = affinityProcessorCount();
    return count > 0 ? count : std::max(1, QThread::idealThreadCount());
}

int withinQuota(int quota)
{
    return std::clamp(smallerQuota(quota, visibleProcessorCount()), 1, MostUsableProcessors);
}

} // namespace

int usableProcessorCount(const QByteArray& procSelfCgroup, const QString& cgroupRoot)
{
    return withinQuota(cgroupProcessorQuota(procSelfCgroup, cgroupRoot));
}

int usableProcessorCount()
{
    // Control groups rarely change while the program runs; read them once.
    static const int quota
        = cgroupProcessorQuota(readSmallFile(QStringLiteral("/proc/self/cgroup")), QStringLiteral("/sys/fs/cgroup"));
    return withinQuota(quota);
}
