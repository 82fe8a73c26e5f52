#ifndef KORVA_PLUGINS_PRESETFILEDIALOGS_H
#define KORVA_PLUGINS_PRESETFILEDIALOGS_H

// How the editors that load and save preset files (levels, curves) ask for a
// file (askForFiles, with the editor as parent) and report a failure:
// warnings with an empty title and one Ok button.

#include "widgets/filedialogs.h"
#include "widgets/filefailuretext.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace transformationframe {

using korvadesk::common::misc::FileKind;
using korvadesk::common::widgets::askForFiles;
using korvadesk::common::widgets::FileQuestion;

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
