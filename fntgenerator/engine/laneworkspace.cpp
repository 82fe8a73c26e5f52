/*
 * Lends out sets of lane workspaces and takes them back, so that a later borrower reuses their
 * memory. Both functions share one list under a mutex, and the set returned last goes out first.
 */
#include "engine/laneworkspace.h"

#include <mutex>

namespace {

// Two passes run at once at most (the preview and one output).
constexpr size_t kIdleSetsKept = 2;

struct IdleWorkspaces
{
    std::mutex mutex;
    std::vector<std::vector<std::unique_ptr<LaneWorkspace>>> sets;
};

IdleWorkspaces& idleWorkspaces()
{
    static IdleWorkspaces idle;
    return idle;
}

} // namespace

std::vector<std::unique_ptr<LaneWorkspace>> borrowLaneWorkspaces(int count)
{
    std::vector<std::unique_ptr<LaneWorkspace>> workspaces;
    {
        IdleWorkspaces& idle = idleWorkspaces();
        std::lock_guard<std::mutex> lock(idle.mutex);
        if (!idle.sets.empty()) {
            workspaces = std::move(idle.sets.back());
            idle.sets.pop_back();
        }
    }
    // A smaller set is topped up and a larger one goes out whole: asking for 4 can yield 8.
    while (int(workspaces.size()) < count)
        workspaces.push_back(std::make_unique<LaneWorkspace>());
    return workspaces;
}

void returnLaneWorkspaces(std::vector<std::unique_ptr<LaneWorkspace>> workspaces)
{
    IdleWorkspaces& idle = idleWorkspaces();
    std::lock_guard<std::mutex> lock(idle.mutex);
    // With two sets already idle, a third is freed with the parameter.
    if (idle.sets.size() < kIdleSetsKept)
        idle.sets.push_back(std::move(workspaces));
}
