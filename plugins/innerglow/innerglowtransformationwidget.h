/*
 * Declares the inner glow panel, which joins a QWidget to the shared glow editor template. The
 * class passes itself to that template, so the base can reach loadControls and the signal without
 * virtual calls. It adds one private helper for the glow's source.
 */
#ifndef INNERGLOWTRANSFORMATIONWIDGET_H
#define INNERGLOWTRANSFORMATIONWIDGET_H

#include "gloweditor.h"
#include "innerglowtransformation.h"

#include <QWidget>

namespace Ui {
class InnerGlowTransformationWidget;
}

class InnerGlowTransformationWidget
    : public QWidget,
      public transformationframe::GlowEditor<InnerGlowTransformationWidget, InnerGlowTransformation,
                                             Ui::InnerGlowTransformationWidget>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit InnerGlowTransformationWidget(QWidget* parent = nullptr);
    ~InnerGlowTransformationWidget() override;

    void loadControls();

signals:
    /* Declared in this class because moc does not process class templates, so the editor template
       cannot declare a signal itself. */
    void parametersChanged();

public slots:
    /* The capital O keeps these three out of connectSlotsByName, which looks for the prefix "on_";
       they need an explicit connect. */
    void On_mButtonColor_colorChanged(QColor color);
    void On_mButtonGradient_gradientStopsChanged(QGradientStops stops);
    void On_mWidgetBlendingOptions_opacityChanged(int opacity);

private slots:
    void on_mRadioFillTypeColor_toggled(bool checked);
    void on_mRadioFillTypeGradient_toggled(bool checked);
    void on_mRadioTechniqueSofter_toggled(bool checked);
    void on_mRadioTechniquePrecise_toggled(bool checked);
    void on_mRadioSourceEdge_toggled(bool checked);
    void on_mRadioSourceCenter_toggled(bool checked);
    void on_mSliderSpread_valueChanged(int value);
    void on_mSpinSpread_valueChanged(int value);
    void on_mSliderSize_valueChanged(int value);
    void on_mSpinSize_valueChanged(int value);

private:
    void sourceToggled(int source, bool checked);
};

#endif
