#include "misc/regularfile.h"
#include "misc/atomicfile.h"
#include "misc/followedname.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <limits>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

int failWith(int code, int* error)
{
    if (error)
        *error = code;
    return -1;
}

// openRegularFile, also giving the size it checked.
int openSizedRegularFile(const QByteArray& path, qint64 maxBytes, int* error, qint64* size)
{
    if (path.isEmpty() || path.contains('\0'))
        return failWith(ENOENT, error);
    // The file that a write of the same name would replace, and no other.
    const FollowedName followed = followName(path.toStdString());
    if (followed.error != 0)
        return failWith(followed.error, error);
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
    // writer; a regular file reads the same with or without it. A link
    // found now was put there after the name was followed.
    const int descriptor = ::open(followed.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return failWith(errno != 0 ? errno : EIO, error);
    int code = 0;
    struct stat info;
    if (fstat(descriptor, &info) != 0)
        code = errno != 0 ? errno : EIO;
    else if (!S_ISREG(info.st_mode))
        code = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (info.st_size < 0 || info.st_size > maxBytes)
        code = EFBIG;
    if (code != 0) {
        ::close(descriptor);
        return failWith(code, error);
    }
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    if (error)
        *error = 0;
    if (size)
        *size = qint64(info.st_size);
    return descriptor;
}

} // namespace

int openRegularFile(const QByteArray& path, qint64 maxBytes, int* error)
{
    return openSizedRegularFile(path, maxBytes, error, nullptr);
}

int openRegularFile(const QByteArray& path, int* error)
{
    return openRegularFile(path, std::numeric_limits<qint64>::max(), error);
}

int openRegularFile(const QString& path, int* error)
{
    return openRegularFile(QFile::encodeName(path), error);
}

bool openRegularFile(const QString& path, QFile* file, int* error)
{
    return openRegularFile(path, std::numeric_limits<qint64>::max(), file, error);
}

bool openRegularFile(const QString& path, qint64 maxBytes, QFile* file, int* error)
{
    const int descriptor = openRegularFile(QFile::encodeName(path), maxBytes, error);
    if (descriptor < 0)
        return false;
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        failWith(EIO, error);
        return false;
    }
    return true;
}

std::FILE* openRegularStream(const QByteArray& path, qint64 maxBytes, int* error, qint64* size)
{
    const int descriptor = openSizedRegularFile(path, maxBytes, error, size);
    if (descriptor < 0)
        return nullptr;
    std::FILE* stream = fdopen(descriptor, "rb");
    if (!stream) {
        const int code = errno != 0 ? errno : EIO;
        ::close(descriptor);
        failWith(code, error);
    }
    return stream;
}

QString regularFileFailureReason(int error)
{
    if (error == EINVAL)
        return QCoreApplication::translate("RegularFile", "not a regular file");
    if (error == EFBIG)
        return QCoreApplication::translate("RegularFile", "larger than any file of its kind");
    return systemReason(error);
}

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, int* error)
{
    // QByteArray holds less than 2 GB.
    maxBytes = qBound<qint64>(0, maxBytes, qint64(INT_MAX) - 1);
    qint64 size = 0;
    const int descriptor = openSizedRegularFile(QFile::encodeName(path), maxBytes, error, &size);
    if (descriptor < 0)
        return false;
    int code = 0;
    QByteArray content;
    qint64 filled = 0;
    try {
        // One byte more than the size said, so a file that grew since shows
        // it; it is then read on, up to one byte past the limit.
        content.resize(int(size) + 1);
        while (code == 0) {
            if (filled == content.size()) {
                if (filled > maxBytes) {
                    code = EFBIG;
                    break;
                }
                content.resize(int(qMin<qint64>(maxBytes + 1, filled + 64 * 1024)));
            }
            const ssize_t count = ::read(descriptor, content.data() + filled, size_t(content.size() - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                code = errno != 0 ? errno : EIO;
            else if (count == 0)
                break;
            else
                filled += count;
        }
    } catch (const std::bad_alloc&) {
        code = ENOMEM;
    }
    ::close(descriptor);
    if (code == 0 && filled > maxBytes)
        code = EFBIG;
    if (code != 0) {
        failWith(code, error);
        return false;
    }
    content.resize(int(filled));
    *bytes = content;
    if (error)
        *error = 0;
    return true;
}

} // namespace misc
} // namespace common
} // namespace korvadesk
