/*
 * Reads the user's gradients and colours from two files, keeps them in collections that list
 * models expose for editing, and writes them back. The first call to instance() does the reading.
 * Changes made through the models set a flag for each collection, and finalize() uses these flags
 * to decide what to save. A file that could not be read sets another flag, which makes the save
 * methods leave it alone.
 */
#include "widgets/presetmanager.h"

#include "misc/inputlimits.h"
#include "misc/regularfile.h"
#include "widgets/presetfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include <cerrno>
#include <functional>

#include <unistd.h>

namespace korvadesk {
namespace common {

using korva::KorvaColorCollection;
using korva::KorvaGradientCollection;

static const char gradientsFileName[] = "KorvaDesk.Common.Presets.krxgrd";
static const char colorsFileName[] = "KorvaDesk.Common.Presets.krxclr";

static QString userFilePath(const char* fileName)
{
    // The location depends on the application and organization names, so these must be set before
    // the first call to instance(), whose constructor reads both files.
    const QDir dir(QStandardPaths::writableLocation(QStandardPaths::DataLocation));
    return dir.path() + QDir::separator() + QLatin1String(fileName);
}

QString PresetManager::userGradientsPath()
{
    return userFilePath(gradientsFileName);
}

QString PresetManager::userColorsPath()
{
    return userFilePath(colorsFileName);
}

PresetManager* PresetManager::instance()
{
    static PresetManager manager;
    return &manager;
}

// Calls `changed` on every change of the model's rows or their data.
static void watchChanges(QAbstractItemModel* model, const std::function<void()>& changed)
{
    // No receiver object is given, so the connections last as long as the model, and whatever
    // `changed` captures must live that long too.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, changed);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, changed);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, changed);
    QObject::connect(model, &QAbstractItemModel::dataChanged, changed);
    QObject::connect(model, &QAbstractItemModel::modelReset, changed);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, changed);
}

// The collections are filled before they are attached to their models, so the first read takes the
// direct path in loadUserFile. The change flags are connected last, so that this read does not
// itself count as a change.
PresetManager::PresetManager() : mGradientModel(nullptr), mColorModel(nullptr)
{
    mGradients.setName(QStringLiteral("User gradients"));
    loadUserGradients();
    mGradientModel.setGradientCollection(&mGradients);

    mColors.setName(QStringLiteral("User colors"));
    loadUserColors();
    mColorModel.setColorCollection(&mColors);

    watchChanges(&mGradientModel, [this] { mGradientsChanged = true; });
    watchChanges(&mColorModel, [this] { mColorsChanged = true; });
}

widgets::KorvaGradientCollectionModel* PresetManager::gradientPresetModel()
{
    return &mGradientModel;
}

widgets::KorvaColorCollectionModel* PresetManager::colorPresetModel()
{
    return &mColorModel;
}

QList<PresetManager::UnsavedFile> PresetManager::finalize()
{
    // Each file is tried even when the other one fails. An unreadable file exists and its save
    // returns true without writing, so it is not listed as failed.
    QList<UnsavedFile> failed;
    int error = 0;
    if ((mGradientsChanged || !QFileInfo::exists(userGradientsPath())) && !saveUserGradients(&error))
        failed.append({userGradientsPath(), error});
    if ((mColorsChanged || !QFileInfo::exists(userColorsPath())) && !saveUserColors(&error))
        failed.append({userColorsPath(), error});
    return failed;
}

// Reads the user's file into `target`. Before the model is attached the
// collection is filled directly; afterwards through the model, so that
// every view hears of the new rows.
// Why the user's file at `path` could not be read: what stands there when
// it is no file of its kind, else its contents.
static QString unreadableReason(const QString& path)
{
    int error = 0;
    // The file is opened only to learn why it cannot be read: a failure here gives the reason,
    // while success leaves the contents as the cause, and the descriptor is closed at once.
    const int descriptor = misc::openRegularFile(QFile::encodeName(path), misc::kMaxCollectionFileBytes, &error);
    if (descriptor < 0)
        return misc::regularFileFailureReason(error);
    ::close(descriptor);
    return QCoreApplication::translate("PresetManager", "not a collection file this program can read");
}

template <class Collection, class AppendToModel>
static bool loadUserFile(const QString& path, Collection& target, bool attached, AppendToModel appendToModel,
                         bool& unreadable, QStringList& problems)
{
    // A missing file is not a problem: the flag is cleared, so that finalize() may create it.
    if (!QFileInfo::exists(path)) {
        unreadable = false;
        return false;
    }
    // Loading goes into a separate collection, so a file that fails part-way leaves `target`
    // untouched.
    Collection loaded;
    const bool ok = loaded.load(path);
    unreadable = !ok;
    if (!ok) {
        qWarning("Preset file %s could not be read; it is kept as it is and not written over.", qPrintable(path));
        problems << QCoreApplication::translate("PresetManager",
                                                "The preset file %1 could not be read (%2): the program starts "
                                                "without its presets and keeps the file as it is.")
                        .arg(QDir::toNativeSeparators(path), unreadableReason(path));
        return false;
    }
    target.setName(loaded.name());
    target.setDescription(loaded.description());
    // The assignment replaces what `target` held, while the way through the model adds to the rows
    // already there.
    if (attached)
        appendToModel(loaded);
    else
        target = loaded;
    return true;
}

// The collection is read back before it replaces the user's file, so a
// writer failure can never leave a damaged or empty file in its place.
template <class Collection, class CountOf>
static bool saveUserFile(const QString& path, Collection& collection, CountOf countOf, int* error)
{
    // errno is cleared first so that a stale value is not reported; when mkpath fails without
    // setting it, EIO stands in and the caller still gets a nonzero error.
    errno = 0;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = errno != 0 ? errno : EIO;
        return false;
    }
    return widgets::writeFileAtomically(
        path, [&](const QString& scratch) { return collection.save(scratch, 1); },
        [&](const QString& scratch) {
            // The scratch file must load and hold as many items as the collection: with 12
            // presets, one that reads back as 11 is refused and the old file stays.
            Collection check;
            return check.load(scratch) && countOf(check) == countOf(collection);
        },
        error);
}

void PresetManager::loadUserGradients()
{
    loadUserFile(
        userGradientsPath(), mGradients, mGradientModel.gradientCollection() != nullptr,
        [this](const KorvaGradientCollection& loaded) { mGradientModel.appendGradients(loaded); },
        mGradientFileUnreadable, mReadProblems);
}

void PresetManager::loadUserColors()
{
    loadUserFile(
        userColorsPath(), mColors, mColorModel.colorCollection() != nullptr,
        [this](const KorvaColorCollection& loaded) { mColorModel.appendColors(loaded); }, mColorFileUnreadable,
        mReadProblems);
}

bool PresetManager::saveUserGradients(int* error)
{
    if (error)
        *error = 0;
    if (mGradientFileUnreadable)
        return true;
    if (saveUserFile(
            userGradientsPath(), mGradients, [](KorvaGradientCollection& c) { return c.gradients().size(); }, error)) {
        // Cleared on success only, so that after a failed write the next finalize() tries again.
        mGradientsChanged = false;
        return true;
    }
    qWarning("The user's gradients could not be written to %s.", qPrintable(userGradientsPath()));
    return false;
}

bool PresetManager::saveUserColors(int* error)
{
    if (error)
        *error = 0;
    if (mColorFileUnreadable)
        return true;
    if (saveUserFile(
            userColorsPath(), mColors, [](KorvaColorCollection& c) { return c.colors().size(); }, error)) {
        mColorsChanged = false;
        return true;
    }
    qWarning("The user's colors could not be written to %s.", qPrintable(userColorsPath()));
    return false;
}

} // namespace common
} // namespace korvadesk
