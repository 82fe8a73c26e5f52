#include "widgets/inputlevelswidget.h"

#include "widgets/levelsbar.h"

#include "ui_inputlevelswidget.h"

#include <QSignalBlocker>

namespace korvadesk {
namespace common {
namespace widgets {

InputLevelsWidget::InputLevelsWidget(QWidget* parent)
    : QWidget(parent)
    , mUi(new Ui_InputLevelsWidget)
{
    mUi->setupUi(this);
    // Start in a unit the spin boxes really show, so setUnits(0) has nothing to do.
    showLevelsUnit(mUi->mSpinBlackPoint, mUnits, blackPoint());
    showLevelsUnit(mUi->mSpinWhitePoint, mUnits, whitePoint());
}

InputLevelsWidget::~InputLevelsWidget()
{
    delete mUi;
}

double InputLevelsWidget::blackPoint() const { return mUi->mSliderInputLevels->blackPoint(); }
double InputLevelsWidget::whitePoint() const { return mUi->mSliderInputLevels->whitePoint(); }
double InputLevelsWidget::gammaCorrection() const { return mUi->mSliderInputLevels->gammaCorrection(); }
InputLevelsWidget::Units InputLevelsWidget::units() const { return mUnits; }

void InputLevelsWidget::setBlackPoint(double v) { mUi->mSliderInputLevels->setBlackPoint(v); }
void InputLevelsWidget::setWhitePoint(double v) { mUi->mSliderInputLevels->setWhitePoint(v); }
void InputLevelsWidget::setGammaCorrection(double v) { mUi->mSliderInputLevels->setGammaCorrection(v); }

void InputLevelsWidget::setValues(double b, double w, double g)
{
    mUi->mSliderInputLevels->setValues(b, w, g);
}

void InputLevelsWidget::setUnits(InputLevelsWidget::Units u)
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
void InputLevelsWidget::on_mSliderInputLevels_blackPointChanged(double v)
{
    showLevelsValue(mUi->mSpinBlackPoint, mUnits, v);
    emit blackPointChanged(v);
}

void InputLevelsWidget::on_mSliderInputLevels_whitePointChanged(double v)
{
    showLevelsValue(mUi->mSpinWhitePoint, mUnits, v);
    emit whitePointChanged(v);
}

void InputLevelsWidget::on_mSliderInputLevels_gammaCorrectionChanged(double v)
{
    {
        const QSignalBlocker block(mUi->mSpinGammaCorrection);
        mUi->mSpinGammaCorrection->setValue(v);
    }
    emit gammaCorrectionChanged(v);
}

// A value the slider clamps comes back through its signal and the spin box
// then shows the stored value.
void InputLevelsWidget::on_mSpinBlackPoint_valueChanged(double d)
{
    const double v = d / levelsUnitFactor(mUnits);
    if (v != mUi->mSliderInputLevels->blackPoint())
        mUi->mSliderInputLevels->setBlackPoint(v);
    showLevelsValue(mUi->mSpinBlackPoint, mUnits, mUi->mSliderInputLevels->blackPoint());
}

void InputLevelsWidget::on_mSpinWhitePoint_valueChanged(double d)
{
    const double v = d / levelsUnitFactor(mUnits);
    if (v != mUi->mSliderInputLevels->whitePoint())
        mUi->mSliderInputLevels->setWhitePoint(v);
    showLevelsValue(mUi->mSpinWhitePoint, mUnits, mUi->mSliderInputLevels->whitePoint());
}

void InputLevelsWidget::on_mSpinGammaCorrection_valueChanged(double d)
{
    if (d != mUi->mSliderInputLevels->gammaCorrection())
        mUi->mSliderInputLevels->setGammaCorrection(d);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
