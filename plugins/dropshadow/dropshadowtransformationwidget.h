#ifndef DROPSHADOWTRANSFORMATIONWIDGET_H
#define DROPSHADOWTRANSFORMATIONWIDGET_H

#include "dropshadowtransformation.h"
#include "shadoweditor.h"

#include <QWidget>

class DropShadowTransformationWidget
    : public QWidget,
      public transformationframe::ShadowEditor<DropShadowTransformationWidget, DropShadowTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit DropShadowTransformationWidget(QWidget* parent = nullptr);

signals:
    void parametersChanged();
};

#endif
