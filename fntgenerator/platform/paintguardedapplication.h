#ifndef PAINTGUARDEDAPPLICATION_H
#define PAINTGUARDEDAPPLICATION_H

#include <QApplication>

#include <functional>

// Qt paints a window into an image of the window's size, its backing store,
// made again whenever the window's size changes, and only then. When memory
// for that image is refused, Qt sends the paint events regardless, every
// widget paints through a painter that could not begin, and the first
// style that draws a pixmap through it ends the process by a signal. A
// std::bad_alloc that a widget's paint lets out meets Qt's event loop,
// which ends the process as well. This application delivers no paint event
// to a widget whose window has nothing to paint on, and has the window's
// next paint try its image again, at the same size too; it catches a
// std::bad_alloc out of a paint, resize or update handler where Qt delivers
// the event: the rest of that paint is skipped and the next one starts
// afresh. Every such refusal calls the handler, from inside the event's
// delivery.
class PaintGuardedApplication : public QApplication
{
public:
    PaintGuardedApplication(int& argc, char** argv);

    void setPaintRefusedHandler(std::function<void()> handler);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void paintRefused();

    std::function<void()> mPaintRefused;
};

#endif
