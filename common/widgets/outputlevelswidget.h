#ifndef KORVADESK_WIDGETS_OUTPUTLEVELSWIDGET_H
#define KORVADESK_WIDGETS_OUTPUTLEVELSWIDGET_H

#include "korvadesk_common_global.h"

#include <QWidget>

class Ui_OutputLevelsWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// The output levels slider above two spin boxes ("Shadows", "Highlights").
// The points are shown in a chosen unit but always travel in the unit interval.
class KORVADESK_COMMON_EXPORT OutputLevelsWidget : public QWidget
{
    Q_OBJECT

public:
    // Any other value is taken as UnitInterval.
    enum Units { UnitInterval = 0, UnitLevels = 1, UnitPercent = 2 };
    Q_ENUM(Units)

    explicit OutputLevelsWidget(QWidget* parent = nullptr);
    ~OutputLevelsWidget() override;

    double blackPoint() const;
    double whitePoint() const;
    Units units() const;

public slots:
    void setBlackPoint(double v);
    void setWhitePoint(double v);
    void setValues(double b, double w);
    void setUnits(OutputLevelsWidget::Units u);

signals:
    void blackPointChanged(double value);
    void whitePointChanged(double value);

private slots:
    void on_mSliderOutputLevels_blackPointChanged(double v);
    void on_mSliderOutputLevels_whitePointChanged(double v);
    void on_mSpinBlackPoint_valueChanged(double d);
    void on_mSpinWhitePoint_valueChanged(double d);

private:
    Ui_OutputLevelsWidget* mUi;
    Units mUnits = UnitInterval;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
