#ifndef KORVADESK_WIDGETS_BLENDINGOPTIONSWIDGET_H
#define KORVADESK_WIDGETS_BLENDINGOPTIONSWIDGET_H

#include "korvadesk_common_global.h"
#include "imageproc/pixelblender.h"

#include <QWidget>

class Ui_BlendingOptionsWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// Signals and slots below name the type unqualified; the plug-ins connect
// them by these signature strings.
using imageproc::BlendModeEnum;

// Chooses how a layer is composited: one of the 24 blend modes and an
// opacity, kept as a level 0..255 and shown as levels or percent.
class KORVADESK_COMMON_EXPORT BlendingOptionsWidget : public QWidget
{
    Q_OBJECT

public:
    enum OpacityUnits { OpacityLevels = 0, OpacityPercent = 1 };
    Q_ENUM(OpacityUnits)

    explicit BlendingOptionsWidget(QWidget* parent = nullptr);
    ~BlendingOptionsWidget() override;

    BlendModeEnum blendMode() const;
    int opacity() const;
    OpacityUnits opacityUnits() const;
    bool areLabelsVisible() const;
    bool areBlendModeWidgetsVisible() const;
    bool areOpacityWidgetsVisible() const;

public slots:
    void setBlendMode(BlendModeEnum blendMode);
    void setOpacity(int opacity);
    void setOpacityUnits(OpacityUnits units);
    void showLabels();
    void hideLabels();
    void showBlendModeWidgets();
    void hideBlendModeWidgets();
    void showOpacityWidgets();
    void hideOpacityWidgets();

signals:
    void blendModeChanged(BlendModeEnum blendMode);
    void opacityChanged(int opacity);
    void opacityUnitsChanged(OpacityUnits units);
    void blendingOptionsChanged();

private slots:
    void on_mComboBlendMode_currentIndexChanged(int index);
    void on_mSliderOpacity_valueChanged(int value);
    void on_mSpinOpacity_valueChanged(int value);

private:
    void fillBlendModes();
    int shownOpacity() const;
    void showOpacity();
    void onUserOpacity(int value, QWidget* other);

    Ui_BlendingOptionsWidget* mUi;
    bool mLabelsVisible = true;
    int mOpacity = 255;
    OpacityUnits mOpacityUnits = OpacityLevels;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
