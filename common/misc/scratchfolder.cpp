#include "misc/scratchfolder.h"
#include "misc/leftovers.h"
#include "misc/replacedtargets.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

constexpr char kScratchPrefix[] = "korvadesk-";
// Made in every scratch folder before anything else, holding the folder's
// own name: the proof that the folder is ours.
constexpr char kProofName[] = ".korvadesk-scratch";

int openFolder(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Only plain files of this user are ever made in a scratch folder.
bool isOurKindOfFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

bool writeProof(int folder, const std::string& name)
{
    const int proof = openat(folder, kProofName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (proof < 0)
        return false;
    // A short write gives no reason: the next one tells it.
    size_t done = 0;
    int reason = 0;
    while (done < name.size() && reason == 0) {
        const ssize_t count = write(proof, name.data() + done, name.size() - done);
        if (count > 0)
            done += size_t(count);
        else if (count == 0 || errno != EINTR)
            reason = count == 0 ? ENOSPC : errno;
    }
    const bool closed = ::close(proof) == 0;
    if (reason != 0)
        errno = reason;
    return reason == 0 && closed;
}

// True when the open folder, found under `name`, holds the proof of that name.
bool holdsProof(int folder, const std::string& name)
{
    const int proof = openat(folder, kProofName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (proof < 0)
        return false;
    struct stat info;
    char text[NAME_MAX + 1];
    const ssize_t size = fstat(proof, &info) == 0 && isOurKindOfFile(info) ? read(proof, text, sizeof text) : -1;
    ::close(proof);
    return size >= 0 && name.compare(0, std::string::npos, text, size_t(size)) == 0;
}

// The names in the open folder when every one of them is a file of the kind
// we make; false when there is anything else (then the folder is not ours to
// empty).
bool onlyOurKindOfFiles(int folder, std::vector<std::string>* names)
{
    const int listing = dup(folder);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return false;
    }
    bool ours = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !isOurKindOfFile(info)) {
            ours = false;
            break;
        }
        names->push_back(name);
    }
    closedir(dir);
    return ours;
}

void removeIfAbandoned(const std::string& parent, const std::string& name)
{
    const std::string path = parent + "/" + name;
    const int folder = openFolder(path);
    if (folder < 0)
        return;
    struct stat info;
    std::vector<std::string> names;
    if (fstat(folder, &info) == 0 && info.st_uid == geteuid() && holdsProof(folder, name) && lockExclusively(folder)
        && onlyOurKindOfFiles(folder, &names)) {
        // The proof goes last: a sweep cut short leaves a folder that is
        // still known for ours.
        for (const std::string& entry : names) {
            if (entry != kProofName)
                unlinkat(folder, entry.c_str(), 0);
        }
        unlinkat(folder, kProofName, 0);
        rmdir(path.c_str());
    }
    ::close(folder);
}

void removeAbandonedFolders(const std::string& parent)
{
    DIR* dir = opendir(parent.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (processHasEnded(ownerInName(entry->d_name, kScratchPrefix, NameTail::Random, std::string())))
            removeIfAbandoned(parent, entry->d_name);
    }
    closedir(dir);
}

} // namespace

ScratchFolder::ScratchFolder()
{
    const std::string parent = QFile::encodeName(QDir::tempPath()).toStdString();
    removeAbandonedFolders(parent);
    std::string path = parent + "/" + kScratchPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(&path[0]))
        return;
    mLock = openFolder(path);
    if (mLock >= 0)
        lockExclusively(mLock);
    if (mLock < 0 || !writeProof(mLock, path.substr(parent.size() + 1))) {
        // Callers report errno: the reason the folder failed, not the clean-up's.
        const int reason = errno;
        if (mLock >= 0) {
            unlinkat(mLock, kProofName, 0);
            ::close(mLock);
            mLock = -1;
        }
        rmdir(path.c_str());
        errno = reason;
        return;
    }
    mPath = QFile::decodeName(path.c_str());
}

ScratchFolder::~ScratchFolder()
{
    if (mLock < 0)
        return;
    forgetReplacedTargetsIn(QFile::encodeName(mPath).toStdString());
    QDir(mPath).removeRecursively();
    ::close(mLock);
}

QString ScratchFolder::filePath(const QString& name) const
{
    return mPath + QLatin1Char('/') + name;
}

} // namespace misc
} // namespace common
} // namespace korvadesk
