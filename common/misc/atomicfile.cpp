#include "misc/atomicfile.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

// A symbolic link keeps pointing at the file it names: the new version
// replaces the file the link leads to, not the link.
std::string resolvedTarget(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The descriptor's data on disk; file systems that cannot sync are not an error.
bool syncToDisk(int descriptor)
{
    return fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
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
    if (path.empty())
        return;
    mTarget = resolvedTarget(path);
    struct stat existing;
    const bool exists = stat(mTarget.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return;
    static std::atomic<unsigned> counter{0};
    // O_EXCL: never take over a name another writer holds open.
    for (int attempt = 0; attempt < 16 && !mFile; ++attempt) {
        mTemporary = mTarget + ".part" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int descriptor = ::open(mTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        // The new version keeps the old one's permissions.
        if (exists)
            fchmod(descriptor, existing.st_mode & 07777);
        mFile = fdopen(descriptor, "wb");
        if (!mFile) {
            ::close(descriptor);
            std::remove(mTemporary.c_str());
            return;
        }
    }
}

AtomicFile::~AtomicFile()
{
    cancel();
}

void AtomicFile::cancel()
{
    if (mFile) {
        std::fclose(mFile);
        mFile = nullptr;
        std::remove(mTemporary.c_str());
    }
}

bool AtomicFile::write(const void* data, size_t count)
{
    if (mFailed || !mFile)
        return false;
    if (count && std::fwrite(data, 1, count, mFile) != count)
        mFailed = true;
    return !mFailed;
}

bool AtomicFile::ok() const
{
    return mFile && !mFailed && !std::ferror(mFile);
}

bool AtomicFile::seek(uint64_t offset)
{
    if (!ok() || fseeko(mFile, off_t(offset), SEEK_SET) != 0)
        mFailed = true;
    return !mFailed;
}

uint64_t AtomicFile::position() const
{
    const off_t pos = mFile ? ftello(mFile) : -1;
    return pos < 0 ? 0 : uint64_t(pos);
}

bool AtomicFile::commit()
{
    if (!ok() || std::fflush(mFile) != 0 || !syncToDisk(fileno(mFile))) {
        cancel();
        return false;
    }
    FILE* file = mFile;
    mFile = nullptr;
    if (std::fclose(file) != 0 || std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
        std::remove(mTemporary.c_str());
        return false;
    }
    return true;
}

bool saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFile file(path);
    return file.write(bytes) && file.commit();
}

} // namespace misc
} // namespace common
} // namespace korvadesk
