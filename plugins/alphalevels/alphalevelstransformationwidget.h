/*
 * Editor widget for the alpha levels. Each level slot names one field of the channel and leaves
 * the storing to storeLevel in the LevelsEditor base, which also handles loading and saving of
 * files.
 */
#ifndef ALPHALEVELSTRANSFORMATIONWIDGET_H
#define ALPHALEVELSTRANSFORMATIONWIDGET_H

#include "levelseditor.h"
#include "alphalevelstransformation.h"

#include <QWidget>

namespace Ui {
class AlphaLevelsTransformationWidget;
}

class AlphaLevelsTransformationWidget
    : public QWidget,
      public transformationframe::LevelsEditor<AlphaLevelsTransformationWidget, AlphaLevelsTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit AlphaLevelsTransformationWidget(QWidget* parent = nullptr);
    ~AlphaLevelsTransformationWidget() override;

signals:
    void parametersChanged();

public slots:
    /* The member pointer is all that tells these five slots apart; a wrong one would still
       compile, as the fields share a type. */
    void On_mWidgetInputLevels_blackPointChanged(double value) { storeLevel(&Levels::inputBlack, value); }
    void On_mWidgetInputLevels_whitePointChanged(double value) { storeLevel(&Levels::inputWhite, value); }
    void On_mWidgetInputLevels_gammaCorrectionChanged(double value) { storeLevel(&Levels::gamma, value); }
    void On_mWidgetOutputLevels_blackPointChanged(double value) { storeLevel(&Levels::outputBlack, value); }
    void On_mWidgetOutputLevels_whitePointChanged(double value) { storeLevel(&Levels::outputWhite, value); }

private slots:
    /* Linked by name in setupUi, so renaming the button in the form breaks the link without a
       compile error. */
    void on_mButtonLoad_clicked() { loadLevelsFile(); }
    void on_mButtonSave_clicked() { saveLevelsFile(); }

private:
    using Levels = transformationframe::LevelsChannel;

    Ui::AlphaLevelsTransformationWidget* ui;
};

#endif
