/*
 * Picks one processor from the thread's affinity list and narrows the thread's mask to it.
 */
#include "platform/processorbinding.h"

#include "platform/usableprocessors.h"

#if defined(__linux__)
#include <sched.h>
#endif

bool bindCurrentThreadToProcessor(int index)
{
#if defined(__linux__)
    const std::vector<int> processors = affinityProcessors();
    if (processors.size() < 2 || index < 0)
        return false;
    // With processors 2, 3 and 6, index 4 gives 4 % 3 = 1, processor 3.
    const int processor = processors[size_t(index) % processors.size()];
    // Sized by processor number, so numbers beyond a fixed cpu_set_t fit.
    cpu_set_t* set = CPU_ALLOC(processor + 1);
    if (!set)
        return false;
    const size_t bytes = CPU_ALLOC_SIZE(processor + 1);
    CPU_ZERO_S(bytes, set);
    CPU_SET_S(processor, bytes, set);
    const bool bound = sched_setaffinity(0, bytes, set) == 0;
    CPU_FREE(set);
    return bound;
#else
    (void)index;
    return false;
#endif
}
