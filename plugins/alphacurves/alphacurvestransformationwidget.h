/*
 * Editor widget for the alpha curve. The CurveEditor base takes this class and the transformation
 * as template arguments; the class itself supplies the Qt side, that is the form, the signal and
 * the slots.
 */
#ifndef ALPHACURVESTRANSFORMATIONWIDGET_H
#define ALPHACURVESTRANSFORMATIONWIDGET_H

#include "alphacurvestransformation.h"
#include "curveeditor.h"

#include <QWidget>

namespace Ui {
class AlphaCurvesTransformationWidget;
}

class AlphaCurvesTransformationWidget
    : public QWidget,
      public transformationframe::CurveEditor<AlphaCurvesTransformationWidget, AlphaCurvesTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit AlphaCurvesTransformationWidget(QWidget* parent = nullptr);
    ~AlphaCurvesTransformationWidget() override;

    void loadControls() { updateControls(); }
    /* Matches the one channel number that the transformation's setters accept. */
    int selectedChannel() const { return 0; }

signals:
    void parametersChanged();

private slots:
    void on_mRadioFlat_toggled(bool checked);
    void on_mRadioLinear_toggled(bool checked);
    void on_mRadioSmooth_toggled(bool checked);
    /* Qt's connection by name needs a lower-case on_, so setupUi does not link the two On_ slots. */
    void On_mWidgetCurves_splineInterpolatorChanged();
    void On_mWidgetCurves_selectedKnotChanged(int index);
    void on_mSpinInputValue_valueChanged(double value);
    void on_mSpinOutputValue_valueChanged(double value);
    void on_mButtonLoad_clicked();
    void on_mButtonSave_clicked();

private:
    Ui::AlphaCurvesTransformationWidget* ui;
};

#endif
