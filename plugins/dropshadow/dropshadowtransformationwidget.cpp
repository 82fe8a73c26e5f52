/*
 * Constructs the drop shadow editor, passing 400 x 378 to buildControls().
 */
#include "dropshadowtransformationwidget.h"

DropShadowTransformationWidget::DropShadowTransformationWidget(QWidget* parent) : QWidget(parent)
{
    buildControls(QSize(400, 378));
}
