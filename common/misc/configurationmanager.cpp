#include "misc/configurationmanager.h"
#include "misc/atomicfile.h"
#include "misc/scratchfolder.h"
#include "misc/settingstext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cmath>
#include <new>

namespace korvadesk {
namespace common {

namespace {

// Why a file beside `probePath` could not be written, which QSettings does
// not say: the system's answer to one more write there.
int writeFailureReason(const QString& probePath)
{
    QFile probe(probePath);
    if (!probe.open(QIODevice::WriteOnly))
        return errno != 0 ? errno : EIO;
    const QByteArray block(64 * 1024, '\n');
    errno = 0;
    const bool written = probe.write(block) == block.size() && probe.flush();
    return !written && errno != 0 ? errno : EIO;
}

// The INI text of `values`. QSettings writes its files through a buffer
// whose failing flush it does not report, so the text is made in a scratch
// file and read back in full before anyone relies on it. False on failure,
// with the system's error number in `error`.
bool iniBytes(const QMap<QString, QVariant>& values, QByteArray* bytes, int* error)
{
    misc::ScratchFolder scratch;
    if (!scratch.isValid()) {
        *error = errno != 0 ? errno : EIO;
        return false;
    }
    *error = 0;
    const auto failed = [&] {
        *error = writeFailureReason(scratch.filePath(QStringLiteral("reason")));
        return false;
    };
    const QString path = scratch.filePath(QStringLiteral("settings.ini"));
    {
        QSettings out(path, QSettings::IniFormat);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            out.setValue(it.key(), it.value());
        out.sync();
        if (out.status() != QSettings::NoError)
            return failed();
    }
    // Read back under another name: QSettings keeps what it wrote in a cache
    // by file name and would not see a file that the disk cut short. A cut
    // loses keys or ends inside a line (QSettings ends every line, the last
    // one too). The values are not compared: the last sync runs at exit, when
    // values of GUI types (colours) can no longer be converted.
    const QString written = scratch.filePath(QStringLiteral("written.ini"));
    if (!QFile::rename(path, written))
        return failed();
    QSettings check(written, QSettings::IniFormat);
    if (check.status() != QSettings::NoError || check.allKeys().size() != values.size())
        return failed();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!check.contains(it.key()))
            return failed();
    }
    QFile file(written);
    if (!file.open(QIODevice::ReadOnly))
        return failed();
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || (!values.isEmpty() && !bytes->endsWith('\n')))
        return failed();
    return true;
}

// The user's file is read with a format of our own: Qt's INI reader turns
// any "@Variant(...)" text into a load of whatever the text claims (lists of
// billions of items, lists nested past the stack), so a file the program
// did not write could stop every start. Nothing is ever written through it.
bool readUserSettings(QIODevice& device, QSettings::SettingsMap& map)
{
    try {
        misc::readSettingsText(device.readAll(), &map);
        return true;
    } catch (const std::bad_alloc&) {
        // A file too large for the memory there is: the program starts with
        // its defaults.
        map.clear();
        return false;
    }
}

bool refuseWrite(QIODevice&, const QSettings::SettingsMap&)
{
    return false;
}

QSettings::Format userSettingsFormat()
{
    // The same extension as Qt's INI format, and where no path is set for
    // this format Qt takes the INI format's: the same file.
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("ini"), readUserSettings, refuseWrite);
    return format;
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

ConfigurationManager::ConfigurationManager()
{
    const QSettings file(userSettingsFormat(), QSettings::UserScope, QStringLiteral("./"),
                         QCoreApplication::applicationName());
    mFileName = file.fileName();
    for (const QString& key : file.allKeys())
        mValues.insert(key, file.value(key));
}

ConfigurationManager::~ConfigurationManager()
{
    // Static destruction comes after the application is gone, and with it
    // what QVariant needs to compare the values of other modules (colours,
    // for one): what is still pending was written when the application
    // ended, unless it was set afterwards.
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
    if (stored)
        *stored = value.isValid();
    return value.isValid() ? value : defaultValue;
}

void ConfigurationManager::setValue(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&mMutex);
    mValues.insert(key, value);
    mPending = true;
}

bool ConfigurationManager::sync(int* error)
{
    QMutexLocker lock(&mMutex);
    if (error)
        *error = 0;
    if (!mPending)
        return true;
    QByteArray bytes;
    int failure = 0;
    errno = 0;
    if (!QDir().mkpath(QFileInfo(mFileName).absolutePath()))
        failure = errno != 0 ? errno : EIO;
    else
        iniBytes(mValues, &bytes, &failure);
    if (failure != 0) {
        if (error)
            *error = failure;
        return false;
    }
    if (!misc::saveFileAtomically(mFileName, bytes, error))
        return false;
    mPending = false;
    return true;
}

} // namespace common
} // namespace korvadesk
