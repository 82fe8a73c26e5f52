#include "controllinks.h"

#include "widgets/rotationwidget.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

using korvadesk::common::widgets::RotationWidget;

namespace transformationframe {

void showInPair(QSlider* slider, QSpinBox* spin, int value)
{
    slider->setValue(value);
    spin->setValue(value);
}

void showAngleQuietly(RotationWidget* dial, double angle)
{
    const QSignalBlocker quiet(dial);
    dial->setAngle(angle);
}

} // namespace transformationframe
