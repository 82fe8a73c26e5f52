#ifndef KORVADESK_IMAGEPROC_STEPCONTEXT_H
#define KORVADESK_IMAGEPROC_STEPCONTEXT_H

#include "korvadesk_common_global.h"

#include <atomic>

namespace korvadesk {
namespace common {
namespace imageproc {

enum class StepFailure { None, OutOfMemory, Failed };

// What a chain step running on this thread is told and tells back: the stop
// flag of the pass it works for, which long loops poll between bands of rows
// to give up at once, and why the step failed when it could not be made
// (null from a step then means "failed", not "unchanged"). A generator lane
// sets one around its steps; code run without one never stops early and
// reports to nobody.
struct StepContext
{
    const std::atomic<bool>* stop = nullptr;
    StepFailure failure = StepFailure::None;
    // The failure's own text, cut to fit; no allocation on the failure path.
    char what[240] = {};

    void clearFailure()
    {
        failure = StepFailure::None;
        what[0] = '\0';
    }
};

KORVADESK_COMMON_EXPORT StepContext* currentStepContext() noexcept;

// Makes a context the calling thread's for the scope's life.
class KORVADESK_COMMON_EXPORT StepScope
{
public:
    explicit StepScope(StepContext& context) noexcept;
    ~StepScope();
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    StepContext* mPrevious;
};

// Whether the pass that runs this step has been asked to stop. One relaxed
// load: cheap enough for every band of a few milliseconds of work.
inline bool interrupted() noexcept
{
    const StepContext* context = currentStepContext();
    return context && context->stop && context->stop->load(std::memory_order_relaxed);
}

// For loops over the rows of a plane: interrupted(), looked at once every
// 32 rows (a few milliseconds on the widest planes a glyph makes).
inline bool interruptedAtRow(int row) noexcept
{
    constexpr int RowsBetweenStopChecks = 32;
    return row % RowsBetweenStopChecks == RowsBetweenStopChecks - 1 && interrupted();
}

// Records a failure of the running step; the first one recorded is kept.
KORVADESK_COMMON_EXPORT void recordStepFailure(StepFailure failure, const char* what) noexcept;

// Inside a catch block: records the exception being handled. Only
// std::bad_alloc and OpenCV's "no memory" count as memory; anything else is
// an internal failure with the exception's text.
KORVADESK_COMMON_EXPORT void recordCurrentException() noexcept;

// The same classification on its own, for callers with no context.
KORVADESK_COMMON_EXPORT StepFailure classifyCurrentException(char* what, int size) noexcept;

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
