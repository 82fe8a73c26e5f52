#include "misc/followedname.h"
#include "misc/atomicfile.h"
#include "misc/replacedtargets.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

// The system's own bound on the links met in one name (MAXSYMLINKS): a loop
// of links reaches it too.
constexpr int kMostLinks = 40;

FollowedName refused(int error, const std::string& at)
{
    FollowedName name;
    name.error = error;
    name.at = at;
    return name;
}

// The rule by which the system declines to follow links in shared folders
// (fs.protected_symlinks), checked here whatever the system's setting and
// whoever runs the program: in a sticky folder that anyone may write to,
// only a link of this user or of the folder's owner is followed.
bool isForeignLink(const struct stat& link, const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
        return true;
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (info.st_mode & shared) == shared && link.st_uid != geteuid() && link.st_uid != info.st_uid;
}

} // namespace

FollowedName followName(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return refused(ENOENT, path);
    // Built one name at a time and free of links, so that ".." is the
    // folder above on disk, as the system takes it; empty for the root.
    std::string resolved;
    if (path[0] != '/') {
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here))
            return refused(errno, path);
        resolved = here;
        if (resolved == "/")
            resolved.clear();
    }
    std::string rest = path;
    size_t next = 0;
    int links = 0;
    for (;;) {
        const size_t start = rest.find_first_not_of('/', next);
        if (start == std::string::npos)
            break;
        const size_t end = std::min(rest.find('/', start), rest.size());
        const std::string part = rest.substr(start, end - start);
        next = end;
        if (part == ".")
            continue;
        if (part == "..") {
            const size_t slash = resolved.rfind('/');
            resolved.erase(slash == std::string::npos ? 0 : slash);
            continue;
        }
        const std::string candidate = resolved + "/" + part;
        if (candidate.size() >= PATH_MAX)
            return refused(ENAMETOOLONG, path);
        const bool last = rest.find_first_not_of('/', end) == std::string::npos;
        struct stat info;
        if (lstat(candidate.c_str(), &info) != 0) {
            // The file a write makes; a missing folder is an error.
            if (errno == ENOENT && last) {
                resolved = candidate;
                break;
            }
            return refused(errno, candidate);
        }
        if (!S_ISLNK(info.st_mode)) {
            resolved = candidate;
            continue;
        }
        if (isReplacedTarget(candidate))
            return refused(ReplacedTargetError, candidate);
        if (++links > kMostLinks)
            return refused(ELOOP, path);
        if (isForeignLink(info, resolved.empty() ? std::string("/") : resolved))
            return refused(ForeignLinkError, candidate);
        char target[PATH_MAX];
        const ssize_t size = readlink(candidate.c_str(), target, sizeof target);
        if (size <= 0 || size_t(size) >= sizeof target)
            return refused(size < 0 ? errno : size == 0 ? ENOENT : ENAMETOOLONG, candidate);
        // What the link says takes its place; a relative one counts from
        // the link's folder, which `resolved` still is.
        if (target[0] == '/')
            resolved.clear();
        rest = std::string(target, size_t(size)) + rest.substr(end);
        next = 0;
    }
    if (!resolved.empty() && isReplacedTarget(resolved))
        return refused(ReplacedTargetError, resolved);
    FollowedName name;
    name.path = resolved.empty() ? std::string("/") : resolved;
    // A name that ends in '/' stands for a folder; so does what it leads to.
    if (rest.back() == '/' && !resolved.empty())
        name.path += '/';
    return name;
}

} // namespace misc
} // namespace common
} // namespace korvadesk
