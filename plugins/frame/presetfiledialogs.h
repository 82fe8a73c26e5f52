#ifndef KORVA_PLUGINS_PRESETFILEDIALOGS_H
#define KORVA_PLUGINS_PRESETFILEDIALOGS_H

// How the editors that load and save preset files (levels, curves) ask for a
// file and report a failure: dialogs with the editor as parent and an empty
// caption, starting in the folder last used for the kind of file; warnings
// with an empty title and one Ok button.

#include "widgets/filedialogs.h"
#include "widgets/filefailuretext.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace transformationframe {

using korvadesk::common::misc::FileKind;

inline QString presetFileToOpen(QWidget* parent, FileKind kind, const QString& filter)
{
    return korvadesk::common::widgets::askOpenFileName(parent, kind, filter);
}

// A name typed without a suffix gets the file type's `suffix`.
inline QString presetFileToSave(QWidget* parent, FileKind kind, const QString& filter, const QString& suffix)
{
    return korvadesk::common::widgets::askSaveFileName(parent, kind, filter, suffix);
}

inline void warnAboutPresetFile(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QString(), text, QMessageBox::Ok);
}

// A file that could not be saved: the sentence, the file and the system's reason.
inline void warnAboutFailedSave(QWidget* parent, const QString& sentence, const QString& path, int error)
{
    warnAboutPresetFile(parent, korvadesk::common::widgets::fileFailureMessage(sentence, path, error));
}

} // namespace transformationframe

#endif
