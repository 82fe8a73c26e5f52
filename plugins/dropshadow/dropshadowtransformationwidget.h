/*
 * Declares the drop shadow editor, which joins the controls of ShadowEditor to the transformation
 * access of TransformationEditor.
 */
#ifndef DROPSHADOWTRANSFORMATIONWIDGET_H
#define DROPSHADOWTRANSFORMATIONWIDGET_H

#include "dropshadowtransformation.h"
#include "shadoweditor.h"
#include "transformationframe.h"

class DropShadowTransformationWidget
    : public transformationframe::ShadowEditor,
      public transformationframe::TransformationEditor<DropShadowTransformationWidget, DropShadowTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit DropShadowTransformationWidget(QWidget* parent = nullptr)
        : ShadowEditor(parent, staticMetaObject, QSize(400, 378))
    {}

    void loadControls() { showParameters(*mTransformation); }

private:
    /* ShadowEditor is not a template and does not know the transformation's class; this override
       passes its edits on to store(). */
    void storeEdit(const Edit& write) override { store(write); }
};

#endif
