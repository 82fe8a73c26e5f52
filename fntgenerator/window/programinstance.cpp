#include "window/programinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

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

} // namespace

ProgramInstance::ProgramInstance(const QString& settingsFile)
{
    const QDir folder(lockFolder());
    for (mNumber = 0; mNumber < CountedPrograms; ++mNumber) {
        auto lock = std::make_unique<QLockFile>(folder.filePath(lockName(settingsFile, mNumber)));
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
