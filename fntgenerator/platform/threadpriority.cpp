#include "platform/threadpriority.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// On Linux a thread id given to the PRIO_PROCESS calls names one thread only.
id_t currentThreadId()
{
    return id_t(syscall(SYS_gettid));
}

} // namespace

int currentThreadNiceValue()
{
    errno = 0;
    return getpriority(PRIO_PROCESS, currentThreadId());
}

bool lowerCurrentThreadPriority(int steps)
{
    const int nice = std::min(19, currentThreadNiceValue() + steps);
    return setpriority(PRIO_PROCESS, currentThreadId(), nice) == 0;
}
