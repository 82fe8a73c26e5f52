/*
 * Keeps two numbers from 0 to 1 and lets the mouse, the arrow keys or a caller change them. The
 * setters clamp a new value, store it, refill the 256-entry ramp, repaint and only then emit, so a
 * listener finds the new state in place. Mouse and keyboard reach them through setHandleValue.
 * Painting, hit testing and dragging share the 4-pixel inset and the width() - 9 span, so these
 * must change together.
 */
#include "widgets/outputlevelsslider.h"

#include "widgets/levelsbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

const double kKeyStep = 0.01;

} // namespace

OutputLevelsSlider::OutputLevelsSlider(QWidget* parent)
    : QWidget(parent)
    , mFunctionImage(createLevelsFunctionImage())
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(26);
    makeFunction();
}

OutputLevelsSlider::~OutputLevelsSlider() = default;

double OutputLevelsSlider::blackPoint() const { return mBlackPoint; }
double OutputLevelsSlider::whitePoint() const { return mWhitePoint; }

// Setters compare what they would store, so a value clamped to the stored one
// does not report a change again.
void OutputLevelsSlider::setBlackPoint(double v)
{
    if (std::isnan(v))
        return;
    const double black = qBound(0.0, v, 1.0);
    if (black == mBlackPoint)
        return;
    mBlackPoint = black;
    makeFunction();
    repaint();
    emit blackPointChanged(mBlackPoint);
}

void OutputLevelsSlider::setWhitePoint(double v)
{
    if (std::isnan(v))
        return;
    const double white = qBound(0.0, v, 1.0);
    if (white == mWhitePoint)
        return;
    mWhitePoint = white;
    makeFunction();
    repaint();
    emit whitePointChanged(mWhitePoint);
}

// Both points are stored before the first signal, so a slot that reads the other point meanwhile
// gets its new value too. If just one differs, both signals still go out.
void OutputLevelsSlider::setValues(double b, double w)
{
    if (std::isnan(b) || std::isnan(w))
        return;
    const double black = qBound(0.0, b, 1.0);
    const double white = qBound(0.0, w, 1.0);
    if (black == mBlackPoint && white == mWhitePoint)
        return;
    mBlackPoint = black;
    mWhitePoint = white;
    makeFunction();
    repaint();
    emit blackPointChanged(mBlackPoint);
    emit whitePointChanged(mWhitePoint);
}

void OutputLevelsSlider::makeFunction()
{
    uchar* line = mFunctionImage.scanLine(0);
    for (int i = 0; i < 256; ++i) {
        // Entry 0 gets the black point and entry 255 the white point, linear between: with 0.2 and
        // 0.6, 255 * v runs from 51 to 153.
        const double v = mBlackPoint + (i / 255.0) * (mWhitePoint - mBlackPoint);
        line[i] = static_cast<uchar>(v < 0.0 ? 0 : v > 1.0 ? 255 : nearestLevel(255.0 * v));
    }
}

// Value to pixel, the inverse of the formula in the mouse handlers. At width 109 the span is 100,
// so 0 sits at 4, 0.5 at 54 and 1 at 104.
double OutputLevelsSlider::blackX() const { return 4 + mBlackPoint * (width() - 9); }
double OutputLevelsSlider::whiteX() const { return 4 + mWhitePoint * (width() - 9); }

double OutputLevelsSlider::handleValue(int handle) const
{
    return handle == HandleBlack ? mBlackPoint : mWhitePoint;
}

void OutputLevelsSlider::setHandleValue(int handle, double value)
{
    if (value == handleValue(handle))
        return;
    if (handle == HandleBlack)
        setBlackPoint(value);
    else
        setWhitePoint(value);
}

void OutputLevelsSlider::mousePressEvent(QMouseEvent* event)
{
    // A press during a drag must not switch handles, and at width 9 or less the divisor below
    // would be zero or negative.
    if (mDraggedHandle != HandleNone || !(event->buttons() & Qt::LeftButton) || width() <= 9)
        return;
    const int mx = event->pos().x();
    const int dB = std::abs(static_cast<int>(mx - blackX()));
    const int dW = std::abs(static_cast<int>(mx - whiteX()));
    // The nearer handle wins; a tie goes to white, which is painted last and so lies on top. At
    // width 109 with points 0 and 1, a press at 30 is 26 from black and 74 from white: black moves
    // to 0.26.
    const int handle = dW <= dB ? HandleWhite : HandleBlack;
    setHandleValue(handle, double(mx - 4) / (width() - 9));
    mDraggedHandle = handle;
    if (handle != mSelectedHandle) {
        mSelectedHandle = handle;
        repaint();
    }
}

void OutputLevelsSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (mDraggedHandle == HandleNone || !(event->buttons() & Qt::LeftButton) || width() <= 9)
        return;
    setHandleValue(mDraggedHandle, double(event->pos().x() - 4) / (width() - 9));
}

void OutputLevelsSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // buttons() holds what is still down after the release, so letting go of another button while
    // the left one is held keeps the drag.
    if (!(event->buttons() & Qt::LeftButton))
        mDraggedHandle = HandleNone;
}

void OutputLevelsSlider::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setHandleValue(mSelectedHandle, handleValue(mSelectedHandle) - kKeyStep);
        break;
    case Qt::Key_Right:
        setHandleValue(mSelectedHandle, handleValue(mSelectedHandle) + kKeyStep);
        break;
    case Qt::Key_Up:
        mSelectedHandle = HandleWhite;
        repaint();
        break;
    case Qt::Key_Down:
        mSelectedHandle = HandleBlack;
        repaint();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void OutputLevelsSlider::focusInEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusInEvent(event);
}

void OutputLevelsSlider::focusOutEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusOutEvent(event);
}

void OutputLevelsSlider::paintHandle(QPainter& painter, const QPoint& point, const QColor& color, bool selected)
{
    paintLevelsHandle(painter, this, point, color, selected);
}

void OutputLevelsSlider::paintEvent(QPaintEvent*)
{
    const int H = height();
    QPainter painter(this);
    paintLevelsBar(painter, width(), H, mFunctionImage);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintHandle(painter, QPoint(static_cast<int>(blackX()), H - 9), QColor(64, 64, 64), mSelectedHandle == HandleBlack);
    paintHandle(painter, QPoint(static_cast<int>(whiteX()), H - 9), QColor(255, 255, 255), mSelectedHandle == HandleWhite);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
