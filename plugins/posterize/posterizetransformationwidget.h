/*
 * Ties the posterize form's controls to the shared levels editor. Qt connects the on_ slots by
 * object and signal name within setupUi(), and each slot passes its value on with the channel or
 * mode it stands for. A channel's slider and spin box reach separate base methods, sliderMoved()
 * and spinChanged().
 */
#ifndef POSTERIZETRANSFORMATIONWIDGET_H
#define POSTERIZETRANSFORMATIONWIDGET_H

#include "channellevelseditor.h"
#include "posterizetransformation.h"

#include <QWidget>

namespace Ui {
class PosterizeTransformationWidget;
}

class PosterizeTransformationWidget
    : public QWidget,
      public transformationframe::ChannelLevelsEditor<PosterizeTransformationWidget, PosterizeTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit PosterizeTransformationWidget(QWidget* parent = nullptr);
    ~PosterizeTransformationWidget() override;

signals:
    void parametersChanged();

private slots:
    /* In an exclusive pair one change of mode toggles both buttons, so modeToggled() is called
       twice, once with checked false. */
    void on_mRadioRGB_toggled(bool checked) { modeToggled(0, checked); }
    void on_mRadioSeparatedChannels_toggled(bool checked) { modeToggled(1, checked); }
    /* Renaming a slot alone still compiles but loses its connection. */
    void on_mSliderRedPosterize_valueChanged(int value) { sliderMoved(Levels::Red, value); }
    void on_mSpinRedPosterize_valueChanged(int value) { spinChanged(Levels::Red, value); }
    void on_mSliderGreenPosterize_valueChanged(int value) { sliderMoved(Levels::Green, value); }
    void on_mSpinGreenPosterize_valueChanged(int value) { spinChanged(Levels::Green, value); }
    void on_mSliderBluePosterize_valueChanged(int value) { sliderMoved(Levels::Blue, value); }
    void on_mSpinBluePosterize_valueChanged(int value) { spinChanged(Levels::Blue, value); }
    void on_mSliderRGBPosterize_valueChanged(int value) { sliderMoved(Levels::All, value); }
    void on_mSpinRGBPosterize_valueChanged(int value) { spinChanged(Levels::All, value); }

private:
    using Levels = transformationframe::ChannelLevels;

    Ui::PosterizeTransformationWidget* ui;
};

#endif
