#ifndef LANEBUDGET_H
#define LANEBUDGET_H

#include <cstddef>

// How many lanes a pass runs, and how many malloc heaps the process allows,
// so that the preview and an output pass running together fit in the
// address space the process may map. Without a limit every usable
// processor gets a lane.
struct LaneBudget
{
    int lanesPerPass = 1;
    // The cap on malloc's heaps. Without a limit: the main thread's, and in
    // each of two passes the worker's and one per lane, so that no thread
    // waits for another's heap. Under a limit: the main thread's and one
    // for each pass, which its threads share, as a heap reserves more
    // address space than most glyphs take; under a tight one the main
    // thread's alone.
    int threadHeaps = 3;
};

// What the figures come from: the process's usable processors, its
// address-space limit (0: none) and what it maps already (0: unknown), a
// thread's stack and the heap malloc may give it.
struct LaneBudgetInputs
{
    int processors = 1;
    std::size_t limit = 0;
    std::size_t inUse = 0;
    std::size_t threadStack = 0;
    std::size_t threadHeap = 0;
};

// Address space kept out of the passes' reach under a limit: the window and
// its dialogs, the plug-ins, the font system's databases and the libraries'
// small buffers, none of which survives a refused allocation.
constexpr std::size_t LaneBudgetOwnerReserve = std::size_t(192) << 20;

// What a lane's glyph may take at once beyond its heap: the stroke's planes
// and the chain's intermediate pictures of a large glyph.
constexpr std::size_t LaneBudgetWorkingBytes = std::size_t(96) << 20;

LaneBudget laneBudget(const LaneBudgetInputs& inputs);

// The lanes each pass runs: as set for the process, else the usable
// processors.
int passLaneCount();
void setPassLaneCount(int lanes);

#endif
