#ifndef KORVADESK_WIDGETS_PRESETPROMPTS_H
#define KORVADESK_WIDGETS_PRESETPROMPTS_H

#include <QString>

class QWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// Asks for a new preset's name, then for its description. False, and nothing
// more asked, when the name is cancelled. A cancelled description is an empty
// one, never a null string (the collection files tell the two apart).
bool askPresetNameAndDescription(QWidget* parent, const QString& nameLabel, const QString& defaultName,
                                 const QString& descriptionLabel, QString* name, QString* description);

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
