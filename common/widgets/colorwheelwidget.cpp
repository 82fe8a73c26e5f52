/*
 * Picks a colour in HSL with a hue ring around a triangle of saturation and lightness. The
 * triangle has its own frame, centred on the widget, with the pure colour at the right tip and, on
 * the left edge, white at the top and black at the bottom. toTriangleFrame() goes from the screen
 * to this frame and selectionPos() back, turning by the hue if mRotateTriangle is set.
 * resizeEvent() lays out the geometry that painting and picking read, and triangleImage() caches
 * the filled triangle. Changes are stored and repainted before their signals go out.
 */
#include "widgets/colorwheelwidget.h"

#include "misc/misc.h"
#include "widgets/colorramp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

const double kPi = 3.1415926536;

// The fully saturated colour of a hue at half lightness, components 0..1.
void pureHue(int hue, double rgb[3])
{
    // Hue 90 as an example: h = 1.5, so x = 1 - |1.5 - 1| = 0.5, and sector 1 gives red x, green 1
    // and blue 0.
    const double h = hue / 60.0;
    const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
    const int sector = qBound(0, int(h), 5);
    static const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    // order: which of (1, x, 0) each of red, green, blue takes
    const double levels[3] = {1.0, x, 0.0};
    for (int i = 0; i < 3; ++i)
        rgb[i] = levels[order[sector][i]];
}

int toByte(double v)
{
    return qBound(0, int(v * 255.0 + 0.5), 255);
}

} // namespace

ColorWheelWidget::ColorWheelWidget(QWidget* parent)
    : QWidget(parent)
{
    // Conical gradients run counter-clockwise from three o'clock, the same direction in which the
    // hue angle is counted here.
    mRingGradient.setAngle(0);
    mRingGradient.setStops(hueSpectrumStops());
    mLightnessGradient.setAngle(0);
    mLightnessGradient.setColorAt(0.42, QColor(255, 255, 255));
    mLightnessGradient.setColorAt(0.58, QColor(0, 0, 0));
    updateHueGradient();
}

QColor ColorWheelWidget::color() const { return currentColor(); }
int ColorWheelWidget::hue() const { return mHue; }
int ColorWheelWidget::saturation() const { return mSaturation; }
int ColorWheelWidget::lightness() const { return mLightness; }
bool ColorWheelWidget::rotateTriangle() const { return mRotateTriangle; }

QColor ColorWheelWidget::currentColor() const
{
    return QColor::fromHsl(mHue, mSaturation, mLightness, 255);
}

QPointF ColorWheelWidget::selectionPos() const
{
    const double s = mSaturation / 255.0;
    const double l = mLightness / 255.0;
    // The row at a given lightness is widest at one half and shrinks to nothing at black and
    // white, so saturation is scaled by the room in that row. Half lightness with full saturation
    // reaches the right tip.
    const double x = mHueGradient.finalStop().x() + (1.0 - std::fabs(2.0 * l - 1.0)) * s * mTriangleHeight;
    const double y = mTriangleHalfSide - 2.0 * l * mTriangleHalfSide;
    if (!mRotateTriangle)
        return mCenter + QPointF(x, y);
    const double a = mHue * kPi / 180.0;
    // The triangle's frame turned counter-clockwise on screen by the hue.
    return mCenter + QPointF(x * std::cos(a) + y * std::sin(a), -x * std::sin(a) + y * std::cos(a));
}

void ColorWheelWidget::updateHueGradient()
{
    mHueGradient.setStops(QGradientStops{{0.0, QColor::fromHsl(mHue, 255, 128, 255)},
                                         {1.0, QColor::fromHsl(mHue, 255, 128, 0)}});
}

void ColorWheelWidget::setColor(QColor color)
{
    if (!color.isValid())
        return;
    int h, s, l;
    color.getHsl(&h, &s, &l);
    // A grey has no hue and getHsl() gives -1, which becomes 0 here. The original colour is passed
    // along so that colorChanged() reports it unrounded.
    storeHsl(misc::clampI(h, 0, 359), s, l, color);
}

void ColorWheelWidget::setColor(int h, int s, int l)
{
    h = misc::clampI(h, 0, 359);
    s = misc::clampI(s, 0, 255);
    l = misc::clampI(l, 0, 255);
    storeHsl(h, s, l, QColor::fromHsl(h, s, l, 255));
}

// Stores the three components and reports those that changed, then the colour.
void ColorWheelWidget::storeHsl(int h, int s, int l, const QColor& reported)
{
    if (h == mHue && s == mSaturation && l == mLightness)
        return;
    // Note the differences before overwriting; all three values are stored ahead of the first
    // signal, so a slot that reads the widget does not meet a mix of old and new.
    const bool hueMoved = h != mHue;
    const bool saturationMoved = s != mSaturation;
    const bool lightnessMoved = l != mLightness;
    mHue = h;
    mSaturation = s;
    mLightness = l;
    if (hueMoved)
        updateHueGradient();
    repaint();
    if (hueMoved)
        emit hueChanged(mHue);
    if (saturationMoved)
        emit saturationChanged(mSaturation);
    if (lightnessMoved)
        emit lightnessChanged(mLightness);
    emit colorChanged(reported);
}

// The single-component setters clamp as setColor does: a hue of 400 would
// otherwise reach the strips and the triangle's colours unchecked.
void ColorWheelWidget::setHue(int hue)
{
    hue = misc::clampI(hue, 0, 359);
    if (hue == mHue)
        return;
    mHue = hue;
    updateHueGradient();
    repaint();
    emit hueChanged(mHue);
    emit colorChanged(currentColor());
}

void ColorWheelWidget::setSaturation(int saturation)
{
    saturation = misc::clampI(saturation, 0, 255);
    if (saturation == mSaturation)
        return;
    mSaturation = saturation;
    repaint();
    emit saturationChanged(mSaturation);
    emit colorChanged(currentColor());
}

void ColorWheelWidget::setLightness(int lightness)
{
    lightness = misc::clampI(lightness, 0, 255);
    if (lightness == mLightness)
        return;
    // Hue and saturation stay untouched even at 0 or 255, where the colour is plain black or
    // white, so they show again when the lightness moves back.
    mLightness = lightness;
    repaint();
    emit lightnessChanged(mLightness);
    emit colorChanged(currentColor());
}

void ColorWheelWidget::setRotateTriangle(bool rotate)
{
    if (rotate == mRotateTriangle)
        return;
    mRotateTriangle = rotate;
    repaint();
}

QPointF ColorWheelWidget::toTriangleFrame(const QPoint& p) const
{
    const double x = p.x() - mCenter.x();
    const double y = p.y() - mCenter.y();
    if (!mRotateTriangle)
        return QPointF(x, y);
    const double a = mHue * kPi / 180.0;
    // The inverse of the turn in selectionPos(). With hue 90, a point 10 pixels above the centre,
    // (0, -10), becomes (10, 0), on the axis of the pure corner.
    return QPointF(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a));
}

void ColorWheelWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p(qRound(event->localPos().x()), qRound(event->localPos().y()));
    const double d = misc::calculateLengthF(mCenter, QPointF(p));
    // The press decides which part is dragged, and the flag stays until release, so the pointer
    // may leave the ring or the triangle and still steer it.
    if (d >= mInnerRadius && d <= mOuterRadius && mOuterRadius > 0.0) {
        mDraggingRing = true;
        mouseMoveEvent(event);
    } else if (d <= mInnerRadius - 8.0 && mTriangleHeight > 0.0) {
        const QPointF q = toTriangleFrame(p);
        const double u = q.x() - mHueGradient.finalStop().x();
        // The allowed height narrows from the full half side at the left edge to zero at the tip:
        // half way across, |y| may reach half of mTriangleHalfSide.
        if (u >= 0.0 && u <= mTriangleHeight && std::fabs(q.y()) <= (1.0 - u / mTriangleHeight) * mTriangleHalfSide) {
            mDraggingTriangle = true;
            mouseMoveEvent(event);
        }
    }
}

void ColorWheelWidget::mouseReleaseEvent(QMouseEvent*)
{
    mDraggingRing = false;
    mDraggingTriangle = false;
}

void ColorWheelWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p(qRound(event->localPos().x()), qRound(event->localPos().y()));
    if (mDraggingRing) {
        const float angle = misc::calculateAngleF(mCenter, QPointF(p));
        // Negative angles get a full turn added, so -90 degrees becomes 270.
        int hue = int(angle * 180.0 / kPi);
        if (hue < 0)
            hue += 360;
        mHue = misc::clampI(hue, 0, 359);
        updateHueGradient();
        repaint();
        emit hueChanged(mHue);
        emit colorChanged(currentColor());
    } else if (mDraggingTriangle && mTriangleHeight > 0.0) {
        const QPointF q = toTriangleFrame(p);
        const float height = float(mTriangleHeight);
        const float h = float(mTriangleHalfSide);
        // Clamp u first, since it fixes how much height is left at that column; v is then limited
        // to h * k. A pointer outside the triangle thus picks a colour on its border.
        const float u = misc::clampF(float(q.x() - mHueGradient.finalStop().x()), 0.0f, height);
        const float k = 1.0f - u / height;
        float v = misc::clampF(float(q.y()), -h, h);
        v = misc::clampF(v, -h * k, h * k);
        // The longest u possible at this height, which stands for full saturation. With h = 86.6
        // and height 150, u = 75 and v = -43.3 give a divisor of 75, hence saturation 255 and
        // lightness 191.
        const double divisor = (1.0 - std::fabs(v / h)) * mTriangleHeight;
        // At the white and black corners every saturation looks the same:
        // keep the one the user had rather than divide by zero.
        if (divisor > 1e-9)
            mSaturation = misc::clampI(int(u / divisor * 255.0 + 0.5), 0, 255);
        mLightness = misc::clampI(int(0.5 + (1.0 - (v + h) / (2.0 * h)) * 255.0), 0, 255);
        repaint();
        emit saturationChanged(mSaturation);
        emit lightnessChanged(mLightness);
        emit colorChanged(currentColor());
    }
}

void ColorWheelWidget::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int h = mHue, s = mSaturation, l = mLightness;
    switch (event->key()) {
    case Qt::Key_Left: ctrl ? --h : --s; break;
    case Qt::Key_Right: ctrl ? ++h : ++s; break;
    case Qt::Key_Up: ctrl ? ++h : ++l; break;
    case Qt::Key_Down: ctrl ? --h : --l; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // The hue stops at 0 and 359 rather than wrapping; at a limit nothing differs afterwards and
    // the key press ends without a signal.
    h = misc::clampI(h, 0, 359);
    s = misc::clampI(s, 0, 255);
    l = misc::clampI(l, 0, 255);
    if (h != mHue) {
        mHue = h;
        updateHueGradient();
        repaint();
        emit hueChanged(mHue);
    } else if (s != mSaturation) {
        mSaturation = s;
        repaint();
        emit saturationChanged(mSaturation);
    } else if (l != mLightness) {
        mLightness = l;
        repaint();
        emit lightnessChanged(mLightness);
    } else {
        return;
    }
    emit colorChanged(currentColor());
}

void ColorWheelWidget::focusInEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusInEvent(event);
}

void ColorWheelWidget::focusOutEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusOutEvent(event);
}

// Each pixel of the triangle shows exactly the colour that a press on it
// picks. Rebuilt row by row when the hue, the turn or the size changes.
const QImage& ColorWheelWidget::triangleImage()
{
    // The size is not part of this test; resizeEvent() clears the image instead.
    if (mTriangleImageHue == mHue && mTriangleImageRotated == mRotateTriangle && !mTriangleImage.isNull())
        return mTriangleImage;
    mTriangleImage = QImage();
    mTriangleImageHue = mHue;
    mTriangleImageRotated = mRotateTriangle;
    if (mTriangleHeight <= 0.0)
        return mTriangleImage;

    const double t = mInnerRadius - mGap;
    const double a = mRotateTriangle ? mHue * kPi / 180.0 : 0.0;
    const double ca = std::cos(a), sa = std::sin(a);
    // The triangle lies within its circle of radius t around the centre.
    const int left = int(std::floor(mCenter.x() - t)) - 1;
    const int top = int(std::floor(mCenter.y() - t)) - 1;
    const int side = int(std::ceil(2.0 * t)) + 3;
    mTriangleImage = QImage(side, side, QImage::Format_ARGB32);
    if (mTriangleImage.isNull())
        return mTriangleImage;
    mTriangleImageOrigin = QPoint(left, top);

    double pure[3];
    pureHue(mHue, pure);
    const double fx = mHueGradient.finalStop().x();
    const double height = mTriangleHeight;
    const double half = mTriangleHalfSide;
    for (int row = 0; row < side; ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(mTriangleImage.scanLine(row));
        const double y = top + row + 0.5 - mCenter.y();
        const double x0 = left + 0.5 - mCenter.x();
        // The frame coordinates advance by (cos a, sin a) per pixel.
        double fxp = x0 * ca - y * sa;
        double fyp = x0 * sa + y * ca;
        for (int col = 0; col < side; ++col, fxp += ca, fyp += sa) {
            const double u = fxp - fx;
            if (u < 0.0 || u > height || std::fabs(fyp) > (1.0 - u / height) * half) {
                // A new QImage has uninitialised pixels, so those outside the triangle must be
                // written as transparent.
                line[col] = 0;
                continue;
            }
            const double edge = (1.0 - std::fabs(fyp / half)) * height;
            const double s = edge > 1e-9 ? qMin(1.0, u / edge) : 0.0;
            const double l = qBound(0.0, (half - fyp) / (2.0 * half), 1.0);
            // HSL to RGB by hand: each component lies around l, spread by the chroma. For pure red
            // at s = 1 and l = 0.75 the chroma is 0.5, giving (1, 0.5, 0.5) or 255, 128, 128.
            const double chroma = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
            line[col] = qRgb(toByte(l + chroma * (pure[0] - 0.5)), toByte(l + chroma * (pure[1] - 0.5)),
                             toByte(l + chroma * (pure[2] - 0.5)));
        }
    }
    return mTriangleImage;
}

void ColorWheelWidget::paintEvent(QPaintEvent*)
{
    const int alpha = hasFocus() ? 255 : 64;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (mTriangleHeight > 0.0) {
        // The image already contains the turn, so it is drawn before the painter is moved. Both
        // arguments are taken by reference: the origin that triangleImage() sets during a rebuild
        // is the one used.
        painter.drawImage(mTriangleImageOrigin, triangleImage());
        painter.translate(mCenter);
        if (mRotateTriangle)
            painter.rotate(-mHue);
        painter.setPen(QPen(QColor(0, 0, 0, 128), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mTrianglePath);

        const double s = mSaturation / 255.0;
        const double l = mLightness / 255.0;
        // Same formula as in selectionPos() but unrotated, because the painter carries the turn;
        // change the two together.
        const double x = mHueGradient.finalStop().x() + (1.0 - std::fabs(2.0 * l - 1.0)) * s * mTriangleHeight;
        const double y = mTriangleHalfSide - 2.0 * l * mTriangleHalfSide;
        painter.setPen(QPen(QColor(0, 0, 0, alpha), 1));
        painter.drawEllipse(QRectF(x - 5, y - 5, 10, 10));
        painter.setPen(QPen(QColor(255, 255, 255, alpha), 1));
        painter.drawEllipse(QRectF(x - 4, y - 4, 8, 8));
    }

    // Drops the triangle's turn, or the ring's colours would rotate with the hue.
    painter.resetTransform();
    painter.translate(mCenter);
    painter.setPen(QPen(QColor(0, 0, 0, 128), 1));
    painter.setBrush(mRingGradient);
    painter.drawPath(mRingPath);

    // Qt rotates clockwise for positive angles, so -mHue carries a marker drawn at three o'clock
    // counter-clockwise to its hue; 90 ends at the top.
    painter.rotate(-mHue);
    painter.setBrush(Qt::NoBrush);
    const double R = mOuterRadius, r = mInnerRadius;
    painter.setPen(QPen(QColor(0, 0, 0, alpha), 1));
    painter.drawRect(QRectF(int(r), -4, int(R - r), 8));
    painter.setPen(QPen(QColor(255, 255, 255, alpha), 1));
    painter.drawRect(QRectF(int(r + 1), -3, int(R - r - 2), 6));
}

void ColorWheelWidget::resizeEvent(QResizeEvent* event)
{
    const int W = width();
    const int H = height();
    mCenter = QPointF(W / 2, H / 2);
    mOuterRadius = misc::minimumF(W / 2.0f, H / 2.0f);
    mInnerRadius = 0.85 * mOuterRadius;
    const double t = mInnerRadius - mGap;

    mRingPath = QPainterPath();
    // Odd-even filling leaves the inner circle empty, so the ring does not cover the triangle
    // painted before it.
    mRingPath.setFillRule(Qt::OddEvenFill);
    mRingPath.addEllipse(QPointF(0, 0), mOuterRadius, mOuterRadius);
    mRingPath.addEllipse(QPointF(0, 0), mInnerRadius, mInnerRadius);

    // An equilateral triangle in a circle of radius t, 0.866 being the sine of 60 degrees: A is
    // the pure colour, B black and C white, with y pointing down. For t = 100 its height is 150
    // and its half side 86.6.
    const QPointF A(t, 0), B(-0.5 * t, 0.866 * t), C(-0.5 * t, -0.866 * t);
    mTrianglePath = QPainterPath();
    mTrianglePath.moveTo(A);
    mTrianglePath.lineTo(B);
    mTrianglePath.lineTo(C);
    mTrianglePath.closeSubpath();

    mRingGradient.setCenter(0, 0);
    mHueGradient.setStart(A);
    // This end point doubles as the x of the left edge, which the painting and picking code reads
    // back.
    mHueGradient.setFinalStop(-0.5 * t, 0);
    mLightnessGradient.setCenter(A);
    // Too small for a triangle: nothing to draw or hit.
    mTriangleHalfSide = t > 0.0 ? 0.866 * t : 0.0;
    mTriangleHeight = t > 0.0 ? A.x() - mHueGradient.finalStop().x() : 0.0;
    mTriangleImage = QImage();
    QWidget::resizeEvent(event);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
