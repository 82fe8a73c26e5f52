/*
 * Gathers processor, address-space and thread-memory figures into one set of inputs, from which a
 * single budget yields both the heap bound and the lane count.
 */
#include "engine/processsetup.h"

#include "engine/glyphcache.h"
#include "engine/lanebudget.h"
#include "misc/addressspace.h"
#include "platform/largeblocks.h"
#include "platform/librarythreads.h"
#include "platform/threadmemory.h"
#include "platform/usableprocessors.h"

#include <mutex>

void prepareProcessForGenerators()
{
    static std::once_flag once;
    // If a step throws, the flag stays unset and the next call runs the sequence again from its
    // first step.
    std::call_once(once, [] {
        keepLargeBlocksMapped();
        LaneBudgetInputs inputs;
        inputs.processors = usableProcessorCount();
        inputs.limit = korvadesk::common::misc::addressSpaceLimit();
        inputs.inUse = korvadesk::common::misc::addressSpaceInUse();
        inputs.threadStack = defaultThreadStackBytes();
        inputs.threadHeap = threadHeapBytes();
        const LaneBudget budget = laneBudget(inputs);
        boundThreadHeaps(budget.threadHeaps);
        setPassLaneCount(budget.lanesPerPass);
        keepLibraryWorkOnCallingThread();
        clearGlyphCacheOnFontChanges();
    });
}
