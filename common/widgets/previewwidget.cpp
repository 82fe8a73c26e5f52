#include "widgets/previewwidget.h"

#include "widgets/checkerboard.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTimer>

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
    repaint();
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
    const qint64 W = width();
    const qint64 H = height();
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
        }
    }
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QBrush(mBackgroundImage));

    if (!mImage.isNull())
        painter.drawImage(imageRect(), mImage);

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
