/*
 * Constructs each widget with a plain new behind a free function, keeping no pointer and setting
 * nothing up afterwards. The widget headers are included here because new needs the complete
 * class, which spares callers of the factories those includes.
 */
#include "widgets/widgetfactory.h"

#include "widgets/affinetransformationswidget.h"
#include "widgets/blendingoptionswidget.h"
#include "widgets/colorbutton.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/colorpickerwidget.h"
#include "widgets/colorsliderwidget.h"
#include "widgets/colorwheelwidget.h"
#include "widgets/curveswidget.h"
#include "widgets/fontcombobox.h"
#include "widgets/gradientbutton.h"
#include "widgets/gradientpickerdialog.h"
#include "widgets/gradientpickerwidget.h"
#include "widgets/gradientstopswidget.h"
#include "widgets/hslframe.h"
#include "widgets/imagebutton.h"
#include "widgets/inputlevelsslider.h"
#include "widgets/inputlevelswidget.h"
#include "widgets/korvawriteoptionsdialog.h"
#include "widgets/korvawriteoptionswidget.h"
#include "widgets/outputlevelsslider.h"
#include "widgets/outputlevelswidget.h"
#include "widgets/palettewidget.h"
#include "widgets/previewwidget.h"
#include "widgets/rotationwidget.h"

namespace korvadesk {
namespace common {

// As for any widget, call this on the GUI thread once the QApplication exists. The result needs no
// null test, since a plain new throws when memory runs out. The export macro stands only on the
// declaration in the header, which has to be included before the definition.
widgets::ColorWheelWidget* createColorWheelWidget(QWidget* parent)
{
    return new widgets::ColorWheelWidget(parent);
}

widgets::ColorSliderWidget* createColorSliderWidget(QWidget* parent)
{
    return new widgets::ColorSliderWidget(parent);
}

widgets::ColorPickerWidget* createColorPickerWidget(QWidget* parent)
{
    return new widgets::ColorPickerWidget(parent);
}

widgets::ColorPickerDialog* createColorPickerDialog(QWidget* parent)
{
    return new widgets::ColorPickerDialog(parent);
}

widgets::ColorButton* createColorButton(QWidget* parent)
{
    return new widgets::ColorButton(parent);
}

widgets::FontComboBox* createFontComboBox(QWidget* parent)
{
    return new widgets::FontComboBox(parent);
}

widgets::PaletteWidget* createPaletteWidget(QWidget* parent)
{
    return new widgets::PaletteWidget(parent);
}

widgets::KorvaWriteOptionsWidget* createKorvaWriteOptionsWidget(QWidget* parent)
{
    return new widgets::KorvaWriteOptionsWidget(parent);
}

widgets::KorvaWriteOptionsDialog* createKorvaWriteOptionsDialog(QWidget* parent)
{
    return new widgets::KorvaWriteOptionsDialog(parent);
}

// The widget has no image yet and does not scroll by default. A caller who wants scroll bars calls
// setScrollable(true) on the result, then setImage.
widgets::PreviewWidget* createPreviewWidget(QWidget* parent)
{
    return new widgets::PreviewWidget(parent);
}

// Starts at angle 0 with the altitude disabled and a minimum size of 32 by 32. A caller that needs
// both values calls enableAltitude(true); until then altitudeChanged is not sent for pointer
// input.
widgets::RotationWidget* createRotationWidget(QWidget* parent)
{
    return new widgets::RotationWidget(parent);
}

widgets::AffineTransformationsWidget* createAffineTransformationsWidget(QWidget* parent)
{
    return new widgets::AffineTransformationsWidget(parent);
}

widgets::BlendingOptionsWidget* createBlendingOptionsWidget(QWidget* parent)
{
    return new widgets::BlendingOptionsWidget(parent);
}

widgets::HslFrame* createHslFrame(QWidget* parent)
{
    return new widgets::HslFrame(parent);
}

widgets::GradientStopsWidget* createGradientStopsWidget(QWidget* parent)
{
    return new widgets::GradientStopsWidget(parent);
}

// The plural has to match the header. Spelled otherwise, this would compile as a separate function
// and leave the declared one undefined when a caller is linked.
widgets::GradientPickerWidget* createGradientPickersWidget(QWidget* parent)
{
    return new widgets::GradientPickerWidget(parent);
}

widgets::GradientPickerDialog* createGradientPickersDialog(QWidget* parent)
{
    return new widgets::GradientPickerDialog(parent);
}

widgets::GradientButton* createGradientButton(QWidget* parent)
{
    return new widgets::GradientButton(parent);
}

widgets::ImageButton* createImageButton(QWidget* parent)
{
    return new widgets::ImageButton(parent);
}

widgets::InputLevelsSlider* createInputLevelsSlider(QWidget* parent)
{
    return new widgets::InputLevelsSlider(parent);
}

widgets::InputLevelsWidget* createInputLevelsWidget(QWidget* parent)
{
    return new widgets::InputLevelsWidget(parent);
}

widgets::OutputLevelsSlider* createOutputLevelsSlider(QWidget* parent)
{
    return new widgets::OutputLevelsSlider(parent);
}

widgets::OutputLevelsWidget* createOutputLevelsWidget(QWidget* parent)
{
    return new widgets::OutputLevelsWidget(parent);
}

// A further factory takes the same pieces as this one: a forward declaration and an exported
// declaration in the header, and here the include and the definition.
widgets::CurvesWidget* createCurvesWidget(QWidget* parent)
{
    return new widgets::CurvesWidget(parent);
}

} // namespace common
} // namespace korvadesk
