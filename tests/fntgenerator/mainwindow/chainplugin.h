#ifndef CHAINPLUGIN_H
#define CHAINPLUGIN_H

#include "itransformation.h"
#include "itransformationwidget.h"

#include <QSpinBox>
#include <QWidget>

// A transformation for driving the main window: it paints every covered
// pixel grey at its level, keeps its parameters in a two-field block and,
// like a plug-in whose device gives out, writes nothing at level 13. At
// the levels below its step fails the way a real plug-in's can, through
// the plug-in kit's guard.
class ChainTransformation : public ITransformation
{
public:
    static constexpr qint32 FailingLevel = 13;
    static constexpr qint32 ThrowsBadAlloc = 91;
    static constexpr qint32 ThrowsError = 92; // "the chain effect broke"
    static constexpr qint32 RefusesImage = 93; // an image too large to be had

    ITransformation* clone() override;
    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;
    int load(QIODevice* device) override;
    int save(QIODevice* device) override;
    QHash<QString, QString> info() override;

    qint32 level = 50;
    quint32 tint = 0xFF102030u;
};

class ChainTransformationWidget : public QWidget, public ITransformationWidget
{
    Q_OBJECT

public:
    ChainTransformationWidget();

    void setTransformation(ITransformation* transformation) override;
    ITransformation* transformation() override;
    QWidget* widget() override;
    QHash<QString, QString> info() override;

    QSpinBox* mSpinLevel;

signals:
    void parametersChanged();

private:
    ChainTransformation* mTransformation = nullptr;
};

#endif
