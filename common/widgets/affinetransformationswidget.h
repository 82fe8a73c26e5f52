/*
 * Declares a widget that keeps a transform as plain values and exposes it twice, as single
 * coordinates and as points. Setters and user edits end in the same members and the same change
 * signals, so a listener cannot tell the two apart. A listener that needs the whole pair can
 * connect to the point signals alone.
 */
#ifndef KORVADESK_WIDGETS_AFFINETRANSFORMATIONSWIDGET_H
#define KORVADESK_WIDGETS_AFFINETRANSFORMATIONSWIDGET_H

#include "korvadesk_common_global.h"

#include <QPointF>
#include <QWidget>

class QAction;
class QDoubleSpinBox;
class QMenu;
// Just a pointer is held, so users of this header do not need the generated form header.
class Ui_AffineTransformationsWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// Records the placement of a fill pattern or gradient: translation (pixels),
// scale and shear (percent per axis), rotation (degrees) and the order in
// which scale, shear and rotation apply. It only reports the values.
class KORVADESK_COMMON_EXPORT AffineTransformationsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AffineTransformationsWidget(QWidget* parent = nullptr);
    ~AffineTransformationsWidget() override;

    double translationX() const;
    double translationY() const;
    double scaleX() const;
    double scaleY() const;
    double shearX() const;
    double shearY() const;
    double rotation() const;
    int transformationsOrder() const;
    QPointF translation() const;
    QPointF scale() const;
    QPointF shear() const;

public slots:
    // NaN and infinite arguments are ignored by these setters, and an order outside 0..5 likewise.
    void setTranslationX(double x);
    void setTranslationY(double y);
    void setScaleX(double x);
    void setScaleY(double y);
    void setShearX(double x);
    void setShearY(double y);
    void setTranslation(const QPointF& translation);
    void setScale(const QPointF& scale);
    void setShear(const QPointF& shear);
    void setRotation(double rotation);
    void setTransformationsOrder(int order);

signals:
    // An axis signal is emitted before the point signal of the same change.
    void translationXChanged(double x);
    void translationYChanged(double y);
    void scaleXChanged(double x);
    void scaleYChanged(double y);
    void shearXChanged(double x);
    void shearYChanged(double y);
    void translationChanged(QPointF translation);
    void scaleChanged(QPointF scale);
    void shearChanged(QPointF shear);
    void rotationChanged(double rotation);
    void transformationsOrderChanged(int order);

private slots:
    // Renaming one of the on_ slots, or its control in the form, breaks the connection without a
    // compile error.
    void on_mSpinTranslationX_valueChanged(double value);
    void on_mSpinTranslationY_valueChanged(double value);
    void on_mSpinScaleX_valueChanged(double value);
    void on_mSpinScaleY_valueChanged(double value);
    void on_mSpinShearX_valueChanged(double value);
    void on_mSpinShearY_valueChanged(double value);
    void on_mRotationWidget_angleChanged(double angle);
    void on_mSpinRotation_valueChanged(double value);
    void on_mButtonTranslation_clicked();
    void on_mButtonScale_clicked();
    void on_mButtonShear_clicked();
    void on_mButtonRotation_clicked();
    void On_mMenu_triggered(QAction* action);

private:
    // Returns true when stored was changed; the caller then has to emit the signals.
    bool echoPoint(const QPointF& point, QPointF& stored, QDoubleSpinBox* spinX, QDoubleSpinBox* spinY);
    void showContainer(QWidget* container);

    Ui_AffineTransformationsWidget* mUi;
    // These three hold what the spin boxes show, after rounding and clamping.
    QPointF mTranslation;
    QPointF mScale;
    QPointF mShear;
    // Taken from the dial or from the wrapped spin box value, so 360 is kept as 0.
    double mRotation;
    // Index 0..5 of the menu entries; 0 is scale, shear, rotation.
    int mTransformationsOrder;
    QMenu* mMenu;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
