#ifndef ITRANSFORMATIONWIDGET_H
#define ITRANSFORMATIONWIDGET_H

#include "itransformation.h"

#include <QObject>

class QWidget;

// The editor of one transformation. A plug-in's editor class derives from
// QWidget first and from this interface second, and declares the signal
// parametersChanged(), which it emits after writing each edit straight into
// the attached transformation; the host connects to it by that signature on
// the object that widget() returns.
//
// The editor never owns the transformation: a transformation must outlive
// the editor attached to it, or be detached first with setTransformation(null).
class ITransformationWidget
{
public:
    virtual ~ITransformationWidget() {}

    // Attaches the transformation to edit (null detaches); the controls take
    // its current parameters.
    virtual void setTransformation(ITransformation* transformation) = 0;

    // The attached transformation, or null.
    virtual ITransformation* transformation() = 0;

    // The editor itself, to be placed in the host's layout.
    virtual QWidget* widget() = 0;

    // The same information hash as the library's getTransformationInfo.
    virtual QHash<QString, QString> info() = 0;
};

// Lets an editor's meta-object answer qt_metacast("ITransformationWidget"),
// and qobject_cast reach this base, for editors that declare
// Q_INTERFACES(ITransformationWidget).
Q_DECLARE_INTERFACE(ITransformationWidget, "ITransformationWidget")

#endif
