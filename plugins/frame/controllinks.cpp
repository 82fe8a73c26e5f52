/*
 * Sets a dial's angle with its signals blocked; the blocker restores their previous state on
 * return.
 */
#include "controllinks.h"

#include "widgets/rotationwidget.h"

#include <QSignalBlocker>

using korvadesk::common::widgets::RotationWidget;

namespace transformationframe {

void showAngleQuietly(RotationWidget* dial, double angle)
{
    const QSignalBlocker quiet(dial);
    dial->setAngle(angle);
}

} // namespace transformationframe
