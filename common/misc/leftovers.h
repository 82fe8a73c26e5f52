#ifndef MISC_LEFTOVERS_H
#define MISC_LEFTOVERS_H

// Temporary files and folders carry the pid of the process that made them,
// so that what a killed process left behind can be told from what a live
// one is still writing, and a proof inside that the program made them, so
// that nothing of the user's is ever taken for a leftover. Internal to the
// shared library.

#include <string>
#include <sys/types.h>

namespace korvadesk {
namespace common {
namespace misc {

// What follows the pid and its '-' in a name the program makes.
enum class NameTail {
    // A writer's counter, in decimal as std::to_string writes it.
    Counter,
    // mkdtemp's six letters or digits.
    Random,
};

// The pid in `name` when it is exactly `prefix`, the pid in decimal as
// std::to_string writes it, '-', `tail`, `suffix`; 0 for any other name.
pid_t ownerInName(const std::string& name, const std::string& prefix, NameTail tail, const std::string& suffix);

// True only when `pid` is not this process and the system knows no
// process of that number.
bool processHasEnded(pid_t pid);

// Takes `descriptor`'s exclusive lock without waiting. Writers hold it while
// their temporary exists; a leftover is removed only when its lock can be
// taken, which also covers a writer whose pid this process cannot see.
bool lockExclusively(int descriptor);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
