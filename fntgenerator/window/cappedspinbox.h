#ifndef CAPPEDSPINBOX_H
#define CAPPEDSPINBOX_H

#include <QDoubleSpinBox>

// A number typed beyond the maximum stands for the maximum. A plain spin box
// refuses the keystroke that takes the text past its maximum, so that "250"
// typed into a box that ends at 200 becomes 25 without a word.
class CappedSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int& position) const override;
    double valueFromText(const QString& text) const override;

private:
    // A plain number (digits, at most one decimal point) above the maximum.
    bool isAboveMaximum(const QString& text) const;
};

#endif
