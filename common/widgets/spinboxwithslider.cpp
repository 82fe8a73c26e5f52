/*
 * Gives a combo box a slider pop-up in place of its list. showPopup sizes, places and shows the
 * pop-up, then sends the slider a made-up mouse press on its handle, so that the user's button,
 * still down, drags it. When the pop-up hides, its hidden() signal leads through On_hidePopup to
 * the combo box's own hidePopup.
 */
#include "widgets/spinboxwithslider.h"

#include "widgets/spinboxwithsliderpopup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

namespace korvadesk {
namespace common {
namespace widgets {

SpinBoxWithSliderPopUp::SpinBoxWithSliderPopUp(QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , mSlider(new QSlider(Qt::Horizontal, this))
{
    setFrameShape(QFrame::StyledPanel);
    // showPopup resizes the frame to the size of the box, but these limits win: a box 60 wide
    // still gets a pop-up 150 wide and 20 high.
    setMinimumWidth(150);
    setFixedHeight(20);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(mSlider);
    setLayout(layout);
}

QSlider* SpinBoxWithSliderPopUp::slider() const
{
    return mSlider;
}

void SpinBoxWithSliderPopUp::hideEvent(QHideEvent*)
{
    // Sent from the event, so it covers a click outside as well as a call to hide().
    emit hidden();
}

SpinBoxWithSlider::SpinBoxWithSlider(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setStyleSheet(QStringLiteral("QComboBox::down-arrow {image: url(:/misc/right-arrow-indicator);}"));
    mPopUp = new SpinBoxWithSliderPopUp(this);
    connect(mPopUp, &SpinBoxWithSliderPopUp::hidden, this, &SpinBoxWithSlider::On_hidePopup);
}

SpinBoxWithSliderPopUp* SpinBoxWithSlider::popUp() const
{
    return mPopUp;
}

void SpinBoxWithSlider::showPopup()
{
    const QPoint bottomRight = mapToGlobal(QPoint(width() - 1, height() - 1));
    mPopUp->resize(width(), height());
    // Right-aligned and just below the box: with its last pixel at (159, 223), a pop-up 150 wide
    // goes to (9, 225). The width is read back from the pop-up because its minimum may exceed the
    // requested one.
    QPoint topLeft(bottomRight.x() - mPopUp->width(), bottomRight.y() + 2);

    // Keep the pop-up on the screen the box is on: flip it above the box
    // when there is no room below, and slide it sideways into the screen.
    if (QScreen* screen = QApplication::screenAt(mapToGlobal(rect().center()))) {
        const QRect area = screen->availableGeometry();
        // QRect::bottom() is the last row inside, hence the + 1: in an area of rows 0 to 1079, a
        // pop-up 20 high fits down to a top of 1060.
        if (topLeft.y() + mPopUp->height() > area.bottom() + 1)
            topLeft.setY(mapToGlobal(QPoint(0, 0)).y() - 2 - mPopUp->height());
        topLeft.setX(qBound(area.left(), topLeft.x(), area.right() + 1 - mPopUp->width()));
        topLeft.setY(qBound(area.top(), topLeft.y(), area.bottom() + 1 - mPopUp->height()));
    }
    mPopUp->move(topLeft);
    mPopUp->raise();
    mPopUp->show();

    // Let the press that opened the pop-up go on as a drag of the handle.
    QSlider* slider = mPopUp->slider();
    // Filled by hand because QSlider::initStyleOption is protected. It needs the pop-up shown
    // first, as the layout then has given the slider its size.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    const bool rightToLeft = slider->layoutDirection() == Qt::RightToLeft;
    option.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance() != rightToLeft
                                                                : !slider->invertedAppearance();
    option.direction = slider->layoutDirection();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;

    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const int hw = handle.width();
    const int y = (handle.top() + handle.bottom()) / 2;
    // The value is mapped onto the width less the handle, then moved to the handle's middle: value
    // 50 of 0 to 100, with a width of 142 and a handle of 12, gives 65 + 6 = 71.
    const int x = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), slider->value(),
                                                  slider->width() - hw, false) + hw / 2;
    const QPoint at(x, y);
    QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the events may live on the stack.
    // No release is sent; the user's own ends the drag.
    QApplication::sendEvent(slider, &press);
}

void SpinBoxWithSlider::On_hidePopup()
{
    // This concerns the combo box's own list and does not hide mPopUp again, so the signal does
    // not loop.
    hidePopup();
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
