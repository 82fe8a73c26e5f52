#ifndef KORVADESK_WIDGETS_HSLFRAME_H
#define KORVADESK_WIDGETS_HSLFRAME_H

#include "korvadesk_common_global.h"

#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// A passive strip: the hue spectrum at one saturation and lightness,
// scrolled by the hue, or one solid HSL colour.
class KORVADESK_COMMON_EXPORT HslFrame : public QWidget
{
    Q_OBJECT

public:
    enum Mode { HueSpectrum = 0, SolidColor = 1 };

    explicit HslFrame(QWidget* parent = nullptr);

    void setMode(int mode);
    void setHsl(int hue, int saturation, int lightness);

    int mode() const;
    int hue() const;
    int saturation() const;
    int lightness() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int mMode = HueSpectrum;
    int mHue = 0;
    int mSaturation = 255;
    int mLightness = 128;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
