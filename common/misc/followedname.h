#ifndef MISC_FOLLOWEDNAME_H
#define MISC_FOLLOWEDNAME_H

#include "korvadesk_common_global.h"

#include <string>

namespace korvadesk {
namespace common {
namespace misc {

// The file a name stands for, as every reader and writer of the program
// takes it: the name with each symbolic link on its way followed, as the
// system would follow it, so that a file kept as a link (a dotfile manager's
// settings, "current.fnt -> fonts/v3.fnt") is read and replaced where it
// lives and the link stays. Relative links count from their own folder;
// the last link may lead to no file yet, which is then the one made.
//
// Two kinds of link are never followed, whatever the system would do:
// - a link in a folder that anyone may write to and that is sticky (the
//   shared temporary folder), made by someone who owns neither the link's
//   folder nor this process (ForeignLinkError): its maker chose where it
//   leads, perhaps into files they cannot write themselves;
// - a name that a write of this run found replaced (ReplacedTargetError,
//   misc::isReplacedTarget), wherever on the way it stands.
struct FollowedName
{
    // Absolute, with no link, "." nor ".." left in it; it ends in '/' when
    // the name did. Empty when `error` is set.
    std::string path;
    // 0; ELOOP past 40 links (the system's bound), which a loop of links
    // reaches too; ENAMETOOLONG; the system's error for a folder on the way
    // that cannot be looked at (ENOENT for one missing); or one of the two
    // refusals above.
    int error = 0;
    // The name on the way where `error` arose: the link refused, or the
    // name found replaced.
    std::string at;
};

KORVADESK_COMMON_EXPORT FollowedName followName(const std::string& path);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
