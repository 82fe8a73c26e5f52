/*
 * Passes a size of 400 by 349 to the shared shadow control builder.
 */
#include "innershadowtransformationwidget.h"

InnerShadowTransformationWidget::InnerShadowTransformationWidget(QWidget* parent) : QWidget(parent)
{
    buildControls(QSize(400, 349));
}
