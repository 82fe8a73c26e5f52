/*
 * Paints a gradient as the face of a tool button and lets the user edit it. The public setters
 * bring a value into range, drop it if it is refused or unchanged, and otherwise store it, repaint
 * and emit the value's own signal followed by gradientChanged(). A click opens a modal picker
 * whose signals are wired to those same setters, so edits show at once and a rejected dialog is
 * undone by setting the old values again. A press on the arrow opens the preset pop-up instead.
 * Painting reads the stored gradient and a checkerboard tile that is rebuilt when either
 * background colour changes.
 */
#include "widgets/gradientbutton.h"

#include "widgets/applygradientpreset.h"
#include "widgets/checkerboard.h"
#include "widgets/gradientpickerdialog.h"
#include "widgets/gradientpresetpopup.h"
#include "widgets/gradientstopsvalue.h"
#include "widgets/popupplacement.h"
#include "widgets/rotationwidget.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QStyleOptionToolButton>

#include <algorithm>
#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// Ten decimals, as every stored angle of the tool family was made with them.
constexpr double kPi = 3.1415926536;

// The values a gradient field may hold; anything else is refused or brought
// into range, so that no file or caller can hand the painter a bad value.
bool validType(int v) { return v >= 0 && v <= 2; }

// NaN and both infinities are refused and leave *out untouched; a negative distance becomes 0, so
// -3 gives 0. The input is taken by value, so a caller may pass the same variable as input and
// output, as the setters do.
bool fittedDistance(double v, double* out)
{
    if (!std::isfinite(v))
        return false;
    *out = std::max(v, 0.0);
    return true;
}

// Finiteness is tested before wrapping, as NaN and infinity have no place on the circle. On
// refusal *out keeps its old value.
bool fittedAngle(double v, double* out)
{
    if (!std::isfinite(v))
        return false;
    *out = RotationWidget::wrapAngle(v);
    return true;
}

} // namespace

GradientButton::GradientButton(QWidget* parent)
    : QToolButton(parent)
    , mBackgroundColor1(defaultBackgroundColor1())
    , mBackgroundColor2(defaultBackgroundColor2())
{
    registerGradientStopsMetaType();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumHeight(32);
    setPopupMode(QToolButton::MenuButtonPopup);
    // Goes through the setter, so the defaults are normalized like any other stops. The signals it
    // emits reach nobody, since no caller can connect before the constructor ends.
    setGradientStops(getDefaultGradientStops());
    mBackgroundImage = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    connect(this, &GradientButton::clicked, this, &GradientButton::onClicked);
    mGradientPresetPopUp = new GradientPresetPopUp(this);
    // String-based connections are matched by text at run time, so a changed type name or slot
    // name still compiles and merely fails to connect.
    connect(mGradientPresetPopUp, SIGNAL(gradientSelected(KorvaGradient)), this,
            SLOT(On_mGradientPresetPopUp_gradientSelected(KorvaGradient)));
}

// The pop-up is a child of the button, so Qt's parent ownership deletes it.
GradientButton::~GradientButton() = default;

QColor GradientButton::backgroundColor1() const { return mBackgroundColor1; }
QColor GradientButton::backgroundColor2() const { return mBackgroundColor2; }
int GradientButton::gradientType() const { return mGradient.type(); }
int GradientButton::gradientSpread() const { return mGradient.spreadBehaviour(); }
double GradientButton::gradientAngle() const { return mGradient.angle(); }
double GradientButton::gradientDistance() const { return mGradient.distance(); }
double GradientButton::gradientFocalDistance() const { return mGradient.focalDistance(); }
QGradientStops GradientButton::gradientStops() const { return mGradient.stops(); }
// Points at the live member, whose contents change with later edits; copy it to keep a snapshot,
// as onClicked() does.
const KorvaGradient* GradientButton::gradient() const { return &mGradient; }
bool GradientButton::areGradientGeometryWidgetsVisible() const { return mGeometryWidgetsVisible; }
bool GradientButton::areGradientResetSaveLoadButtonsVisible() const { return mResetSaveLoadButtonsVisible; }
bool GradientButton::showGradientPicker() const { return mShowGradientPicker; }
bool GradientButton::displayGeometry() const { return mDisplayGeometry; }

void GradientButton::setBackgroundColor1(const QColor& color)
{
    if (color == mBackgroundColor1)
        return;
    mBackgroundColor1 = color;
    // paintEvent() draws the tile and not the two colours, so a new colour shows only once the
    // tile is rebuilt.
    mBackgroundImage = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    repaint();
}

void GradientButton::setBackgroundColor2(const QColor& color)
{
    if (color == mBackgroundColor2)
        return;
    mBackgroundColor2 = color;
    mBackgroundImage = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    repaint();
}

// Out-of-range and equal values return without a signal. The equality test also ends the echo when
// two objects are connected to each other's setters. The field is stored before the signals go
// out, so a slot that reads the button sees the new value.
void GradientButton::setGradientType(int v)
{
    if (!validType(v) || v == mGradient.type())
        return;
    mGradient.setType(static_cast<KorvaGradient::Type>(v));
    repaint();
    emit gradientTypeChanged(v);
    emit gradientChanged();
}

void GradientButton::setGradientSpread(int v)
{
    if (!validType(v) || v == mGradient.spreadBehaviour())
        return;
    mGradient.setSpreadBehaviour(static_cast<KorvaGradient::SpreadBehaviour>(v));
    repaint();
    emit gradientSpreadChanged(v);
    emit gradientChanged();
}

void GradientButton::setGradientAngle(double v)
{
    // The wrapped value is the one compared, stored and emitted: 360 on a button at angle 0
    // changes nothing and emits nothing.
    if (!fittedAngle(v, &v) || v == mGradient.angle())
        return;
    mGradient.setAngle(v);
    repaint();
    emit gradientAngleChanged(v);
    emit gradientChanged();
}

void GradientButton::setGradientDistance(double v)
{
    if (!fittedDistance(v, &v) || v == mGradient.distance())
        return;
    mGradient.setDistance(v);
    repaint();
    emit gradientDistanceChanged(v);
    emit gradientChanged();
}

// Checked on its own and not against the distance, so the two setters may be called in either
// order.
void GradientButton::setGradientFocalDistance(double v)
{
    if (!fittedDistance(v, &v) || v == mGradient.focalDistance())
        return;
    mGradient.setFocalDistance(v);
    repaint();
    emit gradientFocalDistanceChanged(v);
    emit gradientChanged();
}

void GradientButton::setGradientStops(const QGradientStops& stops)
{
    QGradientStops normalized;
    // Comparing the normalized list keeps a differently written but equivalent list from counting
    // as a change. The signal carries the normalized list, which can differ from the caller's.
    if (!normalizeGradientStops(stops, &normalized) || normalized == mGradient.stops())
        return;
    mGradient.setStops(normalized);
    repaint();
    emit gradientStopsChanged(normalized);
    emit gradientChanged();
}

void GradientButton::setGradient(const KorvaGradient* g)
{
    if (!g)
        return;
    // Taken before the first write, as the signals below are decided by comparing the old state
    // with the new one. All fields are stored before the first signal, so no slot sees a
    // half-copied gradient.
    const KorvaGradient before = mGradient;
    // Each field passes the setters' checks: a value that a setter would
    // refuse keeps the current one.
    if (validType(g->type()))
        mGradient.setType(g->type());
    if (validType(g->spreadBehaviour()))
        mGradient.setSpreadBehaviour(g->spreadBehaviour());
    // Reused for three fields; a refused value skips its setter, so a leftover from the previous
    // field is never stored.
    double v = 0.0;
    if (fittedAngle(g->angle(), &v))
        mGradient.setAngle(v);
    if (fittedDistance(g->distance(), &v))
        mGradient.setDistance(v);
    if (fittedDistance(g->focalDistance(), &v))
        mGradient.setFocalDistance(v);
    QGradientStops stops;
    if (normalizeGradientStops(g->stops(), &stops))
        mGradient.setStops(stops);

    bool changed = false;
    if (mGradient.type() != before.type()) {
        emit gradientTypeChanged(mGradient.type());
        changed = true;
    }
    if (mGradient.spreadBehaviour() != before.spreadBehaviour()) {
        emit gradientSpreadChanged(mGradient.spreadBehaviour());
        changed = true;
    }
    if (mGradient.angle() != before.angle()) {
        emit gradientAngleChanged(mGradient.angle());
        changed = true;
    }
    if (mGradient.distance() != before.distance()) {
        emit gradientDistanceChanged(mGradient.distance());
        changed = true;
    }
    if (mGradient.focalDistance() != before.focalDistance()) {
        emit gradientFocalDistanceChanged(mGradient.focalDistance());
        changed = true;
    }
    if (mGradient.stops() != before.stops()) {
        emit gradientStopsChanged(mGradient.stops());
        changed = true;
    }
    if (changed) {
        // One repaint for the whole change, so the face never shows the old one.
        update();
        emit gradientChanged();
    }
}

// Only a flag changes here: onClicked() reads it while building a dialog, so one that is already
// open keeps its layout.
void GradientButton::showGradientGeometryWidgets() { mGeometryWidgetsVisible = true; }
void GradientButton::hideGradientGeometryWidgets() { mGeometryWidgetsVisible = false; }
void GradientButton::showGradientResetSaveLoadButtons() { mResetSaveLoadButtonsVisible = true; }
void GradientButton::hideGradientResetSaveLoadButton() { mResetSaveLoadButtonsVisible = false; }
void GradientButton::setShowGradientPicker(bool show) { mShowGradientPicker = show; }

void GradientButton::setDisplayGeometry(bool display)
{
    mDisplayGeometry = display;
    repaint();
}

void GradientButton::On_mGradientPresetPopUp_gradientSelected(const KorvaGradient& grd)
{
    applyGradientPreset(this, grd);
}

void GradientButton::onClicked()
{
    if (!mShowGradientPicker)
        return;
    // exec() runs a nested event loop in which the button may be destroyed, taking its child
    // dialog along. The guarded pointers turn null in that case.
    QPointer<GradientButton> alive(this);
    QPointer<GradientPickerDialog> dialog = new GradientPickerDialog(this);
    if (!mGeometryWidgetsVisible)
        dialog->hideGradientGeometryWidgets();
    // A copy, since the live edits below change mGradient while the dialog is open. It fills both
    // the edited and the reference gradient, and serves as the state to return to.
    const KorvaGradient before = mGradient;
    dialog->setGradientType(before.type());
    dialog->setGradientSpread(before.spreadBehaviour());
    dialog->setGradientAngle(before.angle());
    dialog->setGradientDistance(before.distance());
    dialog->setGradientFocalDistance(before.focalDistance());
    dialog->setGradientStops(before.stops());
    dialog->setReferenceGradientType(before.type());
    dialog->setReferenceGradientSpread(before.spreadBehaviour());
    dialog->setReferenceGradientAngle(before.angle());
    dialog->setReferenceGradientDistance(before.distance());
    dialog->setReferenceGradientFocalDistance(before.focalDistance());
    dialog->setReferenceGradientStops(before.stops());
    // Connected only after the dialog has been filled, so loading the values does not run back
    // into the button's setters.
    connect(dialog.data(), &GradientPickerDialog::gradientTypeChanged, this, &GradientButton::setGradientType);
    connect(dialog.data(), &GradientPickerDialog::gradientSpreadChanged, this, &GradientButton::setGradientSpread);
    connect(dialog.data(), &GradientPickerDialog::gradientAngleChanged, this, &GradientButton::setGradientAngle);
    connect(dialog.data(), &GradientPickerDialog::gradientDistanceChanged, this, &GradientButton::setGradientDistance);
    connect(dialog.data(), &GradientPickerDialog::gradientFocalDistanceChanged, this,
            &GradientButton::setGradientFocalDistance);
    connect(dialog.data(), &GradientPickerDialog::gradientStopsChanged, this, &GradientButton::setGradientStops);
    const int result = dialog->exec();
    // Nothing of the button may be touched once it is gone, members included.
    if (!alive)
        return;
    // If the dialog was destroyed on its own during exec(), the pointer is null and the delete
    // does nothing.
    delete dialog.data();
    if (result == QDialog::Rejected) {
        // Only fields that differ from the old state emit signals, as the setters skip equal
        // values. An accepted dialog needs no step here, since its edits are already stored.
        setGradientType(before.type());
        setGradientSpread(before.spreadBehaviour());
        setGradientAngle(before.angle());
        setGradientDistance(before.distance());
        setGradientFocalDistance(before.focalDistance());
        setGradientStops(before.stops());
    }
}

void GradientButton::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
    const QPoint p(qRound(event->localPos().x()), qRound(event->localPos().y()));
    // Returning without the base handler keeps the press from becoming a click, which would open
    // the picker as well. Presses elsewhere go to the base class and end in clicked().
    if (popupMode() == QToolButton::MenuButtonPopup && arrow.contains(p)) {
        showPopUpBelow(mGradientPresetPopUp, this);
        return;
    }
    QToolButton::mousePressEvent(event);
}

void GradientButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);

    QStyleOptionToolButton option;
    initStyleOption(&option);
    QRect r = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    if (popupMode() == QToolButton::MenuButtonPopup) {
        const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        // The face stops short of the arrow and is then inset by 5 pixels on each side. For a
        // button part starting at 0 and an arrow at 84, the right edge goes to 82 and then 77, so
        // the face spans 5 to 77, 73 pixels wide.
        r.setRight(arrow.left() - 2);
    }
    r.adjust(5, 5, -5, -5);
    if (r.isEmpty())
        return;
    const double w = r.width();
    const double h = r.height();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Starts the checkerboard at the corner of the face, wherever the face lies in the button.
    painter.setBrushOrigin(r.topLeft());
    painter.setPen(Qt::transparent);
    painter.setBrush(QBrush(mBackgroundImage));
    painter.drawRoundedRect(r, 1, 1, Qt::AbsoluteSize);

    QGradient face;
    if (!mDisplayGeometry) {
        // Without geometry the face is a plain left-to-right strip of the stops; type, angle,
        // distances and spread are ignored.
        face = QLinearGradient(r.topLeft(), r.topRight());
    } else {
        const double cx = r.left() + w / 2;
        const double cy = r.top() + h / 2;
        const double theta = mGradient.angle() * kPi / 180.0;
        double d = mGradient.distance();
        double f = mGradient.focalDistance();
        // The geometry is scaled down to fit the face when it is larger.
        const double m = std::min(static_cast<float>(w / 2), static_cast<float>(h / 2));
        // The focal distance shrinks by the same factor and must be computed before d is
        // overwritten. For a face of 100 by 22, m is 11: a distance of 110 with a focal distance
        // of 55 becomes 11 and 5.5. The division cannot meet zero, as d exceeds a positive m here.
        if (d > m) {
            f = m * f / d;
            d = m;
        }
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        switch (mGradient.type()) {
        case KorvaGradient::Radial:
            // Sine is subtracted because y grows downwards in a widget while the angle turns
            // counter-clockwise.
            face = QRadialGradient(QPointF(cx, cy), d, QPointF(cx + c * f, cy - s * f));
            break;
        case KorvaGradient::Conical:
            face = QConicalGradient(QPointF(cx, cy), mGradient.angle());
            break;
        default: {
            // The linear gradient is centred on the face, half its length on either side: at angle
            // 0 with d at 10 it runs from cx - 5 to cx + 5.
            const QPointF start(cx - c * d / 2, cy + s * d / 2);
            face = QLinearGradient(start, start + QPointF(c * d, -s * d));
            break;
        }
        }
        face.setSpread(static_cast<QGradient::Spread>(mGradient.spreadBehaviour()));
    }
    // Set after the assignments above, since each of them replaces the whole gradient, stops
    // included.
    face.setStops(mGradient.stops());
    // The gradient's points are already in widget coordinates, so the origin used for the tile
    // would shift them a second time.
    painter.setBrushOrigin(0, 0);
    painter.setPen(QColor(0, 0, 0, 128));
    painter.setBrush(face);
    painter.drawRoundedRect(r, 1, 1, Qt::AbsoluteSize);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
