#ifndef KORVA_FILESEAMS_H
#define KORVA_FILESEAMS_H

#include <QString>

#include <functional>

// Hostile turns at the system calls of a writer, for the tests that link
// this file: they replace the process's rename(), fdopen() and fsync()
// with ones that pass every call on, and act only on files directly inside
// the one folder that a test names, and only while that test has armed
// them.

namespace korvatest {

// Runs `write` in a forked child that is killed with SIGKILL as it renames
// a file onto a name inside `folder`: just before the rename, or just after
// it when `afterRename` is set. True when the child died of that signal.
bool killedAtRename(const QString& folder, bool afterRename, const std::function<void()>& write);

// Runs `work` while every file inside `folder` that is put behind a stream
// by its descriptor (fdopen) has its name taken at once and given to a
// symbolic link to `linkTarget`, as someone who can write the folder may
// do between a writer's creating its file and its writing.
void swapNewFilesForLinks(const QString& folder, const QString& linkTarget, const std::function<void()>& work);

// Runs `write` in a forked child in which every rename of a file onto a
// name inside `folder` first finds the file's own name taken and given to
// a symbolic link to `linkTarget`, as someone who can write the folder may
// do between a writer's last look at its file and its rename. 1 when
// `write` returned true, 0 when false, -1 when the child did not end
// normally.
int writtenWithLinkSwappedAtRename(const QString& folder, const QString& linkTarget,
                                   const std::function<bool()>& write);

// The same in this process, for as long as `work` runs: for work that needs
// the event loop or threads, in a process started for it.
void swapLinksInAtRenames(const QString& folder, const QString& linkTarget, const std::function<void()>& work);

// Runs `work` while every fsync() of a file directly inside `folder` first
// runs `during`, on the syncing thread, as a slow disk holds a writer in
// its sync for seconds.
void whileSyncing(const QString& folder, const std::function<void()>& during, const std::function<void()>& work);

} // namespace korvatest

#endif
