/*
 * Declares an editor for a transformation without parameters. It has the same two bases as an
 * editor with controls, but needs no slots.
 */
#ifndef HISTOGRAMEQUALIZATIONTRANSFORMATIONWIDGET_H
#define HISTOGRAMEQUALIZATIONTRANSFORMATIONWIDGET_H

#include "histogramequalizationtransformation.h"

#include <QWidget>

namespace Ui {
class HistogramEqualizationTransformationWidget;
}

// Only tells that there is nothing to set.
class HistogramEqualizationTransformationWidget
    : public QWidget,
      public transformationframe::TransformationEditor<HistogramEqualizationTransformationWidget,
                                                       HistogramEqualizationTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit HistogramEqualizationTransformationWidget(QWidget* parent = nullptr);
    ~HistogramEqualizationTransformationWidget() override;

    // With no parameters there is no value to copy into the form.
    void loadControls() {}

signals:
    void parametersChanged();

private:
    Ui::HistogramEqualizationTransformationWidget* ui;
};

#endif
