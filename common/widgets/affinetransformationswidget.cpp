/*
 * Lets the user edit a translation, scale, shear and rotation, plus the order of the last three,
 * and reports changes through signals. The members hold the current state; the handlers of the
 * spin boxes and the dial store a new value before they emit it. The point setters block those
 * handlers and emit by themselves, while the single-axis setters and setRotation rely on them.
 * Four buttons choose which panel of controls shows. The slots spelled on_ are connected by name
 * during setupUi, so their names must follow the control names in the form.
 */
#include "widgets/affinetransformationswidget.h"

#include "ui_affinetransformationswidget.h"
#include "widgets/rotationwidget.h"

#include <QMenu>
#include <QSignalBlocker>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// One NaN or infinite coordinate rejects the whole point, so echoPoint does not take half of it.
bool isFinite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

// The members start at the neutral transform. Scale is in percent, so 100 and not 1 leaves the
// size alone.
AffineTransformationsWidget::AffineTransformationsWidget(QWidget* parent)
    : QWidget(parent)
    , mUi(new Ui_AffineTransformationsWidget)
    , mTranslation(0.0, 0.0)
    , mScale(100.0, 100.0)
    , mShear(0.0, 0.0)
    , mRotation(0.0)
    , mTransformationsOrder(0)
    , mMenu(nullptr)
{
    mUi->setupUi(this);
    // A 24 x 24 button has no room for its caption beside the icon: the
    // caption stays as tool tip and accessible name, the icon shows alone.
    for (QPushButton* button : {mUi->mButtonTranslation, mUi->mButtonScale, mUi->mButtonShear, mUi->mButtonRotation}) {
        // The caption has to be copied before the next line clears it.
        button->setAccessibleName(button->text());
        button->setText(QString());
    }
    mUi->mContainerScale->hide();
    mUi->mContainerShear->hide();
    mUi->mContainerRotation->hide();

    // The index of a text is the order number kept in its action, and must match the row of the
    // positions table in setTransformationsOrder. The macro only marks the texts for translation;
    // the loop below looks them up under the same "QObject" context.
    static const char* const orders[] = {
        QT_TRANSLATE_NOOP("QObject", "Scale, Shear, Rotation"),
        QT_TRANSLATE_NOOP("QObject", "Shear, Scale, Rotation"),
        QT_TRANSLATE_NOOP("QObject", "Scale, Rotation, Shear"),
        QT_TRANSLATE_NOOP("QObject", "Rotation, Scale, Shear"),
        QT_TRANSLATE_NOOP("QObject", "Shear, Rotation, Scale"),
        QT_TRANSLATE_NOOP("QObject", "Rotation, Shear, Scale"),
    };
    mMenu = new QMenu(this);
    for (int i = 0; i < 6; ++i) {
        auto* action = new QAction(QCoreApplication::translate("QObject", orders[i]), this);
        action->setData(i);
        mMenu->addAction(action);
    }
    // The button does not take ownership of the menu, which is deleted as a child of this widget.
    mUi->mButtonChangeOrder->setMenu(mMenu);
    // Connected by hand: the menu does not exist yet when setupUi runs, and the capital On_ is not
    // matched by the connection by name.
    connect(mMenu, &QMenu::triggered, this, &AffineTransformationsWidget::On_mMenu_triggered);
}

AffineTransformationsWidget::~AffineTransformationsWidget()
{
    // This frees the struct of pointers; the controls themselves are deleted by Qt as children of
    // the widget.
    delete mUi;
}

// The getters read the members and not the controls, so a slot called by a change signal already
// sees the new state.
double AffineTransformationsWidget::translationX() const { return mTranslation.x(); }
double AffineTransformationsWidget::translationY() const { return mTranslation.y(); }
double AffineTransformationsWidget::scaleX() const { return mScale.x(); }
double AffineTransformationsWidget::scaleY() const { return mScale.y(); }
double AffineTransformationsWidget::shearX() const { return mShear.x(); }
double AffineTransformationsWidget::shearY() const { return mShear.y(); }
double AffineTransformationsWidget::rotation() const { return mRotation; }
int AffineTransformationsWidget::transformationsOrder() const { return mTransformationsOrder; }
QPointF AffineTransformationsWidget::translation() const { return mTranslation; }
QPointF AffineTransformationsWidget::scale() const { return mScale; }
QPointF AffineTransformationsWidget::shear() const { return mShear; }

// The single-coordinate setters go through the spin box, which rounds and
// clamps; its handler stores and reports what it shows.
void AffineTransformationsWidget::setTranslationX(double x) { if (std::isfinite(x)) mUi->mSpinTranslationX->setValue(x); }
// Signals stay on here, so a change emits the signal of its own axis and then the point. A value
// that rounds to the one shown changes nothing and emits nothing.
void AffineTransformationsWidget::setTranslationY(double y) { if (std::isfinite(y)) mUi->mSpinTranslationY->setValue(y); }
void AffineTransformationsWidget::setScaleX(double x) { if (std::isfinite(x)) mUi->mSpinScaleX->setValue(x); }
void AffineTransformationsWidget::setScaleY(double y) { if (std::isfinite(y)) mUi->mSpinScaleY->setValue(y); }
void AffineTransformationsWidget::setShearX(double x) { if (std::isfinite(x)) mUi->mSpinShearX->setValue(x); }
void AffineTransformationsWidget::setShearY(double y) { if (std::isfinite(y)) mUi->mSpinShearY->setValue(y); }

// Puts a point into its two spin boxes without their handlers and stores
// what they show (two decimals, within range). False when that is, within
// 1e-12, what was stored already.
bool AffineTransformationsWidget::echoPoint(const QPointF& point, QPointF& stored, QDoubleSpinBox* spinX,
                                            QDoubleSpinBox* spinY)
{
    if (!isFinite(point))
        return false;
    {
        // Without the blockers the X handler would run first and emit a point made of the new X
        // and the old Y.
        const QSignalBlocker blockX(spinX);
        const QSignalBlocker blockY(spinY);
        spinX->setValue(point.x());
        spinY->setValue(point.y());
    }
    // The values are read back because the spin box may alter them: 3.14159 is stored as 3.14, and
    // setting 3.14159 again compares 3.14 with 3.14 and returns false.
    const QPointF shown(spinX->value(), spinY->value());
    if (std::fabs(shown.x() - stored.x()) <= 1e-12 && std::fabs(shown.y() - stored.y()) <= 1e-12)
        return false;
    stored = shown;
    return true;
}

void AffineTransformationsWidget::setTranslation(const QPointF& translation)
{
    if (!echoPoint(translation, mTranslation, mUi->mSpinTranslationX, mUi->mSpinTranslationY))
        return;
    // Once either axis differs, both axis signals go out, even for the axis that kept its value,
    // and the point follows last.
    emit translationXChanged(mTranslation.x());
    emit translationYChanged(mTranslation.y());
    emit translationChanged(mTranslation);
}

void AffineTransformationsWidget::setScale(const QPointF& scale)
{
    if (!echoPoint(scale, mScale, mUi->mSpinScaleX, mUi->mSpinScaleY))
        return;
    emit scaleXChanged(mScale.x());
    emit scaleYChanged(mScale.y());
    emit scaleChanged(mScale);
}

void AffineTransformationsWidget::setShear(const QPointF& shear)
{
    if (!echoPoint(shear, mShear, mUi->mSpinShearX, mUi->mSpinShearY))
        return;
    emit shearXChanged(mShear.x());
    emit shearYChanged(mShear.y());
    emit shearChanged(mShear);
}

void AffineTransformationsWidget::setRotation(double rotation)
{
    // The dial wraps the angle and reports a change to its handler below.
    if (std::isfinite(rotation))
        mUi->mRotationWidget->setAngle(rotation);
}

void AffineTransformationsWidget::setTransformationsOrder(int order)
{
    // The cast turns a negative order into a large number, so one comparison rejects both ends of
    // the range.
    if (static_cast<unsigned>(order) > 5u)
        return;
    // Each row lists indices into buttons: 0 scale, 1 shear, 2 rotation. Order 4 is {1, 2, 0},
    // which gives shear, rotation, scale, as the fifth menu text says.
    static const int positions[6][3] = {
        {0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0},
    };
    QPushButton* const buttons[3] = {mUi->mButtonScale, mUi->mButtonShear, mUi->mButtonRotation};
    for (QPushButton* button : buttons)
        mUi->mLayoutTransformationsOrder->removeWidget(button);
    // Removing a widget from the layout neither hides nor deletes it, so the same buttons go back
    // in. Counting from 1 leaves the item at position 0 in its place.
    for (int i = 0; i < 3; ++i)
        mUi->mLayoutTransformationsOrder->insertWidget(1 + i, buttons[positions[order][i]]);
    mTransformationsOrder = order;
    emit transformationsOrderChanged(order);
}

void AffineTransformationsWidget::on_mSpinTranslationX_valueChanged(double value)
{
    // The exact comparison works because the stored value was itself taken from this spin box. The
    // other axis handlers follow the same pattern.
    if (value == mTranslation.x())
        return;
    mTranslation.setX(value);
    emit translationXChanged(value);
    emit translationChanged(mTranslation);
}

void AffineTransformationsWidget::on_mSpinTranslationY_valueChanged(double value)
{
    if (value == mTranslation.y())
        return;
    mTranslation.setY(value);
    emit translationYChanged(value);
    emit translationChanged(mTranslation);
}

void AffineTransformationsWidget::on_mSpinScaleX_valueChanged(double value)
{
    if (value == mScale.x())
        return;
    mScale.setX(value);
    emit scaleXChanged(value);
    emit scaleChanged(mScale);
}

void AffineTransformationsWidget::on_mSpinScaleY_valueChanged(double value)
{
    if (value == mScale.y())
        return;
    mScale.setY(value);
    emit scaleYChanged(value);
    emit scaleChanged(mScale);
}

void AffineTransformationsWidget::on_mSpinShearX_valueChanged(double value)
{
    if (value == mShear.x())
        return;
    mShear.setX(value);
    emit shearXChanged(value);
    emit shearChanged(mShear);
}

void AffineTransformationsWidget::on_mSpinShearY_valueChanged(double value)
{
    if (value == mShear.y())
        return;
    mShear.setY(value);
    emit shearYChanged(value);
    emit shearChanged(mShear);
}

void AffineTransformationsWidget::on_mRotationWidget_angleChanged(double angle)
{
    if (angle == mRotation)
        return;
    mRotation = angle;
    {
        // The spin box rounds to its decimals. Unblocked, its handler would replace the finer
        // angle of the dial with the rounded one and emit a second time.
        const QSignalBlocker block(mUi->mSpinRotation);
        mUi->mSpinRotation->setValue(angle);
    }
    emit rotationChanged(mRotation);
}

void AffineTransformationsWidget::on_mSpinRotation_valueChanged(double value)
{
    // The spin box accepts 360, the dial keeps [0, 360): show and store the
    // wrapped angle so that one change reports one value.
    const double angle = RotationWidget::wrapAngle(value);
    // Entering 360 shows 0. If 0 was stored already, the handler then stops without a signal; if
    // 350 was stored, it emits rotationChanged(0) once.
    if (angle != value) {
        const QSignalBlocker block(mUi->mSpinRotation);
        mUi->mSpinRotation->setValue(angle);
    }
    if (angle == mRotation)
        return;
    mRotation = angle;
    {
        const QSignalBlocker block(mUi->mRotationWidget);
        mUi->mRotationWidget->setAngle(angle);
    }
    emit rotationChanged(mRotation);
}

// Shows one panel and hides the other three. The argument must be one of the four listed, or none
// stays visible.
void AffineTransformationsWidget::showContainer(QWidget* container)
{
    QWidget* const containers[] = {mUi->mContainerTranslation, mUi->mContainerScale, mUi->mContainerShear,
                                   mUi->mContainerRotation};
    for (QWidget* c : containers)
        c->setVisible(c == container);
}

void AffineTransformationsWidget::on_mButtonTranslation_clicked() { showContainer(mUi->mContainerTranslation); }
void AffineTransformationsWidget::on_mButtonScale_clicked() { showContainer(mUi->mContainerScale); }
void AffineTransformationsWidget::on_mButtonShear_clicked() { showContainer(mUi->mContainerShear); }
void AffineTransformationsWidget::on_mButtonRotation_clicked() { showContainer(mUi->mContainerRotation); }

void AffineTransformationsWidget::On_mMenu_triggered(QAction* action)
{
    if (action)
        setTransformationsOrder(action->data().toInt());
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
