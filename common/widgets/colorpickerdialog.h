#ifndef KORVADESK_WIDGETS_COLORPICKERDIALOG_H
#define KORVADESK_WIDGETS_COLORPICKERDIALOG_H

#include "korvadesk_common_global.h"
#include "widgets/colorpresetpopup.h"

#include <QColor>
#include <QDialog>

class Ui_ColorPickerDialog;

namespace korvadesk {
namespace common {
namespace widgets {

// The modal "Color Picker" around a ColorPickerWidget, with the colour
// library pop-up and saving of the current colour into the user's library.
// It keeps its position and size in the settings.
class KORVADESK_COMMON_EXPORT ColorPickerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ColorPickerDialog(QWidget* parent = nullptr);
    ~ColorPickerDialog() override;

    QColor color() const;
    QColor referenceColor() const;
    bool isRgbVisible() const;
    bool isHsvVisible() const;
    bool isHslVisible() const;
    bool isAlphaVisible() const;
    bool isHexVisible() const;
    bool isReferenceColorVisible() const;
    bool isColorWheelVisible() const;

    ColorPresetPopUp* colorPresetPopUp() const;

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

protected:
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_mColorPickerWidget_colorChanged(QColor color);
    void on_mColorPickerWidget_referenceColorChanged(QColor color);
    void on_mButtonLibrary_pressed();
    void on_mButtonSave_clicked();
    void On_mColorPresetPopUp_colorSelected(KorvaColor color);

private:
    Ui_ColorPickerDialog* mUi;
    ColorPresetPopUp* mColorPresetPopUp;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
