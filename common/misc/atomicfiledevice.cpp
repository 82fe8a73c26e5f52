/*
 * Passes a QIODevice's writes and seeks on to an AtomicFile, whose failures come back as -1 or
 * false.
 */
#include "atomicfiledevice.h"

namespace korvadesk {
namespace common {
namespace misc {

AtomicFileDevice::AtomicFileDevice(AtomicFile* file) : mFile(file)
{
    if (mFile->isOpen())
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool AtomicFileDevice::seek(qint64 position)
{
    // The file moves first, so the device's own position changes only when that succeeded.
    return position >= 0 && mFile->seek(uint64_t(position)) && QIODevice::seek(position);
}

qint64 AtomicFileDevice::readData(char*, qint64)
{
    return -1;
}

qint64 AtomicFileDevice::writeData(const char* data, qint64 size)
{
    return mFile->write(data, size_t(size)) ? size : -1;
}

} // namespace misc
} // namespace common
} // namespace korvadesk
