#ifndef KORVA_PLUGINS_NUMBERFIELDS_H
#define KORVA_PLUGINS_NUMBERFIELDS_H

// The number fields of every editor, whatever form or shared widget they
// come from, behave as the program's own size fields: a number typed beyond
// the range stands for the nearest end of it (widgets/numberfieldcap.h),
// and the tooltip says the range. Header only, as the rest of the frame.

#include "widgets/numberfieldcap.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLocale>
#include <QSpinBox>
#include <QString>
#include <QWidget>

namespace transformationframe {

// The cap, and a tooltip that says the range in the field's own unit with
// what a number beyond it becomes.
template <class Field>
class TippedNumberFieldCap : public korvadesk::common::widgets::NumberFieldCap<Field>
{
    using Cap = korvadesk::common::widgets::NumberFieldCap<Field>;

public:
    explicit TippedNumberFieldCap(Field* field) : Cap(field), mField(field)
    {
        if (Cap::isAttached())
            field->setToolTip(rangeText());
    }

    QString rangeText() const
    {
        const QLocale locale = mField->locale();
        const QString unit = mField->suffix().trimmed();
        const QString minimum = locale.toString(mField->minimum());
        const QString maximum = locale.toString(mField->maximum());
        return QCoreApplication::translate("NumberFields",
                                           "From %1 to %2; a smaller number becomes %1, a larger one %2.")
            .arg(unit.isEmpty() ? minimum : minimum + QLatin1Char(' ') + unit,
                 unit.isEmpty() ? maximum : maximum + QLatin1Char(' ') + unit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A field's range may change with a mode of its editor.
        if (watched == mField && event->type() == QEvent::ToolTip)
            mField->setToolTip(rangeText());
        return Cap::eventFilter(watched, event);
    }

private:
    Field* mField;
};

// Gives every number field inside `editor` the cap above.
inline void capNumberFields(QWidget* editor)
{
    for (QSpinBox* field : editor->findChildren<QSpinBox*>())
        new TippedNumberFieldCap<QSpinBox>(field);
    for (QDoubleSpinBox* field : editor->findChildren<QDoubleSpinBox*>())
        new TippedNumberFieldCap<QDoubleSpinBox>(field);
}

} // namespace transformationframe

#endif
