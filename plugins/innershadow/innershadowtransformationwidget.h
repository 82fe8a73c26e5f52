#ifndef INNERSHADOWTRANSFORMATIONWIDGET_H
#define INNERSHADOWTRANSFORMATIONWIDGET_H

#include "innershadowtransformation.h"
#include "shadoweditor.h"

#include <QWidget>

class InnerShadowTransformationWidget
    : public QWidget,
      public transformationframe::ShadowEditor<InnerShadowTransformationWidget, InnerShadowTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit InnerShadowTransformationWidget(QWidget* parent = nullptr);

signals:
    void parametersChanged();
};

#endif
