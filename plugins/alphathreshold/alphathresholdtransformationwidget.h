/*
 * Editor widget with two controls for the one threshold; the TransformationEditor base provides
 * the access to the transformation that the slots use.
 */
#ifndef ALPHATHRESHOLDTRANSFORMATIONWIDGET_H
#define ALPHATHRESHOLDTRANSFORMATIONWIDGET_H

#include "alphathresholdtransformation.h"

#include <QWidget>

namespace Ui {
/* Declared only, so that users of this header do not need the generated form header. */
class AlphaThresholdTransformationWidget;
}

class AlphaThresholdTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<AlphaThresholdTransformationWidget, AlphaThresholdTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit AlphaThresholdTransformationWidget(QWidget* parent = nullptr);
    ~AlphaThresholdTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

private slots:
    /* The names must keep matching the form's object names, because setupUi connects by them. */
    void on_mSliderAlphaThreshold_valueChanged(int value);
    void on_mSpinAlphaThreshold_valueChanged(int value);

private:
    Ui::AlphaThresholdTransformationWidget* ui;
};

#endif
