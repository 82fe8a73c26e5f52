/*
 * Keeps a black point, a white point and a gamma value, and lets the user change them by dragging
 * handles or with the keyboard. Pointer and key events are turned into a value for one handle and
 * passed through setHandleValue() to the public setters, so limits are applied in one place for
 * all input. A setter that changes something stores the value, rebuilds the 256-entry curve,
 * repaints and then emits its signal. Painting and hit testing share blackX(), whiteX() and
 * gammaX(), so the handles are grabbed where they are drawn.
 */
#include "widgets/inputlevelsslider.h"

#include "widgets/levelsbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// The smallest distance between the black and the white point.
const double kMinimumGap = 0.008;
// The lower bound also keeps the exponent 1 / gamma in makeFunction() finite, at most 10.
const double kMinimumGamma = 0.1;
const double kMaximumGamma = 10.0;
const double kKeyStep = 0.01;
// Below this fraction of the span the gamma handle counts as on the black point.
const double kSmallestGammaFraction = 1.0 / 1024.0;

} // namespace

InputLevelsSlider::InputLevelsSlider(QWidget* parent)
    : QWidget(parent)
    , mFunctionImage(createLevelsFunctionImage())
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(26);
    makeFunction();
}

InputLevelsSlider::~InputLevelsSlider() = default;

double InputLevelsSlider::blackPoint() const { return mBlackPoint; }
double InputLevelsSlider::whitePoint() const { return mWhitePoint; }
double InputLevelsSlider::gammaCorrection() const { return mGammaCorrection; }

// Setters compare what they would store, so a value clamped to the stored one
// does not report a change again.
void InputLevelsSlider::setBlackPoint(double v)
{
    // NaN is dropped first, because clamping by comparison cannot be relied on to bring it into
    // range.
    if (std::isnan(v))
        return;
    // The black point yields to the white one: with white at 0.5, a request for 0.7 is stored as
    // 0.492.
    const double black = qMax(0.0, qMin(v, mWhitePoint - kMinimumGap));
    if (black == mBlackPoint)
        return;
    mBlackPoint = black;
    makeFunction();
    repaint();
    emit blackPointChanged(mBlackPoint);
}

void InputLevelsSlider::setWhitePoint(double v)
{
    if (std::isnan(v))
        return;
    const double white = qMin(1.0, qMax(v, mBlackPoint + kMinimumGap));
    if (white == mWhitePoint)
        return;
    mWhitePoint = white;
    makeFunction();
    repaint();
    emit whitePointChanged(mWhitePoint);
}

void InputLevelsSlider::setGammaCorrection(double v)
{
    if (std::isnan(v))
        return;
    const double gamma = qBound(kMinimumGamma, v, kMaximumGamma);
    if (gamma == mGammaCorrection)
        return;
    mGammaCorrection = gamma;
    makeFunction();
    repaint();
    emit gammaCorrectionChanged(mGammaCorrection);
}

// Sets all three at once, so the new points are not clamped against old ones. Going from 0..0.3 to
// 0.5..0.8 with the single setters, black first, would stop black at 0.292.
void InputLevelsSlider::setValues(double b, double w, double g)
{
    if (std::isnan(b) || std::isnan(w) || std::isnan(g))
        return;
    // When the points are too close or crossed, black gives way: 0.6 and 0.5 become 0.492 and 0.5.
    // Only at the lower end is white pushed up: a white of 0.002 becomes 0.008 with black at 0.
    double black = qMin(b, w - kMinimumGap);
    double white;
    if (black < 0.0) {
        black = 0.0;
        white = qMax(w, kMinimumGap);
    } else {
        white = qMax(w, black + kMinimumGap);
    }
    white = qMin(white, 1.0);
    // A black point above 1 - 0.008 would leave white too close after its clamp.
    black = qMin(black, white - kMinimumGap);
    const double gamma = qBound(kMinimumGamma, g, kMaximumGamma);
    if (black == mBlackPoint && white == mWhitePoint && gamma == mGammaCorrection)
        return;
    mBlackPoint = black;
    mWhitePoint = white;
    mGammaCorrection = gamma;
    makeFunction();
    repaint();
    // All three signals follow any change, even if only one value differs, and are sent after
    // everything is stored, so a slot reads a consistent set.
    emit blackPointChanged(mBlackPoint);
    emit whitePointChanged(mWhitePoint);
    emit gammaCorrectionChanged(mGammaCorrection);
}

void InputLevelsSlider::makeFunction()
{
    // The minimum gap keeps this divisor away from zero.
    const double a = 1.0 / (mWhitePoint - mBlackPoint);
    const double g = 1.0 / mGammaCorrection;
    uchar* line = mFunctionImage.scanLine(0);
    for (int i = 0; i < 256; ++i) {
        // Stretches the range from black to white over 0..1 and cuts off the rest. With black
        // 0.25, white 0.75 and gamma 2, entry 128 gives t of about 0.504, and its square root
        // times 255 is about 181.
        const double t = qBound(0.0, (i / 255.0) * a - mBlackPoint * a, 1.0);
        line[i] = static_cast<uchar>(nearestLevel(255.0 * std::pow(t, g)));
    }
}

// Four pixels stay free at each end: in a width of 265, value 0 lies at x = 4 and value 1 at x =
// 260.
double InputLevelsSlider::blackX() const { return 4 + mBlackPoint * (width() - 9); }
double InputLevelsSlider::whiteX() const { return 4 + mWhitePoint * (width() - 9); }

// The handle marks the input that the curve maps to one half, since t^(1/g) = 0.5 at t = 0.5^g.
// Gamma 1 puts it midway between the points, gamma 2 at a quarter. The offsets keep it a pixel
// inside both.
double InputLevelsSlider::gammaX() const
{
    const double bx = blackX();
    return bx + 1 + std::pow(0.5, mGammaCorrection) * (whiteX() - bx - 2);
}

double InputLevelsSlider::handleValue(int handle) const
{
    switch (handle) {
    case HandleBlack:
        return mBlackPoint;
    case HandleGamma:
        return mGammaCorrection;
    default:
        return mWhitePoint;
    }
}

void InputLevelsSlider::setHandleValue(int handle, double value)
{
    if (value == handleValue(handle))
        return;
    if (handle == HandleBlack)
        setBlackPoint(value);
    else if (handle == HandleGamma)
        setGammaCorrection(value);
    else
        setWhitePoint(value);
}

void InputLevelsSlider::setHandleFromPointer(int handle, int mx)
{
    // Callers have checked that the width exceeds 9, so the span is at least 1.
    const int span = width() - 9;
    if (handle != HandleGamma) {
        setHandleValue(handle, double(mx - 4) / span);
        return;
    }
    const double bx = blackX();
    const double room = whiteX() - bx - 2;
    // Black and white drawn on top of each other leave the gamma handle no room.
    if (room <= 0.0)
        return;
    // Inverts gammaX(): a quarter of the way gives log(0.25) / log(0.5) = 2. The lower bound keeps
    // the logarithm defined and corresponds to gamma 10; a pointer beyond the white point gives a
    // negative result, which the setter raises to 0.1.
    const double t = qMax((mx - bx - 1) / room, kSmallestGammaFraction);
    setHandleValue(HandleGamma, std::log(t) / std::log(0.5));
}

void InputLevelsSlider::mousePressEvent(QMouseEvent* event)
{
    if (mDraggedHandle != HandleNone || !(event->buttons() & Qt::LeftButton) || width() <= 9)
        return;
    const int mx = event->pos().x();
    const int dB = std::abs(static_cast<int>(mx - blackX()));
    const int dW = std::abs(static_cast<int>(mx - whiteX()));
    const int dG = std::abs(static_cast<int>(mx - gammaX()));
    int handle;
    // The nearest handle wins. White beats black at equal distance, and gamma wins any tie with
    // the nearer of the two.
    if (dW <= dB && dW < dG)
        handle = HandleWhite;
    else if (dB < dW && dB < dG)
        handle = HandleBlack;
    else
        handle = HandleGamma;
    setHandleFromPointer(handle, mx);
    mDraggedHandle = handle;
    if (handle != mSelectedHandle) {
        mSelectedHandle = handle;
        repaint();
    }
}

void InputLevelsSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (mDraggedHandle == HandleNone || !(event->buttons() & Qt::LeftButton) || width() <= 9)
        return;
    setHandleFromPointer(mDraggedHandle, event->pos().x());
}

void InputLevelsSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // On release, buttons() holds the buttons still down, so letting go of another button does not
    // end a left drag.
    if (!(event->buttons() & Qt::LeftButton))
        mDraggedHandle = HandleNone;
}

void InputLevelsSlider::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setHandleValue(mSelectedHandle, handleValue(mSelectedHandle) - kKeyStep);
        break;
    case Qt::Key_Right:
        setHandleValue(mSelectedHandle, handleValue(mSelectedHandle) + kKeyStep);
        break;
    case Qt::Key_Up:
        // Up and Down step through the handles in enum order, black, gamma, white, and stop at the
        // ends.
        mSelectedHandle = qMin(mSelectedHandle + 1, int(HandleWhite));
        repaint();
        break;
    case Qt::Key_Down:
        mSelectedHandle = qMax(mSelectedHandle - 1, int(HandleBlack));
        repaint();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void InputLevelsSlider::focusInEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusInEvent(event);
}

void InputLevelsSlider::focusOutEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusOutEvent(event);
}

void InputLevelsSlider::paintHandle(QPainter& painter, const QPoint& point, const QColor& color, bool selected)
{
    paintLevelsHandle(painter, this, point, color, selected);
}

void InputLevelsSlider::paintEvent(QPaintEvent*)
{
    const int H = height();
    QPainter painter(this);
    paintLevelsBar(painter, width(), H, mFunctionImage);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Gamma is painted first, so the black and white handles cover it where they overlap.
    paintHandle(painter, QPoint(static_cast<int>(gammaX()), H - 9), QColor(128, 128, 128), mSelectedHandle == HandleGamma);
    paintHandle(painter, QPoint(static_cast<int>(blackX()), H - 9), QColor(64, 64, 64), mSelectedHandle == HandleBlack);
    paintHandle(painter, QPoint(static_cast<int>(whiteX()), H - 9), QColor(255, 255, 255), mSelectedHandle == HandleWhite);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
