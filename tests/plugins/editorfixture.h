#ifndef EDITORFIXTURE_H
#define EDITORFIXTURE_H

#include "filterplugintest.h"

#include <QAbstractSpinBox>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace filterplugintest {

// An editor of a plug-in with a transformation of the same plug-in and a spy
// on its parametersChanged(); the editor is deleted first, as the host's
// scroll area does.
struct EditorFixture
{
    explicit EditorFixture(const QString& suffix)
        : transformation(createTransformation(suffix)),
          editor(createEditor(suffix)),
          widget(editor ? editor->widget() : nullptr),
          spy(widget, SIGNAL(parametersChanged()))
    {}
    ~EditorFixture() { delete widget; }

    // The child of type T with that name; without a name, the first of its type.
    template <class T>
    T* child(const QString& name = QString()) const
    {
        return widget->findChild<T*>(name);
    }
    QByteArray block() const { return savedBlock(transformation.get()); }
    void load(const QByteArray& bytes) { QCOMPARE(loadBlock(transformation.get(), bytes), bytes.size()); }
    void attach() { editor->setTransformation(transformation.get()); }
    // The reports since the last call.
    int emitted()
    {
        const int count = spy.count();
        spy.clear();
        return count;
    }
    // Whether `item` is the widget at `index` of the layout named `layout`.
    bool placed(const QString& layout, int index, QWidget* item) const
    {
        auto* found = child<QLayout>(layout);
        return found && found->itemAt(index) && found->itemAt(index)->widget() == item;
    }

    std::unique_ptr<ITransformation> transformation;
    ITransformationWidget* editor;
    QWidget* widget;
    QSignalSpy spy;
};

// Typed as a user of the field's locale types it: "2.57" with that
// locale's decimal point (a group separator in some).
inline void typeInto(QAbstractSpinBox* spin, const QString& text)
{
    spin->selectAll();
    QTest::keyClicks(spin, QString(text).replace(QLatin1Char('.'), spin->locale().decimalPoint()));
    QTest::keyClick(spin, Qt::Key_Enter);
}

} // namespace filterplugintest

#endif
