#ifndef KORVADESK_WIDGETS_SPINBOXWITHSLIDERPOPUP_H
#define KORVADESK_WIDGETS_SPINBOXWITHSLIDERPOPUP_H

#include "korvadesk_common_global.h"

#include <QFrame>

class QSlider;

namespace korvadesk {
namespace common {
namespace widgets {

// The small pop-up frame with a horizontal slider that SpinBoxWithSlider
// opens in place of a list.
class KORVADESK_COMMON_EXPORT SpinBoxWithSliderPopUp : public QFrame
{
    Q_OBJECT

public:
    explicit SpinBoxWithSliderPopUp(QWidget* parent = nullptr);

    QSlider* slider() const;

signals:
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QSlider* mSlider;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
