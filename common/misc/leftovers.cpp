#include "misc/leftovers.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/file.h>
#include <unistd.h>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

pid_t ownerInName(const std::string& name, const std::string& prefix, const std::string& suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const size_t end = name.size() - suffix.size();
    size_t dash = prefix.size();
    while (dash < end && isDigit(name[dash]))
        ++dash;
    // Nine digits hold every pid and fit in a pid_t.
    const size_t digits = dash - prefix.size();
    if (digits == 0 || digits > 9 || dash >= end || name[dash] != '-' || dash + 1 == end)
        return 0;
    for (size_t i = dash + 1; i < end; ++i) {
        if (!isLetterOrDigit(name[i]))
            return 0;
    }
    return pid_t(std::strtol(name.c_str() + prefix.size(), nullptr, 10));
}

bool processHasEnded(pid_t pid)
{
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

bool lockExclusively(int descriptor)
{
    return flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

} // namespace misc
} // namespace common
} // namespace korvadesk
