#include "platform/librarythreads.h"

#include <opencv2/core/utility.hpp>

#include <mutex>

void keepLibraryWorkOnCallingThread()
{
    static std::once_flag once;
    std::call_once(once, [] {
        try {
            cv::setNumThreads(0);
        } catch (const cv::Exception&) {
            // Nothing to do: OpenCV then keeps its default.
        }
    });
}
