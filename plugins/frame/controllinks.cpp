#include "controllinks.h"

#include "widgets/rotationwidget.h"

#include <QDoubleSpinBox>
#include <QSlider>
#include <QSpinBox>

using korvadesk::common::widgets::RotationWidget;

namespace transformationframe {

void linkSliderAndSpinBox(QObject* context, QSlider* slider, QSpinBox* spin, const std::function<void(int)>& report)
{
    QObject::connect(slider, &QSlider::valueChanged, context, [spin, report](int value) {
        spin->setValue(value);
        report(value);
    });
    QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), context, [slider, report](int value) {
        slider->setValue(value);
        report(value);
    });
}

void linkAngleControls(QObject* context, RotationWidget* dial, QDoubleSpinBox* spin,
                       const std::function<void(double)>& report)
{
    QObject::connect(dial, &RotationWidget::angleChanged, context, [spin, report](double angle) {
        spin->setValue(angle);
        report(angle);
    });
    // The dial follows quietly: its echo would set the spin box again while
    // the user types into it, and reformatting "270." as "270.00" there
    // mangles every decimal typed after it.
    QObject::connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), context, [dial, report](double angle) {
        {
            const QSignalBlocker quiet(dial);
            dial->setAngle(angle);
        }
        report(angle);
    });
}

} // namespace transformationframe
