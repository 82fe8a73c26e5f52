#ifndef USABLEPROCESSORS_H
#define USABLEPROCESSORS_H

#include <QByteArray>
#include <QString>

// How many processors this process may keep busy at once: the processors
// of its affinity mask, fewer when the CPU quota of its control group
// (cgroup v2 cpu.max, or v1 cpu.cfs_quota_us over cpu.cfs_period_us) allows
// less. More threads than that only take turns on the same processors.
// At least 1, at most MostUsableProcessors.
//
// A test run may set the environment variable KORVA_PROCESSORS to a
// positive number, which then stands for the affinity mask's count (the
// quota still applies): the engine behaves as on a machine with that many
// processors.
int usableProcessorCount();

// The most processors counted, whatever the machine or the test variable
// says: each is a lane of every pass, with a thread, a stack and a font
// engine of its own, and the lane figures must stay far from int's range.
constexpr int MostUsableProcessors = 256;

// The same with the control groups read from `procSelfCgroup` and the
// hierarchies under `cgroupRoot` (see cgroupProcessorQuota) instead of the
// running system's.
int usableProcessorCount(const QByteArray& procSelfCgroup, const QString& cgroupRoot);

// The parts, apart so that they can be tried on text and folders other than
// the running system's.

// Processors in the calling thread's affinity mask; 0 when unknown.
int affinityProcessorCount();

// A quota in whole processors, rounded up (a quota of 1.5 processors keeps
// two busy half the time); 0 when the text sets no limit or is not a quota.
int quotaFromCpuMax(const QByteArray& cpuMax);
int quotaFromCfs(const QByteArray& quotaMicroseconds, const QByteArray& periodMicroseconds);

// The smallest quota set on the process's control group or any group above
// it, from the text of /proc/self/cgroup and the folder the hierarchies are
// mounted under (v2 unified at the folder itself, v1 controllers in
// sub-folders named after them); 0 when none is set.
int cgroupProcessorQuota(const QByteArray& procSelfCgroup, const QString& cgroupRoot);

#endif
