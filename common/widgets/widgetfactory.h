/*
 * Declares the functions that create the widgets, with the widget classes only named, so that
 * including this header does not pull in theirs. That is enough to create a widget and pass its
 * pointer on; calling its members, connecting its signals or using it as a QWidget takes the
 * widget's own header.
 */
#ifndef KORVADESK_WIDGETS_WIDGETFACTORY_H
#define KORVADESK_WIDGETS_WIDGETFACTORY_H

#include "korvadesk_common_global.h"

// Declared outside the namespaces because it is Qt's class; inside korvadesk the same line would
// name a different, unrelated one.
class QWidget;

namespace korvadesk {
namespace common {

namespace widgets {
// These names must stay in the namespace where the classes are defined, or the factories would
// return other types. A caller that deletes a widget itself must include its header first:
// deleting through an incomplete type may skip the destructor.
class AffineTransformationsWidget;
class BlendingOptionsWidget;
class ColorButton;
class ColorPickerDialog;
class ColorPickerWidget;
class ColorSliderWidget;
class ColorWheelWidget;
class CurvesWidget;
class FontComboBox;
class GradientButton;
class GradientPickerDialog;
class GradientPickerWidget;
class GradientStopsWidget;
class HslFrame;
class ImageButton;
class InputLevelsSlider;
class InputLevelsWidget;
class KorvaWriteOptionsDialog;
class KorvaWriteOptionsWidget;
class OutputLevelsSlider;
class OutputLevelsWidget;
class PaletteWidget;
class PreviewWidget;
class RotationWidget;
} // namespace widgets

// One factory per embeddable widget: a new object made with the widget's
// constructor, child of `parent` (owned by the caller when it is null).
KORVADESK_COMMON_EXPORT widgets::ColorWheelWidget* createColorWheelWidget(QWidget* parent);
// The parent has no default value, so a caller who wants to own the widget has to say so by
// passing nullptr.
KORVADESK_COMMON_EXPORT widgets::ColorSliderWidget* createColorSliderWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::ColorPickerWidget* createColorPickerWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::ColorPickerDialog* createColorPickerDialog(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::ColorButton* createColorButton(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::FontComboBox* createFontComboBox(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::PaletteWidget* createPaletteWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::KorvaWriteOptionsWidget* createKorvaWriteOptionsWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::KorvaWriteOptionsDialog* createKorvaWriteOptionsDialog(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::PreviewWidget* createPreviewWidget(QWidget* parent);
// Connecting to angleChanged or altitudeChanged by member pointer needs rotationwidget.h as well.
KORVADESK_COMMON_EXPORT widgets::RotationWidget* createRotationWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::AffineTransformationsWidget* createAffineTransformationsWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::BlendingOptionsWidget* createBlendingOptionsWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::HslFrame* createHslFrame(QWidget* parent);
// The gradient picker factories say "Pickers", as every caller spells them.
KORVADESK_COMMON_EXPORT widgets::GradientStopsWidget* createGradientStopsWidget(QWidget* parent);
// This and the next are the exceptions; the other factories are named "create" plus the exact
// class name.
KORVADESK_COMMON_EXPORT widgets::GradientPickerWidget* createGradientPickersWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::GradientPickerDialog* createGradientPickersDialog(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::GradientButton* createGradientButton(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::ImageButton* createImageButton(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::InputLevelsSlider* createInputLevelsSlider(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::InputLevelsWidget* createInputLevelsWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::OutputLevelsSlider* createOutputLevelsSlider(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::OutputLevelsWidget* createOutputLevelsWidget(QWidget* parent);
KORVADESK_COMMON_EXPORT widgets::CurvesWidget* createCurvesWidget(QWidget* parent);

} // namespace common
} // namespace korvadesk

#endif
