#ifndef KORVA_TEST_MOUSEDRAG_H
#define KORVA_TEST_MOUSEDRAG_H

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A pointer move with buttons held. QTest::mouseMove only moves the cursor,
// which an offscreen window never turns into a move event.
inline void dragTo(QWidget* widget, const QPoint& position, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

#endif
