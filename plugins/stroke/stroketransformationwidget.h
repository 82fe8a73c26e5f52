/*
 * Declares the widget that edits a stroke. Its slots fall into three groups: radio buttons go
 * through choosePosition or chooseFillType, placement changes are forwarded to the PlacementEditor
 * base, and the remaining ones are written out in the source file. Edits end up in the
 * transformation held by that base.
 */
#ifndef STROKETRANSFORMATIONWIDGET_H
#define STROKETRANSFORMATIONWIDGET_H

#include "overlayeditor.h"
#include "stroketransformation.h"

#include "widgets/widgetfactory.h"

#include <QWidget>

namespace Ui {
// Declared ahead so that users of this header do not need the header generated from the form.
class StrokeTransformationWidget;
}

// QWidget has to stay the first base, because moc expects the QObject base there. The class passes
// itself to PlacementEditor as a template argument, so that base can work with the concrete widget
// type.
class StrokeTransformationWidget
    : public QWidget,
      public transformationframe::PlacementEditor<StrokeTransformationWidget, StrokeTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit StrokeTransformationWidget(QWidget* parent = nullptr);
    ~StrokeTransformationWidget() override;

    void loadControls();

signals:
    void parametersChanged();

private slots:
    // The names of the on_ slots must match the object names in the form; renaming either side
    // breaks the connection at run time, not at compile time.
    void on_mSliderStrokeSize_valueChanged(int value);
    void on_mSpinStrokeSize_valueChanged(double value);
    void on_mRadioStrokePositionOutside_toggled(bool checked) { choosePosition(Stroke::Outside, checked); }
    void on_mRadioStrokePositionCenter_toggled(bool checked) { choosePosition(Stroke::Center, checked); }
    void on_mRadioStrokePositionInside_toggled(bool checked) { choosePosition(Stroke::Inside, checked); }
    void on_mRadioFillTypeColor_toggled(bool checked) { chooseFillType(Stroke::ColorFill, checked); }
    void on_mRadioFillTypeGradient_toggled(bool checked) { chooseFillType(Stroke::GradientFill, checked); }
    void on_mRadioFillTypePattern_toggled(bool checked) { chooseFillType(Stroke::PatternFill, checked); }
    void On_mButtonColor_colorChanged(QColor color);
    void On_mButtonGradient_gradientChanged();
    void On_mButtonPattern_imageChanged(QImage image);
    // The five placement slots only pass the new value on; the store functions come from the base
    // class.
    void On_mWidgetTransformations_translationChanged(QPointF translation) { storeTranslation(translation); }
    void On_mWidgetTransformations_scaleChanged(QPointF scale) { storeScale(scale); }
    void On_mWidgetTransformations_shearChanged(QPointF shear) { storeShear(shear); }
    void On_mWidgetTransformations_rotationChanged(double rotation) { storeRotation(rotation); }
    void On_mWidgetTransformations_transformationsOrderChanged(int order) { storeTransformationsOrder(order); }
    void On_mWidgetBlendingOptions_opacityChanged(int opacity);

private:
    using Stroke = StrokeTransformation;

    // Radio handlers act only on the button switched on.
    void choosePosition(int position, bool checked);
    void chooseFillType(int fillType, bool checked);
    static QString fillLabel(int fillType);

    // Owned by this widget and deleted in the destructor.
    Ui::StrokeTransformationWidget* ui;
    // The widgets from here on are created in the constructor and placed in the form's layouts, so
    // Qt's parent ownership deletes them.
    korvadesk::common::widgets::ColorButton* mButtonColor;
    korvadesk::common::widgets::GradientButton* mButtonGradient;
    korvadesk::common::widgets::ImageButton* mButtonPattern;
    korvadesk::common::widgets::AffineTransformationsWidget* mWidgetTransformations;
    korvadesk::common::widgets::BlendingOptionsWidget* mWidgetBlendingOptions;
};

#endif
