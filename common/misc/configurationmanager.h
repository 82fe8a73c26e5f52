#ifndef MISC_CONFIGURATIONMANAGER_H
#define MISC_CONFIGURATIONMANAGER_H

#include "korvadesk_common_global.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariant>

namespace korvadesk {
namespace common {

// The one front to the user's settings: an INI file named after the
// application in the user's settings folder (where main() points user-scope
// INI settings), without an organisation folder. Callers own their keys,
// "group/key". The values live in memory; the file is replaced all or
// nothing, so a full disk never leaves an empty or cut-off settings file.
// The file is read as text alone (misc::readSettingsText): a value of any
// other shape is left out and its default used, and a file too large to
// read leaves every default.
class KORVADESK_COMMON_EXPORT ConfigurationManager
{
public:
    // Made on the first call (safe against concurrent first calls), with the
    // application name of that moment; lives until exit.
    static ConfigurationManager* instance();

    // The stored value in the shape of `defaultValue` (a number from its
    // text, say), or `defaultValue` when none is stored or the stored one
    // does not read as that; an invalid default takes the value as stored.
    // `stored`, when given, says whether the stored value was used.
    QVariant value(const QString& key, const QVariant& defaultValue, bool* stored = nullptr);
    void setValue(const QString& key, const QVariant& value);
    // Writes pending changes to disk now; false when the file could not be
    // written (the file as it was stays in place and the changes stay
    // pending), with the system's error number in `error` when given.
    // Called once more when the program ends.
    bool sync(int* error = nullptr);
    // The settings file.
    QString fileName() const { return mFileName; }

    ConfigurationManager(const ConfigurationManager&) = delete;
    ConfigurationManager& operator=(const ConfigurationManager&) = delete;

private:
    ConfigurationManager();
    ~ConfigurationManager();

    QMutex mMutex;
    QString mFileName;
    QMap<QString, QVariant> mValues;
    bool mPending = false;
};

} // namespace common
} // namespace korvadesk

#endif
