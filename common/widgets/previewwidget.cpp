/*
 * Paints an image, or a placeholder text when there is none, over a tiled checkerboard, with an
 * optional turning wheel and border on top. Setters store a value, bring up to date what is
 * derived from it and repaint. imageRect decides where the image lies: shrunk to fit, centred,
 * placed by a given centre or moved by the scroll bars. The bars matter only while scrolls()
 * holds, so a change to its answer has to be followed by updateScrollBars before painting.
 * mPlacingView tells the widget's own moves of the bars from the user's.
 */
#include "widgets/previewwidget.h"

#include "widgets/checkerboard.h"
#include "widgets/dropshadow.h"
#include "widgets/openingview.h"

#include <QApplication>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

PreviewWidget::PreviewWidget(QWidget* parent)
    : QAbstractScrollArea(parent)
    , mBackgroundColor1(defaultBackgroundColor1())
    , mBackgroundColor2(defaultBackgroundColor2())
    , mLoadingIconTimer(new QTimer(this))
    , mLoadingIcon(QStringLiteral(":/misc/loadingwheel"))
    , mLoadingIconShadow(QStringLiteral(":/misc/loadingwheel-shadow"))
{
    // A plain widget unless it scrolls: no frame, no keyboard stop, no
    // background of its own (the checkerboard may be transparent). The bars
    // show as needed, that is never while the ranges are empty.
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Needs both background colours, which the initializer list has set.
    createBackgroundImage();
    // With 10 degrees a tick, a full turn takes 36 ticks, or 0.9 seconds.
    mLoadingIconTimer->setInterval(25);
    connect(mLoadingIconTimer, &QTimer::timeout, this, &PreviewWidget::onLoadingIconTimerTimeOut);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWidget::onScrolled);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWidget::onScrolled);
}

PreviewWidget::~PreviewWidget() = default;

QImage PreviewWidget::getImage() const { return mImage; }
bool PreviewWidget::isLoadingIconShown() const { return mLoadingIconShown; }
int PreviewWidget::getLoadingIconAlignment() const { return mLoadingIconAlignment; }
float PreviewWidget::getLoadingIconScale() const { return mLoadingIconScale; }
QMargins PreviewWidget::getMargins() const { return mMargins; }
int PreviewWidget::getLoadingIconAngle() const { return mLoadingIconAngle; }
bool PreviewWidget::isShadowShown() const { return mShadow != nullptr; }
bool PreviewWidget::isBorderShown() const { return mShowBorder; }
bool PreviewWidget::getAutoSize() const { return mAutoSize; }
QPointF PreviewWidget::getCenter() const { return mCenter; }
bool PreviewWidget::getUseUserCenter() const { return mUseUserCenter; }
QColor PreviewWidget::getBackgroundColor1() const { return mBackgroundColor1; }
QColor PreviewWidget::getBackgroundColor2() const { return mBackgroundColor2; }

void PreviewWidget::setImage(const QImage& image)
{
    setImage(image, QRect());
}

void PreviewWidget::setImage(const QImage& image, const QRect& subject)
{
    mImage = image;
    mSubject = subject;
    // Has to come before the repaint, since imageRect reads the bar values. A position the user
    // scrolled to is kept for the new image, as far as the new ranges allow.
    updateScrollBars();
    repaintNow();
}

QRect PreviewWidget::subject() const
{
    return mSubject;
}

void PreviewWidget::setScrollable(bool scrollable)
{
    if (scrollable == mScrollable)
        return;
    mScrollable = scrollable;
    updateScrollBars();
    viewport()->update();
}

bool PreviewWidget::isScrollable() const
{
    return mScrollable;
}

void PreviewWidget::setPlaceholderText(const QString& text)
{
    if (text == mPlaceholderText)
        return;
    mPlaceholderText = text;
    update();
}

QString PreviewWidget::placeholderText() const
{
    return mPlaceholderText;
}

QSize PreviewWidget::sizeHint() const
{
    // An invalid size tells a layout that the widget recommends none, in place of the hint a
    // scroll area would give.
    return QSize();
}

QSize PreviewWidget::minimumSizeHint() const
{
    return QSize();
}

bool PreviewWidget::scrolls() const
{
    // Auto-size shrinks the image until it fits and a user centre fixes its place, so neither
    // leaves anything to scroll.
    return mScrollable && !mAutoSize && !mUseUserCenter && !mImage.isNull();
}

// As QScrollArea does for a widget of fixed size: the ranges follow the
// viewport as the bars leave it now, the bars come and go with the ranges,
// and each change of the viewport sets the ranges again (resizeEvent). An
// image that fits the whole widget needs no bar, whichever are shown.
// Until the user scrolls, every such change brings the subject into view
// again, so that bars which come later do not push it out.
void PreviewWidget::updateScrollBars()
{
    // setRange can show or hide a bar and so resize the viewport, which calls this method again
    // from resizeEvent. The rollback restores the previous value, not false, so the inner call
    // leaves the flag set for the outer one.
    const QScopedValueRollback<bool> placing(mPlacingView, true);
    const QSize content = scrolls() ? mImage.size() : QSize(0, 0);
    const QSize whole = maximumViewportSize();
    const QSize view
        = content.width() <= whole.width() && content.height() <= whole.height() ? whole : viewport()->size();
    // An image 500 wide in a view 300 wide gives a maximum of 200. Without scrolling the content
    // counts as 0 x 0, so both ranges are empty and the bars fall back to 0.
    horizontalScrollBar()->setRange(0, qMax(0, content.width() - view.width()));
    verticalScrollBar()->setRange(0, qMax(0, content.height() - view.height()));
    horizontalScrollBar()->setPageStep(qMax(1, view.width()));
    verticalScrollBar()->setPageStep(qMax(1, view.height()));
    // A twentieth of the view, 15 pixels for 300. Below 20 pixels the division gives 0, hence the
    // minimum of 1.
    horizontalScrollBar()->setSingleStep(qMax(1, view.width() / 20));
    verticalScrollBar()->setSingleStep(qMax(1, view.height() / 20));
    if (!scrolls())
        return;
    // The user's position is kept apart from the bar values, which a smaller range cuts down. Once
    // the range grows again, the view returns to where the user left it.
    const QPoint position = mUserScrolled ? mUserPosition : openingScrollPosition(content, view, mSubject);
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void PreviewWidget::onScrolled()
{
    // Changes made by updateScrollBars, including values cut down by a new range, must not pass
    // for the user's scrolling, or the subject would no longer be brought into view.
    if (mPlacingView)
        return;
    mUserScrolled = true;
    mUserPosition = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void PreviewWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// A strip that is only too wide scrolls sideways with the plain wheel.
void PreviewWidget::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = nullptr;
    if (scrolls()) {
        // With both ranges open, a plain wheel moves the vertical bar, while Shift or a horizontal
        // turn picks the horizontal one. A sideways turn with only a vertical range finds no bar.
        const bool sideways = event->angleDelta().x() != 0 || (event->modifiers() & Qt::ShiftModifier);
        if (verticalScrollBar()->maximum() > 0 && !sideways)
            bar = verticalScrollBar();
        else if (horizontalScrollBar()->maximum() > 0)
            bar = horizontalScrollBar();
    }
    if (!bar) {
        // An ignored wheel event goes on to the parent, so an enclosing scroll area can still use
        // it.
        event->ignore();
        return;
    }
    QApplication::sendEvent(bar, event);
}

void PreviewWidget::scrollContentsBy(int, int)
{
    // The checkerboard, wheel and border stay in place while the image moves, so the viewport is
    // redrawn rather than its pixels shifted.
    viewport()->update();
}

void PreviewWidget::showLoadingIcon(const bool& show)
{
    if (show == mLoadingIconShown)
        return;
    mLoadingIconShown = show;
    if (show)
        mLoadingIconAngle = 0;
    updateLoadingIconTimer();
    repaintNow();
}

void PreviewWidget::setLoadingIconAlignment(int alignment)
{
    if (alignment == mLoadingIconAlignment)
        return;
    mLoadingIconAlignment = alignment;
    repaintLoadingIcon();
}

void PreviewWidget::setLoadingIconScale(float scale)
{
    // A zero, negative or non-finite scale would draw nothing sensible.
    if (!std::isfinite(scale) || scale <= 0.0f || scale == mLoadingIconScale)
        return;
    mLoadingIconScale = scale;
    repaintLoadingIcon();
}

void PreviewWidget::setMargins(int left, int top, int right, int bottom)
{
    const QMargins margins(left, top, right, bottom);
    if (margins == mMargins)
        return;
    mMargins = margins;
    // The margins affect only the wheel's place, so nothing is repainted while it is hidden.
    repaintLoadingIcon();
}

void PreviewWidget::setMargins(int margin)
{
    setMargins(margin, margin, margin, margin);
}

void PreviewWidget::showShadow(bool show)
{
    if (show == isShadowShown())
        return;
    if (show)
        mShadow = new DropShadow(this, QPointF(0, 2), 8, QColor(0, 0, 0, 128));
    else
        delete mShadow;
}

void PreviewWidget::showBorder(bool show)
{
    if (show == mShowBorder)
        return;
    mShowBorder = show;
    repaintNow();
}

void PreviewWidget::setAutoSize(bool autoSize)
{
    if (autoSize == mAutoSize)
        return;
    mAutoSize = autoSize;
    updateScrollBars();
    repaintNow();
}

void PreviewWidget::setCenter(QPointF center)
{
    // imageRect converts the centre to an integer, which is undefined for NaN or infinity.
    if (!std::isfinite(center.x()) || !std::isfinite(center.y()) || center == mCenter)
        return;
    mCenter = center;
    repaintNow();
}

void PreviewWidget::setUseUserCenter(bool useUserCenter)
{
    if (useUserCenter == mUseUserCenter)
        return;
    mUseUserCenter = useUserCenter;
    updateScrollBars();
    repaintNow();
}

void PreviewWidget::setBackgroundColor1(const QColor& color)
{
    if (color == mBackgroundColor1)
        return;
    mBackgroundColor1 = color;
    createBackgroundImage();
    repaintNow();
}

void PreviewWidget::setBackgroundColor2(const QColor& color)
{
    if (color == mBackgroundColor2)
        return;
    mBackgroundColor2 = color;
    createBackgroundImage();
    repaintNow();
}

void PreviewWidget::createBackgroundImage()
{
    // The tile is kept between paints, so each change of either colour has to rebuild it.
    mBackgroundImage = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
}

// The wheel animates only while it is wanted and someone can see it.
void PreviewWidget::updateLoadingIconTimer()
{
    if (mLoadingIconShown && isVisible())
        mLoadingIconTimer->start();
    else
        mLoadingIconTimer->stop();
}

// At once, as every setter does: the picture is the viewport's.
void PreviewWidget::repaintNow()
{
    viewport()->repaint();
}

void PreviewWidget::repaintLoadingIcon()
{
    if (mLoadingIconShown)
        repaintNow();
}

void PreviewWidget::onLoadingIconTimerTimeOut()
{
    // The angle runs from 0 up to 360 and goes on with 10: 350 gives 360, then 370 becomes 10.
    mLoadingIconAngle = mLoadingIconAngle + 10 > 360 ? mLoadingIconAngle + 10 - 360 : mLoadingIconAngle + 10;
    repaintNow();
}

void PreviewWidget::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    updateLoadingIconTimer();
}

void PreviewWidget::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    // Stopped directly, because a minimised window sends a hide event while isVisible still
    // returns true. The show event on restoring starts the timer again.
    mLoadingIconTimer->stop();
}

// The target rectangle in viewport coordinates, null without an image. It can reach beyond the
// viewport when the image is larger and not shrunk.
QRect PreviewWidget::imageRect() const
{
    if (mImage.isNull())
        return QRect();
    const QSize viewport = this->viewport()->size();
    // 64 bits keep the products of image and viewport sides below from overflowing an int.
    const qint64 W = viewport.width();
    const qint64 H = viewport.height();
    const qint64 iw = mImage.width();
    const qint64 ih = mImage.height();
    qint64 x, y, w, h;
    if (mAutoSize && (iw > W || ih > H)) {
        // Shrink by the smaller of the two scale factors so that nothing is
        // cropped: H / ih <= W / iw  <=>  iw * H <= ih * W.
        if (iw * H <= ih * W) {
            w = iw * H / ih;
            h = H;
            x = (W - w) / 2;
            y = 0;
        } else {
            // A 400 x 200 image in a 100 x 100 viewport comes here, as 40000 > 20000. It becomes
            // 100 x 50 with y = 25.
            w = W;
            h = ih * W / iw;
            x = 0;
            y = (H - h) / 2;
        }
    } else {
        // Auto-size never enlarges, so an image that already fits is drawn at its own size and
        // centred.
        w = iw;
        h = ih;
        if (mUseUserCenter && !mAutoSize) {
            // Puts the image point mCenter at the middle of the viewport: a width of 200 and a
            // centre of 30 give x = 70.
            x = static_cast<qint64>(std::trunc(W / 2 - mCenter.x()));
            y = static_cast<qint64>(std::trunc(H / 2 - mCenter.y()));
        } else {
            // Negative for a wider image, which crops both sides alike: 150 in 100 gives -25. When
            // scrolling, the bar value replaces this on each axis that is too long, and the other
            // axis stays centred.
            x = (W - w) / 2;
            y = (H - h) / 2;
            if (scrolls() && w > W)
                x = -horizontalScrollBar()->value();
            if (scrolls() && h > H)
                y = -verticalScrollBar()->value();
        }
    }
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    const QSize viewport = this->viewport()->size();
    const int W = viewport.width();
    const int H = viewport.height();
    // A scroll area's paint event belongs to its viewport, so the painter has to be opened on that
    // and not on the widget.
    QPainter painter(this->viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(this->viewport()->rect(), QBrush(mBackgroundImage));

    if (!mImage.isNull()) {
        painter.drawImage(imageRect(), mImage);
    } else if (!mPlaceholderText.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, 0, W, H).marginsRemoved(QMargins(8, 8, 8, 8)), Qt::AlignCenter | Qt::TextWordWrap,
                         mPlaceholderText);
    }

    if (mLoadingIconShown && !mLoadingIcon.isNull()) {
        const float s = mLoadingIconScale;
        const float halfWidth = mLoadingIcon.width() * s / 2.0f;
        const float halfHeight = mLoadingIcon.height() * s / 2.0f;
        int cx, cy;
        // Left is tested before right and top before bottom, so the first wins if both are set.
        // With neither, the wheel is centred and the margins are ignored. A 32 pixel icon at scale
        // 1 with a left margin of 8 gets cx = 24.
        if (mLoadingIconAlignment & Qt::AlignLeft)
            cx = static_cast<int>(mMargins.left() + halfWidth);
        else if (mLoadingIconAlignment & Qt::AlignRight)
            cx = static_cast<int>(W - mMargins.right() - halfWidth);
        else
            cx = W / 2;
        if (mLoadingIconAlignment & Qt::AlignTop)
            cy = static_cast<int>(mMargins.top() + halfHeight);
        else if (mLoadingIconAlignment & Qt::AlignBottom)
            cy = static_cast<int>(H - mMargins.bottom() - halfHeight);
        else
            cy = H / 2;

        auto drawWheel = [&](const QImage& image, qreal px, qreal py) {
            // Starts afresh so that the second image does not add to the first one's transform.
            // The steps act on the image in reverse: centred on the origin, scaled, turned, then
            // moved to its place.
            painter.resetTransform();
            painter.translate(px, py);
            painter.rotate(mLoadingIconAngle);
            painter.scale(s, s);
            painter.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
        };
        // Drawn first to lie beneath the wheel. The offset is applied outside the rotation, so the
        // shadow stays to the lower right while the wheel turns, 1 pixel away at scale 0.5.
        drawWheel(mLoadingIconShadow, cx + 2.0 * s, cy + 2.0 * s);
        drawWheel(mLoadingIcon, cx, cy);
    }

    if (mShowBorder) {
        // drawWheel leaves its transform behind, which would turn and shift the border.
        painter.resetTransform();
        painter.setPen(QColor(0, 0, 0, 100));
        painter.setBrush(Qt::NoBrush);
        // The outline is drawn one pixel beyond the given size, so W - 1 and H - 1 keep the right
        // and bottom edges inside the viewport.
        painter.drawRect(0, 0, W - 1, H - 1);
    }
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
