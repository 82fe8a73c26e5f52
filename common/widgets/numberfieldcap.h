#ifndef KORVADESK_WIDGETS_NUMBERFIELDCAP_H
#define KORVADESK_WIDGETS_NUMBERFIELDCAP_H

// A number typed beyond a field's range stands for the nearest end of it. A
// plain spin box refuses the keystroke that takes its text past the
// maximum, so that "250" typed into a field that ends at 200 becomes 25
// without a word, and it keeps its previous value for a number below the
// minimum. The program's own size fields and every plug-in editor's number
// fields take this one rule. Header only: the editors of plug-ins that link
// nothing but Qt have number fields too.

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QValidator>

#include <type_traits>

namespace korvadesk {
namespace common {
namespace widgets {

// Takes the place of a field's own validator on its line edit: the text a
// key makes is checked by the field as before, and a number that no further
// digit brings back into the range is replaced by the end it passed. A
// number short of the range stays open while it is typed (it may be the
// start of one within it) and becomes the nearest end when the field takes
// it (Return, leaving the field). Owned by the field.
template <class Field>
class NumberFieldCap : public QValidator
{
    static_assert(std::is_same<Field, QSpinBox>::value || std::is_same<Field, QDoubleSpinBox>::value,
                  "a spin box of whole or of decimal numbers");

public:
    explicit NumberFieldCap(Field* field) : QValidator(field), mField(field)
    {
        mEdit = field->template findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (!mEdit)
            return;
        mEdit->setValidator(this);
        field->installEventFilter(this);
    }

    // False for a field without a line edit of its own, which is left as it
    // was.
    bool isAttached() const { return mEdit != nullptr; }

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mField) {
            if (event->type() == QEvent::FocusOut) {
                takeShortNumber();
            } else if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter)
                    takeShortNumber();
            }
        }
        return QValidator::eventFilter(watched, event);
    }

private:
    // The number of a text that holds nothing else than its sign, digits,
    // the locale's group separators among the digits before any decimal
    // point (which the field reads as well: typed into a field that ends at
    // 2,000, "2,500" would become 250) and, in a field with decimals, one
    // decimal point; false for any other. Checked character by character:
    // this runs on every keystroke.
    bool plainNumber(const QString& text, double* value) const
    {
        QStringRef number(&text);
        if (!mField->prefix().isEmpty() && number.startsWith(mField->prefix()))
            number = number.mid(mField->prefix().size());
        if (!mField->suffix().isEmpty() && number.endsWith(mField->suffix()))
            number.chop(mField->suffix().size());
        number = number.trimmed();
        const QLocale locale = mField->locale();
        QString plain;
        plain.reserve(number.size());
        int at = 0;
        if (!number.isEmpty() && (number.at(0) == locale.negativeSign() || number.at(0) == locale.positiveSign()))
            plain += number.at(at++);
        bool digit = false;
        bool point = false;
        for (; at < number.size(); ++at) {
            const QChar c = number.at(at);
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digit = true;
            else if (c == locale.decimalPoint() && decimals() > 0 && !point)
                point = true;
            else if (c == locale.groupSeparator() && digit && !point && number.at(at - 1) != c)
                continue;
            else
                return false;
            plain += c;
        }
        bool ok = false;
        *value = locale.toDouble(plain, &ok);
        return digit && ok;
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

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
