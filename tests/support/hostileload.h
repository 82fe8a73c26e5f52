#ifndef KORVA_HOSTILELOAD_H
#define KORVA_HOSTILELOAD_H

#include <QString>

#include <functional>

namespace korvatest {

// What a load of hostile bytes (counts and sizes that the bytes cannot hold)
// must keep to: it is refused at once, in a few milliseconds of this
// thread's processor time at most (the least of three runs), and it
// allocates nothing large, not even memory it never touches. For the latter `load` runs again in a forked child whose
// address space may grow by 50 MB only; there it must give the same answer
// with no allocation refused and no warning. `load` loads and checks what
// it read, returning false when that was wrong; each run starts from the
// state the one before left. Empty when all held, otherwise what failed.
QString checkHostileLoad(const std::function<bool()>& load);

} // namespace korvatest

#endif
