/*
 * Declares the curves editor, which adds the choice of a channel to the curve editing of
 * CurveEditor. The chosen channel belongs to the widget and is not stored in the transformation.
 */
#ifndef CURVESTRANSFORMATIONWIDGET_H
#define CURVESTRANSFORMATIONWIDGET_H

#include "curveeditor.h"
#include "curvestransformation.h"

#include <QWidget>

namespace Ui {
class CurvesTransformationWidget;
}

class CurvesTransformationWidget
    : public QWidget,
      public transformationframe::CurveEditor<CurvesTransformationWidget, CurvesTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit CurvesTransformationWidget(QWidget* parent = nullptr);
    ~CurvesTransformationWidget() override;

    /* Does not reset mSelectedChannel, so the channel in view stays chosen when values are loaded. */
    void loadControls() { updateControls(); }
    int selectedChannel() const { return mSelectedChannel; }

signals:
    void parametersChanged();

private slots:
    /* The on_ slots are connected by setupUi() from their names, so renaming one, or its control
       in the form, breaks the link without a compile error. */
    void on_mRadioRGB_toggled(bool checked);
    void on_mRadioR_toggled(bool checked);
    void on_mRadioG_toggled(bool checked);
    void on_mRadioB_toggled(bool checked);
    void on_mRadioFlat_toggled(bool checked);
    void on_mRadioLinear_toggled(bool checked);
    void on_mRadioSmooth_toggled(bool checked);
    void On_mWidgetCurves_splineInterpolatorChanged();
    void On_mWidgetCurves_selectedKnotChanged(int index);
    void on_mSpinInputValue_valueChanged(double value);
    void on_mSpinOutputValue_valueChanged(double value);
    void on_mButtonLoad_clicked();
    void on_mButtonSave_clicked();

private:
    void selectChannel(int channel, bool checked);

    Ui::CurvesTransformationWidget* ui;
    /* Index into the transformation's curves, 0 to 3, starting at the composite curve. */
    int mSelectedChannel = 0;
};

#endif
