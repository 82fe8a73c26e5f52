#include "widgets/gradientpickerwidget.h"

#include "widgets/colorbutton.h"
#include "widgets/gradientbutton.h"
#include "widgets/gradientgeometrywidget.h"
#include "widgets/gradientstopsvalue.h"
#include "widgets/gradientstopswidget.h"
#include "widgets/rotationwidget.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

QToolButton* makeChoiceButton(QWidget* parent, const char* objectName, const char* icon, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setAutoRaise(true);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(24, 24));
    button->setText(text);
    button->setToolTip(text);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* objectName, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

QDoubleSpinBox* makeSpinBox(QWidget* parent, const char* objectName, double maximum, const QString& suffix)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QLatin1String(objectName));
    spin->setRange(0.0, maximum);
    spin->setSuffix(suffix);
    return spin;
}

// An angle as the angle box holds it: wrapped into [0, 360) and rounded to the
// box's decimals, then wrapped again, since 359.999 rounds up to 360, which
// is 0 to the dial and the preview.
double angleForBox(const QDoubleSpinBox* box, double degrees)
{
    const double rounded = QString::number(RotationWidget::wrapAngle(degrees), 'f', box->decimals()).toDouble();
    return RotationWidget::wrapAngle(rounded);
}

// A group's controls sit in a row indented under its label.
QHBoxLayout* addGroup(QVBoxLayout* column, QLabel* label)
{
    column->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(4);
    column->addLayout(row);
    return row;
}

} // namespace

GradientPickerWidget::GradientPickerWidget(QWidget* parent) : QWidget(parent)
{
    registerGradientStopsMetaType();
    setupForm();
    QMetaObject::connectSlotsByName(this);
    mContainerFocalDistance->hide();
    mButtonReferenceGradient->setShowGradientPicker(false);
    mButtonReferenceGradient->setPopupMode(QToolButton::DelayedPopup);
    // The stop controls start out naming the selected stop, not their defaults.
    on_mWidgetGradientStops_selectedStopChanged(mWidgetGradientStops->selectedStop());
}

void GradientPickerWidget::setupForm()
{
    setObjectName(QStringLiteral("GradientPickerWidget"));
    resize(380, 477);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(10);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    row->getContentsMargins(&left, &top, &right, &bottom);
    row->setContentsMargins(left, top, right, 0);

    auto* previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(10);
    mWidgetGradient = new GradientGeometryWidget(this);
    mWidgetGradient->setObjectName(QStringLiteral("mWidgetGradient"));
    mWidgetGradient->setMinimumSize(250, 250);
    mWidgetGradient->setFocusPolicy(Qt::StrongFocus);
    previewColumn->addWidget(mWidgetGradient, 1);
    mWidgetGradientStops = new GradientStopsWidget(this);
    mWidgetGradientStops->setObjectName(QStringLiteral("mWidgetGradientStops"));
    mWidgetGradientStops->setMinimumSize(250, 50);
    mWidgetGradientStops->setFocusPolicy(Qt::StrongFocus);
    previewColumn->addWidget(mWidgetGradientStops);
    row->addLayout(previewColumn, 1);

    mContainerGradientGeometry = new QWidget(this);
    mContainerGradientGeometry->setObjectName(QStringLiteral("mContainerGradientGeometry"));
    auto* column = new QVBoxLayout(mContainerGradientGeometry);
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* c = mContainerGradientGeometry;

    QHBoxLayout* types = addGroup(column, makeLabel(c, "label", tr("Type:")));
    mButtonTypeLinear = makeChoiceButton(c, "mButtonTypeLinear", ":/misc/gradient-type-linear", tr("Linear"));
    mButtonTypeRadial = makeChoiceButton(c, "mButtonTypeRadial", ":/misc/gradient-type-radial", tr("Radial"));
    mButtonTypeConical = makeChoiceButton(c, "mButtonTypeConical", ":/misc/gradient-type-conical", tr("Conical"));
    auto* typeGroup = new QButtonGroup(this);
    for (QToolButton* button : {mButtonTypeLinear, mButtonTypeRadial, mButtonTypeConical}) {
        types->addWidget(button);
        typeGroup->addButton(button);
    }
    types->addStretch();
    mButtonTypeLinear->setChecked(true);

    QHBoxLayout* spreads = addGroup(column, makeLabel(c, "label_2", tr("Spread Behaviour:")));
    mButtonSpreadPad = makeChoiceButton(c, "mButtonSpreadPad", ":/misc/gradient-spread-pad", tr("Pad"));
    mButtonSpreadReflect = makeChoiceButton(c, "mButtonSpreadReflect", ":/misc/gradient-spread-reflect", tr("Reflect"));
    mButtonSpreadRepeat = makeChoiceButton(c, "mButtonSpreadRepeat", ":/misc/gradient-spread-repeat", tr("Repeat"));
    auto* spreadGroup = new QButtonGroup(this);
    for (QToolButton* button : {mButtonSpreadPad, mButtonSpreadReflect, mButtonSpreadRepeat}) {
        spreads->addWidget(button);
        spreadGroup->addButton(button);
    }
    spreads->addStretch();
    mButtonSpreadPad->setChecked(true);

    QHBoxLayout* angle = addGroup(column, makeLabel(c, "label_3", tr(" Angle:")));
    mRotationWidget = new RotationWidget(c);
    mRotationWidget->setObjectName(QStringLiteral("mRotationWidget"));
    mRotationWidget->setFixedSize(32, 32);
    mRotationWidget->setFocusPolicy(Qt::StrongFocus);
    angle->addWidget(mRotationWidget);
    mSpinAngle = makeSpinBox(c, "mSpinAngle", 360.0, QStringLiteral("\u00BA"));
    angle->addWidget(mSpinAngle);

    mContainerDistance = new QWidget(c);
    mContainerDistance->setObjectName(QStringLiteral("mContainerDistance"));
    auto* distanceColumn = new QVBoxLayout(mContainerDistance);
    distanceColumn->setSpacing(4);
    distanceColumn->setContentsMargins(0, 0, 0, 0);
    mLabelDistance = makeLabel(mContainerDistance, "mLabelDistance", tr("Distance"));
    mSpinDistance = makeSpinBox(mContainerDistance, "mSpinDistance", 10000.0, QStringLiteral("px"));
    addGroup(distanceColumn, mLabelDistance)->addWidget(mSpinDistance);
    column->addWidget(mContainerDistance);

    mContainerFocalDistance = new QWidget(c);
    mContainerFocalDistance->setObjectName(QStringLiteral("mContainerFocalDistance"));
    auto* focalColumn = new QVBoxLayout(mContainerFocalDistance);
    focalColumn->setSpacing(4);
    focalColumn->setContentsMargins(0, 0, 0, 0);
    mLabeFocalDistance = makeLabel(mContainerFocalDistance, "mLabeFocalDistance", tr("Focal Radius:"));
    mSpinFocalDistance = makeSpinBox(mContainerFocalDistance, "mSpinFocalDistance", 29.0, QStringLiteral("px"));
    addGroup(focalColumn, mLabeFocalDistance)->addWidget(mSpinFocalDistance);
    column->addWidget(mContainerFocalDistance);

    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    mSpinStopPosition = makeSpinBox(c, "mSpinStopPosition", 100.0, QStringLiteral("%"));
    addGroup(column, makeLabel(c, "label_4", tr("Stop Position:")))->addWidget(mSpinStopPosition);

    mButtonStopColor = new ColorButton(c);
    mButtonStopColor->setObjectName(QStringLiteral("mButtonStopColor"));
    mButtonStopColor->setToolTip(tr("Select the color of the selected stop"));
    mButtonStopColor->setFocusPolicy(Qt::StrongFocus);
    addGroup(column, makeLabel(c, "label_5", tr("Stop Color:")))->addWidget(mButtonStopColor);

    mButtonReferenceGradient = new GradientButton(c);
    mButtonReferenceGradient->setObjectName(QStringLiteral("mButtonReferenceGradient"));
    mButtonReferenceGradient->setToolTip(tr("Revert to reference gradient"));
    mButtonReferenceGradient->setFocusPolicy(Qt::StrongFocus);
    addGroup(column, makeLabel(c, "label_6", tr("Reference Gradient:")))->addWidget(mButtonReferenceGradient);

    row->addWidget(mContainerGradientGeometry);

    const QList<QWidget*> order
        = {mWidgetGradient,  mWidgetGradientStops, mButtonTypeLinear,   mButtonTypeRadial, mButtonTypeConical,
           mButtonSpreadPad, mButtonSpreadReflect, mButtonSpreadRepeat, mRotationWidget,   mSpinAngle,
           mSpinDistance,    mSpinFocalDistance,   mSpinStopPosition,   mButtonStopColor,  mButtonReferenceGradient};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// Edited gradient.

int GradientPickerWidget::gradientType() const
{
    if (mButtonTypeConical->isChecked())
        return 2;
    return mButtonTypeRadial->isChecked() ? 1 : 0;
}

int GradientPickerWidget::gradientSpread() const
{
    if (mButtonSpreadReflect->isChecked())
        return 1;
    return mButtonSpreadRepeat->isChecked() ? 2 : 0;
}

double GradientPickerWidget::gradientAngle() const
{
    return mSpinAngle->value();
}
double GradientPickerWidget::gradientDistance() const
{
    return mSpinDistance->value();
}
double GradientPickerWidget::gradientFocalDistance() const
{
    return mSpinFocalDistance->value();
}
QGradientStops GradientPickerWidget::gradientStops() const
{
    return mWidgetGradientStops->stops();
}

void GradientPickerWidget::setGradientType(int v)
{
    QToolButton* const buttons[] = {mButtonTypeLinear, mButtonTypeRadial, mButtonTypeConical};
    if (v >= 0 && v <= 2)
        buttons[v]->setChecked(true);
}

void GradientPickerWidget::setGradientSpread(int v)
{
    QToolButton* const buttons[] = {mButtonSpreadPad, mButtonSpreadReflect, mButtonSpreadRepeat};
    if (v >= 0 && v <= 2)
        buttons[v]->setChecked(true);
}

// A spin box turns NaN into its minimum; a value that is not a number is no
// value at all, so it changes nothing.
void GradientPickerWidget::setGradientAngle(double v)
{
    if (std::isfinite(v))
        mSpinAngle->setValue(angleForBox(mSpinAngle, v));
}

void GradientPickerWidget::setGradientDistance(double v)
{
    if (!std::isnan(v))
        mSpinDistance->setValue(v);
}

void GradientPickerWidget::setGradientFocalDistance(double v)
{
    if (!std::isnan(v))
        mSpinFocalDistance->setValue(v);
}

void GradientPickerWidget::setGradientStops(const QGradientStops& stops)
{
    mWidgetGradientStops->setStops(stops);
}

// Reference gradient.

int GradientPickerWidget::referenceGradientType() const
{
    return mButtonReferenceGradient->gradientType();
}
int GradientPickerWidget::referenceGradientSpread() const
{
    return mButtonReferenceGradient->gradientSpread();
}
double GradientPickerWidget::referenceGradientAngle() const
{
    return mButtonReferenceGradient->gradientAngle();
}
double GradientPickerWidget::referenceGradientDistance() const
{
    return mButtonReferenceGradient->gradientDistance();
}
double GradientPickerWidget::referenceGradientFocalDistance() const
{
    return mButtonReferenceGradient->gradientFocalDistance();
}
QGradientStops GradientPickerWidget::referenceGradientStops() const
{
    return mButtonReferenceGradient->gradientStops();
}

void GradientPickerWidget::setReferenceGradientType(int v)
{
    if (v < 0 || v > 2 || v == referenceGradientType())
        return;
    mButtonReferenceGradient->setGradientType(v);
    emit referenceGradientTypeChanged(v);
    emit referenceGradientChanged();
}

void GradientPickerWidget::setReferenceGradientSpread(int v)
{
    if (v < 0 || v > 2 || v == referenceGradientSpread())
        return;
    mButtonReferenceGradient->setGradientSpread(v);
    emit referenceGradientSpreadChanged(v);
    emit referenceGradientChanged();
}

void GradientPickerWidget::setReferenceGradientAngle(double v)
{
    if (!std::isfinite(v))
        return;
    // Compared once wrapped, so that 360 is no change from 0.
    const double wrapped = RotationWidget::wrapAngle(v);
    if (wrapped == referenceGradientAngle())
        return;
    mButtonReferenceGradient->setGradientAngle(wrapped);
    emit referenceGradientAngleChanged(wrapped);
    emit referenceGradientChanged();
}

void GradientPickerWidget::setReferenceGradientDistance(double v)
{
    if (!(v >= 0.0) || !std::isfinite(v) || v == referenceGradientDistance())
        return;
    mButtonReferenceGradient->setGradientDistance(v);
    emit referenceGradientDistanceChanged(v);
    emit referenceGradientChanged();
}

void GradientPickerWidget::setReferenceGradientFocalDistance(double v)
{
    if (!(v >= 0.0 && v <= referenceGradientDistance() - 1.0) || v == referenceGradientFocalDistance())
        return;
    mButtonReferenceGradient->setGradientFocalDistance(v);
    emit referenceGradientFocalDistanceChanged(v);
    emit referenceGradientChanged();
}

void GradientPickerWidget::setReferenceGradientStops(const QGradientStops& stops)
{
    QGradientStops normalized;
    if (stops.size() < 2 || !normalizeGradientStops(stops, &normalized) || normalized == referenceGradientStops())
        return;
    mButtonReferenceGradient->setGradientStops(normalized);
    emit referenceGradientStopsChanged(normalized);
    emit referenceGradientChanged();
}

// Visibility.

bool GradientPickerWidget::areGradientGeometryWidgetsVisible() const
{
    return mGeometryWidgetsVisible;
}

void GradientPickerWidget::showGradientGeometryWidgets()
{
    mWidgetGradient->show();
    mContainerGradientGeometry->show();
    mGeometryWidgetsVisible = true;
}

void GradientPickerWidget::hideGradientGeometryWidgets()
{
    mWidgetGradient->hide();
    mContainerGradientGeometry->hide();
    mGeometryWidgetsVisible = false;
}

// How the controls drive each other. Every value has one owner control (a
// spin box, a button group or the stops editor); the others are brought in
// line with their signals blocked, and the owner's own change signal is the
// one that reports, once and with the value it stores.

void GradientPickerWidget::typeSelected(int type)
{
    mWidgetGradient->setGradientType(type);
    emit gradientTypeChanged(type);
    emit gradientChanged();
}

void GradientPickerWidget::on_mButtonTypeLinear_toggled(bool checked)
{
    if (!checked)
        return;
    mLabelDistance->setText(tr("Distance:"));
    mContainerDistance->show();
    mContainerFocalDistance->hide();
    typeSelected(0);
}

void GradientPickerWidget::on_mButtonTypeRadial_toggled(bool checked)
{
    if (!checked)
        return;
    mLabelDistance->setText(tr("Radius:"));
    mContainerDistance->show();
    mContainerFocalDistance->show();
    typeSelected(1);
}

void GradientPickerWidget::on_mButtonTypeConical_toggled(bool checked)
{
    if (!checked)
        return;
    mContainerDistance->hide();
    mContainerFocalDistance->hide();
    typeSelected(2);
}

void GradientPickerWidget::spreadSelected(int spread)
{
    mWidgetGradient->setGradientSpread(spread);
    emit gradientSpreadChanged(spread);
    emit gradientChanged();
}

void GradientPickerWidget::on_mButtonSpreadPad_toggled(bool checked)
{
    if (checked)
        spreadSelected(0);
}

void GradientPickerWidget::on_mButtonSpreadReflect_toggled(bool checked)
{
    if (checked)
        spreadSelected(1);
}

void GradientPickerWidget::on_mButtonSpreadRepeat_toggled(bool checked)
{
    if (checked)
        spreadSelected(2);
}

void GradientPickerWidget::on_mSpinAngle_valueChanged(double v)
{
    // Typed into the box, 360 is 0: the box shows, and reports, that.
    if (v >= 360.0) {
        mSpinAngle->setValue(0.0);
        return;
    }
    {
        const QSignalBlocker quietDial(mRotationWidget);
        const QSignalBlocker quietPreview(mWidgetGradient);
        mRotationWidget->setAngle(v);
        mWidgetGradient->setGradientAngle(v);
    }
    emit gradientAngleChanged(v);
    emit gradientChanged();
}

void GradientPickerWidget::on_mRotationWidget_angleChanged(double v)
{
    // The spin box reports when its (rounded) value changes; either way the
    // dial and the preview end up showing that value.
    mSpinAngle->setValue(angleForBox(mSpinAngle, v));
    const QSignalBlocker quietDial(mRotationWidget);
    const QSignalBlocker quietPreview(mWidgetGradient);
    mRotationWidget->setAngle(mSpinAngle->value());
    mWidgetGradient->setGradientAngle(mSpinAngle->value());
}

void GradientPickerWidget::on_mWidgetGradient_gradientAngleChanged(double v)
{
    on_mRotationWidget_angleChanged(v);
}

void GradientPickerWidget::on_mSpinDistance_valueChanged(double v)
{
    {
        const QSignalBlocker quietPreview(mWidgetGradient);
        mWidgetGradient->setGradientDistance(v);
    }
    // A focal distance cut by the new limit reports through its spin box.
    // The limit never goes below 0: below a distance of 1 the focal point
    // stays on the centre.
    mSpinFocalDistance->setMaximum(std::max(0.0, v - 1.0));
    emit gradientDistanceChanged(v);
    emit gradientChanged();
}

void GradientPickerWidget::on_mWidgetGradient_gradientDistanceChanged(double v)
{
    mSpinDistance->setValue(v);
    const QSignalBlocker quietPreview(mWidgetGradient);
    mWidgetGradient->setGradientDistance(mSpinDistance->value());
}

void GradientPickerWidget::on_mSpinFocalDistance_valueChanged(double v)
{
    {
        const QSignalBlocker quietPreview(mWidgetGradient);
        mWidgetGradient->setGradientFocalDistance(v);
    }
    emit gradientFocalDistanceChanged(v);
    emit gradientChanged();
}

void GradientPickerWidget::on_mWidgetGradient_gradientFocalDistanceChanged(double v)
{
    mSpinFocalDistance->setValue(v);
    const QSignalBlocker quietPreview(mWidgetGradient);
    mWidgetGradient->setGradientFocalDistance(mSpinFocalDistance->value());
}

void GradientPickerWidget::on_mWidgetGradientStops_stopsChanged(const QGradientStops& stops)
{
    mWidgetGradient->setGradientStops(stops);
    emit gradientStopsChanged(stops);
    emit gradientChanged();
}

// Only shows the position: the box rounds it to its decimals, and writing
// that back would move the stop merely for being selected.
void GradientPickerWidget::showStopPosition(double position)
{
    const QSignalBlocker quiet(mSpinStopPosition);
    mSpinStopPosition->setValue(position * 100.0);
}

void GradientPickerWidget::on_mWidgetGradientStops_selectedStopChanged(int)
{
    const double position = mWidgetGradientStops->stopPosition(-1);
    if (position < 0.0)
        return;
    {
        const QSignalBlocker quiet(mButtonStopColor);
        mButtonStopColor->setColor(mWidgetGradientStops->stopColor(-1));
    }
    showStopPosition(position);
}

void GradientPickerWidget::on_mWidgetGradientStops_selectedStopPositionChanged(double v)
{
    showStopPosition(v);
}

void GradientPickerWidget::on_mWidgetGradientStops_selectedStopColorChanged(const QColor& c)
{
    const QSignalBlocker quiet(mButtonStopColor);
    mButtonStopColor->setColor(c);
}

void GradientPickerWidget::on_mSpinStopPosition_valueChanged(double v)
{
    mWidgetGradientStops->setStopPosition(mWidgetGradientStops->selectedStop(), v / 100.0);
}

void GradientPickerWidget::on_mButtonStopColor_colorChanged(const QColor& c)
{
    mWidgetGradientStops->setStopColor(mWidgetGradientStops->selectedStop(), c);
}

void GradientPickerWidget::on_mButtonReferenceGradient_clicked()
{
    setGradientType(referenceGradientType());
    setGradientSpread(referenceGradientSpread());
    mSpinAngle->setValue(referenceGradientAngle());
    mSpinDistance->setValue(referenceGradientDistance());
    mSpinFocalDistance->setValue(referenceGradientFocalDistance());
    mWidgetGradientStops->setStops(referenceGradientStops());
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
