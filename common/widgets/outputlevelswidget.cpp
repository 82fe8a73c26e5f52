#include "widgets/outputlevelswidget.h"

#include "widgets/levelsbar.h"

#include "ui_outputlevelswidget.h"

namespace korvadesk {
namespace common {
namespace widgets {

OutputLevelsWidget::OutputLevelsWidget(QWidget* parent)
    : QWidget(parent)
    , mUi(new Ui_OutputLevelsWidget)
{
    mUi->setupUi(this);
    // Start in a unit the spin boxes really show, so setUnits(0) has nothing to do.
    showLevelsUnit(mUi->mSpinBlackPoint, mUnits, blackPoint());
    showLevelsUnit(mUi->mSpinWhitePoint, mUnits, whitePoint());
}

OutputLevelsWidget::~OutputLevelsWidget()
{
    delete mUi;
}

double OutputLevelsWidget::blackPoint() const { return mUi->mSliderOutputLevels->blackPoint(); }
double OutputLevelsWidget::whitePoint() const { return mUi->mSliderOutputLevels->whitePoint(); }
OutputLevelsWidget::Units OutputLevelsWidget::units() const { return mUnits; }

void OutputLevelsWidget::setBlackPoint(double v) { mUi->mSliderOutputLevels->setBlackPoint(v); }
void OutputLevelsWidget::setWhitePoint(double v) { mUi->mSliderOutputLevels->setWhitePoint(v); }

void OutputLevelsWidget::setValues(double b, double w)
{
    mUi->mSliderOutputLevels->setValues(b, w);
}

void OutputLevelsWidget::setUnits(OutputLevelsWidget::Units u)
{
    u = static_cast<Units>(normalizedLevelsUnit(u));
    if (u == mUnits)
        return;
    mUnits = u;
    showLevelsUnit(mUi->mSpinBlackPoint, mUnits, blackPoint());
    showLevelsUnit(mUi->mSpinWhitePoint, mUnits, whitePoint());
}

// The spin boxes echo the slider with their signals blocked: a value rounded
// for display must not flow back into the slider as an edit.
void OutputLevelsWidget::on_mSliderOutputLevels_blackPointChanged(double v)
{
    showLevelsValue(mUi->mSpinBlackPoint, mUnits, v);
    emit blackPointChanged(v);
}

void OutputLevelsWidget::on_mSliderOutputLevels_whitePointChanged(double v)
{
    showLevelsValue(mUi->mSpinWhitePoint, mUnits, v);
    emit whitePointChanged(v);
}

// A value the slider clamps comes back through its signal and the spin box
// then shows the stored value.
void OutputLevelsWidget::on_mSpinBlackPoint_valueChanged(double d)
{
    const double v = d / levelsUnitFactor(mUnits);
    if (v != mUi->mSliderOutputLevels->blackPoint())
        mUi->mSliderOutputLevels->setBlackPoint(v);
    showLevelsValue(mUi->mSpinBlackPoint, mUnits, mUi->mSliderOutputLevels->blackPoint());
}

void OutputLevelsWidget::on_mSpinWhitePoint_valueChanged(double d)
{
    const double v = d / levelsUnitFactor(mUnits);
    if (v != mUi->mSliderOutputLevels->whitePoint())
        mUi->mSliderOutputLevels->setWhitePoint(v);
    showLevelsValue(mUi->mSpinWhitePoint, mUnits, mUi->mSliderOutputLevels->whitePoint());
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
