/*
 * Keeps one process-wide list of names, each reduced to its folder's device and inode plus the
 * last part of the path, with the link text read when the name was noted. Noting, looking up and
 * forgetting all ask the file system first and take the mutex only for the list itself, so a slow
 * disk never holds up other threads on the lock. Forgetting a folder matches by identity too, so
 * it has to run while the folder still exists.
 */
#include "misc/replacedtargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

struct NameOnDisk
{
    dev_t device = 0;
    ino_t folder = 0;
    std::string name;

    bool operator==(const NameOnDisk& other) const
    {
        return device == other.device && folder == other.folder && name == other.name;
    }
};

struct ReplacedTarget
{
    NameOnDisk name;
    std::string link;
};

// Found only after a rename that someone turned aside, so it stays tiny.
std::mutex recordLock;
std::vector<ReplacedTarget> record;

// False when the folder cannot be found: nothing can be written there
// either.
bool nameOnDisk(const std::string& path, NameOnDisk* name)
{
    // The slash stays with the folder, so "/x" gives "/" and not an empty path: "/tmp/a/x" splits
    // into "/tmp/a/" and "x", a bare "x" into "." and "x".
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
        return false;
    name->device = info.st_dev;
    name->folder = info.st_ino;
    name->name = slash == std::string::npos ? path : path.substr(slash + 1);
    return true;
}

// Where the link at `path` points, as it says (perhaps relative to its
// folder); empty for anything else.
std::string linkAt(const std::string& path)
{
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned size; it returns
    // -1 for anything but a link.
    const ssize_t size = readlink(path.c_str(), target, sizeof target);
    return size > 0 ? std::string(target, size_t(size)) : std::string();
}

} // namespace

void noteReplacedTarget(const std::string& path)
{
    ReplacedTarget replaced;
    if (!nameOnDisk(path, &replaced.name))
        return;
    replaced.link = linkAt(path);
    std::lock_guard<std::mutex> lock(recordLock);
    for (const ReplacedTarget& known : record) {
        // The first note wins: noting a name again keeps the link text already held.
        if (known.name == replaced.name)
            return;
    }
    record.push_back(std::move(replaced));
}

bool isReplacedTarget(const std::string& path, std::string* link)
{
    NameOnDisk name;
    if (!nameOnDisk(path, &name))
        return false;
    std::lock_guard<std::mutex> lock(recordLock);
    for (const ReplacedTarget& known : record) {
        if (known.name == name) {
            if (link)
                *link = known.link;
            return true;
        }
    }
    return false;
}

void forgetReplacedTargetsIn(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
        return;
    std::lock_guard<std::mutex> lock(recordLock);
    record.erase(std::remove_if(record.begin(), record.end(),
                                [&info](const ReplacedTarget& known) {
                                    return known.name.device == info.st_dev && known.name.folder == info.st_ino;
                                }),
                 record.end());
}

bool isReplacedTarget(const QString& path, QString* link)
{
    std::string found;
    // On false, `link` is left as the caller had it.
    if (!isReplacedTarget(QFile::encodeName(path).toStdString(), &found))
        return false;
    // For "/tmp/a/x" holding "../b" this gives "/tmp/b"; an absolute target keeps its own folder.
    if (link && !found.empty()) {
        // As the folder that holds the link reads it.
        const QString said = QFile::decodeName(QByteArray::fromStdString(found));
        *link = QDir::cleanPath(QFileInfo(path).absoluteDir().absoluteFilePath(said));
    } else if (link) {
        link->clear();
    }
    return true;
}

} // namespace misc
} // namespace common
} // namespace korvadesk
