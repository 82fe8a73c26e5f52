/*
 * Offers a blend mode list and an opacity that a slider and a spin box show together. The opacity
 * is stored as a level whatever unit is displayed, and the controls are refreshed from it, so
 * changing the unit loses nothing. User edits of either control meet in onUserOpacity, which
 * stores the level, updates the twin and emits. setOpacity stays silent, whereas setBlendMode
 * emits through the handler of the list when the row changes.
 */
#include "widgets/blendingoptionswidget.h"

#include "ui_blendingoptionswidget.h"

#include <QSignalBlocker>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// Halves round away from zero: level 128 shows 50 %, 50 % gives level 128.
int levelToPercent(int level) { return static_cast<int>(std::lround(level * 100.0 / 255.0)); }
// A percent survives the trip to a level and back: 1 % gives 2.55, so level 3, which shows 1 %
// again. The reverse does not hold, as level 127 shows 50 % and would return as 128.
int percentToLevel(int percent) { return static_cast<int>(std::lround(percent * 255.0 / 100.0)); }

} // namespace

BlendingOptionsWidget::BlendingOptionsWidget(QWidget* parent)
    : QWidget(parent)
    , mUi(new Ui_BlendingOptionsWidget)
{
    mUi->setupUi(this);
    fillBlendModes();
}

BlendingOptionsWidget::~BlendingOptionsWidget()
{
    delete mUi;
}

// Groups of related modes, separated in the list as in every paint program.
void BlendingOptionsWidget::fillBlendModes()
{
    // Holds the modes 0..23 once each, in display order. A short row needs its -1, because the
    // places after it are filled with 0, itself a valid mode; the row of seven ends with the
    // array.
    static const int groups[][7] = {
        {0, -1},
        {1, 2, 3, 4, 5, -1},
        {6, 7, 8, 9, 10, -1},
        {11, 12, 13, 14, 15, 16, 17},
        {18, 19, -1},
        {20, 21, 22, 23, -1},
    };
    // The slots are connected since setupUi, so clearing and filling the list would otherwise
    // report mode changes.
    const QSignalBlocker block(mUi->mComboBlendMode);
    QComboBox* combo = mUi->mComboBlendMode;
    combo->clear();
    bool first = true;
    for (const auto& group : groups) {
        // Separators take up rows too: mode 1 sits in row 2 and mode 6 in row 8. The mode is
        // therefore kept as item data and must not be derived from the row.
        if (!first)
            combo->insertSeparator(combo->count());
        first = false;
        for (int mode : group) {
            if (mode < 0)
                break;
            combo->addItem(QCoreApplication::translate("BlendingOptionsWidget", imageproc::blendModeNames[mode]),
                           mode);
        }
    }
    combo->setCurrentIndex(0);
}

BlendModeEnum BlendingOptionsWidget::blendMode() const
{
    return static_cast<BlendModeEnum>(mUi->mComboBlendMode->currentData().toInt());
}

int BlendingOptionsWidget::opacity() const { return mOpacity; }
BlendingOptionsWidget::OpacityUnits BlendingOptionsWidget::opacityUnits() const { return mOpacityUnits; }
bool BlendingOptionsWidget::areLabelsVisible() const { return mLabelsVisible; }

// What the owner asked for, whether or not the widget is on screen yet.
bool BlendingOptionsWidget::areBlendModeWidgetsVisible() const { return mUi->mComboBlendMode->isVisibleTo(this); }
bool BlendingOptionsWidget::areOpacityWidgetsVisible() const { return mUi->mSliderOpacity->isVisibleTo(this); }

void BlendingOptionsWidget::setBlendMode(BlendModeEnum blendMode)
{
    if (static_cast<unsigned>(blendMode) >= unsigned(imageproc::BlendModeCount))
        return;
    // Looks the row up by its data, since row and mode number differ. No blocker is set, so a new
    // row emits blendModeChanged and blendingOptionsChanged.
    const int row = mUi->mComboBlendMode->findData(static_cast<int>(blendMode), Qt::UserRole, Qt::MatchExactly);
    if (row >= 0)
        mUi->mComboBlendMode->setCurrentIndex(row);
}

int BlendingOptionsWidget::shownOpacity() const
{
    return mOpacityUnits == OpacityLevels ? mOpacity : levelToPercent(mOpacity);
}

// Unblocked, the controls would send the rounded percent back through onUserOpacity: a stored
// level 127 would show 50 and become 128.
void BlendingOptionsWidget::showOpacity()
{
    const QSignalBlocker blockSlider(mUi->mSliderOpacity);
    const QSignalBlocker blockSpin(mUi->mSpinOpacity);
    mUi->mSliderOpacity->setValue(shownOpacity());
    mUi->mSpinOpacity->setValue(shownOpacity());
}

void BlendingOptionsWidget::setOpacity(int opacity)
{
    // Shows a stored parameter: nothing is emitted.
    opacity = qBound(0, opacity, 255);
    if (opacity == mOpacity)
        return;
    mOpacity = opacity;
    showOpacity();
}

void BlendingOptionsWidget::setOpacityUnits(OpacityUnits units)
{
    // A value outside the enum is treated as percent.
    units = units == OpacityLevels ? OpacityLevels : OpacityPercent;
    if (units == mOpacityUnits)
        return;
    const int maximum = units == OpacityLevels ? 255 : 100;
    {
        // Lowering a maximum clamps the control; the stored level stays.
        const QSignalBlocker blockSlider(mUi->mSliderOpacity);
        const QSignalBlocker blockSpin(mUi->mSpinOpacity);
        mUi->mSliderOpacity->setMaximum(maximum);
        mUi->mSpinOpacity->setMaximum(maximum);
        mUi->mSpinOpacity->setSuffix(units == OpacityLevels ? QString() : QStringLiteral("%"));
    }
    // Must be set before showOpacity, which converts by it, and after the new maximum, or level
    // 200 would be clamped to 100 on the way back from percent. Level 200 shows as 78 % and
    // returns as 200.
    mOpacityUnits = units;
    showOpacity();
    emit opacityUnitsChanged(units);
}

void BlendingOptionsWidget::on_mComboBlendMode_currentIndexChanged(int index)
{
    const QVariant data = mUi->mComboBlendMode->itemData(index);
    // Separators and the index -1 of an empty selection carry no mode, so they are not reported.
    if (!data.isValid())
        return;
    emit blendModeChanged(static_cast<BlendModeEnum>(data.toInt()));
    emit blendingOptionsChanged();
}

// The value comes in the displayed unit, and other is the control that was not touched. The level
// is stored before the signals, so opacity() is current in their slots.
void BlendingOptionsWidget::onUserOpacity(int value, QWidget* other)
{
    mOpacity = qBound(0, mOpacityUnits == OpacityLevels ? value : percentToLevel(value), 255);
    {
        // The echo into the twin control must not report the change again.
        const QSignalBlocker block(other);
        // QWidget has no setValue, so the pointer is only compared to pick the typed control.
        if (other == mUi->mSpinOpacity)
            mUi->mSpinOpacity->setValue(value);
        else
            mUi->mSliderOpacity->setValue(value);
    }
    emit opacityChanged(mOpacity);
    emit blendingOptionsChanged();
}

void BlendingOptionsWidget::on_mSliderOpacity_valueChanged(int value)
{
    onUserOpacity(value, mUi->mSpinOpacity);
}

void BlendingOptionsWidget::on_mSpinOpacity_valueChanged(int value)
{
    onUserOpacity(value, mUi->mSliderOpacity);
}

void BlendingOptionsWidget::showLabels()
{
    // The flag records the wish even while the controls are hidden. A label appears here just when
    // its controls are shown too; otherwise showBlendModeWidgets or showOpacityWidgets brings it
    // back later.
    mLabelsVisible = true;
    mUi->mLabelBlendMode->setVisible(areBlendModeWidgetsVisible());
    mUi->mLabelOpacity->setVisible(areOpacityWidgetsVisible());
    mUi->mLayoutMain->setSpacing(10);
    mUi->mLayoutBlendMode->setContentsMargins(10, 0, 0, 0);
    mUi->mLayoutOpacity->setContentsMargins(10, 0, 0, 0);
}

void BlendingOptionsWidget::hideLabels()
{
    mLabelsVisible = false;
    mUi->mLabelBlendMode->hide();
    mUi->mLabelOpacity->hide();
    mUi->mLayoutMain->setSpacing(4);
    mUi->mLayoutBlendMode->setContentsMargins(0, 0, 0, 0);
    mUi->mLayoutOpacity->setContentsMargins(0, 0, 0, 0);
}

void BlendingOptionsWidget::showBlendModeWidgets()
{
    mUi->mComboBlendMode->show();
    mUi->mLabelBlendMode->setVisible(mLabelsVisible);
}

// Leaves mLabelsVisible alone, so showing the controls again restores the label as it was wanted.
void BlendingOptionsWidget::hideBlendModeWidgets()
{
    mUi->mComboBlendMode->hide();
    mUi->mLabelBlendMode->hide();
}

void BlendingOptionsWidget::showOpacityWidgets()
{
    mUi->mSliderOpacity->show();
    mUi->mSpinOpacity->show();
    mUi->mLabelOpacity->setVisible(mLabelsVisible);
}

void BlendingOptionsWidget::hideOpacityWidgets()
{
    mUi->mSliderOpacity->hide();
    mUi->mSpinOpacity->hide();
    mUi->mLabelOpacity->hide();
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
