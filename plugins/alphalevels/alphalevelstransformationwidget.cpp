/*
 * Builds the form, has the level widgets created in its two layouts, then connects them.
 */
#include "alphalevelstransformationwidget.h"

#include "ui_alphalevelstransformationwidget.h"

AlphaLevelsTransformationWidget::AlphaLevelsTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::AlphaLevelsTransformationWidget)
{
    // Creates the layouts used by the next call, so it must come first.
    ui->setupUi(this);
    createLevelsWidgets(ui->mLayoutInputLevels, ui->mLayoutOutputLevels);
    connectLevelsWidgets(this);
}

AlphaLevelsTransformationWidget::~AlphaLevelsTransformationWidget()
{
    delete ui;
}
