/*
 * Paints either a hue gradient or one solid colour across the whole widget. setHsl() normalizes
 * the components and setMode() picks the branch; both repaint at once, and paintEvent() works from
 * the stored values alone.
 */
#include "widgets/hslframe.h"

#include "misc/misc.h"

#include <QLinearGradient>
#include <QPainter>

namespace korvadesk {
namespace common {
namespace widgets {

HslFrame::HslFrame(QWidget* parent)
    : QWidget(parent)
{
    setHsl(0, 255, 128);
}

void HslFrame::setMode(int mode)
{
    mMode = (mode == SolidColor) ? SolidColor : HueSpectrum;
    repaint();
}

void HslFrame::setHsl(int hue, int saturation, int lightness)
{
    mHue = hue % 360;
    // The % operator keeps the sign of a negative hue: -30 % 360 is -30, and adding 360 gives 330.
    if (mHue < 0)
        mHue += 360;
    mSaturation = misc::clampI(saturation, 0, 255);
    mLightness = misc::clampI(lightness, 0, 255);
    repaint();
}

int HslFrame::mode() const { return mMode; }
int HslFrame::hue() const { return mHue; }
int HslFrame::saturation() const { return mSaturation; }
int HslFrame::lightness() const { return mLightness; }

void HslFrame::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    QPainter painter(this);
    if (mMode == SolidColor) {
        painter.fillRect(0, 0, W, H, QColor::fromHsl(mHue, mSaturation, mLightness, 255));
    } else {
        static const struct { qreal position; int hue; } stops[] = {
            {0.0, 0}, {0.167, 60}, {0.333, 120}, {0.5, 180}, {0.667, 240}, {0.833, 300}, {1.0, 0}};
        QLinearGradient gradient(0, 0, W, H);
        gradient.setSpread(QGradient::RepeatSpread);
        for (const auto& stop : stops)
            gradient.setColorAt(stop.position, QColor::fromHsl(stop.hue, mSaturation, mLightness, 255));
        QBrush brush(gradient);
        // Moves the start of the gradient right by the hue's share of the width: hue 90 on a
        // 360-pixel strip starts it at x = 90. RepeatSpread fills the part left of that start.
        painter.setBrushOrigin(W * mHue / 360, 0);
        painter.fillRect(0, 0, W, H, brush);
    }
    painter.setPen(QColor(0, 0, 0, 128));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, W - 1, H - 1);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
