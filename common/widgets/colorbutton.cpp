/*
 * Shows a colour on a tool button and gives two routes to change it: a click on the main part runs
 * a modal picker dialog, and a press on the arrow opens the preset pop-up. Both routes end in
 * setColor, which filters, repaints and emits colorChanged. The visibility flags are merely stored
 * here and are read when a click builds its dialog, so changing them does not affect a dialog
 * already running. Painting and hit testing take their geometry from the current style.
 */
#include "widgets/colorbutton.h"

#include "widgets/checkerboard.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/popupplacement.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionToolButton>

namespace korvadesk {
namespace common {
namespace widgets {

ColorButton::ColorButton(QWidget* parent)
    : QToolButton(parent),
      mBackgroundColor1(defaultBackgroundColor1()),
      mBackgroundColor2(defaultBackgroundColor2()),
      mColor(255, 0, 0, 255)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumHeight(32);
    // This mode gives the style a separate arrow part; mousePressEvent and swatchRect both test
    // for it.
    setPopupMode(QToolButton::MenuButtonPopup);
    // The tile is cached for paintEvent, so whatever changes either background colour has to
    // rebuild it.
    mBackgroundImage = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    connect(this, &ColorButton::clicked, this, &ColorButton::onClicked);
    mColorPresetPopUp = new ColorPresetPopUp(this);
    // A string-based connect is matched by text at run time, so KorvaColor must be spelled the
    // same way here and in both declarations.
    connect(mColorPresetPopUp, SIGNAL(colorSelected(KorvaColor)), this,
            SLOT(On_mColorPresetPopUp_colorSelected(KorvaColor)));
}

QColor ColorButton::color() const
{
    return mColor;
}
QColor ColorButton::backgroundColor1() const
{
    return mBackgroundColor1;
}
QColor ColorButton::backgroundColor2() const
{
    return mBackgroundColor2;
}
bool ColorButton::isRgbVisible() const
{
    return mRgbVisible;
}
bool ColorButton::isHsvVisible() const
{
    return mHsvVisible;
}
bool ColorButton::isHslVisible() const
{
    return mHslVisible;
}
bool ColorButton::isAlphaVisible() const
{
    return mAlphaVisible;
}
bool ColorButton::isHexVisible() const
{
    return mHexVisible;
}
bool ColorButton::isReferenceColorVisible() const
{
    return mReferenceColorVisible;
}
bool ColorButton::isColorWheelVisible() const
{
    return mColorWheelVisible;
}
bool ColorButton::showColorPicker() const
{
    return mShowColorPicker;
}
ColorPresetPopUp* ColorButton::colorPresetPopUp() const
{
    return mColorPresetPopUp;
}

void ColorButton::setColor(QColor color)
{
    // Dropping an unchanged colour also stops two objects that follow each other's colorChanged
    // from looping.
    if (!color.isValid() || color == mColor)
        return;
    mColor = color;
    repaint();
    emit colorChanged(mColor);
}

void ColorButton::setBackgroundColor1(QColor color)
{
    if (!color.isValid() || color == mBackgroundColor1)
        return;
    mBackgroundColor1 = color;
    mBackgroundImage = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    repaint();
}

void ColorButton::setBackgroundColor2(QColor color)
{
    if (!color.isValid() || color == mBackgroundColor2)
        return;
    mBackgroundColor2 = color;
    mBackgroundImage = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    repaint();
}

void ColorButton::hideRgb()
{
    mRgbVisible = false;
}
void ColorButton::hideHsv()
{
    mHsvVisible = false;
}
void ColorButton::hideHsl()
{
    mHslVisible = false;
}
void ColorButton::hideAlpha()
{
    mAlphaVisible = false;
}
void ColorButton::hideHex()
{
    mHexVisible = false;
}
void ColorButton::hideReferenceColor()
{
    mReferenceColorVisible = false;
}
void ColorButton::hideColorWheel()
{
    mColorWheelVisible = false;
}
void ColorButton::showRgb()
{
    mRgbVisible = true;
}
void ColorButton::showHsv()
{
    mHsvVisible = true;
}
void ColorButton::showHsl()
{
    mHslVisible = true;
}
void ColorButton::showAlpha()
{
    mAlphaVisible = true;
}
void ColorButton::showHex()
{
    mHexVisible = true;
}
void ColorButton::showReferenceColor()
{
    mReferenceColorVisible = true;
}
void ColorButton::showColorWheel()
{
    mColorWheelVisible = true;
}
// Gates the dialog alone: with false, a press on the arrow still opens the pop-up.
void ColorButton::setShowColorPicker(bool show)
{
    mShowColorPicker = show;
}

// The dialog is the button's child: when the button goes while the dialog
// runs (its window closed, say), the dialog goes with it and nothing of the
// button may be touched afterwards.
void ColorButton::onClicked()
{
    if (!mShowColorPicker)
        return;
    // exec() runs a nested event loop in which this button can be destroyed; the guard is a local,
    // so it can still be read afterwards.
    QPointer<ColorButton> alive(this);
    QPointer<ColorPickerDialog> dialog = new ColorPickerDialog(this);
    if (!mRgbVisible)
        dialog->hideRgb();
    if (!mHsvVisible)
        dialog->hideHsv();
    if (!mHslVisible)
        dialog->hideHsl();
    if (!mAlphaVisible)
        dialog->hideAlpha();
    if (!mHexVisible)
        dialog->hideHex();
    if (!mReferenceColorVisible)
        dialog->hideReferenceColor();
    if (!mColorWheelVisible)
        dialog->hideColorWheel();
    // A copy is needed because mColor follows the dialog while it runs.
    const QColor kept = mColor;
    // The dialog is given its colour before the connect, so this initial setting is not reported
    // back to the button.
    dialog->setColor(kept);
    dialog->setReferenceColor(kept);
    connect(dialog.data(), &ColorPickerDialog::colorChanged, this, &ColorButton::setColor);
    const int result = dialog->exec();
    if (!alive)
        return;
    // If the dialog alone has already gone, the pointer is null and the delete does nothing.
    delete dialog.data();
    // An accepted colour is already in mColor through the live connection; a rejected one is
    // undone here, which emits colorChanged again if the colour had moved.
    if (result == QDialog::Rejected)
        setColor(kept);
}

void ColorButton::On_mColorPresetPopUp_colorSelected(KorvaColor color)
{
    setColor(color.color());
}

QRect ColorButton::arrowRect() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

QRect ColorButton::swatchRect() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QRect main = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
    // The swatch keeps 5 pixels from each edge, and 2 more before the arrow. With main spanning 0
    // to 99 by 0 to 31 and the arrow starting at 84, it runs from (5, 5) to (77, 26), which is 73
    // by 22 pixels.
    const int left = main.left() + 5;
    const int top = main.top() + 5;
    const int bottom = main.bottom() - 5;
    const int right = (popupMode() == QToolButton::MenuButtonPopup ? arrow.left() - 2 : main.right()) - 5;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ColorButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos(qRound(event->localPos().x()), qRound(event->localPos().y()));
    // The base class does not see a press on the arrow, so the button is not pushed down and no
    // clicked signal opens the dialog as well.
    if (popupMode() == QToolButton::MenuButtonPopup && arrowRect().contains(pos)) {
        showPopUpBelow(mColorPresetPopUp, this);
        return;
    }
    QToolButton::mousePressEvent(event);
}

void ColorButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect swatch = swatchRect();
    // The margins can use up a very small button entirely.
    if (swatch.width() <= 0 || swatch.height() <= 0)
        return;
    // Starts the checkerboard at the swatch's corner instead of the widget's, so the pattern stays
    // put relative to the swatch.
    painter.setBrushOrigin(swatch.topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(mBackgroundImage));
    painter.drawRoundedRect(swatch, 1, 1);
    painter.setBrushOrigin(0, 0);
    painter.setPen(QColor(0, 0, 0, 128));
    // The colour is painted with its own alpha, so the checkerboard shows through a translucent
    // one and is covered by an opaque one.
    painter.setBrush(mColor);
    painter.drawRoundedRect(swatch, 1, 1);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
