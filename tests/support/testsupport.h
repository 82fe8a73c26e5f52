#ifndef KORVA_TESTSUPPORT_H
#define KORVA_TESTSUPPORT_H

#include <QByteArray>
#include <QString>

#include <functional>

namespace korvatest {

// Absolute path of a file below tests/data.
QString dataPath(const QString& relative);

// Whole contents of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// Writes bytes to a file, creating or truncating it; false on any failure.
bool writeFile(const QString& path, const QByteArray& bytes);

// From now on this process's files cannot grow past `limit` bytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored so that writes fail with EFBIG, as on
// a full disk). Only for a process started for that purpose.
bool limitFileSize(qint64 limit);

// Runs `work` in a forked child under limitFileSize(limit). 1 when work
// returned true, 0 when false, -1 when the child did not end normally. The
// child has only the forking thread: a test whose work needs the event loop
// or threads runs a child process of its own instead.
int runUnderFileSizeLimit(qint64 limit, const std::function<bool()>& work);

// This process's address space and its resident memory in bytes, as
// /proc/self/statm counts them; -1 when that cannot be read.
qint64 addressSpaceBytes();
qint64 residentBytes();

// From now on this process's address space cannot grow past `bytes`
// (RLIMIT_AS). Only for a process started for that purpose.
bool limitAddressSpace(qint64 bytes);

// CPU time the calling thread has used, in milliseconds: the measure for
// "fast enough" checks, since a busy machine stretches wall time only.
qint64 threadCpuMilliseconds();

} // namespace korvatest

#endif
