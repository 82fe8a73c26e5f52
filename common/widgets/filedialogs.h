#ifndef KORVADESK_WIDGETS_FILEDIALOGS_H
#define KORVADESK_WIDGETS_FILEDIALOGS_H

#include "korvadesk_common_global.h"
#include "misc/lastfolders.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// What a file dialog of the window or the editors asks for.
struct FileQuestion
{
    enum Mode { OpenOne, OpenSeveral, Save };

    FileQuestion(Mode mode, misc::FileKind kind, const QString& filter, const QString& suffix = QString(),
                 const QString& caption = QString())
        : mode(mode), kind(kind), filter(filter), suffix(suffix), caption(caption)
    {}

    Mode mode;
    misc::FileKind kind;
    // Entries joined by ";;", e.g. "Korva Gradients (*.krxgrd);;All Files (*)".
    QString filter;
    // Save: the suffix (without its dot) that a name typed without one gets
    // when the chosen entry names none of its own ("All Files (*)"). An
    // entry's own suffix is its first pattern's: "(*.ggr.zip)" gives
    // "ggr.zip".
    QString suffix;
    QString caption;
};

struct FileAnswer
{
    // Empty when the user cancelled.
    QStringList paths;
    // The filter entry that was chosen.
    QString filter;

    QString path() const { return paths.value(0); }
    bool isEmpty() const { return paths.isEmpty(); }
};

// Every file dialog of the program and the plug-ins. It starts in the folder
// last used for the question's kind of file. A name saved without a suffix
// gets one, and replacing a file is asked first; after No the dialog comes
// back in the folder of the declined name, with that name. The answer's
// folder is not kept here: the caller keeps it (misc::rememberFolder) once
// a file of the kind has been read or written there, so that a folder where
// nothing could be saved is not offered again.
KORVADESK_COMMON_EXPORT FileAnswer askForFiles(QWidget* parent, const FileQuestion& question);

// The suffix (without its dot) that the filter entry names first, or an
// empty string: "Gimp Gradients (Zipped) (*.ggr.zip)" gives "ggr.zip".
KORVADESK_COMMON_EXPORT QString filterEntrySuffix(const QString& entry);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
