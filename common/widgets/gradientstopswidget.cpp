/*
 * Shows a gradient as a bar over a checkerboard and lets the user edit its stops through pins in a
 * strip below it. Mouse, keyboard, colour dialog and setters all change mStops, which stays sorted
 * by position, and mSelectedStop, which must follow its stop through every insertion and removal.
 * Each change updates this state first, then repaints, then emits its signals, so that receivers
 * see finished values. stopX() and positionAt() convert between positions and pixels for both
 * painting and hit testing.
 */
#include "widgets/gradientstopswidget.h"

#include "widgets/checkerboard.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/gradientstopsvalue.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// The margin is also the reach of a pin to either side, so pins at 0 and 1 can be grabbed over
// their full width.
constexpr int kMargin = 6;
constexpr int kStripHeight = 18;
constexpr int kBarGap = 20;

QPoint roundedPosition(const QMouseEvent* event)
{
    return QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
}

} // namespace

GradientStopsWidget::GradientStopsWidget(QWidget* parent)
    : QWidget(parent)
    , mBackgroundColor1(defaultBackgroundColor1())
    , mBackgroundColor2(defaultBackgroundColor2())
{
    registerGradientStopsMetaType();
    // Without tracking, move events arrive only while a button is down, and the add-stop cross
    // could not follow the pointer.
    setMouseTracking(true);
    setStops({QGradientStop(0.0, QColor(0, 0, 0, 255)), QGradientStop(1.0, QColor(255, 255, 255, 255))});
    createBackgroundImage();
}

QGradientStops GradientStopsWidget::stops() const { return mStops; }
int GradientStopsWidget::selectedStop() const { return mSelectedStop; }
bool GradientStopsWidget::showStops() const { return mShowStops; }
bool GradientStopsWidget::canEditStops() const { return mCanEditStops; }
QColor GradientStopsWidget::backgroundColor1() const { return mBackgroundColor1; }
QColor GradientStopsWidget::backgroundColor2() const { return mBackgroundColor2; }

// -1 stands for the selected stop. Any other index outside the list gives -1.0, which no stop can
// have as its position.
double GradientStopsWidget::stopPosition(int stop) const
{
    if (stop == -1)
        stop = mSelectedStop;
    if (stop < 0 || stop >= mStops.size())
        return -1.0;
    return mStops.at(stop).first;
}

QColor GradientStopsWidget::stopColor(int stop) const
{
    if (stop == -1)
        stop = mSelectedStop;
    if (stop < 0 || stop >= mStops.size())
        return QColor();
    return mStops.at(stop).second;
}

// Lets Qt paint the stops into a row of 256 pixels and reads one back, so the colour comes from
// the same interpolation as the bar. A t of 0.5 reads column 127.
QColor GradientStopsWidget::colorAt(float t) const
{
    QImage ramp(256, 1, QImage::Format_ARGB32);
    ramp.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&ramp);
        QLinearGradient gradient(0, 0, 256, 0);
        gradient.setStops(mStops);
        painter.fillRect(ramp.rect(), gradient);
    }
    // A NaN or an overshoot must not read beyond the row.
    const int column = std::isnan(t) ? 0 : std::clamp(static_cast<int>(t * 255.0f), 0, 255);
    return QColor::fromRgba(reinterpret_cast<const QRgb*>(ramp.constScanLine(0))[column]);
}

void GradientStopsWidget::createBackgroundImage()
{
    mBackgroundImage = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
}

void GradientStopsWidget::setStops(const QGradientStops& stops)
{
    QGradientStops normalized;
    // The comparison uses the normalized stops, so handing back the present value emits nothing.
    // That keeps two widgets that update each other from looping.
    if (!normalizeGradientStops(stops, &normalized) || normalized == mStops)
        return;
    mStops = normalized;
    // The old index means nothing in a new list, and a drag still under way would move the wrong
    // stop.
    mSelectedStop = 0;
    mDragging = false;
    repaint();
    emit stopsChanged(mStops);
    emit selectedStopChanged(0);
}

void GradientStopsWidget::setBackgroundColor1(const QColor& color)
{
    if (color == mBackgroundColor1)
        return;
    mBackgroundColor1 = color;
    createBackgroundImage();
    repaint();
}

void GradientStopsWidget::setBackgroundColor2(const QColor& color)
{
    if (color == mBackgroundColor2)
        return;
    mBackgroundColor2 = color;
    createBackgroundImage();
    repaint();
}

void GradientStopsWidget::setShowStops(bool showStops)
{
    mShowStops = showStops;
    repaint();
}

void GradientStopsWidget::setCanEditStops(bool canEditStops)
{
    mCanEditStops = canEditStops;
}

void GradientStopsWidget::setStopColor(int stop, const QColor& color)
{
    // Setting the same colour again is ignored, so the signals below report real changes only.
    if (stop < 0 || stop >= mStops.size() || !color.isValid() || mStops.at(stop).second == color)
        return;
    mStops[stop].second = color;
    repaint();
    emit stopsChanged(mStops);
    if (stop == mSelectedStop)
        emit selectedStopColorChanged(color);
}

// Gives the index of the first stop whose position, narrowed to float, lies beyond p, or the count
// if there is none. With stops at 0, 0.5 and 1, a p of 0.5 gives 2, behind the stop already there.
int GradientStopsWidget::insertionIndex(double p) const
{
    int index = 0;
    while (index < mStops.size() && !(static_cast<float>(mStops.at(index).first) > p))
        ++index;
    return index;
}

void GradientStopsWidget::setStopPosition(int stop, double pos)
{
    if (stop < 0 || stop >= mStops.size() || std::isnan(pos) || mStops.at(stop).first == pos)
        return;
    // The stop is taken out before the search, so the index found fits the shortened list. With
    // stops at 0, 0.5 and 1 and the last one selected, moving the first to 0.75 lowers the
    // selection to 1, inserts at 1 and raises the selection to 2 again: the same stop stays
    // selected.
    const QColor color = mStops.takeAt(stop).second;
    const bool wasSelected = stop == mSelectedStop;
    if (stop < mSelectedStop)
        --mSelectedStop;
    const double clamped = std::clamp(pos, 0.0, 1.0);
    const int index = insertionIndex(clamped);
    mStops.insert(index, QGradientStop(clamped, color));
    if (wasSelected)
        mSelectedStop = index;
    else if (index <= mSelectedStop)
        ++mSelectedStop;
    repaint();
    emit stopsChanged(mStops);
    if (wasSelected)
        emit selectedStopPositionChanged(clamped);
}

void GradientStopsWidget::On_ColorPicker_colorChanged(const QColor& c)
{
    // mPickerStop is set by editStopColor() before the dialog's signal is connected.
    setStopColor(mPickerStop, c);
}

double GradientStopsWidget::stopX(int index) const
{
    // At a width of 212 the bar spans 200 pixels, so position 0.25 lies at x = 56.
    return kMargin + static_cast<float>(mStops.at(index).first) * (width() - 2 * kMargin);
}

bool GradientStopsWidget::isStopUnder(int index, int x) const
{
    const double sx = stopX(index);
    return x > sx - kMargin && x < sx + kMargin;
}

bool GradientStopsWidget::isInStrip(int y) const
{
    return y >= height() - kStripHeight && y <= height() - 1;
}

// Reverses stopX() without clamping: pixels in the margins give values below 0 or above 1, which
// callers must handle. The width must exceed both margins, which acceptsMouse() checks beforehand.
double GradientStopsWidget::positionAt(int x) const
{
    return double(x - kMargin) / double(width() - 2 * kMargin);
}

bool GradientStopsWidget::acceptsMouse() const
{
    // A bar narrower than its margins has no positions to offer.
    return mShowStops && mCanEditStops && width() > 2 * kMargin;
}

// Sets the cross column and the cursor but does not repaint; callers do that. A column of -1 means
// that no cross is drawn, as over a pin, where a click would grab instead of add.
void GradientStopsWidget::updateHover(const QPoint& p)
{
    mHoverColumn = p.x();
    bool onStop = false;
    for (int i = 0; i < mStops.size() && !onStop; ++i)
        onStop = isStopUnder(i, p.x());
    if (onStop) {
        mHoverColumn = -1;
        unsetCursor();
    } else {
        // The add-stop cross stands in for the pointer.
        setCursor(Qt::BlankCursor);
    }
}

void GradientStopsWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = roundedPosition(event);
    // A second button pressed during a drag is ignored, so a right click cannot remove the stop
    // being dragged.
    if (mDragging || !acceptsMouse() || !isInStrip(p.y()))
        return;
    if (event->button() == Qt::LeftButton) {
        // Later pins are painted over earlier ones, so the search runs backwards to find the upper
        // of two overlapping pins.
        for (int i = mStops.size() - 1; i >= 0; --i) {
            if (isStopUnder(i, p.x())) {
                mSelectedStop = i;
                mDragging = true;
                repaint();
                emit selectedStopChanged(i);
                return;
            }
        }
        const double position = positionAt(p.x());
        if (position < 0.0 || position > 1.0)
            return;
        if (!mStops.isEmpty())
            mSelectedStop = insertionIndex(position);
        const float rounded = static_cast<float>(position);
        mDragging = true;
        unsetCursor();
        // colorAt() is evaluated before the insertion, so the new stop takes the colour the bar
        // shows at that place. As mDragging is already set, the same press can carry the new pin
        // along.
        mStops.insert(mSelectedStop, QGradientStop(rounded, colorAt(rounded)));
        mHoverColumn = -1;
        repaint();
        emit stopsChanged(mStops);
        emit selectedStopChanged(mSelectedStop);
    } else if (event->button() == Qt::RightButton && mStops.size() >= 3) {
        for (int i = 0; i < mStops.size(); ++i) {
            if (!isStopUnder(i, p.x()))
                continue;
            mStops.removeAt(i);
            // A selection behind the removed stop moves down with its stop. If the selected stop
            // itself goes, its predecessor is selected, or the new first stop when there is none.
            if (mSelectedStop >= i)
                mSelectedStop = std::max(0, mSelectedStop - 1);
            updateHover(p);
            repaint();
            emit stopsChanged(mStops);
            emit selectedStopChanged(mSelectedStop);
            return;
        }
    }
}

void GradientStopsWidget::mouseReleaseEvent(QMouseEvent*)
{
    mDragging = false;
}

void GradientStopsWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!acceptsMouse())
        return;
    const QPoint p = roundedPosition(event);
    if (mDragging) {
        if (mSelectedStop < 0 || mSelectedStop >= mStops.size())
            return;
        // A drag goes on when the pointer leaves the strip; only x counts, held to the ends of the
        // bar.
        const double position = std::clamp(positionAt(p.x()), 0.0, 1.0);
        if (position == mStops.at(mSelectedStop).first)
            return;
        const QColor color = mStops.takeAt(mSelectedStop).second;
        // The selection takes the new index, so a pin dragged past its neighbours stays the
        // selected one.
        mSelectedStop = insertionIndex(position);
        mStops.insert(mSelectedStop, QGradientStop(position, color));
        repaint();
        emit stopsChanged(mStops);
        emit selectedStopPositionChanged(position);
        return;
    }
    if (!isInStrip(p.y())) {
        // A column of -1 means the cross is already gone, so moves over the bar cause no repaints.
        if (mHoverColumn != -1) {
            mHoverColumn = -1;
            unsetCursor();
            repaint();
        }
        return;
    }
    updateHover(p);
    repaint();
}

void GradientStopsWidget::leaveEvent(QEvent* event)
{
    if (mShowStops && mCanEditStops && !mDragging) {
        mHoverColumn = -1;
        unsetCursor();
        repaint();
    }
    QWidget::leaveEvent(event);
}

// Qt delivers an ordinary press before the double click. On a free spot that press has already
// added a stop, so its colour dialog opens here.
void GradientStopsWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = roundedPosition(event);
    if (!acceptsMouse() || !isInStrip(p.y()))
        return;
    mDragging = false;
    if (event->button() != Qt::LeftButton)
        return;
    // The dialog runs its own event loop, in which this widget may be destroyed; the guard ends
    // the loop in that case.
    QPointer<GradientStopsWidget> alive(this);
    // Pins that overlap each get their dialog, one after the other.
    for (int i = 0; alive && i < mStops.size(); ++i) {
        if (isStopUnder(i, p.x()))
            editStopColor(i);
    }
}

void GradientStopsWidget::editStopColor(int index)
{
    const QColor before = mStops.at(index).second;
    QPointer<GradientStopsWidget> alive(this);
    QPointer<ColorPickerDialog> dialog = new ColorPickerDialog(this);
    dialog->setColor(before);
    dialog->setReferenceColor(before);
    mPickerStop = index;
    // Connecting after setColor() keeps the initial colour from arriving as an edit. From here on,
    // changes in the dialog show in the bar at once.
    connect(dialog.data(), &ColorPickerDialog::colorChanged, this, &GradientStopsWidget::On_ColorPicker_colorChanged);
    const int result = dialog->exec();
    // The dialog is a child of this widget and has gone with it, so nothing is left to delete and
    // no member may be touched.
    if (!alive)
        return;
    // Cancel puts the colour back; the live edits were reported one by one,
    // and so is their undoing.
    if (result == QDialog::Rejected)
        setStopColor(index, before);
    delete dialog.data();
}

void GradientStopsWidget::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool hasSelection = mSelectedStop >= 0 && mSelectedStop < mStops.size();
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        step = 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        step = -1;
        break;
    case Qt::Key_Space:
        if (hasSelection)
            editStopColor(mSelectedStop);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (!hasSelection)
        return;
    if (control) {
        // Moves the selected stop by a hundredth, from 0.5 to 0.51 for example. setStopPosition()
        // holds the result within 0 and 1 and reorders the stops when a neighbour is passed.
        setStopPosition(mSelectedStop, stopPosition(-1) + 0.01 * step);
        return;
    }
    const int next = mSelectedStop + step;
    // The selection stops at either end and does not wrap round.
    if (next < 0 || next >= mStops.size())
        return;
    mSelectedStop = next;
    repaint();
    emit selectedStopChanged(mSelectedStop);
}

void GradientStopsWidget::focusInEvent(QFocusEvent* event)
{
    // The selected pin's outline is 2 wide with focus and 1 without, so a change of focus has to
    // be painted.
    repaint();
    QWidget::focusInEvent(event);
}

void GradientStopsWidget::focusOutEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusOutEvent(event);
}

void GradientStopsWidget::paintColorStop(QPainter& painter, const QPointF& tip, const QColor& color, bool selected)
{
    if (selected)
        painter.setPen(QPen(palette().brush(QPalette::Highlight), hasFocus() ? 2 : 1));
    else
        painter.setPen(QPen(QColor(0, 0, 0, 128), 1));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    // The path starts at the tip, and arcTo() adds a line to the circle's upper left at 135
    // degrees. The arc runs 270 degrees counterclockwise round the bottom to the upper right, and
    // closing the path leads back to the tip.
    QPainterPath path(tip);
    path.arcTo(QRectF(tip.x() - 5, tip.y() + 3, 10, 10), 135, 270);
    path.closeSubpath();
    painter.drawPath(path);
}

void GradientStopsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int w = width();
    const int h = height();

    if (!mShowStops) {
        // The checkerboard goes down first so that it shows through translucent stops.
        painter.fillRect(rect(), QBrush(mBackgroundImage));
        QLinearGradient gradient(0, 0, w, 0);
        gradient.setStops(mStops);
        painter.fillRect(rect(), gradient);
        painter.setPen(QColor(0, 0, 0, 128));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect());
        return;
    }

    const QRect bar(kMargin, 0, w - 2 * kMargin, h - kBarGap);
    painter.fillRect(bar, QBrush(mBackgroundImage));
    // The gradient spans the same pixels as stopX(), so each pin's tip points at its own colour.
    QLinearGradient gradient(kMargin, 0, w - kMargin, 0);
    gradient.setStops(mStops);
    painter.fillRect(bar, gradient);
    painter.setPen(QColor(0, 0, 0, 100));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);

    if (mCanEditStops && mHoverColumn != -1) {
        painter.setPen(QPen(palette().brush(QPalette::Button), 2));
        painter.setBrush(Qt::transparent);
        painter.drawLine(mHoverColumn - 3, h - 11, mHoverColumn + 3, h - 11);
        painter.drawLine(mHoverColumn, h - 14, mHoverColumn, h - 8);
    }

    const int tipY = h - kStripHeight;
    // The selected pin is painted last so that neighbours do not cover it. When editing is off, no
    // pin is highlighted and they are all painted in list order.
    const bool selectedLast = mCanEditStops && mSelectedStop >= 0 && mSelectedStop < mStops.size();
    for (int i = 0; i < mStops.size(); ++i) {
        if (selectedLast && i == mSelectedStop)
            continue;
        paintColorStop(painter, QPointF(stopX(i), tipY), mStops.at(i).second, false);
    }
    if (selectedLast)
        paintColorStop(painter, QPointF(stopX(mSelectedStop), tipY), mStops.at(mSelectedStop).second, true);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
