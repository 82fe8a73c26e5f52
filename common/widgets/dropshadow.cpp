#include "widgets/dropshadow.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// Fixed-point precisions of the blur: the weight in 12 bits, the running
// value in 10 bits above the 8 of the alpha.
constexpr int WeightBits = 12;
constexpr int ValueBits = 10;

// An exponential blur: each pixel takes a share of the running value from
// one side, then from the other, so that a hard edge fades to about 2/255
// of its strength at `radius` pixels. Run along every row and every column
// of the alpha channel, in place; it allocates nothing.
int blurWeight(qreal radius)
{
    if (radius <= 1e-5)
        return (1 << WeightBits) - 1;
    return qRound((1 << WeightBits) * (1 - std::pow(2.0 / 255.0, 1.0 / radius)));
}

void blurLine(uchar* first, int count, int stride, int weight)
{
    int value = 0;
    auto step = [&](uchar* alpha) {
        value += (weight * ((int(*alpha) << ValueBits) - value)) >> WeightBits;
        *alpha = uchar(value >> ValueBits);
    };
    uchar* at = first;
    for (int i = 0; i < count; ++i, at += stride)
        step(at);
    at -= stride;
    for (int i = count - 2; i >= 0; --i) {
        at -= stride;
        step(at);
    }
}

void blurAlpha(QImage& image, qreal radius)
{
    const int weight = blurWeight(radius);
    // The alpha byte of a 32-bit pixel in memory order.
    const int alpha = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    const int bytesPerLine = image.bytesPerLine();
    uchar* bits = image.bits();
    for (int y = 0; y < image.height(); ++y)
        blurLine(bits + y * bytesPerLine + alpha, image.width(), 4, weight);
    for (int x = 0; x < image.width(); ++x)
        blurLine(bits + x * 4 + alpha, image.height(), bytesPerLine, weight);
}

} // namespace

DropShadow::DropShadow(QWidget* caster, QPointF offset, qreal blurRadius, const QColor& color, Shape shape)
    : QWidget(caster),
      mCaster(caster),
      mOffset(offset),
      mBlurRadius(qMax<qreal>(0, blurRadius)),
      mColor(color),
      mShape(std::move(shape)),
      mMargin(int(std::ceil(mBlurRadius + qMax(qAbs(offset.x()), qAbs(offset.y())))) + 1)
{
    setObjectName(QStringLiteral("dropShadow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (!mShape)
        mShape = [caster] {
            QPainterPath path;
            path.addRect(QRectF(caster->rect()));
            return path;
        };
    // Kept hidden inside a caster that has no parent yet, and removed with it.
    hide();
    caster->installEventFilter(this);
    connect(caster, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    attach();
}

DropShadow::Shape DropShadow::roundedParts(QWidget* caster, const QList<QWidget*>& parts, qreal radius)
{
    QList<QPointer<QWidget>> watched;
    for (QWidget* part : parts)
        watched << part;
    return [caster, watched, radius] {
        QPainterPath path;
        for (const QPointer<QWidget>& part : watched) {
            if (part && !part->isHidden())
                path.addRoundedRect(QRectF(QRect(part->mapTo(caster, QPoint(0, 0)), part->size())), radius, radius);
        }
        return path.simplified();
    };
}

QWidget* DropShadow::caster() const
{
    return mCaster;
}
QPointF DropShadow::offset() const
{
    return mOffset;
}
qreal DropShadow::blurRadius() const
{
    return mBlurRadius;
}
QColor DropShadow::color() const
{
    return mColor;
}
int DropShadow::margin() const
{
    return mMargin;
}

// Beside the caster, under it, and shown exactly when the caster is not
// hidden.
void DropShadow::attach()
{
    QWidget* parent = mCaster && !mCaster->isWindow() ? mCaster->parentWidget() : nullptr;
    if (!parent) {
        if (parentWidget() != mCaster)
            setParent(mCaster);
        hide();
        return;
    }
    if (parentWidget() != parent)
        setParent(parent);
    followGeometry();
    stackUnder(mCaster);
    // A caster not yet shown with its parent is shown with it, and so is this.
    const bool explicitlyHidden = mCaster->isHidden() && mCaster->testAttribute(Qt::WA_WState_ExplicitShowHide);
    const bool casterVisible = mCaster->isVisible() || (!parent->isVisible() && !explicitlyHidden);
    setVisible(casterVisible);
}

void DropShadow::followGeometry()
{
    if (mCaster && parentWidget() != mCaster)
        setGeometry(mCaster->geometry().adjusted(-mMargin, -mMargin, mMargin, mMargin));
}

bool DropShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mCaster)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ParentChange:
        attach();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        followGeometry();
        break;
    case QEvent::ShowToParent:
        if (parentWidget() != mCaster)
            show();
        break;
    case QEvent::HideToParent:
        hide();
        break;
    case QEvent::ZOrderChange:
        if (parentWidget() != mCaster)
            stackUnder(mCaster);
        break;
    case QEvent::LayoutRequest:
        // The caster's children move once the layout has run.
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

QImage DropShadow::shadowImage()
{
    if (!mCaster)
        return QImage();
    const QPainterPath shape = mShape();
    if (shape != mImageShape || size() != mImageSize)
        makeImage(shape);
    return mImage;
}

// A failed attempt is not repeated for the same shape and size.
void DropShadow::makeImage(const QPainterPath& shape)
{
    mImageShape = shape;
    mImageSize = size();
    mImage = QImage();
    if (size().isEmpty() || shape.isEmpty())
        return;
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        if (!painter.isActive())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        // Whole pixels, as the caster itself is drawn.
        painter.translate(QPointF(mMargin + qRound(mOffset.x()), mMargin + qRound(mOffset.y())));
        painter.fillPath(shape, Qt::black);
    }
    blurAlpha(image, mBlurRadius);
    // Only the alpha counts; the colour goes on premultiplied.
    const QRgb color = mColor.rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]) * qAlpha(color) / 255;
            line[x] = qPremultiply(qRgba(qRed(color), qGreen(color), qBlue(color), alpha));
        }
    }
    mImage = image;
}

void DropShadow::paintEvent(QPaintEvent* event)
{
    const QImage image = shadowImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(event->rect(), image, event->rect());
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
