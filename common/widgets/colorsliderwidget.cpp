/*
 * Edits one channel of a colour held as four integers in the terms of the current model. A new
 * value is clamped to mMinimum and mMaximum and stored, the handle and gradient are recomputed,
 * the strip is repainted, and only then are signals sent, so a slot reads a settled widget.
 * Changing the stops merely drops mRampImage; the next paint rebuilds it through rampImage(). The
 * checkerboard tile is kept at all times but put to use only for alpha, the one channel whose ramp
 * is transparent.
 */
#include "widgets/colorsliderwidget.h"

#include "misc/misc.h"
#include "widgets/checkerboard.h"
#include "widgets/colorramp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// Guards the array accesses: an enum argument can carry an integer cast to it, while mChannels and
// the range arrays have just the indexes 0 to 3.
bool isChannel(int channel)
{
    return channel >= ColorSliderWidget::FirstChannel && channel <= ColorSliderWidget::AlphaChannel;
}

} // namespace

ColorSliderWidget::ColorSliderWidget(QWidget* parent)
    : QWidget(parent)
    , mBackgroundColor1(defaultBackgroundColor1())
    , mBackgroundColor2(defaultBackgroundColor2())
{
    // Owners may connect to the enum signals across threads or by signature string.
    qRegisterMetaType<Channel>("Channel");
    qRegisterMetaType<ColorModel>("ColorModel");
    // setDisplayChannel() only copies this tile, so it has to exist before alpha is first shown.
    mCheckerboardTile = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    setColorModel(RgbModel);
}

QColor ColorSliderWidget::color() const
{
    switch (mColorModel) {
    case HsvModel: return QColor::fromHsv(mChannels[0], mChannels[1], mChannels[2], mChannels[3]);
    case HslModel: return QColor::fromHsl(mChannels[0], mChannels[1], mChannels[2], mChannels[3]);
    default: return QColor(mChannels[0], mChannels[1], mChannels[2], mChannels[3]);
    }
}

ColorSliderWidget::Channel ColorSliderWidget::displayChannel() const { return mDisplayChannel; }
ColorSliderWidget::ColorModel ColorSliderWidget::colorModel() const { return mColorModel; }

int ColorSliderWidget::channel(Channel channel) const
{
    return mChannels[isChannel(channel) ? channel : FirstChannel];
}

int ColorSliderWidget::value() const { return mChannels[mDisplayChannel]; }
QColor ColorSliderWidget::backgroundColor1() const { return mBackgroundColor1; }
QColor ColorSliderWidget::backgroundColor2() const { return mBackgroundColor2; }

int ColorSliderWidget::calculateHandlePos()
{
    // The handle takes 8 columns, which leaves width() - 8 pixels of travel. At width 108 a value
    // of 128 out of 255 lands at 100 * 128 / 255 = 50.
    const int max = mMaximum[mDisplayChannel];
    // Narrower than the handle itself: keep it at the left edge.
    mHandlePos = max > 0 ? qMax(0, (width() - 8) * mChannels[mDisplayChannel] / max) : 0;
    return mHandlePos;
}

void ColorSliderWidget::createBackgroundImage()
{
    mCheckerboardTile = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    mBackgroundImage = mDisplayChannel == AlphaChannel ? mCheckerboardTile : QImage();
}

void ColorSliderWidget::reCreateGradient()
{
    const int c0 = mChannels[0], c1 = mChannels[1], c2 = mChannels[2];
    QGradientStops stops;
    if (mColorModel == RgbModel) {
        switch (mDisplayChannel) {
        case FirstChannel: stops << QGradientStop(0.0, QColor(0, c1, c2)) << QGradientStop(1.0, QColor(255, c1, c2)); break;
        case SecondChannel: stops << QGradientStop(0.0, QColor(c0, 0, c2)) << QGradientStop(1.0, QColor(c0, 255, c2)); break;
        case ThirdChannel: stops << QGradientStop(0.0, QColor(c0, c1, 0)) << QGradientStop(1.0, QColor(c0, c1, 255)); break;
        case AlphaChannel: stops << QGradientStop(0.0, QColor(c0, c1, c2, 0)) << QGradientStop(1.0, QColor(c0, c1, c2, 255)); break;
        }
    } else if (mDisplayChannel == FirstChannel) {
        // The hue strip shows the full spectrum whatever the other channels are, so it stays
        // readable for greys, too.
        stops = hueSpectrumStops();
    } else {
        auto make = [this](int h, int s, int x, int a) {
            return mColorModel == HsvModel ? QColor::fromHsv(h, s, x, a) : QColor::fromHsl(h, s, x, a);
        };
        switch (mDisplayChannel) {
        // Two end stops are enough for saturation, as both models turn it into red, green and blue
        // linearly.
        case SecondChannel: stops << QGradientStop(0.0, make(c0, 0, c2, 255)) << QGradientStop(1.0, make(c0, 255, c2, 255)); break;
        case ThirdChannel:
            stops << QGradientStop(0.0, make(c0, c1, 0, 255));
            // Lightness passes through the pure colour half way.
            if (mColorModel == HslModel)
                stops << QGradientStop(0.5, make(c0, c1, 128, 255));
            stops << QGradientStop(1.0, make(c0, c1, 255, 255));
            break;
        case AlphaChannel: stops << QGradientStop(0.0, make(c0, c1, c2, 0)) << QGradientStop(1.0, make(c0, c1, c2, 255)); break;
        default: break;
        }
    }
    mGradient.setStops(stops);
    // Without this, rampImage() would go on returning the old colours, as it otherwise checks only
    // the size.
    mRampImage = QImage();
}

QImage ColorSliderWidget::rampImage()
{
    if (mRampImage.isNull() || mRampImage.size() != size())
        mRampImage = createRampImage(mGradient.stops(), width(), height());
    return mRampImage;
}

void ColorSliderWidget::setBackgroundColor1(QColor color)
{
    if (!color.isValid() || color == mBackgroundColor1)
        return;
    mBackgroundColor1 = color;
    createBackgroundImage();
    repaint();
}

void ColorSliderWidget::setBackgroundColor2(QColor color)
{
    if (!color.isValid() || color == mBackgroundColor2)
        return;
    mBackgroundColor2 = color;
    createBackgroundImage();
    repaint();
}

void ColorSliderWidget::setColor(QColor color)
{
    if (!color.isValid())
        return;
    int values[4];
    switch (mColorModel) {
    case HsvModel: color.getHsv(&values[0], &values[1], &values[2], &values[3]); break;
    case HslModel: color.getHsl(&values[0], &values[1], &values[2], &values[3]); break;
    default: color.getRgb(&values[0], &values[1], &values[2], &values[3]); break;
    }
    // Greys have no hue, and QColor reports -1 for it; the clamp turns that into 0.
    for (int i = 0; i < 4; ++i)
        values[i] = misc::clampI(values[i], mMinimum[i], mMaximum[i]);
    if (std::equal(values, values + 4, mChannels))
        return;
    storeChannels(values);
    // Passes on the caller's colour itself, whereas setChannels() reports one rebuilt from the
    // stored integers.
    emit colorChanged(color);
}

void ColorSliderWidget::setChannels(int c0, int c1, int c2, int c3)
{
    int values[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i)
        values[i] = misc::clampI(values[i], mMinimum[i], mMaximum[i]);
    if (std::equal(values, values + 4, mChannels))
        return;
    storeChannels(values);
    emit colorChanged(color());
}

// Stores new channel values, repaints and reports every channel that moved.
void ColorSliderWidget::storeChannels(const int values[4])
{
    // Record what moved while storing and emit in a second pass, so that a slot on the first
    // signal already sees all four new values.
    bool changed[4];
    for (int i = 0; i < 4; ++i) {
        changed[i] = values[i] != mChannels[i];
        mChannels[i] = values[i];
    }
    calculateHandlePos();
    reCreateGradient();
    repaint();
    for (int i = 0; i < 4; ++i) {
        if (!changed[i])
            continue;
        if (i == mDisplayChannel)
            emit valueChanged(mChannels[i]);
        emit channelChanged(Channel(i), mChannels[i]);
    }
}

void ColorSliderWidget::setDisplayChannel(Channel channel)
{
    if (!isChannel(channel) || channel == mDisplayChannel)
        return;
    mDisplayChannel = channel;
    mBackgroundImage = channel == AlphaChannel ? mCheckerboardTile : QImage();
    calculateHandlePos();
    reCreateGradient();
    repaint();
    emit displayChannelChanged(mDisplayChannel);
}

void ColorSliderWidget::setColorModel(ColorModel model)
{
    if (model != HsvModel && model != HslModel)
        model = RgbModel;
    mDisplayChannel = FirstChannel;
    // The old numbers would mean something else in the new model, so all four start again at 0,
    // alpha included.
    std::fill(mChannels, mChannels + 4, 0);
    mColorModel = model;
    mBackgroundImage = QImage();
    // Needs the new mColorModel and must come before calculateHandlePos(), which divides by the
    // maximum set here.
    setRanges();
    calculateHandlePos();
    reCreateGradient();
    repaint();
    emit colorModelChanged(mColorModel);
}

void ColorSliderWidget::setRanges()
{
    std::fill(mMinimum, mMinimum + 4, 0);
    std::fill(mMaximum, mMaximum + 4, 255);
    // Hue is an angle: 360 would be the same as 0, so the last value is 359.
    if (mColorModel != RgbModel)
        mMaximum[FirstChannel] = 359;
}

void ColorSliderWidget::setChannel(Channel channel, int value)
{
    if (isChannel(channel))
        setChannelValue(channel, value);
}

void ColorSliderWidget::setValue(int value)
{
    setChannelValue(mDisplayChannel, value);
}

// A request out of range still reports the clamped value, also when it
// equals the old one: a drag past the end keeps answering.
void ColorSliderWidget::setChannelValue(int channel, int value)
{
    // Compares the request before clamping. At 255, a request for 300 passes, stores 255 again and
    // emits; a request for 255 returns in silence.
    if (mChannels[channel] == value)
        return;
    mChannels[channel] = misc::clampI(value, mMinimum[channel], mMaximum[channel]);
    calculateHandlePos();
    reCreateGradient();
    repaint();
    if (channel == mDisplayChannel)
        emit valueChanged(mChannels[channel]);
    emit channelChanged(Channel(channel), mChannels[channel]);
    emit colorChanged(color());
}

void ColorSliderWidget::mousePressEvent(QMouseEvent* event)
{
    mouseMoveEvent(event);
}

// The empty override leaves the release accepted; QWidget's own handler would ignore it and let it
// travel to the parent.
void ColorSliderWidget::mouseReleaseEvent(QMouseEvent*)
{
}

void ColorSliderWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int span = width() - 8;
    if (span <= 0)
        return;
    const int max = mMaximum[mDisplayChannel];
    const int x = qRound(event->localPos().x());
    // Inverts calculateHandlePos(), with 4 pixels taken off so that the pointer holds the middle
    // of the handle. At width 108 in hue, x = 54 gives 50 * 359 / 100 = 179; x = 0 gives -14,
    // which setChannelValue() clamps to 0.
    setChannelValue(mDisplayChannel, (x - 4) * max / span);
}

void ColorSliderWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        setChannelValue(mDisplayChannel, mChannels[mDisplayChannel] - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        setChannelValue(mDisplayChannel, mChannels[mDisplayChannel] + 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ColorSliderWidget::focusInEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusInEvent(event);
}

void ColorSliderWidget::focusOutEvent(QFocusEvent* event)
{
    repaint();
    QWidget::focusOutEvent(event);
}

void ColorSliderWidget::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!mBackgroundImage.isNull())
        painter.fillRect(rect(), QBrush(mBackgroundImage));
    painter.drawImage(0, 0, rampImage());

    // The handle is solid with focus and faint without, which is why both focus events repaint.
    const int alpha = hasFocus() ? 255 : 64;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 128), 1));
    painter.drawRect(0, 0, W - 1, H - 1);
    painter.setPen(QPen(QColor(0, 0, 0, alpha), 1));
    // A one-pixel pen makes drawRect() cover one column more than its width, so this is 8 columns;
    // at the maximum it ends exactly at the right border. The white frame inside keeps the handle
    // visible on dark colours.
    painter.drawRect(mHandlePos, 0, 7, H - 1);
    painter.setPen(QPen(QColor(255, 255, 255, alpha), 1));
    painter.drawRect(mHandlePos + 1, 1, 5, H - 3);
}

void ColorSliderWidget::resizeEvent(QResizeEvent* event)
{
    mGradient.setStart(0, 0);
    mGradient.setFinalStop(width() - 1, 0);
    mRampImage = QImage();
    // The position is in pixels, so it must follow the width even though the value has not
    // changed.
    calculateHandlePos();
    QWidget::resizeEvent(event);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
