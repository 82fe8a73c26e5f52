#include "widgets/previewwidget.h"

#include "widgets/checkerboard.h"

#include <QGraphicsDropShadowEffect>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent)
    , mBackgroundColor1(defaultBackgroundColor1())
    , mBackgroundColor2(defaultBackgroundColor2())
    , mLoadingIconTimer(new QTimer(this))
    , mLoadingIcon(QStringLiteral(":/misc/loadingwheel"))
    , mLoadingIconShadow(QStringLiteral(":/misc/loadingwheel-shadow"))
{
    createBackgroundImage();
    mLoadingIconTimer->setInterval(25);
    connect(mLoadingIconTimer, &QTimer::timeout, this, &PreviewWidget::onLoadingIconTimerTimeOut);
}

PreviewWidget::~PreviewWidget() = default;

QImage PreviewWidget::getImage() const { return mImage; }
bool PreviewWidget::isLoadingIconShown() const { return mLoadingIconShown; }
int PreviewWidget::getLoadingIconAlignment() const { return mLoadingIconAlignment; }
float PreviewWidget::getLoadingIconScale() const { return mLoadingIconScale; }
QMargins PreviewWidget::getMargins() const { return mMargins; }
int PreviewWidget::getLoadingIconAngle() const { return mLoadingIconAngle; }
bool PreviewWidget::isShadowShown() const { return mShowShadow; }
bool PreviewWidget::isBorderShown() const { return mShowBorder; }
bool PreviewWidget::getAutoSize() const { return mAutoSize; }
QPointF PreviewWidget::getCenter() const { return mCenter; }
bool PreviewWidget::getUseUserCenter() const { return mUseUserCenter; }
QColor PreviewWidget::getBackgroundColor1() const { return mBackgroundColor1; }
QColor PreviewWidget::getBackgroundColor2() const { return mBackgroundColor2; }

void PreviewWidget::setImage(const QImage& image)
{
    mImage = image;
    updateScrollBars();
    repaint();
}

void PreviewWidget::setScrollable(bool scrollable)
{
    if (scrollable == isScrollable())
        return;
    if (scrollable) {
        mHorizontalBar = new QScrollBar(Qt::Horizontal, this);
        mVerticalBar = new QScrollBar(Qt::Vertical, this);
        for (QScrollBar* bar : {mHorizontalBar, mVerticalBar}) {
            bar->hide();
            connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
        }
    } else {
        delete mHorizontalBar;
        delete mVerticalBar;
        mHorizontalBar = nullptr;
        mVerticalBar = nullptr;
    }
    updateScrollBars();
    update();
}

bool PreviewWidget::isScrollable() const
{
    return mHorizontalBar != nullptr;
}
QScrollBar* PreviewWidget::horizontalScrollBar() const
{
    return mHorizontalBar;
}
QScrollBar* PreviewWidget::verticalScrollBar() const
{
    return mVerticalBar;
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

bool PreviewWidget::scrolls() const
{
    return isScrollable() && !mAutoSize && !mUseUserCenter && !mImage.isNull();
}

QSize PreviewWidget::viewportSize() const
{
    QSize size = this->size();
    if (mVerticalBar && mVerticalBar->isVisibleTo(this))
        size.rwidth() -= mVerticalBar->width();
    if (mHorizontalBar && mHorizontalBar->isVisibleTo(this))
        size.rheight() -= mHorizontalBar->height();
    return size.expandedTo(QSize(0, 0));
}

// A bar takes room from the other direction, which may then need its bar
// as well.
void PreviewWidget::updateScrollBars()
{
    if (!isScrollable())
        return;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool horizontal = false;
    bool vertical = false;
    if (scrolls()) {
        for (int pass = 0; pass < 2; ++pass) {
            horizontal = mImage.width() > width() - (vertical ? extent : 0);
            vertical = mImage.height() > height() - (horizontal ? extent : 0);
        }
    }
    const int viewWidth = qMax(0, width() - (vertical ? extent : 0));
    const int viewHeight = qMax(0, height() - (horizontal ? extent : 0));
    mHorizontalBar->setGeometry(0, height() - extent, viewWidth, extent);
    mVerticalBar->setGeometry(width() - extent, 0, extent, viewHeight);
    mHorizontalBar->setRange(0, horizontal ? mImage.width() - viewWidth : 0);
    mVerticalBar->setRange(0, vertical ? mImage.height() - viewHeight : 0);
    mHorizontalBar->setPageStep(qMax(1, viewWidth));
    mVerticalBar->setPageStep(qMax(1, viewHeight));
    mHorizontalBar->setSingleStep(qMax(1, viewWidth / 20));
    mVerticalBar->setSingleStep(qMax(1, viewHeight / 20));
    mHorizontalBar->setVisible(horizontal);
    mVerticalBar->setVisible(vertical);
}

void PreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScrollBars();
}

void PreviewWidget::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = nullptr;
    if (scrolls()) {
        const bool sideways = event->angleDelta().x() != 0 || (event->modifiers() & Qt::ShiftModifier);
        if (mVerticalBar->isVisible() && !sideways)
            bar = mVerticalBar;
        else if (mHorizontalBar->isVisible())
            bar = mHorizontalBar;
    }
    if (!bar) {
        QWidget::wheelEvent(event);
        return;
    }
    QApplication::sendEvent(bar, event);
}

void PreviewWidget::showLoadingIcon(const bool& show)
{
    if (show == mLoadingIconShown)
        return;
    mLoadingIconShown = show;
    if (show)
        mLoadingIconAngle = 0;
    updateLoadingIconTimer();
    repaint();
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
    repaintLoadingIcon();
}

void PreviewWidget::setMargins(int margin)
{
    setMargins(margin, margin, margin, margin);
}

void PreviewWidget::showShadow(bool show)
{
    if (show == mShowShadow)
        return;
    mShowShadow = show;
    if (show) {
        auto* effect = new QGraphicsDropShadowEffect(this);
        effect->setOffset(0, 2);
        effect->setBlurRadius(8);
        effect->setColor(QColor(0, 0, 0, 128));
        setGraphicsEffect(effect);
    } else {
        setGraphicsEffect(nullptr);
    }
}

void PreviewWidget::showBorder(bool show)
{
    if (show == mShowBorder)
        return;
    mShowBorder = show;
    repaint();
}

void PreviewWidget::setAutoSize(bool autoSize)
{
    if (autoSize == mAutoSize)
        return;
    mAutoSize = autoSize;
    updateScrollBars();
    repaint();
}

void PreviewWidget::setCenter(QPointF center)
{
    if (!std::isfinite(center.x()) || !std::isfinite(center.y()) || center == mCenter)
        return;
    mCenter = center;
    repaint();
}

void PreviewWidget::setUseUserCenter(bool useUserCenter)
{
    if (useUserCenter == mUseUserCenter)
        return;
    mUseUserCenter = useUserCenter;
    updateScrollBars();
    repaint();
}

void PreviewWidget::setBackgroundColor1(const QColor& color)
{
    if (color == mBackgroundColor1)
        return;
    mBackgroundColor1 = color;
    createBackgroundImage();
    repaint();
}

void PreviewWidget::setBackgroundColor2(const QColor& color)
{
    if (color == mBackgroundColor2)
        return;
    mBackgroundColor2 = color;
    createBackgroundImage();
    repaint();
}

void PreviewWidget::createBackgroundImage()
{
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

void PreviewWidget::repaintLoadingIcon()
{
    if (mLoadingIconShown)
        repaint();
}

void PreviewWidget::onLoadingIconTimerTimeOut()
{
    mLoadingIconAngle = mLoadingIconAngle + 10 > 360 ? mLoadingIconAngle + 10 - 360 : mLoadingIconAngle + 10;
    repaint();
}

void PreviewWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateLoadingIconTimer();
}

void PreviewWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    mLoadingIconTimer->stop();
}

QRect PreviewWidget::imageRect() const
{
    if (mImage.isNull())
        return QRect();
    const QSize viewport = viewportSize();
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
            w = W;
            h = ih * W / iw;
            x = 0;
            y = (H - h) / 2;
        }
    } else {
        w = iw;
        h = ih;
        if (mUseUserCenter && !mAutoSize) {
            x = static_cast<qint64>(std::trunc(W / 2 - mCenter.x()));
            y = static_cast<qint64>(std::trunc(H / 2 - mCenter.y()));
        } else {
            x = (W - w) / 2;
            y = (H - h) / 2;
            if (scrolls() && w > W)
                x = -mHorizontalBar->value();
            if (scrolls() && h > H)
                y = -mVerticalBar->value();
        }
    }
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    // The scroll bars cover the rest.
    const QSize viewport = viewportSize();
    const int W = viewport.width();
    const int H = viewport.height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QBrush(mBackgroundImage));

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
            painter.resetTransform();
            painter.translate(px, py);
            painter.rotate(mLoadingIconAngle);
            painter.scale(s, s);
            painter.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
        };
        drawWheel(mLoadingIconShadow, cx + 2.0 * s, cy + 2.0 * s);
        drawWheel(mLoadingIcon, cx, cy);
    }

    if (mShowBorder) {
        painter.resetTransform();
        painter.setPen(QColor(0, 0, 0, 100));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, W - 1, H - 1);
    }
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
