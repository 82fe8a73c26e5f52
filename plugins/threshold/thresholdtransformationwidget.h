/*
 * Declares the threshold editor as a thin layer over ChannelLevelsEditor. The slots only translate
 * a form control into a mode number or a channel and pass the new value to the base class, which
 * does the editing.
 */
#ifndef THRESHOLDTRANSFORMATIONWIDGET_H
#define THRESHOLDTRANSFORMATIONWIDGET_H

#include "channellevelseditor.h"
#include "thresholdtransformation.h"

#include <QWidget>

namespace Ui {
class ThresholdTransformationWidget;
}

/* QWidget comes first because moc expects the QObject base there. */
class ThresholdTransformationWidget
    : public QWidget,
      public transformationframe::ChannelLevelsEditor<ThresholdTransformationWidget, ThresholdTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit ThresholdTransformationWidget(QWidget* parent = nullptr);
    ~ThresholdTransformationWidget() override;

signals:
    void parametersChanged();

private slots:
    /* The numbers are the modes that apply tests: 0 compares the grey intensity, 1 each colour
       channel. */
    void on_mRadioBlackWhite_toggled(bool checked) { modeToggled(0, checked); }
    void on_mRadioColor_toggled(bool checked) { modeToggled(1, checked); }
    /* setupUi connects these slots by name, so each must keep the spelling of its control in the
       form. */
    void on_mSliderRedThreshold_valueChanged(int value) { sliderMoved(Levels::Red, value); }
    void on_mSpinRedThreshold_valueChanged(int value) { spinChanged(Levels::Red, value); }
    void on_mSliderGreenThreshold_valueChanged(int value) { sliderMoved(Levels::Green, value); }
    void on_mSpinGreenThreshold_valueChanged(int value) { spinChanged(Levels::Green, value); }
    void on_mSliderBlueThreshold_valueChanged(int value) { sliderMoved(Levels::Blue, value); }
    void on_mSpinBlueThreshold_valueChanged(int value) { spinChanged(Levels::Blue, value); }
    void on_mSliderGrayThreshold_valueChanged(int value) { sliderMoved(Levels::All, value); }
    void on_mSpinGrayThreshold_valueChanged(int value) { spinChanged(Levels::All, value); }

private:
    using Levels = transformationframe::ChannelLevels;

    /* Owned here; the destructor deletes it. */
    Ui::ThresholdTransformationWidget* ui;
};

#endif
