#ifndef KORVADESK_COMMON_WIDGETS_PRESETFOLDERWATCHER_H
#define KORVADESK_COMMON_WIDGETS_PRESETFOLDERWATCHER_H

#include "korvadesk_common_global.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace korvadesk {
namespace common {
namespace widgets {

// One file-system watcher for every preset pop-up of the process: each
// watcher costs an inotify instance, of which a user has only a few. It
// watches the preset folders and the files in them, so that a file that is
// created empty and written afterwards is reported once it is complete, and
// it reports each folder once per burst of changes.
class KORVADESK_COMMON_EXPORT PresetFolderWatcher : public QObject
{
    Q_OBJECT

public:
    // The process-wide watcher, a child of the application object.
    static PresetFolderWatcher* instance();

    // Starts watching a folder (again); a missing folder is not watched.
    void watchFolder(const QString& folder);
    QStringList watchedFolders() const;

signals:
    void folderChanged(const QString& folder);

private slots:
    void On_watcher_directoryChanged(const QString& folder);
    void On_watcher_fileChanged(const QString& path);
    void On_timer_timeout();

private:
    explicit PresetFolderWatcher(QObject* parent);
    void watchFilesOf(const QString& folder);
    void schedule(const QString& folder);

    QFileSystemWatcher mWatcher;
    QTimer mTimer;
    QSet<QString> mPendingFolders;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
