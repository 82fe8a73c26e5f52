#ifndef KORVADESK_WIDGETS_ROTATIONWIDGET_H
#define KORVADESK_WIDGETS_ROTATIONWIDGET_H

#include "korvadesk_common_global.h"

#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// A round dial for an angle in degrees (counter-clockwise from 3 o'clock)
// with an optional altitude, 0 at the rim and 90 at the centre.
class KORVADESK_COMMON_EXPORT RotationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RotationWidget(QWidget* parent = nullptr);

    // An angle in degrees brought into [0, 360), as setAngle stores it.
    static double wrapAngle(double degrees);

    double angle() const;
    double altitude() const;
    bool isAltitudeEnabled() const;

public slots:
    void setAngle(double angle);
    void setAltitude(double altitude);
    void enableAltitude(bool enable);

signals:
    void angleChanged(double angle);
    void altitudeChanged(double altitude);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyPointer(const QPoint& position);

    double mAngle = 0.0;
    double mAltitude = 0.0;
    bool mAltitudeEnabled = false;
    bool mDragging = false;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
