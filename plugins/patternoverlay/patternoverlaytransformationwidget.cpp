/*
 * Edits the pattern and placement of a pattern overlay. The constructor lays out the pattern
 * button and the shared overlay controls and connects them to handlers; a handler passes the new
 * value to store(), which applies it to the transformation being edited. loadControls() runs the
 * other way and needs mTransformation to be set.
 */
#include "patternoverlaytransformationwidget.h"

#include "ui_patternoverlaytransformationwidget.h"

#include "widgets/imagebutton.h"
#include "widgets/widgetfactory.h"

using namespace korvadesk::common;
using widgets::BlendingOptionsWidget;
using widgets::ImageButton;
using Editor = PatternOverlayTransformationWidget;

PatternOverlayTransformationWidget::PatternOverlayTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::PatternOverlayTransformationWidget)
{
    ui->setupUi(this);

    mButtonPattern = createImageButton(this);
    mButtonPattern->setObjectName(QStringLiteral("mButtonPattern"));
    mButtonPattern->setFixedHeight(50);
    mButtonPattern->setFitIn(true);
    mButtonPattern->setTiled(true);
    // Only what a parameter block stores and reads back.
    mButtonPattern->setImageLimits(transformationframe::LargestPatternSide, transformationframe::LargestPatternPixels);
    ui->mLayoutPattern->insertWidget(0, mButtonPattern);
    connect(mButtonPattern, &ImageButton::imageChanged, this, &Editor::On_mButtonPattern_imageChanged);

    // The blending widget must exist before the two connects below, so the shared controls are
    // made first.
    createOverlayControls(ui->mLayoutTransformationsOrder, ui->mLayoutBlendingOptions);
    connect(mBlendingOptionsWidget, &BlendingOptionsWidget::opacityChanged, this, &Editor::On_Opacity_Changed);
    connect(mBlendingOptionsWidget, &BlendingOptionsWidget::blendModeChanged, this, &Editor::On_BlendMode_Changed);
}

PatternOverlayTransformationWidget::~PatternOverlayTransformationWidget()
{
    // Frees only the form's struct of pointers; the widgets go with this widget as its children.
    delete ui;
}

void PatternOverlayTransformationWidget::loadControls()
{
    // The button announces every image it gets, so this stores the
    // transformation's own pattern once more, which changes nothing.
    mButtonPattern->setImage(mTransformation->pattern());
    showOverlayParameters();
}

void Editor::On_mButtonPattern_imageChanged(const QImage& image)
{
    store([&image](PatternOverlayTransformation& t) { t.setPattern(image); });
}
