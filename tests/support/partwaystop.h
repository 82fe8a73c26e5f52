#ifndef KORVA_PARTWAYSTOP_H
#define KORVA_PARTWAYSTOP_H

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace korvatest {

// Runs a step `runs` times on the calling thread while a watcher thread
// sets `stop` once the calling thread has spent `afterNs` nanoseconds of
// processor time in it: a stop raised part way through a long step,
// measured in processor time so that a busy runner does not move it. The
// step says whether it finished. Returns the least processor time a
// stopped run took, in nanoseconds; -1 when every run finished.
qint64 leastTimeStoppedPartWay(std::atomic<bool>& stop, qint64 afterNs, int runs, const std::function<bool()>& step);

// The least processor time, in nanoseconds, that `step` takes on the
// calling thread in `runs` runs.
qint64 leastProcessorTime(int runs, const std::function<void()>& step);

// A stop raised a twentieth of the way through a long step ends it well
// before the whole would have taken: the step runs whole (least processor
// time of three; each must finish), then five times under a step context
// (imageproc/stepcontext.h) whose stop flag is raised part way, and the
// least stopped run must take under a quarter of the whole. Empty when so;
// otherwise what went wrong.
QString stopPartWayFault(const std::function<bool()>& step);

} // namespace korvatest

#endif
