/*
 * Draws a tone curve with its knots and lets mouse and keyboard edit them, while the curve itself
 * lives in an interpolator the caller attaches. Input handlers turn a position or key into a knot
 * change, the interpolator accepts or refuses it, and an accepted change marks the sampled curve
 * stale, repaints and then emits signals. Painting resamples a stale curve into a polygon in unit
 * coordinates and a 256-column grey ramp, then draws both. Since the caller may alter the knots at
 * any time, handlers check the selected index through hasSelectableKnot before using it.
 */
#include "widgets/curveswidget.h"

#include "misc/misc.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

const int kStripHeight = 20;
const int kKnotHitRadius = 10;
// Compared with a strict greater-than, so a curve of 18 knots still accepts one more and 19 is the
// most a press can reach.
const int kMaximumKnotsBeforeAdding = 18;
const double kMinimumKnotGap = 1.0 / 128.0;
const float kKeyStep = 1.0f / 256.0f;
// One step is one column of the 256-column ramp, so sampling at this pace fills the columns
// between two knots without gaps.
const double kSamplingStep = 1.0 / 255.0;
// The filled area reaches a little past the unit square so that its outline
// never shows along the widget's edges.
const double kOutside = 0.01;

QImage greyRamp()
{
    QImage ramp(256, 1, QImage::Format_ARGB32);
    QRgb* line = reinterpret_cast<QRgb*>(ramp.scanLine(0));
    for (int i = 0; i < 256; ++i)
        line[i] = qRgb(i, i, i);
    return ramp;
}

// Grey level of a curve value, halves away from zero.
QRgb greyOf(double y)
{
    // Rounding comes before the clamp: 0.5 gives 127.5 and so level 128, while an overshooting 1.2
    // gives 306 and is cut to 255.
    const int level = static_cast<int>(misc::clampF(static_cast<float>(std::round(255.0 * y)), 0.0f, 255.0f));
    return qRgb(level, level, level);
}

// Ramp column of an x; values far outside the unit interval stay out of range
// instead of overflowing the conversion.
int columnOf(double x)
{
    return static_cast<int>(std::round(qBound(-2.0, 255.0 * x, 258.0)));
}

} // namespace

CurvesWidget::CurvesWidget(QWidget* parent)
    : QWidget(parent)
    , mInputRamp(greyRamp())
    , mOutputRamp(greyRamp())
{
    setFocusPolicy(Qt::StrongFocus);
}

CurvesWidget::~CurvesWidget() = default;

SplineInterpolator* CurvesWidget::splineInterpolator() const { return mSplineInterpolator; }
int CurvesWidget::selectedKnot() const { return mSelectedKnot; }

QSize CurvesWidget::optimalSizeForWidth(int width) const
{
    // Leaves the curve area square once the strip is taken off: width 256 gives height 276, of
    // which 256 belong to the curve.
    return QSize(width, width + kStripHeight);
}

int CurvesWidget::curveHeight() const
{
    return height() - kStripHeight;
}

QPointF CurvesWidget::knotOnScreen(const QPointF& knot) const
{
    // Screen y grows downwards, so the curve value is flipped. In a 256 x 276 widget hc is 255,
    // and knot (0.5, 0.25) lands at (127.5, 191.25). The mouse handlers apply the inverse of this
    // mapping, so both must change together.
    const double hc = curveHeight() - 1;
    return QPointF((width() - 1) * knot.x(), hc - knot.y() * hc);
}

void CurvesWidget::setSplineInterpolator(SplineInterpolator* t)
{
    // Cleared even when the same pointer is passed again, so an owner that changed the knots
    // itself can call this to have the curve resampled.
    mFunctionValuesValid = false;
    mSelectedKnot = 0;
    // A drag belongs to the knots it started on.
    mDraggedKnot = -1;
    mSplineInterpolator = t;
    if (!t) {
        // Nothing is attached: show no curve rather than the last one.
        mFunctionPoints.clear();
        // paintEvent does not recalculate without an interpolator, so the ramp has to be reset
        // here or the strip would keep the previous curve's greys.
        mOutputRamp = mInputRamp.copy();
    }
    repaint();
    // Sent for a null or empty interpolator as well, so a receiver must not take index 0 as proof
    // that a knot exists.
    emit selectedKnotChanged(0);
}

// Whether there is a knot to work on. The owner may have removed knots behind
// the widget's back; the selection then falls back to the last knot.
bool CurvesWidget::hasSelectableKnot()
{
    if (!mSplineInterpolator || mSplineInterpolator->size() == 0)
        return false;
    // With 5 knots left and index 7 selected, the selection becomes 4. Callers must read
    // mSelectedKnot after this call, not before.
    if (mSelectedKnot >= mSplineInterpolator->size()) {
        mSelectedKnot = mSplineInterpolator->size() - 1;
        mDraggedKnot = -1;
        repaint();
        emit selectedKnotChanged(mSelectedKnot);
    }
    return true;
}

float CurvesWidget::lowerX(int index) const
{
    // The first knot may go down to 0; any other stops 1/128 after its left neighbour, so a
    // neighbour at 0.25 gives 0.2578125. The index must be valid and an interpolator attached.
    if (index == 0)
        return 0.0f;
    return static_cast<float>(mSplineInterpolator->knot(index - 1).x() + kMinimumKnotGap);
}

float CurvesWidget::upperX(int index) const
{
    if (index == mSplineInterpolator->size() - 1)
        return 1.0f;
    return static_cast<float>(mSplineInterpolator->knot(index + 1).x() - kMinimumKnotGap);
}

// Writes the selected knot. It never passes a neighbour: knots closer than the
// minimum gap (set by the owner) keep the knot's x, so its index stays valid.
void CurvesWidget::moveSelectedKnot(double x, double y)
{
    const int i = mSelectedKnot;
    const int last = mSplineInterpolator->size() - 1;
    const QPointF current = mSplineInterpolator->knot(i);
    // Neighbours closer than two gaps make the lower limit exceed the upper one. With neighbours
    // at 0.500 and 0.505 the limits are about 0.508 and 0.497, each beyond a neighbour, so either
    // one is caught here and only y changes.
    if ((i > 0 && x <= mSplineInterpolator->knot(i - 1).x()) || (i < last && x >= mSplineInterpolator->knot(i + 1).x()))
        x = current.x();
    // A refused change leaves the cached curve valid and sends no signal.
    if (!mSplineInterpolator->setKnot(i, x, y))
        return;
    knotsEdited();
}

void CurvesWidget::knotsEdited()
{
    // Must precede repaint, which paints at once: paintEvent resamples only while this flag is
    // false.
    mFunctionValuesValid = false;
    repaint();
    emit splineInterpolatorChanged();
}

void CurvesWidget::setSelectedKnot(double x, double y)
{
    // NaN makes every comparison false, so it would slip past the neighbour check in
    // moveSelectedKnot. hasSelectableKnot comes last because it may change the selection and emit.
    if (std::isnan(x) || std::isnan(y) || !hasSelectableKnot())
        return;
    const float clampedX = misc::clampF(static_cast<float>(x), lowerX(mSelectedKnot), upperX(mSelectedKnot));
    const float clampedY = misc::clampF(static_cast<float>(y), 0.0f, 1.0f);
    moveSelectedKnot(clampedX, clampedY);
}

int CurvesWidget::knotAt(const QPoint& position) const
{
    for (int i = 0; i < mSplineInterpolator->size(); ++i) {
        const QPointF p = knotOnScreen(mSplineInterpolator->knot(i));
        const double dx = position.x() - p.x();
        const double dy = position.y() - p.y();
        // The cast drops the fraction, so a distance of 10.9 pixels still hits and 11 does not.
        // Where knots overlap, the lowest index wins.
        if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) <= kKnotHitRadius)
            return i;
    }
    return -1;
}

void CurvesWidget::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButtons buttons = event->buttons();
    // Presses during a drag are ignored, so a right press cannot remove a knot while one is being
    // dragged.
    if (!mSplineInterpolator || mDraggedKnot >= 0 || !(buttons & (Qt::LeftButton | Qt::RightButton)))
        return;
    // Too small to map a position to the curve.
    if (width() < 2 || curveHeight() < 2 || !hasSelectableKnot())
        return;
    const QPoint position = event->pos();
    const int hit = knotAt(position);
    if (hit >= 0) {
        if (buttons & Qt::LeftButton) {
            mDraggedKnot = hit;
            if (hit != mSelectedKnot) {
                mSelectedKnot = hit;
                repaint();
                emit selectedKnotChanged(hit);
            }
            return;
        }
        // The end knots hold the curve's domain: they are never removed.
        if (hit == 0 || hit == mSplineInterpolator->size() - 1)
            return;
        if (!mSplineInterpolator->removeKnot(hit))
            return;
        // Keeps the selection on the same knot: with 3 selected, removing 1 makes it 2. Removing
        // the selected knot itself selects its left neighbour. As hit is at least 1 here, the
        // index cannot drop below 0.
        if (hit <= mSelectedKnot)
            --mSelectedKnot;
        mFunctionValuesValid = false;
        repaint();
        emit selectedKnotChanged(mSelectedKnot);
        emit splineInterpolatorChanged();
        return;
    }

    if (!(buttons & Qt::LeftButton) || mSplineInterpolator->size() > kMaximumKnotsBeforeAdding)
        return;
    const double x = position.x() / double(width() - 1);
    const double hc = curveHeight() - 1;
    for (int i = 0; i + 1 < mSplineInterpolator->size(); ++i) {
        // The new knot needs more than 1/128 on both sides, so an interval of 1/64 or less takes
        // none. Presses before the first knot or after the last find no interval and add nothing.
        if (mSplineInterpolator->knot(i).x() + kMinimumKnotGap < x && x < mSplineInterpolator->knot(i + 1).x() - kMinimumKnotGap) {
            if (!mSplineInterpolator->addKnot(QPointF(x, (hc - position.y()) / hc), false))
                return;
            const bool selectionMoved = mSelectedKnot != i + 1;
            mSelectedKnot = i + 1;
            // The same press carries on as a drag of the new knot.
            mDraggedKnot = i + 1;
            mFunctionValuesValid = false;
            repaint();
            // Whoever shows the selected knot must learn that it is the new one.
            if (selectionMoved)
                emit selectedKnotChanged(mSelectedKnot);
            emit splineInterpolatorChanged();
            return;
        }
    }
}

void CurvesWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!mSplineInterpolator || mDraggedKnot < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    if (width() < 2 || curveHeight() < 2 || !hasSelectableKnot())
        return;
    const double hc = curveHeight() - 1;
    // Clamping pins the knot to its limits when the pointer runs past a neighbour or out of the
    // widget.
    const float x = misc::clampF(static_cast<float>(event->pos().x() / double(width() - 1)), lowerX(mSelectedKnot),
                                 upperX(mSelectedKnot));
    const float y = misc::clampF(static_cast<float>((hc - event->pos().y()) / hc), 0.0f, 1.0f);
    moveSelectedKnot(x, y);
}

void CurvesWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // On release, buttons() holds what is still pressed, so letting go of the right button while
    // the left is down does not end the drag.
    if (mSplineInterpolator && !(event->buttons() & Qt::LeftButton))
        mDraggedKnot = -1;
}

void CurvesWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!hasSelectableKnot())
        return;
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        // Stops at the end knots without wrapping; the signal below is sent even when the index
        // stays the same.
        mSelectedKnot = key == Qt::Key_Left ? qMax(mSelectedKnot - 1, 0)
                                            : qMin(mSelectedKnot + 1, mSplineInterpolator->size() - 1);
        repaint();
        emit selectedKnotChanged(mSelectedKnot);
        return;
    }
    const QPointF knot = mSplineInterpolator->knot(mSelectedKnot);
    float x = static_cast<float>(knot.x());
    float y = static_cast<float>(knot.y());
    switch (key) {
    case Qt::Key_Left:
        // A step that would cross the limit is shortened: from 0.26, with a neighbour at 0.25, the
        // knot stops at 0.2578 instead of 0.2561.
        x = misc::maximumF(x - kKeyStep, lowerX(mSelectedKnot));
        break;
    case Qt::Key_Right:
        x = misc::minimumF(x + kKeyStep, upperX(mSelectedKnot));
        break;
    case Qt::Key_Up:
        y = misc::minimumF(y + kKeyStep, 1.0f);
        break;
    // Only Key_Down gets here, since other keys returned at the top.
    default:
        y = misc::maximumF(y - kKeyStep, 0.0f);
        break;
    }
    moveSelectedKnot(x, y);
}

void CurvesWidget::focusInEvent(QFocusEvent* event)
{
    // The selected knot is filled more opaquely while the widget has focus.
    repaint();
    QWidget::focusInEvent(event);
}

void CurvesWidget::focusOutEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusOutEvent(event);
}

void CurvesWidget::calculateFunctionValues()
{
    if (!mSplineInterpolator)
        return;
    SplineInterpolator& curve = *mSplineInterpolator;
    const int n = curve.size();
    mFunctionPoints.clear();
    QRgb* ramp = reinterpret_cast<QRgb*>(mOutputRamp.scanLine(0));
    if (n == 0) {
        // No knots: the curve is 0 everywhere and there is nothing to draw.
        for (int c = 0; c < 256; ++c)
            ramp[c] = greyOf(curve.f(c / 255.0));
        mFunctionValuesValid = true;
        return;
    }

    // The polygon runs from the bottom left corner along the curve to the bottom right, so its
    // fill is the area under the curve.
    mFunctionPoints.append(QPointF(-kOutside, -kOutside));
    mFunctionPoints.append(QPointF(-kOutside, curve.f(-kOutside)));
    for (int i = 0; i + 1 < n; ++i) {
        // Only the visible stretch is sampled, so knots far outside the unit
        // square cannot make the walk long.
        const double end = qMin(curve.knot(i + 1).x(), 1.0 + kOutside);
        // Each interval starts exactly on its knot, which makes every visible knot but the last a
        // vertex; the last is appended after the loop. Samples outside 0..1 go into the polygon
        // but miss the ramp.
        for (double x = qMax(curve.knot(i).x(), -kOutside); x < end; x += kSamplingStep) {
            const double y = curve.f(x);
            mFunctionPoints.append(QPointF(x, y));
            const int column = columnOf(x);
            if (column >= 0 && column < 256)
                ramp[column] = greyOf(y);
        }
    }
    const QPointF first = curve.knot(0);
    const QPointF last = curve.knot(n - 1);
    mFunctionPoints.append(last);
    mFunctionPoints.append(QPointF(1.0 + kOutside, curve.f(1.0 + kOutside)));
    mFunctionPoints.append(QPointF(1.0 + kOutside, -kOutside));

    // Columns outside the knots take the end knots' values: a first knot at x 0.25 gives column
    // 64, so 0 to 63 repeat its grey. A single knot fills the whole ramp this way.
    const int firstColumn = qBound(0, columnOf(first.x()), 256);
    for (int c = 0; c < firstColumn; ++c)
        ramp[c] = greyOf(first.y());
    for (int c = qBound(0, columnOf(last.x()), 256); c < 256; ++c)
        ramp[c] = greyOf(last.y());
    mFunctionValuesValid = true;
}

void CurvesWidget::paintEvent(QPaintEvent*)
{
    if (mSplineInterpolator && !mFunctionValuesValid)
        calculateFunctionValues();

    const int W = width();
    const int H = height();
    const int hc = curveHeight();
    QPainter painter(this);
    if (hc >= 0 && W >= 0) {
        painter.fillRect(0, 0, W, hc, QColor(240, 240, 240));
        QPen grid(QColor(192, 192, 192), 1, Qt::DotLine);
        painter.setPen(grid);
        for (double f : {0.25, 0.5, 0.75}) {
            const int x = static_cast<int>(f * W);
            painter.drawLine(x, 0, x, hc);
        }
        for (double f : {0.25, 0.5, 0.75}) {
            const int y = static_cast<int>(f * hc);
            painter.drawLine(0, y, W, y);
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawLine(0, hc, W, 0);
    }

    if (mSplineInterpolator) {
        QPen pen(QColor(64, 64, 64), 1.5, Qt::SolidLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(QColor(0, 0, 0, 16));
        // Points pass through the translation first: y 0.75 becomes -0.25, then 0.25 * hc, a
        // quarter down from the top.
        painter.scale(W, -hc);
        painter.translate(0, -1);
        painter.drawPolygon(mFunctionPoints.constData(), mFunctionPoints.size(), Qt::OddEvenFill);
        // Knots are placed in widget pixels, so the unit-square transform must be gone before they
        // are drawn.
        painter.resetTransform();

        QColor selected = palette().color(QPalette::Highlight);
        selected.setAlpha(hasFocus() ? 212 : 128);
        for (int i = 0; i < mSplineInterpolator->size(); ++i) {
            const QPointF p = knotOnScreen(mSplineInterpolator->knot(i));
            painter.setPen(QColor(0, 0, 0, 240));
            painter.setBrush(i == mSelectedKnot ? selected : QColor(0, 0, 0, 64));
            painter.drawEllipse(QRectF(p.x() - 5, p.y() - 5, 10, 10));
            painter.setPen(QColor(255, 255, 255, 240));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(p.x() - 4, p.y() - 4, 8, 8));
        }
    }

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The input ramp takes the upper 10 pixels of the strip and the output ramp the lower 10, so
    // each grey sits right above its result.
    painter.drawImage(QRect(0, H - kStripHeight, W, 10), mInputRamp);
    painter.drawImage(QRect(0, H - 10, W, 10), mOutputRamp);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    painter.setPen(QColor(0, 0, 0, 128));
    // A one-pixel outline covers one pixel more than the size given, hence W - 1 and H - 1 to stay
    // inside the widget.
    painter.drawRect(0, 0, W - 1, H - 1);
    painter.setPen(QColor(255, 255, 255, 128));
    painter.drawRect(1, 1, W - 3, H - 3);

    painter.setPen(QColor(0, 0, 0, 128));
    painter.drawLine(1, H - kStripHeight, W - 2, H - kStripHeight);
    painter.setPen(QColor(255, 255, 255, 128));
    painter.drawLine(1, H - kStripHeight + 1, W - 2, H - kStripHeight + 1);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
