/*
 * Edits the gradient stops through one gradient button, added to the form in code. loadControls()
 * shows the transformation's stops on it, and a change made there comes back through the slot and
 * is stored.
 */
#include "gradientmaptransformationwidget.h"

#include "ui_gradientmaptransformationwidget.h"

#include "widgets/gradientbutton.h"
#include "widgets/widgetfactory.h"

using korvadesk::common::widgets::GradientButton;

GradientMapTransformationWidget::GradientMapTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::GradientMapTransformationWidget)
{
    ui->setupUi(this);
    mGradientButton = korvadesk::common::createGradientButton(this);
    mGradientButton->setObjectName(QStringLiteral("mGradientButton"));
    mGradientButton->setDisplayGeometry(false);
    ui->mLayoutGradient->addWidget(mGradientButton);
    // Connected by hand, since setupUi() has already made its by-name connections, and those take
    // only a lower-case on_ prefix.
    connect(mGradientButton, &GradientButton::gradientStopsChanged, this,
            &GradientMapTransformationWidget::On_mGradientButton_gradientStopsChanged);
}

GradientMapTransformationWidget::~GradientMapTransformationWidget()
{
    // Frees the struct of pointers; the widgets themselves go with their Qt parents.
    delete ui;
}

void GradientMapTransformationWidget::loadControls()
{
    mGradientButton->setGradientStops(mTransformation->gradientStops());
}

void GradientMapTransformationWidget::On_mGradientButton_gradientStopsChanged(const QGradientStops& stops)
{
    store([stops](GradientMapTransformation& t) { t.setGradientStops(stops); });
}
