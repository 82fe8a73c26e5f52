/*
 * Editor widget for the blur radius, with one slot per control and the shared editor base for
 * storing.
 */
#ifndef BOXBLURTRANSFORMATIONWIDGET_H
#define BOXBLURTRANSFORMATIONWIDGET_H

#include "boxblurtransformation.h"

#include <QWidget>

namespace Ui {
class BoxBlurTransformationWidget;
}

class BoxBlurTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<BoxBlurTransformationWidget, BoxBlurTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit BoxBlurTransformationWidget(QWidget* parent = nullptr);
    ~BoxBlurTransformationWidget() override;

    /* Needs the transformation to be set already, since it reads the radius through
       mTransformation. */
    void loadControls();

signals:
    void parametersChanged();

private slots:
    void on_mSliderRadius_valueChanged(int value);
    void on_mSpinRadius_valueChanged(int value);

private:
    /* Owned by this object and deleted in the destructor. */
    Ui::BoxBlurTransformationWidget* ui;
};

#endif
