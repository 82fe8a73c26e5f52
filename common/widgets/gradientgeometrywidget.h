#ifndef KORVADESK_WIDGETS_GRADIENTGEOMETRYWIDGET_H
#define KORVADESK_WIDGETS_GRADIENTGEOMETRYWIDGET_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QGradient>
#include <QImage>
#include <QPointF>
#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// The large preview of the gradient picker: paints the gradient over the
// checkerboard, with handles for the distance (and, for radial gradients,
// the focal point) that set angle, distance and focal distance by dragging.
// Dragging anywhere else pans the view; the gradient's origin follows.
class KORVADESK_COMMON_EXPORT GradientGeometryWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GradientGeometryWidget(QWidget* parent = nullptr);

    int gradientType() const;
    int gradientSpread() const;
    double gradientAngle() const;
    double gradientDistance() const;
    double gradientFocalDistance() const;
    QGradientStops gradientStops() const;
    QColor backgroundColor1() const;
    QColor backgroundColor2() const;

public slots:
    void setGradientType(int v);
    void setGradientSpread(int v);
    void setGradientAngle(double v);
    void setGradientDistance(double v);
    void setGradientFocalDistance(double v);
    void setGradientStops(const QGradientStops& stops);
    void setBackgroundColor1(const QColor& color);
    void setBackgroundColor2(const QColor& color);

signals:
    void gradientAngleChanged(double v);
    void gradientDistanceChanged(double v);
    void gradientFocalDistanceChanged(double v);

protected:
    void createBackgroundImage();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF distanceHandle() const;
    QPointF focalHandle() const;
    bool isOnHandle(const QPoint& p) const;
    // The focal distance as stored for a wanted value: within [0, distance - 1].
    double fittedFocalDistance(double v) const;

    QColor mBackgroundColor1;
    QColor mBackgroundColor2;
    QImage mBackgroundImage;
    int mGradientType = 0;
    int mGradientSpread = 0;
    double mGradientAngle = 0.0;
    double mGradientDistance = 0.0;
    double mGradientFocalDistance = 0.0;
    QGradientStops mGradientStops;
    QPointF mCenter;
    bool mDraggingDistance = false;
    bool mDraggingFocal = false;
    bool mPanning = false;
    QPointF mLastPoint;
    bool mCenterPending = true;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
