#include "misc/atomicfile.h"
#include "misc/followedname.h"
#include "misc/leftovers.h"
#include "misc/replacedtargets.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

constexpr char kTemporaryMark[] = ".korvadesk-";
constexpr char kTemporarySuffix[] = ".tmp";
// What a temporary's name adds after the target's: the mark, a pid of up
// to nine digits, '-', a counter of up to ten and the suffix.
constexpr size_t kTemporaryTail = sizeof kTemporaryMark - 1 + 9 + 1 + 10 + sizeof kTemporarySuffix - 1;
// The longest target name a temporary carries whole: with its leading dot
// and the tail it stays within the system's limit on a name.
constexpr size_t kLongestWholeName = NAME_MAX - 1 - kTemporaryTail;
// The proof that a temporary is ours: an extended attribute that holds the
// temporary's own name. A file system without user attributes keeps a
// killed writer's leftover rather than take a user's file for one.
constexpr char kProofAttribute[] = "user.korvadesk.temporary";

void markAsOurs(int descriptor, const std::string& name)
{
    fsetxattr(descriptor, kProofAttribute, name.data(), name.size(), 0);
}

bool isMarkedAsOurs(int descriptor, const std::string& name)
{
    char value[NAME_MAX + 1];
    const ssize_t size = fgetxattr(descriptor, kProofAttribute, value, sizeof value);
    return size >= 0 && name.compare(0, std::string::npos, value, size_t(size)) == 0;
}

// "." and the target's name, then the mark. A name too long for that is cut
// where a character begins (the names are UTF-8) and followed by '~' and a
// hash of the whole name, so that targets alike in their first bytes keep
// temporaries of their own and the sweep takes only this target's.
std::string temporaryPrefix(const std::string& name)
{
    if (name.size() <= kLongestWholeName)
        return "." + name + kTemporaryMark;
    uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : name)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", unsigned(hash));
    size_t kept = kLongestWholeName - 1 - 8;
    while (kept > 0 && (uint8_t(name[kept]) & 0xC0) == 0x80)
        --kept;
    return "." + name.substr(0, kept) + "~" + hex + kTemporaryMark;
}

// 0 while `path` is the file open as `descriptor`; else the system's
// error, EEXIST when something else has the name. Whoever can write the
// folder may have put that there: it is theirs, never renamed over the
// target nor removed.
int unlikeHeldFile(const std::string& path, int descriptor)
{
    struct stat held;
    struct stat named;
    if (fstat(descriptor, &held) != 0 || lstat(path.c_str(), &named) != 0)
        return errno != 0 ? errno : EIO;
    return S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino ? 0 : EEXIST;
}

// The descriptor's data on disk; file systems that cannot sync are not an error.
bool syncToDisk(int descriptor)
{
    return fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

// Removes a file of ours that no writer holds any more. The lock, which the
// system drops with its process, also covers a writer whose pid this
// process cannot see.
void removeIfAbandoned(const std::string& folder, const std::string& name)
{
    const std::string path = folder + name;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat opened;
    if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid()
        && isMarkedAsOurs(descriptor, name) && lockExclusively(descriptor) && unlikeHeldFile(path, descriptor) == 0)
        unlink(path.c_str());
    ::close(descriptor);
}

// Temporary files that a killed writer left beside this target: only our
// exact names for it, of processes that no longer run.
void removeAbandonedTemporaries(const std::string& folder, const std::string& prefix)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (processHasEnded(ownerInName(entry->d_name, prefix, NameTail::Counter, kTemporarySuffix)))
            removeIfAbandoned(folder, entry->d_name);
    }
    closedir(dir);
}

} // namespace

AtomicFile::AtomicFile(const QString& path)
{
    open(QFile::encodeName(path).toStdString());
}

AtomicFile::AtomicFile(const char* path)
{
    open(path ? std::string(path) : std::string());
}

void AtomicFile::open(const std::string& path)
{
    if (path.empty()) {
        failWith(ENOENT);
        return;
    }
    // The file the name stands for, where the readers find it too; the
    // links on the way stay as they are. The name is refused before
    // anything is made when it passes a name found replaced or a link that
    // is not the user's.
    const FollowedName followed = followName(path);
    if (followed.error != 0) {
        failWith(followed.error);
        return;
    }
    mTarget = followed.path;
    // A link there now was put after the name was followed: whoever did it
    // chose where it leads.
    struct stat existing;
    const bool exists = lstat(mTarget.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        failWith(S_ISLNK(existing.st_mode) ? ELOOP : S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
        return;
    }
    const size_t slash = mTarget.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : mTarget.substr(0, slash + 1);
    const std::string name = mTarget.substr(folder.size());
    // Said before anything is written: the rename could never succeed.
    if (name.size() > NAME_MAX) {
        failWith(ENAMETOOLONG);
        return;
    }
    const std::string prefix = temporaryPrefix(name);
    removeAbandonedTemporaries(folder, prefix);

    static std::atomic<unsigned> counter{0};
    // O_EXCL: never take over a name another writer holds open, nor follow
    // a link put there.
    for (int attempt = 0; attempt < 16 && !mFile; ++attempt) {
        mTemporary = folder + prefix + std::to_string(getpid()) + "-" + std::to_string(counter++) + kTemporarySuffix;
        const int descriptor = ::open(mTemporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            failWith(errno);
            return;
        }
        // Held until the descriptor closes: the file is not abandoned.
        lockExclusively(descriptor);
        markAsOurs(descriptor, mTemporary.substr(folder.size()));
        // The new version keeps the old one's permissions.
        if (exists)
            fchmod(descriptor, existing.st_mode & 07777);
        mFile = fdopen(descriptor, "wb");
        if (!mFile) {
            failWith(errno);
            ::close(descriptor);
            std::remove(mTemporary.c_str());
            return;
        }
    }
    if (!mFile)
        failWith(EEXIST);
}

void AtomicFile::failWith(int code)
{
    mFailed = true;
    if (mError == 0)
        mError = code != 0 ? code : EIO;
}

AtomicFile::~AtomicFile()
{
    cancel();
}

void AtomicFile::cancel()
{
    if (!mFile)
        return;
    if (unlikeHeldFile(mTemporary, fileno(mFile)) == 0)
        unlink(mTemporary.c_str());
    std::fclose(mFile);
    mFile = nullptr;
}

bool AtomicFile::write(const void* data, size_t count)
{
    if (mFailed || !mFile)
        return false;
    if (count && std::fwrite(data, 1, count, mFile) != count)
        failWith(errno);
    return !mFailed;
}

bool AtomicFile::ok() const
{
    return mFile && !mFailed && !std::ferror(mFile);
}

bool AtomicFile::seek(uint64_t offset)
{
    if (!ok())
        mFailed = true;
    else if (fseeko(mFile, off_t(offset), SEEK_SET) != 0)
        failWith(errno);
    return !mFailed;
}

uint64_t AtomicFile::position() const
{
    const off_t pos = mFile ? ftello(mFile) : -1;
    return pos < 0 ? 0 : uint64_t(pos);
}

bool AtomicFile::commit(const std::atomic<bool>* stop)
{
    if (!mFile) {
        failWith(EBADF);
        return false;
    }
    if (!mFailed && (std::fflush(mFile) != 0 || !syncToDisk(fileno(mFile))))
        failWith(errno);
    // An encoder that wrote through handle() may leave only the stream's
    // error flag; the flush above has then given the reason if it could.
    if (!mFailed && std::ferror(mFile))
        failWith(EIO);
    if (mFailed) {
        cancel();
        return false;
    }
    // A second descriptor outlives the stream's checked close: it keeps the
    // lock, tells whether the name still leads to this file, and takes the
    // proof off only after the rename, so that a kill at any step before it
    // leaves a temporary that the next sweep knows as ours.
    const int held = fcntl(fileno(mFile), F_DUPFD_CLOEXEC, 0);
    if (held < 0) {
        failWith(errno);
        cancel();
        return false;
    }
    FILE* file = mFile;
    mFile = nullptr;
    if (std::fclose(file) != 0)
        failWith(errno);
    else if (const int replaced = unlikeHeldFile(mTemporary, held))
        failWith(replaced);
    // The sync may take seconds on a slow disk: a stop asked for meanwhile
    // still keeps the old file.
    else if (stop && *stop)
        mFailed = true;
    else if (std::rename(mTemporary.c_str(), mTarget.c_str()) != 0)
        failWith(errno);
    // Whoever can write the folder may still put something of theirs in the
    // temporary's place between that check and the rename: the target is
    // then not what was written, and the old version is gone. Saying so and
    // never writing under that name again is all that is left to do.
    else if (unlikeHeldFile(mTarget, held) != 0) {
        noteReplacedTarget(mTarget);
        failWith(ReplacedTargetError);
    }
    if (mFailed) {
        if (unlikeHeldFile(mTemporary, held) == 0)
            unlink(mTemporary.c_str());
        ::close(held);
        return false;
    }
    // The target is the user's file: it does not keep our proof.
    fremovexattr(held, kProofAttribute);
    ::close(held);
    return true;
}

bool saveFileAtomically(const QString& path, const QByteArray& bytes, int* error)
{
    int failure = 0;
    {
        AtomicFile file(path);
        if (!file.write(bytes) || !file.commit())
            failure = file.error() != 0 ? file.error() : EIO;
    }
    if (error)
        *error = failure;
    // The writers that return a bool pass the reason on this way; what the
    // clean-up looked at last must not take its place.
    if (failure != 0)
        errno = failure;
    return failure == 0;
}

QString systemReason(int error)
{
    switch (error) {
    case 0:
        return QString();
    case ReplacedTargetError:
        return QCoreApplication::translate("AtomicFile", "replaced by another file as it was saved");
    case ForeignLinkError:
        return QCoreApplication::translate("AtomicFile",
                                           "it leads through a link that another user made in a shared folder, "
                                           "and such a link is not followed");
    case ScratchReplacedError:
        return QCoreApplication::translate("AtomicFile",
                                           "its copy in the temporary folder was replaced by another file as it "
                                           "was saved");
    case ELOOP:
        return QCoreApplication::translate("AtomicFile",
                                           "it leads through more than 40 links, or through links that lead round "
                                           "in a loop");
    default:
        return qt_error_string(error);
    }
}

} // namespace misc
} // namespace common
} // namespace korvadesk
