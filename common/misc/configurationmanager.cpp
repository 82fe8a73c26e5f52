#include "misc/configurationmanager.h"
#include "misc/atomicfile.h"
#include "misc/followedname.h"
#include "misc/regularfile.h"
#include "misc/settingstext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace korvadesk {
namespace common {

namespace {

// Where the settings live: the writable data folder, as the program's other
// files, named after the application.
QString settingsFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return QString();
    return QDir::cleanPath(folder + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".ini"));
}

QString tr(const char* text)
{
    return QCoreApplication::translate("ConfigurationManager", text);
}

// Moves `path` to the first free "<path>.unread", "<path>.unread.2", ...:
// never over a file that is there. The name of the move, or empty.
QString moveAside(const QString& path)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= 100; ++n) {
        QString aside = path + QStringLiteral(".unread");
        if (n > 1)
            aside += QLatin1Char('.') + QString::number(n);
        const QByteArray to = QFile::encodeName(aside);
        if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        // A file system without the flag: a second name, then the first goes.
        if (errno != EINVAL || ::link(from.constData(), to.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return QString();
        }
        if (::unlink(from.constData()) != 0) {
            ::unlink(to.constData());
            return QString();
        }
        return aside;
    }
    return QString();
}

// As the reader and the writer take the name.
bool isRegularFile(const QString& path)
{
    const misc::FollowedName followed = misc::followName(QFile::encodeName(path).toStdString());
    struct stat info;
    return followed.error == 0 && ::lstat(followed.path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isStorableValue(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    case QMetaType::Double:
        return std::isfinite(value.toDouble());
    default:
        return false;
    }
}

// `stored` in the shape of `like`: a number, a truth value or a text that
// reads as one; invalid when it does not.
QVariant shapedLike(const QVariant& stored, const QVariant& like)
{
    if (!like.isValid() || stored.userType() == like.userType())
        return stored;
    if (stored.userType() != QMetaType::QString)
        return QVariant();
    const QString text = stored.toString();
    bool ok = false;
    switch (like.userType()) {
    case QMetaType::Int: {
        const int number = text.toInt(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case QMetaType::UInt: {
        const uint number = text.toUInt(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case QMetaType::LongLong: {
        const qlonglong number = text.toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case QMetaType::Double: {
        const double number = text.toDouble(&ok);
        return ok && std::isfinite(number) ? QVariant(number) : QVariant();
    }
    case QMetaType::Bool: {
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        const qlonglong number = text.toLongLong(&ok);
        return ok ? QVariant(number != 0) : QVariant();
    }
    default: {
        QVariant converted = stored;
        return converted.convert(like.userType()) ? converted : QVariant();
    }
    }
}

} // namespace

ConfigurationManager::ConfigurationManager() : mFileName(settingsFilePath())
{
    if (mFileName.isEmpty())
        mWritable = false;
    else
        readFile();
}

void ConfigurationManager::readFile()
{
    // Read directly, never through QSettings: its INI reader turns any
    // "@Variant(...)" text into a load of whatever the text claims (lists of
    // billions of items, lists nested past the stack).
    QByteArray bytes;
    int error = 0;
    if (!misc::readRegularFile(mFileName, misc::SettingsFileMaxBytes, &bytes, &error)) {
        if (error == ENOENT)
            return;
        if (isRegularFile(mFileName)) {
            keepUnreadFile(error == EFBIG ? tr("it is larger than 1 MB") : misc::systemReason(error));
            return;
        }
        // A FIFO, a folder or a device, or a name that leads nowhere it may
        // be read: what the user put there stays.
        mWritable = false;
        if (error == EISDIR || error == EINVAL) {
            mReadProblem = tr("The settings file %1 is not a regular file: the program starts with its default "
                              "settings and saves none in this run.")
                               .arg(QDir::toNativeSeparators(mFileName));
        } else {
            mReadProblem = tr("The settings file %1 cannot be read (%2): the program starts with its default "
                              "settings and saves none in this run.")
                               .arg(QDir::toNativeSeparators(mFileName), misc::systemReason(error));
        }
        return;
    }
    bool whole = false;
    try {
        whole = misc::readSettingsText(bytes, &mValues);
    } catch (const std::bad_alloc&) {
        mValues.clear();
        keepUnreadFile(misc::systemReason(ENOMEM));
        return;
    }
    if (!whole)
        keepUnreadFile(tr("a name or a value in it is longer than the program reads"));
}

// The values read so far stay; the next write must not replace what could
// not be read, so the file goes aside first.
void ConfigurationManager::keepUnreadFile(const QString& reason)
{
    // A file kept as a link goes aside where it lives: the link stays, for
    // the next write to make a new file there.
    const misc::FollowedName followed = misc::followName(QFile::encodeName(mFileName).toStdString());
    const QString aside
        = followed.error == 0 ? moveAside(QFile::decodeName(QByteArray::fromStdString(followed.path))) : QString();
    const QString file = QDir::toNativeSeparators(mFileName);
    const bool someRead = !mValues.isEmpty();
    if (aside.isEmpty()) {
        mWritable = false;
        mReadProblem = (someRead ? tr("The settings file %1 could not be read whole (%2): the program starts with "
                                      "what it could read and saves no settings in this run.")
                                 : tr("The settings file %1 could not be read whole (%2): the program starts with "
                                      "its default settings and saves none in this run."))
                           .arg(file, reason);
    } else {
        mReadProblem = (someRead ? tr("The settings file %1 could not be read whole (%2): the program starts with "
                                      "what it could read, and the file is kept as %3.")
                                 : tr("The settings file %1 could not be read whole (%2): the program starts with "
                                      "its default settings, and the file is kept as %3."))
                           .arg(file, reason, QDir::toNativeSeparators(aside));
    }
}

ConfigurationManager::~ConfigurationManager()
{
    // Static destruction comes after the application is gone, and with it
    // what QSettings needs to write the text: what is still pending was
    // written when the application ended, unless it was set afterwards.
    if (QCoreApplication::instance())
        sync();
}

ConfigurationManager* ConfigurationManager::instance()
{
    static ConfigurationManager* manager = [] {
        static ConfigurationManager settings;
        // Runs while the application object is destroyed, before any
        // library is unloaded.
        qAddPostRoutine([] { ConfigurationManager::instance()->sync(); });
        return &settings;
    }();
    return manager;
}

QVariant ConfigurationManager::value(const QString& key, const QVariant& defaultValue, bool* stored)
{
    QMutexLocker lock(&mMutex);
    const auto found = mValues.constFind(key);
    const QVariant value = found == mValues.constEnd() ? QVariant() : shapedLike(*found, defaultValue);
    mOwnKeys.insert(key);
    if (stored)
        *stored = value.isValid();
    return value.isValid() ? value : defaultValue;
}

bool ConfigurationManager::setValue(const QString& key, const QVariant& value)
{
    // Another type would be written, then dropped by the next start's reader.
    if (value.isValid() && !isStorableValue(value))
        return false;
    QMutexLocker lock(&mMutex);
    mOwnKeys.insert(key);
    if (value.isValid())
        mValues.insert(key, value);
    else
        mValues.remove(key);
    mPending = true;
    return true;
}

bool ConfigurationManager::sync(int* error)
{
    QMutexLocker lock(&mMutex);
    if (error)
        *error = 0;
    // The user was told at the start that nothing is saved in this run.
    if (!mPending || !mWritable)
        return true;
    errno = 0;
    if (!QDir().mkpath(QFileInfo(mFileName).absolutePath())) {
        if (error)
            *error = errno != 0 ? errno : EIO;
        return false;
    }
    const misc::SettingsText written = misc::writeSettingsText(mValues, mOwnKeys);
    if (!misc::saveFileAtomically(mFileName, written.text, error))
        return false;
    mPending = false;
    mWriteProblem = written.leftOut == 0
        ? QString()
        : QCoreApplication::translate("ConfigurationManager",
                                      "The settings file %1 was saved without %n of its "
                                      "keys: with them it would have been larger than the "
                                      "program reads at its next start.",
                                      nullptr, written.leftOut)
              .arg(QDir::toNativeSeparators(mFileName));
    return true;
}

} // namespace common
} // namespace korvadesk
