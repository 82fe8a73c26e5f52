#ifndef KORVADESK_WIDGETS_GRADIENTBUTTON_H
#define KORVADESK_WIDGETS_GRADIENTBUTTON_H

#include "korvadesk_common_global.h"
#include "korva/korvagradient.h"

#include <QColor>
#include <QGradient>
#include <QImage>
#include <QToolButton>

namespace korvadesk {
namespace common {
namespace widgets {

// Owners connect to the preset pop-up by the string "gradientSelected(KorvaGradient)".
using korva::KorvaGradient;

class GradientPresetPopUp;

// A tool button that owns a gradient and paints it as its face. A click edits
// it in the gradient picker dialog, live, with Cancel restoring the old one;
// the arrow part opens the gradient presets.
class KORVADESK_COMMON_EXPORT GradientButton : public QToolButton
{
    Q_OBJECT

public:
    explicit GradientButton(QWidget* parent = nullptr);
    ~GradientButton() override;

    QColor backgroundColor1() const;
    QColor backgroundColor2() const;
    int gradientType() const;
    int gradientSpread() const;
    double gradientAngle() const;
    double gradientDistance() const;
    double gradientFocalDistance() const;
    QGradientStops gradientStops() const;
    // The button's own gradient, valid while the button lives.
    const KorvaGradient* gradient() const;
    bool areGradientGeometryWidgetsVisible() const;
    bool areGradientResetSaveLoadButtonsVisible() const;
    bool showGradientPicker() const;
    bool displayGeometry() const;

public slots:
    void setBackgroundColor1(const QColor& color);
    void setBackgroundColor2(const QColor& color);
    void setGradientType(int v);
    void setGradientSpread(int v);
    void setGradientAngle(double v);
    void setGradientDistance(double v);
    void setGradientFocalDistance(double v);
    void setGradientStops(const QGradientStops& stops);
    // Takes the geometry and stops of `g`, not its name or description, and
    // reports the whole change with one gradientChanged().
    void setGradient(const KorvaGradient* g);
    void showGradientGeometryWidgets();
    void hideGradientGeometryWidgets();
    void showGradientResetSaveLoadButtons();
    void hideGradientResetSaveLoadButton();
    void setShowGradientPicker(bool show);
    void setDisplayGeometry(bool display);

signals:
    void gradientTypeChanged(int v);
    void gradientSpreadChanged(int v);
    void gradientAngleChanged(double v);
    void gradientDistanceChanged(double v);
    void gradientFocalDistanceChanged(double v);
    void gradientStopsChanged(const QGradientStops& stops);
    void gradientChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onClicked();
    void On_mGradientPresetPopUp_gradientSelected(const KorvaGradient& grd);

private:
    QColor mBackgroundColor1;
    QColor mBackgroundColor2;
    QImage mBackgroundImage;
    KorvaGradient mGradient;
    bool mGeometryWidgetsVisible = true;
    bool mResetSaveLoadButtonsVisible = true;
    GradientPresetPopUp* mGradientPresetPopUp = nullptr;
    bool mShowGradientPicker = true;
    bool mDisplayGeometry = true;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
