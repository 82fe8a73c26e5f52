/*
 * Declares the levels panel on top of the shared levels editor. The radio buttons choose the
 * channel being edited, and changes in the level widgets are stored without naming a channel, so
 * the editor has to remember the selection.
 */
#ifndef LEVELSTRANSFORMATIONWIDGET_H
#define LEVELSTRANSFORMATIONWIDGET_H

#include "levelseditor.h"
#include "levelstransformation.h"

#include <QWidget>

namespace Ui {
class LevelsTransformationWidget;
}

class LevelsTransformationWidget
    : public QWidget,
      public transformationframe::LevelsEditor<LevelsTransformationWidget, LevelsTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit LevelsTransformationWidget(QWidget* parent = nullptr);
    ~LevelsTransformationWidget() override;

signals:
    /* The signal sits in this class because moc cannot process the editor template. */
    void parametersChanged();

public slots:
    /* Levels is declared further down, which is allowed because inline member bodies are compiled
       as if placed after the class. */
    void On_mWidgetInputLevels_blackPointChanged(double value) { storeLevel(&Levels::inputBlack, value); }
    void On_mWidgetInputLevels_whitePointChanged(double value) { storeLevel(&Levels::inputWhite, value); }
    void On_mWidgetInputLevels_gammaCorrectionChanged(double value) { storeLevel(&Levels::gamma, value); }
    void On_mWidgetOutputLevels_blackPointChanged(double value) { storeLevel(&Levels::outputBlack, value); }
    void On_mWidgetOutputLevels_whitePointChanged(double value) { storeLevel(&Levels::outputWhite, value); }

private slots:
    /* The numbers are the transformation's channel indexes. Passing checked along lets the editor
       tell the button switched on from the one switched off. */
    void on_mRadioRGB_toggled(bool checked) { selectChannel(0, checked); }
    void on_mRadioR_toggled(bool checked) { selectChannel(1, checked); }
    void on_mRadioG_toggled(bool checked) { selectChannel(2, checked); }
    void on_mRadioB_toggled(bool checked) { selectChannel(3, checked); }
    void on_mButtonLoad_clicked() { loadLevelsFile(); }
    void on_mButtonSave_clicked() { saveLevelsFile(); }

private:
    using Levels = transformationframe::LevelsChannel;

    Ui::LevelsTransformationWidget* ui;
};

#endif
