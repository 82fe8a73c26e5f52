#ifndef KORVA_PLUGINS_NUMBERFIELDS_H
#define KORVA_PLUGINS_NUMBERFIELDS_H

// The number fields of every editor, whatever form or shared widget they
// come from, behave as the program's own size fields: a number typed beyond
// the range stands for the nearest end of it, and the tooltip says the
// range. A plain spin box refuses the keystroke that takes its text past the
// maximum, so that "1000" typed into a field that ends at 500 becomes 100
// without a word, and it keeps its previous value for a number below the
// minimum. Header only, as the rest of the frame: the editors of plug-ins
// that link nothing but Qt have number fields too.

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>
#include <QValidator>
#include <QWidget>

#include <type_traits>

namespace transformationframe {

// Takes the place of a field's own validator on its line edit: the text a
// key makes is checked by the field as before, and a number that no further
// digit brings back into the range is replaced by the end it passed. A
// number short of the range stays open while it is typed (it may be the
// start of one within it) and becomes the nearest end when the field takes
// it (Return, leaving the field). It also keeps the field's tooltip.
template <class Field>
class NumberFieldCap : public QValidator
{
public:
    explicit NumberFieldCap(Field* field) : QValidator(field), mField(field)
    {
        mEdit = field->template findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (!mEdit)
            return;
        mEdit->setValidator(this);
        field->installEventFilter(this);
        field->setToolTip(rangeText());
    }

    State validate(QString& input, int& position) const override
    {
        // What the field's own validator does before asking the field.
        if (!mField->specialValueText().isEmpty() && input == mField->specialValueText())
            return Acceptable;
        if (!mField->prefix().isEmpty() && !input.startsWith(mField->prefix())) {
            input.prepend(mField->prefix());
            position += mField->prefix().size();
        }
        if (!mField->suffix().isEmpty() && !input.endsWith(mField->suffix()))
            input.append(mField->suffix());

        const State state = fieldValidate(input, position);
        double value = 0.0;
        if (state != Invalid || !plainNumber(input, &value))
            return state;
        // Further digits only take a number further from zero.
        if (value > mField->maximum() && value >= 0)
            replace(input, position, mField->maximum());
        else if (value < mField->minimum() && value < 0)
            replace(input, position, mField->minimum());
        else
            return state;
        return fieldValidate(input, position);
    }

    // The range in the field's own unit, with what a number beyond it
    // becomes.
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
        if (watched == mField) {
            switch (event->type()) {
            case QEvent::ToolTip:
                // A field's range may change with a mode of its editor.
                mField->setToolTip(rangeText());
                break;
            case QEvent::FocusOut:
                takeShortNumber();
                break;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter)
                    takeShortNumber();
                break;
            }
            default:
                break;
            }
        }
        return QValidator::eventFilter(watched, event);
    }

private:
    // The number of a text that holds nothing else than its sign, digits
    // and (in a field with decimals) one decimal point; false for any other.
    bool plainNumber(const QString& text, double* value) const
    {
        QStringRef number(&text);
        if (!mField->prefix().isEmpty() && number.startsWith(mField->prefix()))
            number = number.mid(mField->prefix().size());
        if (!mField->suffix().isEmpty() && number.endsWith(mField->suffix()))
            number.chop(mField->suffix().size());
        const QString plain = number.trimmed().toString();
        const QLocale locale = mField->locale();
        const QString fraction = decimals() > 0
            ? QStringLiteral("(%1[0-9]*)?").arg(QRegularExpression::escape(locale.decimalPoint()))
            : QString();
        const QRegularExpression pattern(QStringLiteral("^[%1%2]?(?=[^0-9]*[0-9])[0-9]*%3$")
                                             .arg(QRegularExpression::escape(locale.negativeSign()),
                                                  QRegularExpression::escape(locale.positiveSign()), fraction));
        if (!pattern.match(plain).hasMatch())
            return false;
        bool ok = false;
        *value = locale.toDouble(plain, &ok);
        return ok;
    }

    // The field's own check, public only as QAbstractSpinBox's.
    State fieldValidate(QString& input, int& position) const
    {
        return static_cast<const QAbstractSpinBox*>(mField)->validate(input, position);
    }

    int decimals() const
    {
        if constexpr (std::is_same<Field, QDoubleSpinBox>::value)
            return mField->decimals();
        return 0;
    }

    QString textOf(double value) const
    {
        const QLocale locale = mField->locale();
        QString text = decimals() > 0 ? locale.toString(value, 'f', decimals()) : locale.toString(qint64(value));
        if (!mField->isGroupSeparatorShown())
            text.remove(locale.groupSeparator());
        return text;
    }

    void replace(QString& input, int& position, double value) const
    {
        const QString number = textOf(value);
        input = mField->prefix() + number + mField->suffix();
        position = mField->prefix().size() + number.size();
    }

    // Before the field takes its text: a number short of the range becomes
    // the nearest end of it, where the field would go back to its previous
    // value.
    void takeShortNumber()
    {
        QString text = mEdit->text();
        int position = mEdit->cursorPosition();
        double value = 0.0;
        if (fieldValidate(text, position) == Acceptable || !plainNumber(text, &value))
            return;
        if (value < mField->minimum())
            mEdit->setText(mField->prefix() + textOf(mField->minimum()) + mField->suffix());
        else if (value > mField->maximum())
            mEdit->setText(mField->prefix() + textOf(mField->maximum()) + mField->suffix());
    }

    Field* mField;
    QLineEdit* mEdit = nullptr;
};

// Gives every number field inside `editor` the cap above.
inline void capNumberFields(QWidget* editor)
{
    for (QSpinBox* field : editor->findChildren<QSpinBox*>())
        new NumberFieldCap<QSpinBox>(field);
    for (QDoubleSpinBox* field : editor->findChildren<QDoubleSpinBox*>())
        new NumberFieldCap<QDoubleSpinBox>(field);
}

} // namespace transformationframe

#endif
