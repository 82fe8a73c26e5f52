/*
 * Turns pointer, key and slot input into an angle and an altitude in degrees and paints them as a
 * shaded disc with a line and a dot. The pointer goes through applyPointer, which writes both
 * values itself and signals on each call; keys go through setAngle and setAltitude, which signal
 * only a change. Values are stored before a signal goes out, so a slot reading angle() gets the
 * new one. Hit testing, shadow and painting all measure the disc with dialOf and so agree on it.
 */
#include "widgets/rotationwidget.h"

#include "widgets/dropshadow.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// Ten decimals, as every stored angle of the tool family was made with them.
constexpr double kPi = 3.1415926536;
constexpr double kTwoPi = 6.2831853072;

double toDegrees(double radians) { return radians * 180.0 / kPi; }
double toRadians(double degrees) { return degrees * kPi / 180.0; }

struct Dial
{
    double cx;
    double cy;
    double radius;
};

// The radius is half the shorter side less two pixels: a 32 by 32 widget has its centre at (16,
// 16) and a radius of 14. At four pixels or less it is zero or negative, so callers test it.
Dial dialOf(const QWidget* widget)
{
    const double cx = widget->width() / 2.0;
    const double cy = widget->height() / 2.0;
    return {cx, cy, std::min(static_cast<float>(cx), static_cast<float>(cy)) - 2.0};
}

} // namespace

RotationWidget::RotationWidget(QWidget* parent)
    : QWidget(parent)
{
    // The disc throws the shadow, its outline included.
    new DropShadow(this, QPointF(0, 2), 8, QColor(0, 0, 0, 128), [this] {
        // Measured anew on each call, so the path fits the size of the moment. The extra pixel is
        // the outer half of the two-pixel focus outline.
        const Dial dial = dialOf(this);
        QPainterPath disc;
        if (dial.radius > 0.0)
            disc.addEllipse(QPointF(dial.cx, dial.cy), dial.radius + 1.0, dial.radius + 1.0);
        return disc;
    });
    setMinimumSize(32, 32);
}

double RotationWidget::angle() const { return mAngle; }
double RotationWidget::altitude() const { return mAltitude; }
bool RotationWidget::isAltitudeEnabled() const { return mAltitudeEnabled; }

double RotationWidget::wrapAngle(double degrees)
{
    // fmod keeps the sign of its argument: -90 stays -90 and then becomes 270, while 725 gives 5.
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0)
        a += 360.0;
    // fmod of a tiny negative value plus 360 rounds up to 360 itself.
    return a >= 360.0 ? 0.0 : a;
}

void RotationWidget::setAngle(double angle)
{
    // fmod of an infinity is NaN, which would be stored and, being unequal to itself, signalled on
    // every such call.
    if (!std::isfinite(angle))
        return;
    const double a = wrapAngle(angle);
    const double previous = mAngle;
    mAngle = a;
    repaint();
    if (mAngle != previous)
        emit angleChanged(mAngle);
}

void RotationWidget::setAltitude(double altitude)
{
    if (std::isnan(altitude))
        return;
    // Infinities end at 0 or 90, so only NaN has to be refused. The value passes through float:
    // 45.1 is stored as about 45.099998.
    const double stored = std::clamp(static_cast<float>(altitude), 0.0f, 90.0f);
    const double previous = mAltitude;
    mAltitude = stored;
    repaint();
    if (mAltitude != previous)
        emit altitudeChanged(mAltitude);
}

void RotationWidget::enableAltitude(bool enable)
{
    mAltitudeEnabled = enable;
    repaint();
}

void RotationWidget::applyPointer(const QPoint& position)
{
    const Dial dial = dialOf(this);
    const double dx = position.x() - dial.cx;
    const double dy = position.y() - dial.cy;
    // Screen y grows downwards, so dy is negated to count counter-clockwise: a pointer straight
    // above gives 90 degrees. Negative results, from the lower half, are moved up by a full turn.
    double a = std::atan2(-dy, dx);
    if (a < 0.0)
        a += kTwoPi;
    const double d = std::sqrt(dx * dx + dy * dy);
    const float radius = static_cast<float>(dial.radius);
    // The disc is taken as a dome seen from above, the distance being the cosine of the altitude:
    // 7 pixels of a radius of 14 give acos(0.5), 60 degrees. Beyond the rim it stays 0. The radius
    // test keeps the bounds of clamp in order and avoids dividing by zero.
    const double h = radius > 0.0f ? std::acos(double(std::clamp(static_cast<float>(d), 0.0f, radius) / radius)) : 0.0;
    mAngle = toDegrees(a);
    if (mAngle >= 360.0)
        mAngle = 0.0;
    mAltitude = toDegrees(h);
    repaint();
    emit angleChanged(mAngle);
    if (mAltitudeEnabled)
        emit altitudeChanged(mAltitude);
}

void RotationWidget::mousePressEvent(QMouseEvent* event)
{
    mDragging = true;
    applyPointer(event->pos());
}

void RotationWidget::mouseReleaseEvent(QMouseEvent*)
{
    mDragging = false;
}

void RotationWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (mDragging)
        applyPointer(event->pos());
}

void RotationWidget::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        // The base class ignores the key, which lets it travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // The angle wraps, from 359 to 0 and back, while the altitude stops at 0 and 90.
    if (!control)
        setAngle(mAngle + step);
    else if (mAltitudeEnabled)
        setAltitude(mAltitude + step);
}

void RotationWidget::focusInEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusInEvent(event);
}

void RotationWidget::focusOutEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusOutEvent(event);
}

void RotationWidget::paintEvent(QPaintEvent*)
{
    const Dial dial = dialOf(this);
    const double cx = dial.cx;
    const double cy = dial.cy;
    const double R = dial.radius;
    if (R <= 0.0)
        return;
    const QRectF disc(cx - R, cy - R, 2 * R, 2 * R);
    // The inverse of applyPointer: an altitude of 60 gives 0.5 and puts the dot halfway out, where
    // the pointer was. With altitude disabled the dot sits on the rim.
    const double k = mAltitudeEnabled ? std::cos(toRadians(mAltitude)) : 1.0;
    const double theta = toRadians(mAngle);

    const QPalette& pal = palette();
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    const QColor shadow = pal.color(QPalette::Shadow);
    QColor clear = pal.color(QPalette::Base);
    clear.setAlpha(0);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(Qt::NoPen);
    QLinearGradient body(cx, cy - R, cx, cy + R);
    body.setColorAt(0, light);
    body.setColorAt(1, dark);
    painter.setBrush(body);
    painter.drawEllipse(disc);
    QRadialGradient sheen(QPointF(cx, cy), R, QPointF(cx - R / 2, cy - R / 2));
    sheen.setColorAt(0, light);
    sheen.setColorAt(1, clear);
    painter.setBrush(sheen);
    painter.drawEllipse(disc);

    painter.setBrush(Qt::NoBrush);
    if (hasFocus())
        painter.setPen(QPen(pal.color(QPalette::Highlight), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    else
        painter.setPen(QPen(dark, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(disc);

    painter.setPen(QPen(dark, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QPointF(cx, cy), QPointF(cx + std::cos(theta) * R, cy - std::sin(theta) * R));

    const double r = R / 10.0;
    QRadialGradient knob(QPointF(cx, cy), r, QPointF(cx, cy));
    knob.setColorAt(0, shadow);
    knob.setColorAt(1, dark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(knob);
    painter.drawEllipse(QRectF(cx - r, cy - r, 2 * r, 2 * r));

    // Drawn last, so that at an altitude of 90, where it covers the equally large knob, the dot
    // stays visible.
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(cx + std::cos(theta) * k * R, cy - std::sin(theta) * k * R), r, r);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
