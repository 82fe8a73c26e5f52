#include "widgets/presetfolderwatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace korvadesk {
namespace common {
namespace widgets {

// Changes closer together than this are reported as one.
static const int settleMilliseconds = 150;

PresetFolderWatcher* PresetFolderWatcher::instance()
{
    // Parented to the application so that it goes before the application
    // does; a later application object gets a new one.
    static QPointer<PresetFolderWatcher> watcher;
    if (!watcher)
        watcher = new PresetFolderWatcher(QCoreApplication::instance());
    return watcher;
}

PresetFolderWatcher::PresetFolderWatcher(QObject* parent)
    : QObject(parent)
{
    mTimer.setSingleShot(true);
    mTimer.setInterval(settleMilliseconds);
    connect(&mWatcher, &QFileSystemWatcher::directoryChanged, this, &PresetFolderWatcher::On_watcher_directoryChanged);
    connect(&mWatcher, &QFileSystemWatcher::fileChanged, this, &PresetFolderWatcher::On_watcher_fileChanged);
    connect(&mTimer, &QTimer::timeout, this, &PresetFolderWatcher::On_timer_timeout);
}

void PresetFolderWatcher::watchFolder(const QString& path)
{
    // Clean paths make the folder and its files' folder compare equal.
    const QString folder = QDir::cleanPath(path);
    if (!QFileInfo(folder).isDir())
        return;
    if (!mWatcher.directories().contains(folder))
        mWatcher.addPath(folder);
    watchFilesOf(folder);
}

QStringList PresetFolderWatcher::watchedFolders() const
{
    return mWatcher.directories();
}

void PresetFolderWatcher::watchFilesOf(const QString& folder)
{
    const QStringList watched = mWatcher.files();
    QStringList added;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.filePath();
        if (!watched.contains(path))
            added.append(path);
    }
    if (!added.isEmpty())
        mWatcher.addPaths(added);
}

void PresetFolderWatcher::On_watcher_directoryChanged(const QString& folder)
{
    // New files are watched before the folder is read again, so a write
    // that lands after the read is still reported.
    watchFilesOf(folder);
    schedule(folder);
}

void PresetFolderWatcher::On_watcher_fileChanged(const QString& path)
{
    schedule(QFileInfo(path).path());
}

void PresetFolderWatcher::schedule(const QString& folder)
{
    mPendingFolders.insert(folder);
    mTimer.start();
}

void PresetFolderWatcher::On_timer_timeout()
{
    const QSet<QString> folders = mPendingFolders;
    mPendingFolders.clear();
    for (const QString& folder : folders)
        emit folderChanged(folder);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
