/*
 * Joins the shared shadow editor to the inner shadow transformation, showing stored parameters in
 * the controls and handing edits back.
 */
#ifndef INNERSHADOWTRANSFORMATIONWIDGET_H
#define INNERSHADOWTRANSFORMATIONWIDGET_H

#include "innershadowtransformation.h"
#include "shadoweditor.h"
#include "transformationframe.h"

class InnerShadowTransformationWidget
    : public transformationframe::ShadowEditor,
      public transformationframe::TransformationEditor<InnerShadowTransformationWidget, InnerShadowTransformation>
{
    Q_OBJECT
    Q_INTERFACES(ITransformationWidget)

public:
    explicit InnerShadowTransformationWidget(QWidget* parent = nullptr)
        : ShadowEditor(parent, staticMetaObject, QSize(400, 349))
    {}

    void loadControls() { showParameters(*mTransformation); }

private:
    /* Gives ShadowEditor, which does not know the transformation's type, a way into the typed
       store. */
    void storeEdit(const Edit& write) override { store(write); }
};

#endif
