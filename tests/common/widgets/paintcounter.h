#ifndef KORVA_TEST_PAINTCOUNTER_H
#define KORVA_TEST_PAINTCOUNTER_H

#include <QEvent>
#include <QWidget>

// Counts the paint events a widget receives, to tell a repaint from none.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

#endif
