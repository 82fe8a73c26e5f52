#ifndef KORVADESK_WIDGETS_GRADIENTPICKERDIALOG_H
#define KORVADESK_WIDGETS_GRADIENTPICKERDIALOG_H

#include "korvadesk_common_global.h"
#include "korva/korvagradient.h"

#include <QDialog>
#include <QGradient>

class QDialogButtonBox;
class QFrame;
class QToolButton;

namespace korvadesk {
namespace common {
namespace widgets {

// Connected to the preset pop-up by the string "gradientSelected(KorvaGradient)".
using korva::KorvaGradient;

class GradientPickerWidget;
class GradientPresetPopUp;

// The modal "Gradient Picker" around one gradient picker, with the preset
// library and saving to it. It keeps its place and size in the settings.
class KORVADESK_COMMON_EXPORT GradientPickerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GradientPickerDialog(QWidget* parent = nullptr);
    ~GradientPickerDialog() override;

    int gradientType() const;
    int gradientSpread() const;
    double gradientAngle() const;
    double gradientDistance() const;
    double gradientFocalDistance() const;
    QGradientStops gradientStops() const;

    int referenceGradientType() const;
    int referenceGradientSpread() const;
    double referenceGradientAngle() const;
    double referenceGradientDistance() const;
    double referenceGradientFocalDistance() const;
    QGradientStops referenceGradientStops() const;

    bool areGradientGeometryWidgetsVisible() const;

public slots:
    void setGradientType(int v);
    void setGradientSpread(int v);
    void setGradientAngle(double v);
    void setGradientDistance(double v);
    void setGradientFocalDistance(double v);
    void setGradientStops(const QGradientStops& stops);

    void setReferenceGradientType(int v);
    void setReferenceGradientSpread(int v);
    void setReferenceGradientAngle(double v);
    void setReferenceGradientDistance(double v);
    void setReferenceGradientFocalDistance(double v);
    void setReferenceGradientStops(const QGradientStops& stops);

    void showGradientGeometryWidgets();
    void hideGradientGeometryWidgets();

signals:
    void gradientTypeChanged(int v);
    void gradientSpreadChanged(int v);
    void gradientAngleChanged(double v);
    void gradientDistanceChanged(double v);
    void gradientFocalDistanceChanged(double v);
    void gradientStopsChanged(const QGradientStops& stops);
    void gradientChanged();

    void referenceGradientTypeChanged(int v);
    void referenceGradientSpreadChanged(int v);
    void referenceGradientAngleChanged(double v);
    void referenceGradientDistanceChanged(double v);
    void referenceGradientFocalDistanceChanged(double v);
    void referenceGradientStopsChanged(const QGradientStops& stops);
    void referenceGradientChanged();

protected:
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_mWidgetPicker_gradientTypeChanged(int v);
    void on_mWidgetPicker_gradientSpreadChanged(int v);
    void on_mWidgetPicker_gradientAngleChanged(double v);
    void on_mWidgetPicker_gradientDistanceChanged(double v);
    void on_mWidgetPicker_gradientFocalDistanceChanged(double v);
    void on_mWidgetPicker_gradientStopsChanged(const QGradientStops& stops);
    void on_mWidgetPicker_referenceGradientTypeChanged(int v);
    void on_mWidgetPicker_referenceGradientSpreadChanged(int v);
    void on_mWidgetPicker_referenceGradientAngleChanged(double v);
    void on_mWidgetPicker_referenceGradientDistanceChanged(double v);
    void on_mWidgetPicker_referenceGradientFocalDistanceChanged(double v);
    void on_mWidgetPicker_referenceGradientStopsChanged(const QGradientStops& stops);
    void on_mButtonLibrary_pressed();
    void on_mButtonSave_clicked();
    void On_mGradientPresetPopUp_gradientSelected(const KorvaGradient& grd);

private:
    void setupForm();

    GradientPickerWidget* mWidgetPicker = nullptr;
    QFrame* line = nullptr;
    QToolButton* mButtonLibrary = nullptr;
    QToolButton* mButtonSave = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    GradientPresetPopUp* mGradientPresetPopUp = nullptr;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
