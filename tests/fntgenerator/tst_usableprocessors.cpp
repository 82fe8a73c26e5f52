// How many lanes a pass may use: the affinity mask and the control group's
// CPU quota, read from texts and folders made here rather than the host's.

#include "engine/lanebudget.h"
#include "platform/usableprocessors.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The parent folders are made first, because group files lie several levels below a temporary root
// that starts out empty.
bool writeText(const QString& path, const QByteArray& text)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && korvatest::writeFile(path, text);
}

// Files given as "path=contents", one line each.
bool writeFiles(const QTemporaryDir& root, const QStringList& files)
{
    for (const QString& file : files) {
        // The split is at the first equals sign, so a path must not contain one, while the
        // contents may. In "cpu.max=max 100000" the path is "cpu.max" and the file receives "max
        // 100000" and a newline.
        const int equals = file.indexOf(QLatin1Char('='));
        if (!writeText(root.filePath(file.left(equals)), file.mid(equals + 1).toUtf8() + '\n'))
            return false;
    }
    return true;
}

} // namespace

// The first tests give quota texts straight to the parsers; the next ones put such texts into a
// folder tree and look them up through a group path. The last ones join quota, KORVA_PROCESSORS
// and affinity mask in usableProcessorCount(). In the quota tables 0 stands for "no limit", so it
// must not be read as a number of processors.
class UsableProcessorsTest : public QObject
{
    Q_OBJECT

private slots:
    void cpuMax_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("processors");
        QTest::newRow("no limit") << QByteArray("max 100000\n") << 0;
        QTest::newRow("two") << QByteArray("200000 100000\n") << 2;
        // 150000 / 100000 is 1.5. Part of a processor counts as a whole one, which also keeps a
        // tenth from becoming 0, the value for no limit.
        QTest::newRow("one and a half rounds up") << QByteArray("150000 100000\n") << 2;
        QTest::newRow("a tenth is one") << QByteArray("10000 100000") << 1;
        QTest::newRow("other period") << QByteArray("250000 50000") << 5;
        // Without a second number the period is taken as 100000, so 300000 gives 3.
        QTest::newRow("period left out") << QByteArray("300000") << 3;
        // From here on the texts give no usable ratio. They have to end as "no limit" and not as a
        // count of zero or below, and the zero period must not be divided by.
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("not a number") << QByteArray("lots 100000") << 0;
        QTest::newRow("zero period") << QByteArray("100000 0") << 0;
        QTest::newRow("negative") << QByteArray("-5 100000") << 0;
    }

    void cpuMax()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, processors);
        QCOMPARE(quotaFromCpuMax(text), processors);
    }

    void cfs_data()
    {
        QTest::addColumn<QByteArray>("quota");
        QTest::addColumn<QByteArray>("period");
        QTest::addColumn<int>("processors");
        // The older interface writes -1 for an unlimited quota, where cpu.max has the word "max".
        QTest::newRow("no limit") << QByteArray("-1\n") << QByteArray("100000\n") << 0;
        QTest::newRow("four") << QByteArray("400000\n") << QByteArray("100000\n") << 4;
        // One microsecond above three full periods is enough for a fourth processor: 300001 /
        // 100000 rounds up to 4.
        QTest::newRow("just above three") << QByteArray("300001") << QByteArray("100000") << 4;
        QTest::newRow("unreadable period") << QByteArray("400000") << QByteArray() << 0;
        // The quotient is the largest 64-bit signed number, far beyond an int. It has to stop at
        // INT_MAX, since a plain narrowing could turn it into a negative or small count.
        QTest::newRow("huge quota") << QByteArray("9223372036854775807") << QByteArray("1") << INT_MAX;
    }

    void cfs()
    {
        QFETCH(QByteArray, quota);
        QFETCH(QByteArray, period);
        QFETCH(int, processors);
        QCOMPARE(quotaFromCfs(quota, period), processors);
    }

    // Hierarchies laid out as the kernel mounts them, with the quota on the
    // process's group, on a group above it, or nowhere.
    void cgroupFolders_data()
    {
        QTest::addColumn<QByteArray>("procSelfCgroup");
        QTest::addColumn<QStringList>("files"); // path=contents
        QTest::addColumn<int>("processors");
        // The group's own 300000 / 100000 gives 3, and "max" on the parent does not lift that
        // limit.
        QTest::newRow("v2 own group") << QByteArray("0::/app.slice/run.scope\n")
                                      << QStringList{"app.slice/run.scope/cpu.max=300000 100000",
                                                     "app.slice/cpu.max=max 100000"}
                                      << 3;
        // A group cannot use more than the groups above it allow, so the smallest quota on the way
        // up counts: 3 for the group, 1 for its parent, result 1.
        QTest::newRow("v2 parent is smaller")
            << QByteArray("0::/app.slice/run.scope\n")
            << QStringList{"app.slice/run.scope/cpu.max=300000 100000", "app.slice/cpu.max=100000 100000"} << 1;
        QTest::newRow("v2 unlimited") << QByteArray("0::/app.slice\n")
                                      << QStringList{"app.slice/cpu.max=max 100000", "cpu.max=max 100000"} << 0;
        // A path that begins with "/.." names a group outside the visible hierarchy, so there is
        // no folder for it under the root. The quota in the root folder itself still applies:
        // 200000 / 100000 is 2.
        QTest::newRow("v2 group not visible, own root limited")
            << QByteArray("0::/../elsewhere/group\n") << QStringList{"cpu.max=200000 100000"} << 2;
        // In version 1 each line names its controllers, and the folder is called after that list.
        // The memory line comes first to show that it is passed over; 250000 / 100000 is 2.5 and
        // rounds up to 3.
        QTest::newRow("v1 cpu,cpuacct") << QByteArray("12:memory:/docker/x\n4:cpu,cpuacct:/docker/x\n")
                                        << QStringList{"cpu,cpuacct/docker/x/cpu.cfs_quota_us=250000",
                                                       "cpu,cpuacct/docker/x/cpu.cfs_period_us=100000"}
                                        << 3;
        // The line lists "cpuacct,cpu" but the folder is plain "cpu", so the lookup cannot rely on
        // the list's spelling. The group itself is unlimited with -1, and the 1 comes from the
        // files at the top of the controller's folder.
        QTest::newRow("v1 mounted as cpu")
            << QByteArray("4:cpuacct,cpu:/batch\n")
            << QStringList{"cpu/batch/cpu.cfs_quota_us=-1", "cpu/batch/cpu.cfs_period_us=100000",
                           "cpu/cpu.cfs_quota_us=100000", "cpu/cpu.cfs_period_us=100000"}
            << 1;
        // A quota file does exist here, but under the memory controller. No line names cpu, so it
        // must not be read.
        QTest::newRow("v1 without cpu controller")
            << QByteArray("3:memory:/x\n") << QStringList{"memory/x/cpu.cfs_quota_us=100000"} << 0;
        // Lines with too few fields, or with empty ones, have to be skipped without yielding a
        // quota.
        QTest::newRow("garbage") << QByteArray("nonsense\n::\n0:\n") << QStringList{} << 0;
    }

    void cgroupFolders()
    {
        QFETCH(QByteArray, procSelfCgroup);
        QFETCH(QStringList, files);
        QFETCH(int, processors);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(writeFiles(root, files));
        QCOMPARE(cgroupProcessorQuota(procSelfCgroup, root.path()), processors);
    }

    // What the engine uses: the quota of the process's groups caps the
    // processors it sees, which a test run may set to any number; without
    // a quota all of them count. 64 are asked for so that a quota below
    // that shows on any runner.
    void quotaCapsTheProcessors_data()
    {
        QTest::addColumn<QByteArray>("procSelfCgroup");
        QTest::addColumn<QStringList>("files"); // path=contents
        QTest::addColumn<int>("processors");
        // 250000 / 100000 rounds up to 3, which is below the 64 asked for and therefore becomes
        // the count.
        QTest::newRow("v2 quota of three") << QByteArray("0::/job\n") << QStringList{"job/cpu.max=250000 100000"} << 3;
        QTest::newRow("v2 quota on the root")
            << QByteArray("0::/job\n") << QStringList{"job/cpu.max=max 100000", "cpu.max=100000 100000"} << 1;
        QTest::newRow("v1 quota of two") << QByteArray("2:cpu,cpuacct:/job\n")
                                         << QStringList{"cpu,cpuacct/job/cpu.cfs_quota_us=200000",
                                                        "cpu,cpuacct/job/cpu.cfs_period_us=100000"}
                                         << 2;
        // 10000000 / 100000 would allow 100 processors. A quota only lowers the count, so the 64
        // remain.
        QTest::newRow("quota above the processors")
            << QByteArray("0::/job\n") << QStringList{"job/cpu.max=10000000 100000"} << 64;
        QTest::newRow("no quota") << QByteArray("0::/job\n") << QStringList{"job/cpu.max=max 100000"} << 64;
    }

    void quotaCapsTheProcessors()
    {
        QFETCH(QByteArray, procSelfCgroup);
        QFETCH(QStringList, files);
        QFETCH(int, processors);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(writeFiles(root, files));
        const QByteArray before = qgetenv("KORVA_PROCESSORS");
        // qgetenv() returns an empty array both for an unset variable and for one set to nothing.
        // This flag tells the two apart, so that the environment can be put back exactly as it
        // was.
        const bool wasSet = qEnvironmentVariableIsSet("KORVA_PROCESSORS");
        qputenv("KORVA_PROCESSORS", "64");
        const int count = usableProcessorCount(procSelfCgroup, root.path());
        // Without arguments the host's own groups are consulted, whose quota is unknown here. That
        // is why only the range 1 to 64 is checked for this count.
        const int system = usableProcessorCount();
        if (wasSet)
            qputenv("KORVA_PROCESSORS", before);
        else
            qunsetenv("KORVA_PROCESSORS");
        // The checks wait until the variable is restored: a failing QCOMPARE returns from the
        // function at once and would leave 64 in place for the tests that follow.
        QCOMPARE(count, processors);
        QVERIFY(system >= 1 && system <= 64);
    }

    // The test variable reaches the shipped program too: whatever it says,
    // the count stays in the range the lane figures are made for, and the
    // budget made from it is a sane one.
    void overrideIsClamped_data()
    {
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::newRow("int's largest") << QByteArray("2147483647") << MostUsableProcessors << MostUsableProcessors;
        QTest::newRow("twenty thousand") << QByteArray("20000") << MostUsableProcessors << MostUsableProcessors;
        QTest::newRow("just past") << QByteArray("257") << MostUsableProcessors << MostUsableProcessors;
        QTest::newRow("within") << QByteArray("3") << 3 << 3;
        // This text does not fit an int and the next one is negative. The count that results may
        // depend on the machine, so these two cases fix only the permitted range.
        QTest::newRow("beyond int") << QByteArray("99999999999") << 1 << MostUsableProcessors;
        QTest::newRow("negative") << QByteArray("-4") << 1 << MostUsableProcessors;
    }

    void overrideIsClamped()
    {
        QFETCH(QByteArray, asked);
        QFETCH(int, least);
        QFETCH(int, most);
        // Without a quota, so that the variable alone decides.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray before = qgetenv("KORVA_PROCESSORS");
        const bool wasSet = qEnvironmentVariableIsSet("KORVA_PROCESSORS");
        qputenv("KORVA_PROCESSORS", asked);
        // The path "/" leads to the root folder, which is empty, so no quota file is found.
        const int count = usableProcessorCount(QByteArray("0::/\n"), root.path());
        if (wasSet)
            qputenv("KORVA_PROCESSORS", before);
        else
            qunsetenv("KORVA_PROCESSORS");
        QVERIFY2(count >= least && count <= most, qPrintable(QString::number(count)));
        // Only the processor count is set; the other inputs keep their defaults, and the figures
        // expected below hold for those.
        LaneBudgetInputs inputs;
        inputs.processors = count;
        const LaneBudget budget = laneBudget(inputs);
        QCOMPARE(budget.lanesPerPass, count);
        // One processor is a case of its own with 3 heaps, where the formula would give 5. With 3
        // processors it is 1 + 2 * (3 + 1) = 9.
        QCOMPARE(budget.threadHeaps, count > 1 ? 1 + 2 * (count + 1) : 3);
    }

    // In a child pinned to one processor of those this process may use,
    // the count is one, whatever the machine has.
    void affinityOfOneProcessor()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        QCOMPARE(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
        QCOMPARE(affinityProcessorCount(), CPU_COUNT(&allowed));
        int first = 0;
        // Processor 0 may be outside the mask, in a container for example, and pinning to it would
        // then fail. The loop ends because a successful sched_getaffinity() reports at least one
        // processor.
        while (!CPU_ISSET(first, &allowed))
            ++first;
        // The mask is narrowed in a child, so the test process keeps its own processors for
        // whatever runs later.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            qunsetenv("KORVA_PROCESSORS"); // the mask itself is what counts here
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            const bool ok = sched_setaffinity(0, sizeof(one), &one) == 0 && affinityProcessorCount() == 1
                && usableProcessorCount() == 1;
            // The child has to end here. Returning would let it carry on with the test run as a
            // second copy, and exit() would run the handlers and flush the buffers inherited from
            // the parent. Its verdict travels in the exit code, as a QVERIFY in the child would
            // not reach the parent's results.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // The exit code means something only after a normal end; a child killed by a signal fails
        // here.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(UsableProcessorsTest)
#include "tst_usableprocessors.moc"
