#ifndef KORVADESK_WIDGETS_COLORBUTTON_H
#define KORVADESK_WIDGETS_COLORBUTTON_H

#include "korvadesk_common_global.h"
#include "widgets/colorpresetpopup.h"

#include <QColor>
#include <QImage>
#include <QToolButton>

namespace korvadesk {
namespace common {
namespace widgets {

// A colour field: a tool button showing a colour swatch over a checkerboard.
// A click opens the colour picker dialog, which changes the colour live
// (Cancel restores it); the arrow part opens the colour library pop-up.
class KORVADESK_COMMON_EXPORT ColorButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget* parent = nullptr);

    QColor color() const;
    QColor backgroundColor1() const;
    QColor backgroundColor2() const;
    bool isRgbVisible() const;
    bool isHsvVisible() const;
    bool isHslVisible() const;
    bool isAlphaVisible() const;
    bool isHexVisible() const;
    bool isReferenceColorVisible() const;
    bool isColorWheelVisible() const;
    bool showColorPicker() const;

    ColorPresetPopUp* colorPresetPopUp() const;
    // The swatch's rectangle, inclusive of its edges.
    QRect swatchRect() const;

signals:
    void colorChanged(QColor color);

public slots:
    void setColor(QColor color);
    void setBackgroundColor1(QColor color);
    void setBackgroundColor2(QColor color);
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
    void setShowColorPicker(bool show);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onClicked();
    void On_mColorPresetPopUp_colorSelected(KorvaColor color);

private:
    QRect arrowRect() const;

    QColor mBackgroundColor1;
    QColor mBackgroundColor2;
    QImage mBackgroundImage;
    QColor mColor;
    bool mRgbVisible = true;
    bool mHsvVisible = true;
    bool mHslVisible = true;
    bool mAlphaVisible = true;
    bool mHexVisible = true;
    bool mReferenceColorVisible = true;
    bool mColorWheelVisible = true;
    ColorPresetPopUp* mColorPresetPopUp;
    bool mShowColorPicker = true;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
