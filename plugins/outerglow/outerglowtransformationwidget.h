/*
 * Declares the outer glow panel, made of a QWidget and the shared glow editor template. The
 * template is given this class, the transformation and the form class, so it can work with their
 * exact types.
 */
#ifndef OUTERGLOWTRANSFORMATIONWIDGET_H
#define OUTERGLOWTRANSFORMATIONWIDGET_H

#include "gloweditor.h"
#include "outerglowtransformation.h"

#include <QWidget>

namespace Ui {
class OuterGlowTransformationWidget;
}

class OuterGlowTransformationWidget
    : public QWidget,
      public transformationframe::GlowEditor<OuterGlowTransformationWidget, OuterGlowTransformation,
                                             Ui::OuterGlowTransformationWidget>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit OuterGlowTransformationWidget(QWidget* parent = nullptr);
    ~OuterGlowTransformationWidget() override;

    void loadControls();

signals:
    /* Needed in this concrete class, as moc does not support templates. */
    void parametersChanged();

public slots:
    /* Public, so code outside the class can name these slots in a connect; their capital O rules
       out connection by name. */
    void On_mButtonColor_colorChanged(QColor color);
    void On_mButtonGradient_gradientStopsChanged(QGradientStops stops);
    void On_mWidgetBlendingOptions_opacityChanged(int opacity);

private slots:
    void on_mRadioFillTypeColor_toggled(bool checked);
    void on_mRadioFillTypeGradient_toggled(bool checked);
    void on_mRadioTechniqueSofter_toggled(bool checked);
    void on_mRadioTechniquePrecise_toggled(bool checked);
    void on_mSliderSpread_valueChanged(int value);
    void on_mSpinSpread_valueChanged(int value);
    void on_mSliderSize_valueChanged(int value);
    void on_mSpinSize_valueChanged(int value);
};

#endif
