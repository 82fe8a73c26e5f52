#ifndef MISC_ATOMICFILE_H
#define MISC_ATOMICFILE_H

#include "korvadesk_common_global.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

namespace korvadesk {
namespace common {
namespace misc {

// The error() of a write to a name that a write of this run found replaced
// right after its rename (misc::isReplacedTarget): the commit that found it
// and every later write to that name. No system error has this number.
constexpr int ReplacedTargetError = 0x10000;
// The error() of a write to a name that passes a link made by someone else
// in a sticky folder that anyone may write to (misc::followName).
constexpr int ForeignLinkError = 0x10001;
// The error of a write that makes its file under a scratch name first
// (widgets::writeFileAtomically) when that scratch name was found replaced:
// the target itself stays as it was.
constexpr int ScratchReplacedError = 0x10002;

// The system's reason for the error number `error`; empty for 0.
KORVADESK_COMMON_EXPORT QString systemReason(int error);

// A new version of a file, written beside its target and renamed over it
// only once every byte is written, flushed, synced and the file closed
// without error. On any failure the target stays exactly as it was and the
// temporary file is removed; error() then tells why. The temporary file is
// written through stdio so that encoders that want a FILE* can use
// handle(); every write, the flush and the close are checked. Writers go
// through handle() only, never through the temporary's name, which anyone
// who can write the folder could point elsewhere; the descriptor under it
// is open for reading too, so that a writer can check what it wrote. The
// rename happens only while the name still leads to the file written, and
// succeeds only when the target is that file afterwards.
//
// The target is the file its name stands for with the user's links
// followed (misc::followName): the temporary is made beside that file and
// renamed over it, and the links stay as they are. A name that passes a
// link the user did not make is refused (ForeignLinkError) before anything
// is made. A target found to be anything but the file written right after
// the rename is someone else's from then on: the commit fails with
// ReplacedTargetError, and so does every later write to that name in this
// run, before anything is made.
//
// The temporary file is named ".<target name>.korvadesk-<pid>-<n>.tmp",
// <n> a counter; a target name too long for that to stay within the
// system's limit on a name is cut where a character begins and followed by
// '~' and eight hexadecimal digits of a hash of the whole name. The
// temporary carries its own name in the extended attribute
// "user.korvadesk.temporary" and is kept locked while it is written. One
// that a killed process left behind is removed by the next write to the
// same target: only a plain file of exactly that name, of a process that
// has ended, with that attribute, that nobody holds. Nothing else is ever
// deleted. The attribute goes only once the file has the target's name, so
// that a writer killed at any step leaves a temporary that carries it.
class KORVADESK_COMMON_EXPORT AtomicFile
{
public:
    explicit AtomicFile(const QString& path);
    // A path in the file system's encoding.
    explicit AtomicFile(const char* path);
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool isOpen() const { return mFile != nullptr; }
    FILE* handle() const { return mFile; }
    bool write(const void* data, size_t count);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), size_t(bytes.size())); }
    bool putByte(unsigned char byte) { return write(&byte, 1); }
    // False once any write failed or the stream reports an error.
    bool ok() const;
    // Marks the file failed: commit() will then keep the target.
    void fail() { mFailed = true; }
    // The system's error number (errno) at the step that failed; 0 while
    // nothing failed, or when the writer gave up for a reason of its own.
    int error() const { return mError; }
    // The system's reason for error(); empty while error() is 0.
    QString reason() const { return systemReason(mError); }
    bool seek(uint64_t offset);
    uint64_t position() const;
    // Puts the file in place; false on any failure. Once `stop` (when
    // given) is set, up to the rename, the target stays as it was and the
    // temporary goes, with error() 0.
    bool commit(const std::atomic<bool>* stop = nullptr);
    // Gives up: the temporary file goes, the target stays.
    void cancel();

private:
    void open(const std::string& path);
    // Marks the file failed because of the system's error `code`; the first
    // reason is the one kept.
    void failWith(int code);

    FILE* mFile = nullptr;
    std::string mTarget;
    std::string mTemporary;
    bool mFailed = false;
    int mError = 0;
};

// Replaces the file at path with bytes, all or nothing; false on failure,
// with the system's error number in `error` when one is given.
KORVADESK_COMMON_EXPORT bool saveFileAtomically(const QString& path, const QByteArray& bytes, int* error = nullptr);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
