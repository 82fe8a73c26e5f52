/*
 * Intercepts three file calls and, while one seam is armed, disturbs those that concern the armed
 * folder before passing them on. The functions at the end store what a seam needs, arm it and run
 * the caller's work; the replaced calls then read that state. It is held in plain globals without
 * a lock and has room for one seam, so these functions must not be nested.
 */
#include "fileseams.h"
#include "testsupport.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Seam {
    None,
    KillBeforeRename,
    KillAfterRename,
    LinkNewFiles,
    LinkAtRename,
    DuringSync,
};

Seam armed = Seam::None;
// With its trailing '/'.
std::string armedFolder;
std::string armedLinkTarget;
std::function<void()> armedDuringSync;

// Needs the folder spelt as the writer spells it, because paths are compared as text. The added
// slash keeps "/tmp/a" from matching "/tmp/ab/file".
void arm(Seam seam, const QString& folder)
{
    armedFolder = QFile::encodeName(folder).toStdString() + "/";
    armed = seam;
}

// With "/tmp/a/" armed, "/tmp/a/x" matches but "/tmp/a/sub/x" does not, as a slash follows the
// prefix.
bool directlyInArmedFolder(const char* path)
{
    return path && std::strncmp(path, armedFolder.c_str(), armedFolder.size()) == 0
        && !std::strchr(path + armedFolder.size(), '/');
}

// The name in the armed folder of the file open as `descriptor`; empty
// when it has none there.
std::string nameInArmedFolder(int descriptor)
{
    struct stat opened;
    if (fstat(descriptor, &opened) != 0)
        return std::string();
    DIR* dir = opendir(armedFolder.c_str());
    if (!dir)
        return std::string();
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        const std::string path = armedFolder + entry->d_name;
        struct stat named;
        // Device and inode together identify the file. lstat() keeps a symbolic link to it from
        // being taken for the file's own name.
        if (lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino) {
            found = path;
            break;
        }
    }
    closedir(dir);
    return found;
}

template <typename Function>
Function next(const char* name)
{
    // RTLD_NEXT finds the definition after this one in the search order; a plain call by name
    // would come back here.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) __THROW
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    const bool stop = (armed == Seam::KillBeforeRename || armed == Seam::KillAfterRename) && directlyInArmedFolder(to);
    // SIGKILL cannot be caught, so no destructor, buffer flush or clean-up of the writer runs.
    if (stop && armed == Seam::KillBeforeRename)
        raise(SIGKILL);
    // The rename below moves the link itself, since rename() does not follow a link in its last
    // component.
    if (armed == Seam::LinkAtRename && directlyInArmedFolder(to) && unlink(from) == 0)
        symlink(armedLinkTarget.c_str(), from);
    const int result = real(from, to);
    if (stop)
        raise(SIGKILL);
    return result;
}

extern "C" __attribute__((visibility("default"))) FILE* fdopen(int descriptor, const char* modes) __THROW
{
    static const auto real = next<FILE* (*)(int, const char*)>("fdopen");
    if (armed == Seam::LinkNewFiles) {
        const std::string name = nameInArmedFolder(descriptor);
        // The descriptor still refers to the unlinked file, so the stream writes there while the
        // name leads to the link's target.
        if (!name.empty() && unlink(name.c_str()) == 0)
            symlink(armedLinkTarget.c_str(), name.c_str());
    }
    return real(descriptor, modes);
}

extern "C" __attribute__((visibility("default"))) int fsync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fsync");
    // The seam stays armed during the callback, so a callback that syncs a file of this folder
    // would call itself again.
    if (armed == Seam::DuringSync && !nameInArmedFolder(descriptor).empty())
        armedDuringSync();
    return real(descriptor);
}

namespace korvatest {

bool killedAtRename(const QString& folder, bool afterRename, const std::function<void()>& write)
{
    // Nothing is disarmed here: the seam is set in the forked child's copy of the globals and ends
    // with it.
    return killedInChild([&] {
        arm(afterRename ? Seam::KillAfterRename : Seam::KillBeforeRename, folder);
        write();
    });
}

int writtenWithLinkSwappedAtRename(const QString& folder, const QString& linkTarget, const std::function<bool()>& write)
{
    return runInChild([&] {
        armedLinkTarget = QFile::encodeName(linkTarget).toStdString();
        arm(Seam::LinkAtRename, folder);
        return write();
    });
}

void swapLinksInAtRenames(const QString& folder, const QString& linkTarget, const std::function<void()>& work)
{
    armedLinkTarget = QFile::encodeName(linkTarget).toStdString();
    arm(Seam::LinkAtRename, folder);
    work();
    armed = Seam::None;
}

void swapNewFilesForLinks(const QString& folder, const QString& linkTarget, const std::function<void()>& work)
{
    armedLinkTarget = QFile::encodeName(linkTarget).toStdString();
    arm(Seam::LinkNewFiles, folder);
    work();
    armed = Seam::None;
}

void whileSyncing(const QString& folder, const std::function<void()>& during, const std::function<void()>& work)
{
    // Set before arming and cleared after disarming, because calling an empty std::function
    // throws.
    armedDuringSync = during;
    arm(Seam::DuringSync, folder);
    work();
    armed = Seam::None;
    armedDuringSync = nullptr;
}

} // namespace korvatest
