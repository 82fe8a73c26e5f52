#ifndef KORVADESK_WIDGETS_COLORWHEELWIDGET_H
#define KORVADESK_WIDGETS_COLORWHEELWIDGET_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// An HSL colour picker: a hue ring around a triangle whose corners are the
// pure hue, white and black. The ring sets the hue, the triangle saturation
// and lightness; by default the triangle turns to point at the hue.
class KORVADESK_COMMON_EXPORT ColorWheelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorWheelWidget(QWidget* parent = nullptr);

    QColor color() const;
    int hue() const;
    int saturation() const;
    int lightness() const;
    bool rotateTriangle() const;

    // Where the selection circle sits, in widget coordinates.
    QPointF selectionPos() const;

signals:
    void hueChanged(int hue);
    void saturationChanged(int saturation);
    void lightnessChanged(int lightness);
    void colorChanged(QColor color);

public slots:
    void setColor(QColor color);
    void setColor(int h, int s, int l);
    void setHue(int hue);
    void setSaturation(int saturation);
    void setLightness(int lightness);
    void setRotateTriangle(bool rotate);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHueGradient();
    void storeHsl(int h, int s, int l, const QColor& reported);
    QPointF toTriangleFrame(const QPoint& p) const;
    const QImage& triangleImage();
    QColor currentColor() const;

    int mHue = 0;
    int mSaturation = 255;
    int mLightness = 128;
    QConicalGradient mRingGradient;
    double mGap = 8.0;
    QPointF mCenter;
    double mOuterRadius = 0.0;
    double mInnerRadius = 0.0;
    bool mDraggingRing = false;
    bool mDraggingTriangle = false;
    QPainterPath mRingPath;
    QPainterPath mTrianglePath;
    QConicalGradient mLightnessGradient;
    QLinearGradient mHueGradient;
    bool mRotateTriangle = true;
    double mTriangleHalfSide = 0.0;
    double mTriangleHeight = 0.0;

    // The triangle's colours, pixel by pixel, for the hue and turn it was
    // made for; its top-left corner sits at mTriangleImageOrigin.
    QImage mTriangleImage;
    QPoint mTriangleImageOrigin;
    int mTriangleImageHue = -1;
    bool mTriangleImageRotated = true;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
