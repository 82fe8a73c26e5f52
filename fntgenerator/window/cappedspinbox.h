#ifndef CAPPEDSPINBOX_H
#define CAPPEDSPINBOX_H

#include <QDoubleSpinBox>

// A number typed beyond the range stands for the nearest end of it. A plain
// spin box refuses the keystroke that takes the text past its maximum, so
// that "250" typed into a box that ends at 200 becomes 25 without a word,
// and keeps its previous value for a number below its minimum.
class CappedSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int& position) const override;
    double valueFromText(const QString& text) const override;
    void fixup(QString& text) const override;

private:
    // The plain number (digits, at most one decimal point) that the text
    // holds; false for any other text.
    bool plainNumber(const QString& text, double* value) const;
    bool isAboveMaximum(const QString& text) const;
    bool isBelowMinimum(const QString& text) const;
};

#endif
