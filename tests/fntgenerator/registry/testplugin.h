#ifndef TESTPLUGIN_H
#define TESTPLUGIN_H

#include "itransformation.h"
#include "itransformationwidget.h"

#include <QSpinBox>
#include <QWidget>

// A transformation with one parameter, enough to prove the host's side of
// the contract: creation, cloning, parameter blocks and the editor.
class TestTransformation : public ITransformation
{
public:
    ITransformation* clone() override;
    QImage* apply(QImage* image, const QRect* rect, QPointF* offset) override;
    int load(QIODevice* device) override;
    int save(QIODevice* device) override;
    QHash<QString, QString> info() override;

    qint32 level = 50;
};

class TestTransformationWidget : public QWidget, public ITransformationWidget
{
    Q_OBJECT

public:
    TestTransformationWidget();

    void setTransformation(ITransformation* transformation) override;
    ITransformation* transformation() override;
    QWidget* widget() override;
    QHash<QString, QString> info() override;

    QSpinBox* mSpinLevel;

signals:
    void parametersChanged();

private:
    TestTransformation* mTransformation = nullptr;
};

#endif
