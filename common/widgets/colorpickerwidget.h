#ifndef KORVADESK_WIDGETS_COLORPICKERWIDGET_H
#define KORVADESK_WIDGETS_COLORPICKERWIDGET_H

#include "korvadesk_common_global.h"

#include <QColor>
#include <QString>
#include <QWidget>

class Ui_ColorPickerWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// The body of the colour picker: a colour wheel, channel strips with spin
// boxes for RGB, HSV, HSL and alpha, a hexadecimal edit and a reference
// colour beside a swatch of the current one. The wheel holds the colour and
// the alpha strip its alpha; every other control follows them.
class KORVADESK_COMMON_EXPORT ColorPickerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorPickerWidget(QWidget* parent = nullptr);
    ~ColorPickerWidget() override;

    QColor color() const;
    QColor referenceColor() const;
    bool isRgbVisible() const;
    bool isHsvVisible() const;
    bool isHslVisible() const;
    bool isAlphaVisible() const;
    bool isHexVisible() const;
    bool isReferenceColorVisible() const;
    bool isColorWheelVisible() const;

signals:
    void colorChanged(QColor color);
    void referenceColorChanged(QColor color);

public slots:
    void setColor(QColor color);
    void setReferenceColor(QColor color);
    void hideRgb();
    void hideHsv();
    void hideHsl();
    void hideAlpha();
    void hideHex();
    void hideReferenceColor();
    void hideColorWheel();
    void showRgb();
    void showHsv();
    void showHsl();
    void showAlpha();
    void showHex();
    void showReferenceColor();
    void showColorWheel();

private slots:
    void on_mColorWheel_colorChanged(QColor color);
    void on_mSliderRed_valueChanged(int value);
    void on_mSliderGreen_valueChanged(int value);
    void on_mSliderBlue_valueChanged(int value);
    void on_mSliderHue_valueChanged(int value);
    void on_mSliderSaturation_valueChanged(int value);
    void on_mSliderValue_valueChanged(int value);
    void on_mSliderHue2_valueChanged(int value);
    void on_mSliderSaturation2_valueChanged(int value);
    void on_mSliderLightness_valueChanged(int value);
    void on_mSliderAlpha_valueChanged(int value);
    void on_mButtonReferenceColor_clicked();
    void on_mEditHex_textChanged(QString text);

private:
    void setRgbVisible(bool visible);
    void setHsvVisible(bool visible);
    void setHslVisible(bool visible);
    void setAlphaVisible(bool visible);
    void setHexVisible(bool visible);
    void setWheelFromHsv(int hsvSaturation, int hsvValue);
    bool setWheelExactly(const QColor& color);

    Ui_ColorPickerWidget* mUi;
    QColor mReferenceColor;
    bool mAcceptEdits;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
