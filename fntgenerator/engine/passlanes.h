#ifndef PASSLANES_H
#define PASSLANES_H

#include "engine/lanepool.h"
#include "engine/laneworkspace.h"

#include <memory>
#include <vector>

// What a pass borrows for its glyphs: lanes, started, with a workspace for
// each. They outlive the passes and generators that use them: every font
// written is rendered by a fresh clone of the preview generator, and
// starting lanes with their font engines, or faulting a workspace's memory
// in and searching the palette again, costs more than a small pass. A pass
// takes an idle set of its lane count (a new one when there is none, as
// when two generators run at once) and gives it back when it ends. Idle
// sets are let go when the application object goes, before Qt's per-thread
// state is torn down.
class PassLanes
{
public:
    explicit PassLanes(int laneCount);
    ~PassLanes();
    PassLanes(const PassLanes&) = delete;
    PassLanes& operator=(const PassLanes&) = delete;

    // The lanes there are: fewer than asked for when the system refused a
    // thread, at least one.
    int count() const { return int(mSet->workspaces.size()); }
    LanePool& lanes() { return mSet->lanes; }
    LaneWorkspace& workspace(int lane) { return *mSet->workspaces[size_t(lane)]; }

    struct Set
    {
        explicit Set(int laneCount);
        const int asked;
        LanePool lanes;
        std::vector<std::unique_ptr<LaneWorkspace>> workspaces;
    };

private:
    std::unique_ptr<Set> mSet;
};

#endif
