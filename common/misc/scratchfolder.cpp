#include "misc/scratchfolder.h"
#include "misc/leftovers.h"

#include <QDir>
#include <QFile>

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

int openFolder(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in the open folder when every one of them is a plain file;
// false when there is anything else (then the folder is not ours to empty).
bool plainFilesIn(int folder, std::vector<std::string>* names)
{
    const int listing = dup(folder);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return false;
    }
    bool plain = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
            plain = false;
            break;
        }
        names->push_back(name);
    }
    closedir(dir);
    return plain;
}

void removeIfAbandoned(const std::string& path)
{
    const int folder = openFolder(path);
    if (folder < 0)
        return;
    struct stat info;
    std::vector<std::string> names;
    if (fstat(folder, &info) == 0 && info.st_uid == geteuid() && lockExclusively(folder)
        && plainFilesIn(folder, &names)) {
        for (const std::string& name : names)
            unlinkat(folder, name.c_str(), 0);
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
        if (processHasEnded(ownerInName(entry->d_name, kScratchPrefix, std::string())))
            removeIfAbandoned(parent + "/" + entry->d_name);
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
    if (mLock < 0) {
        rmdir(path.c_str());
        return;
    }
    lockExclusively(mLock);
    mPath = QFile::decodeName(path.c_str());
}

ScratchFolder::~ScratchFolder()
{
    if (mLock < 0)
        return;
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
