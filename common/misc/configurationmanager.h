#ifndef MISC_CONFIGURATIONMANAGER_H
#define MISC_CONFIGURATIONMANAGER_H

#include "korvadesk_common_global.h"

#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariant>

namespace korvadesk {
namespace common {

// The one front to the user's settings: the INI file named after the
// application in the user's writable data folder, and no other (Qt's
// fallbacks would also read files the user does not own and copy them into
// this one). Callers own their keys, "group/key". The values live in
// memory; the file is replaced all or nothing, so a full disk never leaves
// an empty or cut-off settings file.
//
// The file is read as text alone, within the reader's limits
// (misc::readSettingsText): a value of any other shape is left out and its
// default used. It is written within the same limits
// (misc::writeSettingsText), so that a file read whole once stays so: keys
// of this run first, keys that would pass a limit left out. A file that cannot be read whole is never written over: a
// regular one is kept beside under "<name>.unread" and the next write makes
// a new file; anything else (a FIFO, a folder, a device) is left as it is
// and nothing is written in this run.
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
    // Takes only what the file can give back: a text, an integer, a finite
    // real or a truth value (a colour goes as its name); an invalid value
    // forgets the key. Anything else is refused (false) and the key keeps
    // what it had.
    bool setValue(const QString& key, const QVariant& value);
    // Writes pending changes to disk now; false when the file could not be
    // written (the file as it was stays in place and the changes stay
    // pending), with the system's error number in `error` when given.
    // Called once more when the program ends.
    bool sync(int* error = nullptr);
    // The settings file.
    QString fileName() const { return mFileName; }
    // What went wrong reading the file at the start, in a sentence for the
    // user; empty when it was read whole or was not there.
    QString readProblem() const { return mReadProblem; }
    // What the last write left out of the file, in a sentence for the user;
    // empty when it wrote every key.
    QString writeProblem() const { return mWriteProblem; }

    ConfigurationManager(const ConfigurationManager&) = delete;
    ConfigurationManager& operator=(const ConfigurationManager&) = delete;

private:
    ConfigurationManager();
    ~ConfigurationManager();
    void readFile();
    void keepUnreadFile(const QString& reason);

    QMutex mMutex;
    QString mFileName;
    QMap<QString, QVariant> mValues;
    bool mPending = false;
    // False once the file could be neither read whole nor moved aside.
    bool mWritable = true;
    QString mReadProblem;
    QString mWriteProblem;
    // The keys asked for or set in this run, which go into the file before
    // those of other versions or programs.
    QSet<QString> mOwnKeys;
};

} // namespace common
} // namespace korvadesk

#endif
