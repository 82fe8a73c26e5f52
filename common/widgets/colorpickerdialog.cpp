/*
 * Puts a ColorPickerWidget into a dialog and forwards calls and signals between it and the caller.
 * The dialog holds no colour itself: getters and setters go straight to the widget, whose changes
 * are emitted again so that a caller can follow them live. The pop-up feeds library colours into
 * the widget, and the save button copies the widget's colour into the library. Slots named
 * on_object_signal are connected by name in setupUi, so renaming a form object or such a slot
 * breaks the link without a compile error.
 */
#include "widgets/colorpickerdialog.h"

#include "ui_colorpickerdialog.h"

#include "widgets/dialogplace.h"
#include "widgets/korvacolorcollectionmodel.h"
#include "widgets/popupplacement.h"
#include "widgets/presetmanager.h"
#include "widgets/presetprompts.h"

#include <QLayout>

namespace korvadesk {
namespace common {
namespace widgets {

ColorPickerDialog::ColorPickerDialog(QWidget* parent) : QDialog(parent), mUi(new Ui_ColorPickerDialog)
{
    mUi->setupUi(this);
    mUi->mColorPickerWidget->layout()->setContentsMargins(10, 10, 10, 10);
    // The key must match the one used in hideEvent and the destructor, or the stored place is not
    // found again.
    restoreDialogPlace(this, QStringLiteral("colorPicker"));
    // Changing window flags hides a window that is on screen, so this belongs here, before the
    // dialog is first shown.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    mColorPresetPopUp = new ColorPresetPopUp(this);
    // The capital in On_ keeps this slot out of the connection by name, which looks for the prefix
    // on_, so it needs an explicit connect.
    connect(mColorPresetPopUp, SIGNAL(colorSelected(KorvaColor)), this,
            SLOT(On_mColorPresetPopUp_colorSelected(KorvaColor)));
}

// Only a dialog that was on screen has a place worth keeping. It is kept as
// the dialog closes, so that the window's close handler, which closes the
// dialogs still open first, writes it with the rest of the settings; one
// destroyed on screen keeps it here.
ColorPickerDialog::~ColorPickerDialog()
{
    // When the base destructor hides the dialog, virtual calls no longer reach this class's
    // hideEvent, so the place has to be stored here.
    if (isVisible())
        storeDialogPlace(this, QStringLiteral("colorPicker"));
    // Frees just the structure of pointers; the widgets it points to are children of the dialog
    // and go with it.
    delete mUi;
}

void ColorPickerDialog::hideEvent(QHideEvent* event)
{
    // Accepting, rejecting and closing all hide the dialog, so this one handler covers them.
    storeDialogPlace(this, QStringLiteral("colorPicker"));
    QDialog::hideEvent(event);
}

ColorPresetPopUp* ColorPickerDialog::colorPresetPopUp() const
{
    return mColorPresetPopUp;
}

QColor ColorPickerDialog::color() const
{
    return mUi->mColorPickerWidget->color();
}
QColor ColorPickerDialog::referenceColor() const
{
    return mUi->mColorPickerWidget->referenceColor();
}
bool ColorPickerDialog::isRgbVisible() const
{
    return mUi->mColorPickerWidget->isRgbVisible();
}
bool ColorPickerDialog::isHsvVisible() const
{
    return mUi->mColorPickerWidget->isHsvVisible();
}
bool ColorPickerDialog::isHslVisible() const
{
    return mUi->mColorPickerWidget->isHslVisible();
}
bool ColorPickerDialog::isAlphaVisible() const
{
    return mUi->mColorPickerWidget->isAlphaVisible();
}
bool ColorPickerDialog::isHexVisible() const
{
    return mUi->mColorPickerWidget->isHexVisible();
}
bool ColorPickerDialog::isReferenceColorVisible() const
{
    return mUi->mColorPickerWidget->isReferenceColorVisible();
}
bool ColorPickerDialog::isColorWheelVisible() const
{
    return mUi->mColorPickerWidget->isColorWheelVisible();
}

// The widget ignores an invalid colour; a real change comes back out through colorChanged.
void ColorPickerDialog::setColor(QColor color)
{
    mUi->mColorPickerWidget->setColor(color);
}
void ColorPickerDialog::setReferenceColor(QColor color)
{
    mUi->mColorPickerWidget->setReferenceColor(color);
}
void ColorPickerDialog::hideRgb()
{
    mUi->mColorPickerWidget->hideRgb();
}
void ColorPickerDialog::hideHsv()
{
    mUi->mColorPickerWidget->hideHsv();
}
void ColorPickerDialog::hideHsl()
{
    mUi->mColorPickerWidget->hideHsl();
}
void ColorPickerDialog::hideAlpha()
{
    mUi->mColorPickerWidget->hideAlpha();
}
void ColorPickerDialog::hideHex()
{
    mUi->mColorPickerWidget->hideHex();
}
void ColorPickerDialog::hideReferenceColor()
{
    mUi->mColorPickerWidget->hideReferenceColor();
}
void ColorPickerDialog::hideColorWheel()
{
    mUi->mColorPickerWidget->hideColorWheel();
}
void ColorPickerDialog::showRgb()
{
    mUi->mColorPickerWidget->showRgb();
}
void ColorPickerDialog::showHsv()
{
    mUi->mColorPickerWidget->showHsv();
}
void ColorPickerDialog::showHsl()
{
    mUi->mColorPickerWidget->showHsl();
}
void ColorPickerDialog::showAlpha()
{
    mUi->mColorPickerWidget->showAlpha();
}
void ColorPickerDialog::showHex()
{
    mUi->mColorPickerWidget->showHex();
}
void ColorPickerDialog::showReferenceColor()
{
    mUi->mColorPickerWidget->showReferenceColor();
}
void ColorPickerDialog::showColorWheel()
{
    mUi->mColorPickerWidget->showColorWheel();
}

void ColorPickerDialog::on_mColorPickerWidget_colorChanged(QColor color)
{
    emit colorChanged(color);
}

void ColorPickerDialog::on_mColorPickerWidget_referenceColorChanged(QColor color)
{
    emit referenceColorChanged(color);
}

// Reacts to the press, not the completed click, so the pop-up opens as the mouse button goes down.
void ColorPickerDialog::on_mButtonLibrary_pressed()
{
    showPopUpBelow(mColorPresetPopUp, mUi->mButtonLibrary);
}

void ColorPickerDialog::on_mButtonSave_clicked()
{
    QString name;
    QString description;
    // When the prompt returns false, nothing is added to the library.
    if (!askPresetNameAndDescription(this, tr("Please insert a name for the color."), tr("New Color"),
                                     tr("Please insert a description for the color."), &name, &description))
        return;
    korva::KorvaColor color;
    color.setName(name);
    color.setDescription(description);
    // The colour is read after the prompt has returned, and it includes the alpha.
    color.setColor(mUi->mColorPickerWidget->color());
    PresetManager::instance()->colorPresetModel()->appendColor(color);
}

// Takes the same path as a colour set by the caller, so colorChanged follows and the reference
// colour stays as it was.
void ColorPickerDialog::On_mColorPresetPopUp_colorSelected(KorvaColor color)
{
    mUi->mColorPickerWidget->setColor(color.color());
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
