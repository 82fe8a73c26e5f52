/*
 * Shows a fixed form for a transformation without parameters; there are no controls to load or
 * store.
 */
#include "histogramequalizationtransformationwidget.h"

#include "ui_histogramequalizationtransformationwidget.h"

HistogramEqualizationTransformationWidget::HistogramEqualizationTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::HistogramEqualizationTransformationWidget)
{
    ui->setupUi(this);
}

HistogramEqualizationTransformationWidget::~HistogramEqualizationTransformationWidget()
{
    delete ui;
}
