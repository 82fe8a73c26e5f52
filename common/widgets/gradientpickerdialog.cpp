/*
 * Wraps the gradient picker widget in a modal dialog with OK and Cancel, a preset library and a
 * save button, and remembers the window's place. The gradient itself lives in the picker widget:
 * getters and setters forward to it, and its signals come back through slots bound by object name,
 * each passed on with a summary signal. The form must therefore be built and named before the
 * slots are connected. A preset chosen in the pop-up is applied to the dialog, while saving reads
 * the current values through the getters and appends them to the shared preset model.
 */
#include "widgets/gradientpickerdialog.h"

#include "widgets/applygradientpreset.h"
#include "widgets/dialogplace.h"
#include "widgets/gradientpickerwidget.h"
#include "widgets/gradientpresetpopup.h"
#include "widgets/gradientstopsvalue.h"
#include "widgets/korvagradientcollectionmodel.h"
#include "widgets/popupplacement.h"
#include "widgets/presetmanager.h"
#include "widgets/presetprompts.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// Storing and restoring must use the same group, or the remembered place is not found again.
const char kPlaceGroup[] = "gradientPicker";

// The object name is more than a label: connectSlotsByName() looks for it inside slot names such
// as on_mButtonSave_clicked. The parent owns the returned button.
QToolButton* makeLibraryButton(QWidget* parent, const char* objectName, const char* icon, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    return button;
}

} // namespace

GradientPickerDialog::GradientPickerDialog(QWidget* parent) : QDialog(parent)
{
    registerGradientStopsMetaType();
    setupForm();
    // Finds children by object name, so it has to follow setupForm(). Slots of the form
    // on_name_signal are connected here and need no connect() of their own; adding one would run
    // them twice.
    QMetaObject::connectSlotsByName(this);

    // Comes after setupForm(), whose resize() would otherwise override the restored place with the
    // default size.
    restoreDialogPlace(this, QLatin1String(kPlaceGroup));
    // Changing window flags hides a visible window, so this is done here, before the dialog is
    // first shown. It removes the question mark button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    mGradientPresetPopUp = new GradientPresetPopUp(this);
    // Connected by hand: the pop-up is created after the automatic pass, and the slot's capital
    // "On_" does not match the pattern that pass looks for.
    connect(mGradientPresetPopUp, SIGNAL(gradientSelected(KorvaGradient)), this,
            SLOT(On_mGradientPresetPopUp_gradientSelected(KorvaGradient)));
}

// A dialog that never opened has no place of its own to remember; storing
// its unplaced origin would pin every later one to the screen's corner. As
// for the colour picker, the place is kept as the dialog closes, or here
// when it is destroyed on screen.
GradientPickerDialog::~GradientPickerDialog()
{
    // Once this body ends, a hide event no longer reaches the override below, as the object is by
    // then only a QDialog. A dialog closed earlier is not visible and was stored when it was
    // hidden.
    if (isVisible())
        storeDialogPlace(this, QLatin1String(kPlaceGroup));
}

// Accepting, rejecting and closing all hide the dialog, so this one place covers each way out.
void GradientPickerDialog::hideEvent(QHideEvent* event)
{
    storeDialogPlace(this, QLatin1String(kPlaceGroup));
    QDialog::hideEvent(event);
}

// Builds the picker on top, a separating line, and a row of buttons below. Every child whose
// signals are handled by an on_ slot must get its object name here.
void GradientPickerDialog::setupForm()
{
    setObjectName(QStringLiteral("GradientPickerDialog"));
    setWindowTitle(tr("Gradient Picker"));
    resize(361, 300);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* pickerBox = new QVBoxLayout;
    pickerBox->setContentsMargins(10, 10, 10, 10);
    mWidgetPicker = new GradientPickerWidget(this);
    // Ties the picker to the on_mWidgetPicker_ slots. Renaming one side alone still compiles but
    // cuts the forwarding of its signals.
    mWidgetPicker->setObjectName(QStringLiteral("mWidgetPicker"));
    // The box gives the margins; the picker's own would double them.
    mWidgetPicker->layout()->setContentsMargins(0, 0, 0, 0);
    pickerBox->addWidget(mWidgetPicker);
    // Only the picker has a stretch factor, so it takes the extra height when the dialog grows,
    // while the line and the buttons keep theirs.
    outer->addLayout(pickerBox, 1);

    line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(10, 10, 10, 10);
    mButtonLibrary
        = makeLibraryButton(this, "mButtonLibrary", ":/misc/load-mini-drop-gradient", tr("Gradient Library"));
    mButtonLibrary->setPopupMode(QToolButton::InstantPopup);
    buttons->addWidget(mButtonLibrary);
    mButtonSave = makeLibraryButton(this, "mButtonSave", ":/misc/save-mini-drop-gradient",
                                    tr("Save the current gradient to the library"));
    buttons->addWidget(mButtonSave);
    // Takes up the spare width, keeping the library buttons at one end and OK and Cancel at the
    // other.
    buttons->addStretch();
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttons->addWidget(buttonBox);
    outer->addLayout(buttons);

    // These end exec() with Accepted or Rejected; GradientButton restores its old gradient on the
    // latter.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The dialog keeps no copy of the gradient. This getter and those that follow ask the picker
// widget, so they cannot drift from what it holds.
int GradientPickerDialog::gradientType() const
{
    return mWidgetPicker->gradientType();
}
int GradientPickerDialog::gradientSpread() const
{
    return mWidgetPicker->gradientSpread();
}
double GradientPickerDialog::gradientAngle() const
{
    return mWidgetPicker->gradientAngle();
}
double GradientPickerDialog::gradientDistance() const
{
    return mWidgetPicker->gradientDistance();
}
double GradientPickerDialog::gradientFocalDistance() const
{
    return mWidgetPicker->gradientFocalDistance();
}
QGradientStops GradientPickerDialog::gradientStops() const
{
    return mWidgetPicker->gradientStops();
}
// The reference gradient is a second, separate set of values in the picker. GradientButton fills
// it with the gradient as it was when the dialog opened.
int GradientPickerDialog::referenceGradientType() const
{
    return mWidgetPicker->referenceGradientType();
}
int GradientPickerDialog::referenceGradientSpread() const
{
    return mWidgetPicker->referenceGradientSpread();
}
double GradientPickerDialog::referenceGradientAngle() const
{
    return mWidgetPicker->referenceGradientAngle();
}
double GradientPickerDialog::referenceGradientDistance() const
{
    return mWidgetPicker->referenceGradientDistance();
}
double GradientPickerDialog::referenceGradientFocalDistance() const
{
    return mWidgetPicker->referenceGradientFocalDistance();
}
QGradientStops GradientPickerDialog::referenceGradientStops() const
{
    return mWidgetPicker->referenceGradientStops();
}
bool GradientPickerDialog::areGradientGeometryWidgetsVisible() const
{
    return mWidgetPicker->areGradientGeometryWidgetsVisible();
}

// The setters add no checks of their own; range and equality are left to the picker. Signals that
// it emits in response leave the dialog through the on_ slots below.
void GradientPickerDialog::setGradientType(int v)
{
    mWidgetPicker->setGradientType(v);
}
void GradientPickerDialog::setGradientSpread(int v)
{
    mWidgetPicker->setGradientSpread(v);
}
void GradientPickerDialog::setGradientAngle(double v)
{
    mWidgetPicker->setGradientAngle(v);
}
void GradientPickerDialog::setGradientDistance(double v)
{
    mWidgetPicker->setGradientDistance(v);
}
void GradientPickerDialog::setGradientFocalDistance(double v)
{
    mWidgetPicker->setGradientFocalDistance(v);
}
void GradientPickerDialog::setGradientStops(const QGradientStops& stops)
{
    mWidgetPicker->setGradientStops(stops);
}
// Works on the reference set alone; the edited gradient has its own setters above.
void GradientPickerDialog::setReferenceGradientType(int v)
{
    mWidgetPicker->setReferenceGradientType(v);
}
void GradientPickerDialog::setReferenceGradientSpread(int v)
{
    mWidgetPicker->setReferenceGradientSpread(v);
}
void GradientPickerDialog::setReferenceGradientAngle(double v)
{
    mWidgetPicker->setReferenceGradientAngle(v);
}
void GradientPickerDialog::setReferenceGradientDistance(double v)
{
    mWidgetPicker->setReferenceGradientDistance(v);
}
void GradientPickerDialog::setReferenceGradientFocalDistance(double v)
{
    mWidgetPicker->setReferenceGradientFocalDistance(v);
}
void GradientPickerDialog::setReferenceGradientStops(const QGradientStops& stops)
{
    mWidgetPicker->setReferenceGradientStops(stops);
}
// May be called before the dialog is shown, as GradientButton does with the hiding counterpart,
// because the picker exists from the constructor on.
void GradientPickerDialog::showGradientGeometryWidgets()
{
    mWidgetPicker->showGradientGeometryWidgets();
}
void GradientPickerDialog::hideGradientGeometryWidgets()
{
    mWidgetPicker->hideGradientGeometryWidgets();
}

// The picker's own summary signals are not listened to: each value signal
// passes on with exactly one summary of its own.

void GradientPickerDialog::on_mWidgetPicker_gradientTypeChanged(int v)
{
    // The value goes out before the summary. An owner that stores values from the first signal, as
    // GradientButton does, is up to date when gradientChanged() arrives.
    emit gradientTypeChanged(v);
    emit gradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_gradientSpreadChanged(int v)
{
    // A change of several values yields one pair of signals for each value, so listeners to the
    // summary alone may be called several times.
    emit gradientSpreadChanged(v);
    emit gradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_gradientAngleChanged(double v)
{
    emit gradientAngleChanged(v);
    emit gradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_gradientDistanceChanged(double v)
{
    emit gradientDistanceChanged(v);
    emit gradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_gradientFocalDistanceChanged(double v)
{
    emit gradientFocalDistanceChanged(v);
    emit gradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_gradientStopsChanged(const QGradientStops& stops)
{
    // Passes on the list it was given instead of asking the picker again, so listeners get exactly
    // the stops that were announced.
    emit gradientStopsChanged(stops);
    emit gradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_referenceGradientTypeChanged(int v)
{
    // Reference changes have a summary of their own and do not raise gradientChanged(), so an
    // owner that follows the edited gradient is not disturbed by them.
    emit referenceGradientTypeChanged(v);
    emit referenceGradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_referenceGradientSpreadChanged(int v)
{
    emit referenceGradientSpreadChanged(v);
    emit referenceGradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_referenceGradientAngleChanged(double v)
{
    emit referenceGradientAngleChanged(v);
    emit referenceGradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_referenceGradientDistanceChanged(double v)
{
    emit referenceGradientDistanceChanged(v);
    emit referenceGradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_referenceGradientFocalDistanceChanged(double v)
{
    emit referenceGradientFocalDistanceChanged(v);
    emit referenceGradientChanged();
}

void GradientPickerDialog::on_mWidgetPicker_referenceGradientStopsChanged(const QGradientStops& stops)
{
    // Same order as for the edited stops: the list first, then the reference summary.
    emit referenceGradientStopsChanged(stops);
    emit referenceGradientChanged();
}

// Bound to pressed and not to clicked, so the presets appear as the mouse button goes down, as
// with a menu.
void GradientPickerDialog::on_mButtonLibrary_pressed()
{
    showPopUpBelow(mGradientPresetPopUp, mButtonLibrary);
}

void GradientPickerDialog::on_mButtonSave_clicked()
{
    QString name;
    QString description;
    // A false result means the prompts gave no name and description to use; returning here leaves
    // the library untouched.
    if (!askPresetNameAndDescription(this, tr("Please insert a name for the gradient."), tr("New Gradient"),
                                     tr("Please insert a description for the gradient."), &name, &description))
        return;
    // Collects the picker's values one by one, since the dialog offers no complete gradient
    // object. Name and description come from the prompts and belong to the library entry only.
    KorvaGradient gradient;
    gradient.setName(name);
    gradient.setDescription(description);
    // Type and spread travel through the dialog as plain numbers and are turned back into the
    // gradient's own enums here.
    gradient.setType(static_cast<KorvaGradient::Type>(gradientType()));
    gradient.setSpreadBehaviour(static_cast<KorvaGradient::SpreadBehaviour>(gradientSpread()));
    gradient.setAngle(gradientAngle());
    gradient.setDistance(gradientDistance());
    gradient.setFocalDistance(gradientFocalDistance());
    gradient.setStops(gradientStops());
    // The model belongs to the one PresetManager instance and not to this dialog, so the new entry
    // outlives it, even if the dialog is cancelled afterwards.
    PresetManager::instance()->gradientPresetModel()->appendGradient(gradient);
}

// Hands the dialog itself over as the target, just as GradientButton passes itself for a preset
// from its own pop-up.
void GradientPickerDialog::On_mGradientPresetPopUp_gradientSelected(const KorvaGradient& grd)
{
    applyGradientPreset(this, grd);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
