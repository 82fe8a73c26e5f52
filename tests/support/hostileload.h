#ifndef KORVA_HOSTILELOAD_H
#define KORVA_HOSTILELOAD_H

#include <QString>

#include <functional>

namespace korvatest {

// What a load of hostile bytes (counts and sizes that the bytes cannot hold)
// must keep to: it is refused at once, and it allocates nothing large, not
// even memory it never touches. At once means in no more of this thread's
// processor time than a few loads of a valid block of about its size take
// (`reference`, which loads such a block and checks it the same way), the
// least of several runs of each: a reader whose work follows a header's
// count, or that touches a picture of the stated size, is thousands of times
// slower, while both runs are slowed alike by a busy runner or a sanitizer.
// For the second point `load` runs again in a forked child whose address
// space may grow by 50 MB only; there it must give the same answer with no
// allocation refused and no warning. Both functions load and check what
// they read, returning false when that was wrong; each run starts from the
// state the one before left. Empty when all held, otherwise what failed.
QString checkHostileLoad(const std::function<bool()>& load, const std::function<bool()>& reference);

} // namespace korvatest

#endif
