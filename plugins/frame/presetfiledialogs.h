#ifndef KORVA_PLUGINS_PRESETFILEDIALOGS_H
#define KORVA_PLUGINS_PRESETFILEDIALOGS_H

// How the editors that load and save preset files (levels, curves) ask for a
// file (askForFiles, with the editor as parent), keep its folder once the
// file is read or written (rememberFolder) and report a failure: the
// sentence, the file and what is wrong with it (showFileFailure).

#include "widgets/filedialogs.h"
#include "widgets/filefailuretext.h"

#include <QString>

namespace transformationframe {

using korvadesk::common::misc::FileKind;
using korvadesk::common::misc::rememberFolder;
using korvadesk::common::widgets::askForFiles;
using korvadesk::common::widgets::fileFailureMessage;
using korvadesk::common::widgets::FileQuestion;
using korvadesk::common::widgets::showFileFailure;

} // namespace transformationframe

#endif
