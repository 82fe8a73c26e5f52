#include "window/cappedspinbox.h"

#include <QRegularExpression>

bool CappedSpinBox::isAboveMaximum(const QString& text) const
{
    QStringRef number(&text);
    if (!prefix().isEmpty() && number.startsWith(prefix()))
        number = number.mid(prefix().size());
    if (!suffix().isEmpty() && number.endsWith(suffix()))
        number.chop(suffix().size());
    const QString plain = number.trimmed().toString();
    const QRegularExpression pattern(
        QStringLiteral("^[0-9]+(%1[0-9]*)?$").arg(QRegularExpression::escape(locale().decimalPoint())));
    if (!pattern.match(plain).hasMatch())
        return false;
    bool ok = false;
    const double value = locale().toDouble(plain, &ok);
    return ok && value > maximum();
}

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
