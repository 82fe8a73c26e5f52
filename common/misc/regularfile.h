#ifndef MISC_REGULARFILE_H
#define MISC_REGULARFILE_H

#include "korvadesk_common_global.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

namespace korvadesk {
namespace common {
namespace misc {

// Every file the program reads is opened through these. A plain open() of a
// FIFO waits for a writer that may never come, and a device (/dev/zero, a
// terminal) has no end: the name is opened without waiting, and what it
// leads to is read only when it is a regular file. The checks are made on
// the opened descriptor, so a name swapped between check and read cannot
// slip another kind of file in.

// A descriptor open for reading on the regular file `path`, or -1 with the
// reason in `error` (when given): the system's error number, EISDIR for a
// folder and EINVAL for any other kind of file that is not regular.
KORVADESK_COMMON_EXPORT int openRegularFile(const QByteArray& path, int* error = nullptr);
KORVADESK_COMMON_EXPORT int openRegularFile(const QString& path, int* error = nullptr);

// Opens the regular file `path` for reading into `file` (which owns the
// descriptor from then on); false with the reason in `error` as above.
KORVADESK_COMMON_EXPORT bool openRegularFile(const QString& path, QFile* file, int* error = nullptr);

// The same, refusing by its size (EFBIG) a file of more than `maxBytes`
// bytes before anything is read from it.
KORVADESK_COMMON_EXPORT int openRegularFile(const QByteArray& path, qint64 maxBytes, int* error = nullptr);
KORVADESK_COMMON_EXPORT bool openRegularFile(const QString& path, qint64 maxBytes, QFile* file, int* error = nullptr);
// As a binary C stream for the readers built on stdio, with the size it
// checked in `size` (when given); null on failure.
KORVADESK_COMMON_EXPORT std::FILE* openRegularStream(const QByteArray& path, qint64 maxBytes, int* error = nullptr,
                                                     qint64* size = nullptr);

// The words that end "cannot read" messages for the reasons above: "not a
// regular file" for EINVAL, "larger than any file of its kind" for EFBIG,
// else the system's text.
KORVADESK_COMMON_EXPORT QString regularFileFailureReason(int error);

// The whole content of the regular file `path`, when it holds at most
// `maxBytes` bytes. A larger file is refused by its size before a byte is
// read (EFBIG); so is one that grows past the limit while it is read. False
// on any failure, with the reason in `error` as above (ENOMEM when the
// bytes do not fit in memory).
KORVADESK_COMMON_EXPORT bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes,
                                             int* error = nullptr);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
