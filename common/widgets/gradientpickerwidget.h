#ifndef KORVADESK_WIDGETS_GRADIENTPICKERWIDGET_H
#define KORVADESK_WIDGETS_GRADIENTPICKERWIDGET_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QGradient>
#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QToolButton;

namespace korvadesk {
namespace common {
namespace widgets {

class ColorButton;
class GradientButton;
class GradientGeometryWidget;
class GradientStopsWidget;
class RotationWidget;

// The form that edits one gradient (type, spread, angle, distance, focal
// distance, stops) beside a reference gradient the user can revert to. The
// edited gradient lives in the controls, the reference in its button.
class KORVADESK_COMMON_EXPORT GradientPickerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GradientPickerWidget(QWidget* parent = nullptr);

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

private slots:
    void on_mButtonTypeLinear_toggled(bool checked);
    void on_mButtonTypeRadial_toggled(bool checked);
    void on_mButtonTypeConical_toggled(bool checked);
    void on_mButtonSpreadPad_toggled(bool checked);
    void on_mButtonSpreadReflect_toggled(bool checked);
    void on_mButtonSpreadRepeat_toggled(bool checked);
    void on_mSpinAngle_valueChanged(double v);
    void on_mRotationWidget_angleChanged(double v);
    void on_mSpinDistance_valueChanged(double v);
    void on_mSpinFocalDistance_valueChanged(double v);
    void on_mWidgetGradient_gradientAngleChanged(double v);
    void on_mWidgetGradient_gradientDistanceChanged(double v);
    void on_mWidgetGradient_gradientFocalDistanceChanged(double v);
    void on_mWidgetGradientStops_stopsChanged(const QGradientStops& stops);
    void on_mWidgetGradientStops_selectedStopChanged(int v);
    void on_mWidgetGradientStops_selectedStopPositionChanged(double v);
    void on_mWidgetGradientStops_selectedStopColorChanged(const QColor& c);
    void on_mSpinStopPosition_valueChanged(double v);
    void on_mButtonStopColor_colorChanged(const QColor& c);
    void on_mButtonReferenceGradient_clicked();

private:
    void setupForm();
    void typeSelected(int type);
    void spreadSelected(int spread);
    void showStopPosition(double position);

    GradientGeometryWidget* mWidgetGradient = nullptr;
    GradientStopsWidget* mWidgetGradientStops = nullptr;
    QWidget* mContainerGradientGeometry = nullptr;
    QToolButton* mButtonTypeLinear = nullptr;
    QToolButton* mButtonTypeRadial = nullptr;
    QToolButton* mButtonTypeConical = nullptr;
    QToolButton* mButtonSpreadPad = nullptr;
    QToolButton* mButtonSpreadReflect = nullptr;
    QToolButton* mButtonSpreadRepeat = nullptr;
    RotationWidget* mRotationWidget = nullptr;
    QDoubleSpinBox* mSpinAngle = nullptr;
    QWidget* mContainerDistance = nullptr;
    QLabel* mLabelDistance = nullptr;
    QDoubleSpinBox* mSpinDistance = nullptr;
    QWidget* mContainerFocalDistance = nullptr;
    QLabel* mLabeFocalDistance = nullptr;
    QDoubleSpinBox* mSpinFocalDistance = nullptr;
    QDoubleSpinBox* mSpinStopPosition = nullptr;
    ColorButton* mButtonStopColor = nullptr;
    GradientButton* mButtonReferenceGradient = nullptr;
    bool mGeometryWidgetsVisible = true;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
