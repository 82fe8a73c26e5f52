#include "window/programinstance.h"
#include "misc/inputlimits.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// Beyond these the windows would cascade off the screen anyway: a further
// program shares the last number, unlocked.
constexpr int CountedPrograms = 16;

QString lockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

// One name per settings file, whatever characters its path holds.
QString lockName(const QString& settingsFile, int number)
{
    const QByteArray key
        = QCryptographicHash::hash(QDir::cleanPath(settingsFile).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("%1-%2-%3.lock")
        .arg(QCoreApplication::applicationName(), QString::fromLatin1(key))
        .arg(number);
}

// QLockFile reads a lock it finds whole to tell whether its program is
// gone: a FIFO of that name (the temporary folder, the fallback, is
// everyone's) would hold the start for good, and a file of gigabytes hold
// it for minutes and take as much memory. Anything there but a plain file
// of a lock's size is taken for a lock held by another, neither read nor
// removed.
bool mayHoldLock(const QString& path)
{
    struct stat info;
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    return S_ISREG(info.st_mode) && info.st_size <= korvadesk::common::misc::kMaxLockFileBytes;
}

} // namespace

ProgramInstance::ProgramInstance(const QString& settingsFile)
{
    const QDir folder(lockFolder());
    for (mNumber = 0; mNumber < CountedPrograms; ++mNumber) {
        const QString path = folder.filePath(lockName(settingsFile, mNumber));
        if (!mayHoldLock(path))
            continue;
        auto lock = std::make_unique<QLockFile>(path);
        // Only a lock whose program is gone is stale, however long the
        // program holding it has run.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            mLock = std::move(lock);
            return;
        }
        // A folder where no lock can be made tells nothing of the others.
        if (lock->error() != QLockFile::LockFailedError) {
            mNumber = 0;
            return;
        }
    }
    mNumber = CountedPrograms - 1;
}

ProgramInstance::~ProgramInstance() = default;
