#ifndef KORVA_PLUGINS_PRESETFILEDIALOGS_H
#define KORVA_PLUGINS_PRESETFILEDIALOGS_H

// How the editors that load and save preset files (levels, curves) ask for a
// file and report a failure: dialogs with the editor as parent, an empty
// caption and start folder; warnings with an empty title and one Ok button.

#include "misc/atomicfile.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace transformationframe {

inline QString presetFileToOpen(QWidget* parent, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

inline QString presetFileToSave(QWidget* parent, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
}

inline void warnAboutPresetFile(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QString(), text, QMessageBox::Ok);
}

// A file that could not be saved: the sentence, the file and the system's reason.
inline void warnAboutFailedSave(QWidget* parent, const QString& sentence, const QString& path, int error)
{
    warnAboutPresetFile(parent, korvadesk::common::misc::writeFailureMessage(sentence, path, error));
}

} // namespace transformationframe

#endif
