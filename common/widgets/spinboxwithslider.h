#ifndef KORVADESK_WIDGETS_SPINBOXWITHSLIDER_H
#define KORVADESK_WIDGETS_SPINBOXWITHSLIDER_H

#include "korvadesk_common_global.h"

#include <QComboBox>

namespace korvadesk {
namespace common {
namespace widgets {

class SpinBoxWithSliderPopUp;

// An editable number box whose arrow opens a slider instead of a list. The
// owner ties the slider (popUp()->slider()) to the edit text itself.
class KORVADESK_COMMON_EXPORT SpinBoxWithSlider : public QComboBox
{
    Q_OBJECT

public:
    explicit SpinBoxWithSlider(QWidget* parent = nullptr);

    SpinBoxWithSliderPopUp* popUp() const;

    void showPopup() override;

private slots:
    void On_hidePopup();

private:
    SpinBoxWithSliderPopUp* mPopUp;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
