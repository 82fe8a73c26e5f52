/*
 * Shows a gradient over a checkerboard and lets mouse and keys change its angle, distance and
 * focal distance. These three values, with the origin mCenter, are the state from which both
 * handle positions are computed on demand, so hit tests, dragging and painting agree. A press
 * picks one of three modes, moves act on that mode, and the release clears it. Signals exist only
 * for the three values that can be edited here; type, spread and stops are set from outside and
 * just repaint.
 */
#include "widgets/gradientgeometrywidget.h"

#include "korva/korvagradient.h"
#include "misc/misc.h"
#include "widgets/checkerboard.h"
#include "widgets/gradientstopsvalue.h"
#include "widgets/rotationwidget.h"

#include <QConicalGradient>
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

// Rounds the fractional event position to the nearest pixel, so presses, moves and releases are
// judged on the same whole-pixel grid.
QPoint roundedPosition(const QMouseEvent* event)
{
    return QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
}

// The hit area is a square reaching 4 pixels each way, borders included: for a handle at (50, 50),
// (54, 46) hits and (55, 50) misses.
bool near(const QPoint& p, const QPointF& handle)
{
    return std::fabs(p.x() - handle.x()) <= 4.0 && std::fabs(p.y() - handle.y()) <= 4.0;
}

} // namespace

GradientGeometryWidget::GradientGeometryWidget(QWidget* parent)
    : QWidget(parent)
    , mBackgroundColor1(defaultBackgroundColor1())
    , mBackgroundColor2(defaultBackgroundColor2())
{
    registerGradientStopsMetaType();
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // as the pointer passes over a handle.
    setMouseTracking(true);
    setGradientStops(getDefaultGradientStops());
    createBackgroundImage();
}

int GradientGeometryWidget::gradientType() const { return mGradientType; }
int GradientGeometryWidget::gradientSpread() const { return mGradientSpread; }
double GradientGeometryWidget::gradientAngle() const { return mGradientAngle; }
double GradientGeometryWidget::gradientDistance() const { return mGradientDistance; }
double GradientGeometryWidget::gradientFocalDistance() const { return mGradientFocalDistance; }
QGradientStops GradientGeometryWidget::gradientStops() const { return mGradientStops; }
QColor GradientGeometryWidget::backgroundColor1() const { return mBackgroundColor1; }
QColor GradientGeometryWidget::backgroundColor2() const { return mBackgroundColor2; }

void GradientGeometryWidget::createBackgroundImage()
{
    mBackgroundImage = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
}

// In paintEvent() 1 is radial, 2 conical and the remaining value, 0, linear.
void GradientGeometryWidget::setGradientType(int v)
{
    if (v < 0 || v > 2 || v == mGradientType)
        return;
    mGradientType = v;
    repaint();
}

void GradientGeometryWidget::setGradientSpread(int v)
{
    if (v < 0 || v > 2 || v == mGradientSpread)
        return;
    mGradientSpread = v;
    repaint();
}

void GradientGeometryWidget::setGradientAngle(double v)
{
    if (!std::isfinite(v))
        return;
    // Compared once wrapped: 360 names the angle 0 already stored.
    const double wrapped = RotationWidget::wrapAngle(v);
    if (wrapped == mGradientAngle)
        return;
    mGradientAngle = wrapped;
    repaint();
    emit gradientAngleChanged(mGradientAngle);
}

// The signal carries the stored value, not the requested one: -3 is stored and reported as 0, and
// is not reported at all if the distance was 0 already.
void GradientGeometryWidget::setGradientDistance(double v)
{
    if (!std::isfinite(v))
        return;
    v = std::max(v, 0.0);
    if (v == mGradientDistance)
        return;
    mGradientDistance = v;
    repaint();
    emit gradientDistanceChanged(mGradientDistance);
}

double GradientGeometryWidget::fittedFocalDistance(double v) const
{
    // Never negative, even below a distance of 1: a negative focal distance
    // would put the focal point behind the centre.
    return std::clamp(v, 0.0, std::max(0.0, mGradientDistance - 1.0));
}

void GradientGeometryWidget::setGradientFocalDistance(double v)
{
    // Infinity needs no test, as the clamp brings it to a bound; NaN would pass through the clamp
    // unchanged.
    if (std::isnan(v))
        return;
    // The limit comes from the distance stored at this moment, so a caller that loads both must
    // set the distance first. On a new widget, whose distance is 0, a focal distance of 20 would
    // be stored as 0.
    v = fittedFocalDistance(v);
    if (v == mGradientFocalDistance)
        return;
    mGradientFocalDistance = v;
    repaint();
    emit gradientFocalDistanceChanged(mGradientFocalDistance);
}

void GradientGeometryWidget::setGradientStops(const QGradientStops& stops)
{
    QGradientStops normalized;
    if (!normalizeGradientStops(stops, &normalized) || normalized == mGradientStops)
        return;
    mGradientStops = normalized;
    repaint();
}

void GradientGeometryWidget::setBackgroundColor1(const QColor& color)
{
    if (color == mBackgroundColor1)
        return;
    mBackgroundColor1 = color;
    createBackgroundImage();
    repaint();
}

void GradientGeometryWidget::setBackgroundColor2(const QColor& color)
{
    if (color == mBackgroundColor2)
        return;
    mBackgroundColor2 = color;
    createBackgroundImage();
    repaint();
}

// Turns angle and distance into a widget position, with y subtracted because it grows downwards.
// For a centre of (100, 100), angle 90 and distance 50, the handle lies at (100, 50), straight
// above.
QPointF GradientGeometryWidget::distanceHandle() const
{
    const double t = mGradientAngle * kPi / 180.0;
    return QPointF(mCenter.x() + mGradientDistance * std::cos(t), mCenter.y() - mGradientDistance * std::sin(t));
}

// Lies on the same ray as the distance handle, so turning the angle carries both along.
QPointF GradientGeometryWidget::focalHandle() const
{
    const double t = mGradientAngle * kPi / 180.0;
    return QPointF(mCenter.x() + mGradientFocalDistance * std::cos(t),
                   mCenter.y() - mGradientFocalDistance * std::sin(t));
}

bool GradientGeometryWidget::isOnHandle(const QPoint& p) const
{
    return near(p, distanceHandle()) || near(p, focalHandle());
}

void GradientGeometryWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = roundedPosition(event);
    // Both handles take presses whatever the type: the focal handle, hidden
    // for linear and conical gradients, still lies on the line to D.
    if (near(p, distanceHandle())) {
        mDraggingDistance = true;
    } else if (near(p, focalHandle())) {
        mDraggingFocal = true;
    } else {
        mPanning = true;
        setCursor(Qt::ClosedHandCursor);
    }
    mLastPoint = p;
}

void GradientGeometryWidget::mouseReleaseEvent(QMouseEvent* event)
{
    mDraggingDistance = false;
    mDraggingFocal = false;
    mPanning = false;
    unsetCursor();
    // The closed hand of a pan has been removed just before; the open hand returns unless the
    // pointer rests on a handle.
    if (!isOnHandle(roundedPosition(event)))
        setCursor(Qt::OpenHandCursor);
}

void GradientGeometryWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = roundedPosition(event);
    if (mDraggingDistance) {
        const double angle = RotationWidget::wrapAngle(misc::calculateAngleF(mCenter, p) * 180.0 / kPi);
        const double distance = misc::calculateLengthF(mCenter, p);
        const bool angleChanged = angle != mGradientAngle;
        const bool distanceChanged = distance != mGradientDistance;
        if (!angleChanged && !distanceChanged)
            return;
        // Both fields are written directly and before any signal. Going through the two setters
        // would paint and announce the new angle with the old distance in between.
        mGradientAngle = angle;
        mGradientDistance = distance;
        repaint();
        if (angleChanged)
            emit gradientAngleChanged(mGradientAngle);
        if (distanceChanged)
            emit gradientDistanceChanged(mGradientDistance);
    } else if (mDraggingFocal) {
        // The pointer is projected onto the line from centre to distance handle, so it need not
        // stay on it. At angle 0 and distance 100, a pointer 30 right and 12 below the centre
        // gives 30; one 150 to the right stops at the end, 100, and is fitted to 99.
        const QPointF q = misc::closestPointInSegment(p, mCenter, distanceHandle());
        const double f = fittedFocalDistance(misc::calculateLengthF(mCenter, q));
        if (f == mGradientFocalDistance)
            return;
        mGradientFocalDistance = f;
        repaint();
        emit gradientFocalDistanceChanged(mGradientFocalDistance);
    } else if (mPanning) {
        // Adds only the step since the previous move, hence the update of mLastPoint. No signal
        // follows, as a pan changes the view and not the gradient's values.
        mCenter += p - mLastPoint;
        mLastPoint = p;
        repaint();
    } else if (isOnHandle(p)) {
        unsetCursor();
    } else {
        setCursor(Qt::OpenHandCursor);
    }
}

// Steps go through the setters, which wrap, limit and announce them: Left at 359 arrives at 0, and
// Down at distance 0 changes nothing. Control turns Up and Down from the distance to the focal
// distance.
void GradientGeometryWidget::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        setGradientAngle(mGradientAngle + 1.0);
        break;
    case Qt::Key_Right:
        setGradientAngle(mGradientAngle - 1.0);
        break;
    case Qt::Key_Up:
        if (control)
            setGradientFocalDistance(mGradientFocalDistance + 1.0);
        else
            setGradientDistance(mGradientDistance + 1.0);
        break;
    case Qt::Key_Down:
        if (control)
            setGradientFocalDistance(mGradientFocalDistance - 1.0);
        else
            setGradientDistance(mGradientDistance - 1.0);
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void GradientGeometryWidget::focusInEvent(QFocusEvent* event)
{
    // paintEvent() draws the handles opaque with focus and faint without it, so a change of focus
    // needs a new picture.
    repaint();
    QWidget::focusInEvent(event);
}

void GradientGeometryWidget::focusOutEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusOutEvent(event);
}

void GradientGeometryWidget::resizeEvent(QResizeEvent* event)
{
    // Only the first size places the origin; later ones keep the user's pan.
    if (mCenterPending) {
        // The shift halves to a whole pixel: a width of 361 puts the origin at 180.
        mCenter = QPointF(width() >> 1, height() >> 1);
        mCenterPending = false;
    }
    QWidget::resizeEvent(event);
}

void GradientGeometryWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.fillRect(rect(), QBrush(mBackgroundImage));

    const QPointF d = distanceHandle();
    const QPointF f = focalHandle();
    // A plain QGradient can hold any of the three kinds, because Qt keeps the type and points in
    // the base class.
    QGradient gradient;
    switch (mGradientType) {
    case 1:
        gradient = QRadialGradient(mCenter, mGradientDistance, f);
        break;
    case 2:
        gradient = QConicalGradient(mCenter, mGradientAngle);
        break;
    default:
        // The linear gradient starts at the origin and ends at the handle, unlike the face of
        // GradientButton, which centres it.
        gradient = QLinearGradient(mCenter, d);
        break;
    }
    gradient.setStops(mGradientStops);
    gradient.setSpread(static_cast<QGradient::Spread>(mGradientSpread));
    painter.fillRect(rect(), QBrush(gradient));

    const int alpha = hasFocus() ? 255 : 64;
    const bool radial = mGradientType == 1;
    const QPointF one(1.0, 1.0);
    painter.setBrush(Qt::NoBrush);
    // Called twice, black and then white with radii one pixel smaller, so that the marks stand out
    // on light and dark colours alike. The focal ring is drawn for radial gradients only.
    auto rings = [&](const QColor& colour, double centreDiameter, double handleDiameter) {
        painter.setPen(QPen(colour, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawEllipse(mCenter + one, centreDiameter / 2, centreDiameter / 2);
        painter.drawEllipse(d + one, handleDiameter / 2, handleDiameter / 2);
        if (radial)
            painter.drawEllipse(f + one, handleDiameter / 2, handleDiameter / 2);
    };
    rings(QColor(0, 0, 0, alpha), 6.0, 10.0);
    rings(QColor(255, 255, 255, alpha), 4.0, 8.0);

    // Smoothing is switched off for a crisp one-pixel border. The rectangle is shortened by one
    // because drawRect() with such a pen covers an extra pixel to the right and below.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0, 0, 0, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
