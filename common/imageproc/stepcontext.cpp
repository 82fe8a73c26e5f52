#include "imageproc/stepcontext.h"

#include <opencv2/core.hpp>

#include <cstring>
#include <exception>
#include <new>

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

// A plain pointer: no destructor, so nothing per thread needs memory.
thread_local StepContext* tCurrent = nullptr;

void copyText(char* target, int size, const char* text)
{
    if (size <= 0)
        return;
    std::strncpy(target, text ? text : "", size_t(size) - 1);
    target[size - 1] = '\0';
}

} // namespace

StepContext* currentStepContext() noexcept
{
    return tCurrent;
}

StepScope::StepScope(StepContext& context) noexcept : mPrevious(tCurrent)
{
    tCurrent = &context;
}

StepScope::~StepScope()
{
    tCurrent = mPrevious;
}

void recordStepFailure(StepFailure failure, const char* what) noexcept
{
    StepContext* context = tCurrent;
    if (!context || failure == StepFailure::None || context->failure != StepFailure::None)
        return;
    context->failure = failure;
    copyText(context->what, int(sizeof context->what), what);
}

StepFailure classifyCurrentException(char* what, int size) noexcept
{
    if (!std::current_exception()) {
        copyText(what, size, "no exception");
        return StepFailure::Failed;
    }
    try {
        throw;
    } catch (const std::bad_alloc& e) {
        copyText(what, size, e.what());
        return StepFailure::OutOfMemory;
    } catch (const cv::Exception& e) {
        copyText(what, size, e.what());
        return e.code == cv::Error::StsNoMem ? StepFailure::OutOfMemory : StepFailure::Failed;
    } catch (const std::exception& e) {
        copyText(what, size, e.what());
        return StepFailure::Failed;
    } catch (...) {
        copyText(what, size, "unknown exception");
        return StepFailure::Failed;
    }
}

void recordCurrentException() noexcept
{
    char what[sizeof StepContext::what];
    const StepFailure failure = classifyCurrentException(what, int(sizeof what));
    recordStepFailure(failure, what);
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk

using namespace korvadesk::common::imageproc;

// The plug-ins' way in (plugins/frame/stepreport.h): plain C, looked up
// weakly, so that plug-ins which do not link this library reach it when
// the host has loaded it and run on their own when it has not.
extern "C" {

KORVADESK_COMMON_EXPORT int korvaStepInterrupted(void)
{
    return interrupted() ? 1 : 0;
}

KORVADESK_COMMON_EXPORT void korvaStepOutOfMemory(void)
{
    recordStepFailure(StepFailure::OutOfMemory, "out of memory");
}

KORVADESK_COMMON_EXPORT void korvaStepException(void)
{
    recordCurrentException();
}
}
