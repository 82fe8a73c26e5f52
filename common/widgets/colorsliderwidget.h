#ifndef KORVADESK_WIDGETS_COLORSLIDERWIDGET_H
#define KORVADESK_WIDGETS_COLORSLIDERWIDGET_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

// A horizontal strip that edits one channel of an RGB, HSV or HSL colour.
// The strip shows what the colour would look like along that channel, the
// other channels held; a 7-pixel handle marks the current value.
class KORVADESK_COMMON_EXPORT ColorSliderWidget : public QWidget
{
    Q_OBJECT

public:
    enum ColorModel { RgbModel = 0, HsvModel = 1, HslModel = 2 };
    Q_ENUM(ColorModel)
    enum Channel { FirstChannel = 0, SecondChannel = 1, ThirdChannel = 2, AlphaChannel = 3 };
    Q_ENUM(Channel)

    explicit ColorSliderWidget(QWidget* parent = nullptr);

    QColor color() const;
    Channel displayChannel() const;
    ColorModel colorModel() const;
    int channel(Channel channel) const;
    int value() const;
    QColor backgroundColor1() const;
    QColor backgroundColor2() const;

    int calculateHandlePos();
    void createBackgroundImage();
    void reCreateGradient();

    // The ramp as painted, one pixel per column; rebuilt only after the
    // colour, channel, model or width changed.
    QImage rampImage();

signals:
    void displayChannelChanged(Channel channel);
    void colorModelChanged(ColorModel model);
    void channelChanged(Channel channel, int value);
    void colorChanged(QColor color);
    void valueChanged(int value);

public slots:
    void setBackgroundColor1(QColor color);
    void setBackgroundColor2(QColor color);
    void setColor(QColor color);
    void setDisplayChannel(Channel channel);
    void setColorModel(ColorModel model);
    void setChannel(Channel channel, int value);
    void setChannels(int c0, int c1, int c2, int c3);
    void setValue(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setChannelValue(int channel, int value);
    void storeChannels(const int values[4]);
    void setRanges();

    QColor mBackgroundColor1;
    QColor mBackgroundColor2;
    QImage mBackgroundImage;
    QLinearGradient mGradient;
    int mHandlePos = 0;
    int mChannels[4] = {0, 0, 0, 0};
    int mMinimum[4] = {0, 0, 0, 0};
    int mMaximum[4] = {255, 255, 255, 255};
    Channel mDisplayChannel = FirstChannel;
    ColorModel mColorModel = RgbModel;

    QImage mRampImage; // null while it must be rebuilt
    QImage mCheckerboardTile; // kept while the strip shows another channel
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
