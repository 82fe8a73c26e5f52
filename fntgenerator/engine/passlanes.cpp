#include "engine/passlanes.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>

namespace {

// Two passes run at once at most (the preview and one output).
constexpr size_t kIdleSetsKept = 2;

struct IdleSets
{
    std::mutex mutex;
    std::vector<std::unique_ptr<PassLanes::Set>> sets;
};

IdleSets& idleSets()
{
    static IdleSets idle;
    return idle;
}

void stopIdleLanes()
{
    std::vector<std::unique_ptr<PassLanes::Set>> sets;
    std::lock_guard<std::mutex> lock(idleSets().mutex);
    sets.swap(idleSets().sets);
}

} // namespace

PassLanes::Set::Set(int laneCount) : asked(laneCount), lanes(laneCount)
{
    for (int lane = lanes.prepare(); lane > 0; --lane)
        workspaces.push_back(std::make_unique<LaneWorkspace>());
}

PassLanes::PassLanes(int laneCount)
{
    // Sets of another count (the process's lane count changed) serve no
    // pass any more; their lanes stop here, outside the lock.
    std::vector<std::unique_ptr<Set>> stale;
    {
        IdleSets& idle = idleSets();
        std::lock_guard<std::mutex> lock(idle.mutex);
        for (std::unique_ptr<Set>& set : idle.sets) {
            if (set->asked != laneCount)
                stale.push_back(std::move(set));
            else if (!mSet)
                mSet = std::move(set);
        }
        idle.sets.erase(std::remove(idle.sets.begin(), idle.sets.end(), nullptr), idle.sets.end());
    }
    stale.clear();
    if (!mSet)
        mSet = std::make_unique<Set>(laneCount);
}

PassLanes::~PassLanes()
{
    // A set the system refused a thread keeps fewer lanes than its count
    // says, and would hold an idle place for good: the next pass asks again.
    // Without an application nothing would stop idle lanes in time.
    if (mSet->lanes.laneCount() != mSet->asked || !QCoreApplication::instance())
        return;
    static std::once_flag registered;
    std::call_once(registered, [] { qAddPostRoutine(stopIdleLanes); });
    IdleSets& idle = idleSets();
    std::lock_guard<std::mutex> lock(idle.mutex);
    if (idle.sets.size() < kIdleSetsKept)
        idle.sets.push_back(std::move(mSet));
}
