/*
 * Declares the invert panel: three check box slots, and one common slot that gathers their states
 * for the transformation.
 */
#ifndef INVERTTRANSFORMATIONWIDGET_H
#define INVERTTRANSFORMATIONWIDGET_H

#include "inverttransformation.h"

#include <QWidget>

namespace Ui {
class InvertTransformationWidget;
}

class InvertTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<InvertTransformationWidget, InvertTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit InvertTransformationWidget(QWidget* parent = nullptr);
    ~InvertTransformationWidget() override;

    void loadControls();

signals:
    /* Declared here since moc does not handle class templates such as the editor base. */
    void parametersChanged();

private slots:
    void on_checkRed_toggled(bool checked);
    void on_checkGreen_toggled(bool checked);
    void on_checkBlue_toggled(bool checked);
    /* Called directly by the three slots above; its capital O does not match the prefix used for
       automatic connection. */
    void On_parameterChanged();

private:
    Ui::InvertTransformationWidget* ui;
};

#endif
