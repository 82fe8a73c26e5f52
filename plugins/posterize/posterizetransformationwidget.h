#ifndef POSTERIZETRANSFORMATIONWIDGET_H
#define POSTERIZETRANSFORMATIONWIDGET_H

#include "posterizetransformation.h"

#include <QWidget>

namespace Ui {
class PosterizeTransformationWidget;
}

class PosterizeTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<PosterizeTransformationWidget, PosterizeTransformation>
{
    Q_OBJECT

public:
    explicit PosterizeTransformationWidget(QWidget* parent = nullptr);
    ~PosterizeTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

private slots:
    void on_mRadioRGB_toggled(bool checked);
    void on_mRadioSeparatedChannels_toggled(bool checked);
    void on_mSliderRedPosterize_valueChanged(int value);
    void on_mSpinRedPosterize_valueChanged(int value);
    void on_mSliderGreenPosterize_valueChanged(int value);
    void on_mSpinGreenPosterize_valueChanged(int value);
    void on_mSliderBluePosterize_valueChanged(int value);
    void on_mSpinBluePosterize_valueChanged(int value);
    void on_mSliderRGBPosterize_valueChanged(int value);
    void on_mSpinRGBPosterize_valueChanged(int value);

private:
    void showMode(int mode);

    Ui::PosterizeTransformationWidget* ui;
};

#endif
