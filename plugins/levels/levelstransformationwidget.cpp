/*
 * Builds the levels panel: the form comes first because its layouts receive the level widgets,
 * which are connected last.
 */
#include "levelstransformationwidget.h"

#include "ui_levelstransformationwidget.h"

LevelsTransformationWidget::LevelsTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::LevelsTransformationWidget)
{
    ui->setupUi(this);
    createLevelsWidgets(ui->mLayoutInputLevels, ui->mLayoutOutputLevels);
    connectLevelsWidgets(this);
}

LevelsTransformationWidget::~LevelsTransformationWidget()
{
    // The Ui object is not a QObject, so no parent deletes it.
    delete ui;
}
