/*
 * Connects the controls of a stroke editor with a StrokeTransformation in both directions. The
 * constructor adds the fill buttons and the placement and opacity widgets to the form and connects
 * them. loadControls copies the settings into the controls, and the change handlers carry edits
 * back by handing store a lambda that sets one value. The size has two controls, a slider in
 * hundredths and a spin box, and a change in one updates the other. The fill type also decides
 * which fill button is visible and whether the placement controls are.
 */
#include "stroketransformationwidget.h"

#include "ui_stroketransformationwidget.h"

#include "widgets/affinetransformationswidget.h"
#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/gradientbutton.h"
#include "widgets/imagebutton.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using namespace korvadesk::common::widgets;

StrokeTransformationWidget::StrokeTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::StrokeTransformationWidget)
{
    // Must run first: the lines below use the layouts and containers it creates. It also connects
    // the on_ slots to the form's own controls by matching their names.
    ui->setupUi(this);
    mButtonColor = createColorButton(this);
    mButtonGradient = createGradientButton(this);
    mButtonPattern = createImageButton(this);
    mWidgetTransformations = createAffineTransformationsWidget(this);
    mWidgetBlendingOptions = createBlendingOptionsWidget(this);

    // The starting visibility is that of a colour fill. A radio button that is already on emits no
    // toggled signal when checked again, so chooseFillType may not run on the first load.
    mButtonGradient->hide();
    mButtonPattern->hide();
    mButtonPattern->setFitIn(true);
    mButtonPattern->setTiled(true);
    mButtonPattern->setMinimumHeight(50);
    // Only what a parameter block stores and reads back.
    mButtonPattern->setImageLimits(transformationframe::LargestPatternSide, transformationframe::LargestPatternPixels);
    ui->mContainerTransformations->hide();
    mWidgetBlendingOptions->hideBlendModeWidgets();
    mWidgetBlendingOptions->setOpacityUnits(BlendingOptionsWidget::OpacityPercent);

    using Self = StrokeTransformationWidget;
    // These widgets did not exist when setupUi matched slots by name, so their handlers, spelled
    // with a capital On_, are connected by hand.
    connect(mButtonColor, &ColorButton::colorChanged, this, &Self::On_mButtonColor_colorChanged);
    connect(mButtonGradient, &GradientButton::gradientChanged, this, &Self::On_mButtonGradient_gradientChanged);
    connect(mButtonPattern, &ImageButton::imageChanged, this, &Self::On_mButtonPattern_imageChanged);
    connect(mWidgetTransformations, &AffineTransformationsWidget::translationChanged, this,
            &Self::On_mWidgetTransformations_translationChanged);
    connect(mWidgetTransformations, &AffineTransformationsWidget::scaleChanged, this,
            &Self::On_mWidgetTransformations_scaleChanged);
    connect(mWidgetTransformations, &AffineTransformationsWidget::shearChanged, this,
            &Self::On_mWidgetTransformations_shearChanged);
    connect(mWidgetTransformations, &AffineTransformationsWidget::rotationChanged, this,
            &Self::On_mWidgetTransformations_rotationChanged);
    connect(mWidgetTransformations, &AffineTransformationsWidget::transformationsOrderChanged, this,
            &Self::On_mWidgetTransformations_transformationsOrderChanged);
    connect(mWidgetBlendingOptions, &BlendingOptionsWidget::opacityChanged, this,
            &Self::On_mWidgetBlendingOptions_opacityChanged);

    // Each at the front, so the pattern button ends first.
    ui->mLayoutFill->insertWidget(0, mButtonColor);
    ui->mLayoutFill->insertWidget(0, mButtonGradient);
    ui->mLayoutFill->insertWidget(0, mButtonPattern);
    ui->mLayoutTransformations->insertWidget(0, mWidgetTransformations);
    ui->mLayoutOpacity->insertWidget(0, mWidgetBlendingOptions);
}

StrokeTransformationWidget::~StrokeTransformationWidget()
{
    // The form object is not a QObject, so no parent deletes it; the widgets themselves go with
    // their Qt parent.
    delete ui;
}

// No guard while loading: the handlers run and write back what the controls
// show (the size with two decimals).
void StrokeTransformationWidget::loadControls()
{
    // mTransformation must be set before this call, as it is dereferenced without a test. Being a
    // reference, t also shows what the handlers write back during loading.
    const StrokeTransformation& t = *mTransformation;
    // A stored size of 1.237 shows as 1.24, and the spin box handler then stores 1.24.
    ui->mSpinStrokeSize->setValue(double(t.strokeSize()));
    // Any position other than 1 or 2 selects Outside; the fill type below falls back to colour in
    // the same way.
    const int position = t.position();
    (position == 1       ? ui->mRadioStrokePositionCenter
         : position == 2 ? ui->mRadioStrokePositionInside
                         : ui->mRadioStrokePositionOutside)
        ->setChecked(true);
    const int fillType = t.fillType();
    (fillType == 1       ? ui->mRadioFillTypeGradient
         : fillType == 2 ? ui->mRadioFillTypePattern
                         : ui->mRadioFillTypeColor)
        ->setChecked(true);
    // Set here as well as in chooseFillType, which does not run if the right radio button was
    // already on.
    ui->mLabelFill->setText(fillLabel(fillType));
    mButtonColor->setColor(t.color());
    mButtonGradient->setGradient(t.gradient());
    mButtonPattern->setImage(t.pattern());
    showPlacement(mWidgetTransformations);
    mWidgetBlendingOptions->setOpacity(t.opacity());
}

void StrokeTransformationWidget::on_mSliderStrokeSize_valueChanged(int value)
{
    // The slider counts hundredths: position 250 is a size of 2.5.
    const float size = float(value) / 100.0f;
    transformationframe::showQuietly(ui->mSpinStrokeSize, double(size));
    store([size](StrokeTransformation& t) { t.setStrokeSize(size); });
}

void StrokeTransformationWidget::on_mSpinStrokeSize_valueChanged(double value)
{
    // The factor is the inverse of the slider handler's division, so both controls stand for the
    // same size. The two must change together.
    followSpinBox(ui->mSliderStrokeSize, value, 100.0);
    store([value](StrokeTransformation& t) { t.setStrokeSize(float(value)); });
}

void StrokeTransformationWidget::choosePosition(int position, bool checked)
{
    // Switching between radio buttons emits toggled twice, once for the button going off. Without
    // this test the old position would be stored too.
    if (checked)
        store([position](StrokeTransformation& t) { t.setPosition(position); });
}

QString StrokeTransformationWidget::fillLabel(int fillType)
{
    // An unknown type gets the colour label, matching the radio button loadControls picks for it.
    return fillType == StrokeTransformation::GradientFill ? tr("Fill Gradient:")
        : fillType == StrokeTransformation::PatternFill   ? tr("Fill Pattern:")
                                                          : tr("Fill Color:");
}

void StrokeTransformationWidget::chooseFillType(int fillType, bool checked)
{
    if (!checked)
        return;
    ui->mLabelFill->setText(fillLabel(fillType));
    // For a gradient, only the gradient button stays visible and the placement controls appear;
    // for a colour, the placement controls are hidden.
    mButtonColor->setVisible(fillType == StrokeTransformation::ColorFill);
    mButtonGradient->setVisible(fillType == StrokeTransformation::GradientFill);
    mButtonPattern->setVisible(fillType == StrokeTransformation::PatternFill);
    ui->mContainerTransformations->setVisible(fillType != StrokeTransformation::ColorFill);
    store([fillType](StrokeTransformation& t) { t.setFillType(fillType); });
}

void StrokeTransformationWidget::On_mButtonColor_colorChanged(QColor color)
{
    store([color](StrokeTransformation& t) { t.setColor(color); });
}

void StrokeTransformationWidget::On_mButtonGradient_gradientChanged()
{
    // The signal carries no value, so the gradient is read back from the button. The lambda holds
    // the pointer, not a copy, so it has to run while that gradient still exists.
    const korva::KorvaGradient* gradient = mButtonGradient->gradient();
    store([gradient](StrokeTransformation& t) { t.setGradient(*gradient); });
}

void StrokeTransformationWidget::On_mButtonPattern_imageChanged(QImage image)
{
    // Capturing the image by value is cheap, since QImage shares its pixels until one copy is
    // changed.
    store([image](StrokeTransformation& t) { t.setPattern(image); });
}

void StrokeTransformationWidget::On_mWidgetBlendingOptions_opacityChanged(int opacity)
{
    store([opacity](StrokeTransformation& t) { t.setOpacity(opacity); });
}
