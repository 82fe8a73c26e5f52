#ifndef KORVADESK_WIDGETS_INPUTLEVELSWIDGET_H
#define KORVADESK_WIDGETS_INPUTLEVELSWIDGET_H

#include "korvadesk_common_global.h"

#include <QWidget>

class Ui_InputLevelsWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// The input levels slider above three spin boxes ("Shadows", "Midtones",
// "Highlights"). The black and white points are shown in a chosen unit but
// always travel in the unit interval.
class KORVADESK_COMMON_EXPORT InputLevelsWidget : public QWidget
{
    Q_OBJECT

public:
    // Any other value is taken as UnitInterval.
    enum Units { UnitInterval = 0, UnitLevels = 1, UnitPercent = 2 };
    Q_ENUM(Units)

    explicit InputLevelsWidget(QWidget* parent = nullptr);
    ~InputLevelsWidget() override;

    double blackPoint() const;
    double whitePoint() const;
    double gammaCorrection() const;
    Units units() const;

public slots:
    void setBlackPoint(double v);
    void setWhitePoint(double v);
    void setGammaCorrection(double v);
    void setValues(double b, double w, double g);
    void setUnits(InputLevelsWidget::Units u);

signals:
    void blackPointChanged(double value);
    void whitePointChanged(double value);
    void gammaCorrectionChanged(double value);

private slots:
    void on_mSliderInputLevels_blackPointChanged(double v);
    void on_mSliderInputLevels_whitePointChanged(double v);
    void on_mSliderInputLevels_gammaCorrectionChanged(double v);
    void on_mSpinBlackPoint_valueChanged(double d);
    void on_mSpinWhitePoint_valueChanged(double d);
    void on_mSpinGammaCorrection_valueChanged(double d);

private:
    Ui_InputLevelsWidget* mUi;
    Units mUnits = UnitInterval;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
