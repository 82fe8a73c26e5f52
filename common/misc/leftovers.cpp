/*
 * Reads the owner's pid out of a temporary's name, asks the system whether that process still
 * exists, and tries a file's lock. A name that does not match exactly gives 0, which
 * processHasEnded turns down, so the first result can be passed straight to the second.
 */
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

// A number as std::to_string writes it: no sign, no leading zero.
bool isDecimal(const std::string& text, size_t begin, size_t end, size_t maxDigits)
{
    const size_t digits = end - begin;
    if (digits == 0 || digits > maxDigits || (digits > 1 && text[begin] == '0'))
        return false;
    for (size_t i = begin; i < end; ++i) {
        if (!isDigit(text[i]))
            return false;
    }
    return true;
}

bool isTail(const std::string& text, size_t begin, size_t end, NameTail tail)
{
    if (tail == NameTail::Counter)
        return isDecimal(text, begin, end, 10); // an unsigned 32-bit counter
    if (end - begin != 6)
        return false;
    for (size_t i = begin; i < end; ++i) {
        if (!isLetterOrDigit(text[i]))
            return false;
    }
    return true;
}

} // namespace

pid_t ownerInName(const std::string& name, const std::string& prefix, NameTail tail, const std::string& suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const size_t end = name.size() - suffix.size();
    // With prefix "a." and suffix ".t", "a.120-7.t" has its dash at 5 and its end at 7, which
    // gives 120. A name without a dash yields npos, which also fails the test against the end.
    const size_t dash = name.find('-', prefix.size());
    // Nine digits hold every pid and fit in a pid_t.
    if (dash >= end || !isDecimal(name, prefix.size(), dash, 9) || !isTail(name, dash + 1, end, tail))
        return 0;
    return pid_t(std::strtol(name.c_str() + prefix.size(), nullptr, 10));
}

bool processHasEnded(pid_t pid)
{
    // Signal 0 delivers nothing and only checks the pid. Another user's live process fails with
    // EPERM, not ESRCH, so it counts as running.
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

bool lockExclusively(int descriptor)
{
    return flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

} // namespace misc
} // namespace common
} // namespace korvadesk
