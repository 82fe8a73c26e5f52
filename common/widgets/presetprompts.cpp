/*
 * Shows two modal text prompts in a row, the second one just after the first has been confirmed.
 */
#include "widgets/presetprompts.h"

#include <QInputDialog>

namespace korvadesk {
namespace common {
namespace widgets {

bool askPresetNameAndDescription(QWidget* parent, const QString& nameLabel, const QString& defaultName,
                                 const QString& descriptionLabel, QString* name, QString* description)
{
    bool ok = false;
    *name = QInputDialog::getText(parent, QString(), nameLabel, QLineEdit::Normal, defaultName, &ok);
    // By now the caller's name is already overwritten, while the description is still untouched.
    if (!ok || name->isNull())
        return false;
    const QString answer
        = QInputDialog::getText(parent, QString(), descriptionLabel, QLineEdit::Normal, QString(), &ok);
    *description = ok && !answer.isNull() ? answer : QStringLiteral("");
    // Cancelling the second prompt still counts as success.
    return true;
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
