#include "satintransformationwidget.h"

#include "controllinks.h"
#include "ui_satintransformationwidget.h"

#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/rotationwidget.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using widgets::BlendingOptionsWidget;
using widgets::BlendModeEnum;
using widgets::ColorButton;

SatinTransformationWidget::SatinTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::SatinTransformationWidget)
{
    ui->setupUi(this);
    mButtonColor = createColorButton(this);
    mButtonColor->setObjectName(QStringLiteral("mButtonColor"));
    mWidgetBlendingOptions = createBlendingOptionsWidget(this);
    mWidgetBlendingOptions->setObjectName(QStringLiteral("mWidgetBlendingOptions"));
    mWidgetAngle = createRotationWidget(this);
    mWidgetAngle->setObjectName(QStringLiteral("mWidgetAngle"));

    mButtonColor->setColor(QColor(0, 0, 0));
    mWidgetBlendingOptions->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);
    mWidgetAngle->setAngle(135.0);
    mWidgetAngle->setFocusPolicy(Qt::StrongFocus);

    using transformationframe::linkAngleControls;
    using transformationframe::linkSliderAndSpinBox;
    connect(mButtonColor, &ColorButton::colorChanged, this,
            [this](const QColor& color) { store([color](SatinTransformation& t) { t.setColor(color); }); });
    connect(mWidgetBlendingOptions, &BlendingOptionsWidget::opacityChanged, this,
            [this](int opacity) { store([opacity](SatinTransformation& t) { t.setOpacity(opacity); }); });
    connect(mWidgetBlendingOptions, &BlendingOptionsWidget::blendModeChanged, this,
            [this](BlendModeEnum mode) { store([mode](SatinTransformation& t) { t.setBlendMode(mode); }); });
    linkAngleControls(this, mWidgetAngle, ui->mSpinAngle,
                      [this](double angle) { store([angle](SatinTransformation& t) { t.setAngle(float(angle)); }); });
    linkSliderAndSpinBox(this, ui->mSliderDistance, ui->mSpinDistance, [this](int distance) {
        store([distance](SatinTransformation& t) { t.setDistance(distance); });
    });
    linkSliderAndSpinBox(this, ui->mSliderSize, ui->mSpinSize,
                         [this](int size) { store([size](SatinTransformation& t) { t.setSize(size); }); });
    connect(ui->mCheckInvert, &QCheckBox::toggled, this,
            [this](bool checked) { store([checked](SatinTransformation& t) { t.setInvert(checked ? 1 : 0); }); });

    ui->mLayoutColor->insertWidget(0, mButtonColor);
    ui->mLayoutOpacity->insertWidget(0, mWidgetBlendingOptions);
    ui->mLayoutAngle->insertWidget(0, mWidgetAngle);
}

SatinTransformationWidget::~SatinTransformationWidget()
{
    delete ui;
}

void SatinTransformationWidget::loadControls()
{
    mButtonColor->setColor(mTransformation->color());
    mWidgetBlendingOptions->setOpacity(mTransformation->opacity());
    mWidgetBlendingOptions->setBlendMode(BlendModeEnum(mTransformation->blendMode()));
    mWidgetAngle->setAngle(double(mTransformation->angle()));
    ui->mSliderDistance->setValue(mTransformation->distance());
    ui->mSliderSize->setValue(mTransformation->size());
    ui->mCheckInvert->setChecked(mTransformation->invert() == 1);
}
