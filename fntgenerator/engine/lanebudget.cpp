#include "engine/lanebudget.h"

#include "platform/usableprocessors.h"

#include <algorithm>
#include <atomic>

namespace {

// Under a limit: the main thread's heap, and one for each of the two
// passes.
constexpr int kSharedHeaps = 3;

std::atomic<int>& passLanes()
{
    static std::atomic<int> lanes{0};
    return lanes;
}

} // namespace

LaneBudget laneBudget(const LaneBudgetInputs& inputs)
{
    const int processors = std::max(1, inputs.processors);
    // A pass of one lane runs it on its worker; otherwise the worker waits
    // beside its lanes, and has touched a heap before they start.
    const int threadsPerPass = processors > 1 ? processors + 1 : 1;
    LaneBudget budget;
    budget.lanesPerPass = processors;
    budget.threadHeaps = 1 + 2 * threadsPerPass;
    if (inputs.limit == 0)
        return budget;

    auto room = [&](int heaps) {
        const std::size_t taken = inputs.inUse + LaneBudgetOwnerReserve + std::size_t(heaps - 1) * inputs.threadHeap;
        return inputs.limit > taken ? inputs.limit - taken : 0;
    };
    // Both passes at once, each its worker's stack and its lanes' (a worker
    // of one lane is that lane).
    auto passes = [&](int lanes) {
        const int threads = lanes > 1 ? lanes + 1 : 1;
        return 2 * (std::size_t(threads) * inputs.threadStack + std::size_t(lanes) * LaneBudgetWorkingBytes);
    };
    if (passes(processors) <= room(budget.threadHeaps))
        return budget;
    // Where even passes of one lane do not fit beside the shared heaps,
    // every thread uses the main thread's.
    const int heaps = passes(1) <= room(kSharedHeaps) ? kSharedHeaps : 1;
    const std::size_t shared = room(heaps);
    int lanes = processors;
    while (lanes > 1 && passes(lanes) > shared)
        --lanes;
    budget.lanesPerPass = lanes;
    budget.threadHeaps = heaps;
    return budget;
}

int passLaneCount()
{
    const int lanes = passLanes().load();
    return lanes > 0 ? lanes : usableProcessorCount();
}

void setPassLaneCount(int lanes)
{
    passLanes() = std::max(1, lanes);
}
