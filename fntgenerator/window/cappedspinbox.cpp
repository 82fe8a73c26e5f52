#include "window/cappedspinbox.h"

#include <QRegularExpression>

bool CappedSpinBox::plainNumber(const QString& text, double* value) const
{
    QStringRef number(&text);
    if (!prefix().isEmpty() && number.startsWith(prefix()))
        number = number.mid(prefix().size());
    if (!suffix().isEmpty() && number.endsWith(suffix()))
        number.chop(suffix().size());
    const QString plain = number.trimmed().toString();
    const QRegularExpression pattern(
        QStringLiteral("^(?=.*[0-9])[0-9]*(%1[0-9]*)?$").arg(QRegularExpression::escape(locale().decimalPoint())));
    if (!pattern.match(plain).hasMatch())
        return false;
    bool ok = false;
    *value = locale().toDouble(plain, &ok);
    return ok;
}

bool CappedSpinBox::isAboveMaximum(const QString& text) const
{
    double value = 0;
    return plainNumber(text, &value) && value > maximum();
}

bool CappedSpinBox::isBelowMinimum(const QString& text) const
{
    double value = 0;
    return plainNumber(text, &value) && value < minimum();
}

// A number below the minimum stays open while it is typed: it may be the
// start of one within the range.
QValidator::State CappedSpinBox::validate(QString& text, int& position) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, position);
    if (state != QValidator::Acceptable && isAboveMaximum(text))
        return QValidator::Acceptable;
    return state;
}

double CappedSpinBox::valueFromText(const QString& text) const
{
    return isAboveMaximum(text) ? maximum() : QDoubleSpinBox::valueFromText(text);
}

// Called when the text is taken (Return, leaving the box) and is not a value
// of the range.
void CappedSpinBox::fixup(QString& text) const
{
    if (isBelowMinimum(text)) {
        text = prefix() + textFromValue(minimum()) + suffix();
        return;
    }
    QDoubleSpinBox::fixup(text);
}
