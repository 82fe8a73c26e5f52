/*
 * Builds the satin form and moves values between its controls and the transformation. Slots named
 * on_ are connected by setupUi() through their names; those named On_ belong to the widgets made
 * by hand and are connected in the constructor. Angle, distance and size have two controls each,
 * so a change in one is first shown in the other and then stored through store().
 */
#include "satintransformationwidget.h"

#include "controllinks.h"
#include "ui_satintransformationwidget.h"

#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/rotationwidget.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using transformationframe::showInPair;
using transformationframe::showQuietly;
using widgets::BlendingOptionsWidget;
using widgets::BlendModeEnum;
using widgets::ColorButton;
using widgets::RotationWidget;

SatinTransformationWidget::SatinTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::SatinTransformationWidget)
{
    // Before the form: Tab goes through the widgets in the order they were
    // made (setTabOrder does not move the form's spin boxes), and the dial
    // stands first in the angle's row.
    mWidgetAngle = createRotationWidget(this);
    ui->setupUi(this);
    mButtonColor = createColorButton(this);
    mButtonColor->setObjectName(QStringLiteral("mButtonColor"));
    mWidgetBlendingOptions = createBlendingOptionsWidget(this);
    mWidgetBlendingOptions->setObjectName(QStringLiteral("mWidgetBlendingOptions"));
    mWidgetAngle->setObjectName(QStringLiteral("mWidgetAngle"));

    // Starting values are set before the connects, so they do not reach the handlers.
    mButtonColor->setColor(QColor(0, 0, 0));
    mWidgetBlendingOptions->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
    mWidgetAngle->setAngle(135.0);
    mWidgetAngle->setFocusPolicy(Qt::StrongFocus);

    using Editor = SatinTransformationWidget;
    connect(mButtonColor, &ColorButton::colorChanged, this, &Editor::On_mButtonColor_colorChanged);
    connect(mWidgetBlendingOptions, &BlendingOptionsWidget::opacityChanged, this,
            &Editor::On_mWidgetBlendingOptions_opacityChanged);
    connect(mWidgetBlendingOptions, &BlendingOptionsWidget::blendModeChanged, this,
            &Editor::On_mWidgetBlendingOptions_blendModeChanged);
    connect(mWidgetAngle, &RotationWidget::angleChanged, this, &Editor::On_mWidgetAngle_angleChanged);

    // Inserted at 0 to stand before whatever the form already has in these rows.
    ui->mLayoutColor->insertWidget(0, mButtonColor);
    ui->mLayoutOpacity->insertWidget(0, mWidgetBlendingOptions);
    ui->mLayoutAngle->insertWidget(0, mWidgetAngle);
}

SatinTransformationWidget::~SatinTransformationWidget()
{
    // The form object is not a QObject child, so it has to be deleted by hand; the widgets are
    // children and are not.
    delete ui;
}

void SatinTransformationWidget::loadControls()
{
    mButtonColor->setColor(mTransformation->color());
    mWidgetBlendingOptions->setOpacity(mTransformation->opacity());
    mWidgetBlendingOptions->setBlendMode(BlendModeEnum(mTransformation->blendMode()));
    mWidgetAngle->setAngle(double(mTransformation->angle()));
    // Only the slider is set: its valueChanged slot brings the spin box along. When the slider
    // already shows the value no signal comes, and the pair is already in step.
    ui->mSliderDistance->setValue(mTransformation->distance());
    ui->mSliderSize->setValue(mTransformation->size());
    ui->mCheckInvert->setChecked(mTransformation->invert() == 1);
}

void SatinTransformationWidget::On_mButtonColor_colorChanged(QColor color)
{
    store([color](SatinTransformation& t) { t.setColor(color); });
}

void SatinTransformationWidget::On_mWidgetBlendingOptions_opacityChanged(int opacity)
{
    store([opacity](SatinTransformation& t) { t.setOpacity(opacity); });
}

void SatinTransformationWidget::On_mWidgetBlendingOptions_blendModeChanged(BlendModeEnum mode)
{
    // The mode is held as a plain int, so the enum converts on its way in; loadControls() casts it
    // back.
    store([mode](SatinTransformation& t) { t.setBlendMode(mode); });
}

void SatinTransformationWidget::On_mWidgetAngle_angleChanged(double angle)
{
    // Shown without a signal, or the spin box would report back and store its own rounding of the
    // dial's angle.
    showQuietly(ui->mSpinAngle, angle);
    storeAngle(angle);
}

void SatinTransformationWidget::on_mSpinAngle_valueChanged(double angle)
{
    // The same the other way round: the dial must not answer with an angle of its own.
    transformationframe::showAngleQuietly(mWidgetAngle, angle);
    storeAngle(angle);
}

void SatinTransformationWidget::on_mSliderDistance_valueChanged(int value)
{
    distanceChanged(value);
}

void SatinTransformationWidget::on_mSpinDistance_valueChanged(int value)
{
    distanceChanged(value);
}

void SatinTransformationWidget::on_mSliderSize_valueChanged(int value)
{
    sizeChanged(value);
}

void SatinTransformationWidget::on_mSpinSize_valueChanged(int value)
{
    sizeChanged(value);
}

void SatinTransformationWidget::on_mCheckInvert_toggled(bool checked)
{
    // Stored as 1 or 0, since apply() inverts the mask only on exactly 1.
    store([checked](SatinTransformation& t) { t.setInvert(checked ? 1 : 0); });
}

void SatinTransformationWidget::storeAngle(double angle)
{
    // The transformation and its block hold the angle in single precision.
    store([angle](SatinTransformation& t) { t.setAngle(float(angle)); });
}

// Distance and size are shown twice: both controls take the value, then it
// is stored.
void SatinTransformationWidget::distanceChanged(int distance)
{
    showInPair(ui->mSliderDistance, ui->mSpinDistance, distance);
    store([distance](SatinTransformation& t) { t.setDistance(distance); });
}

void SatinTransformationWidget::sizeChanged(int size)
{
    showInPair(ui->mSliderSize, ui->mSpinSize, size);
    store([size](SatinTransformation& t) { t.setSize(size); });
}
