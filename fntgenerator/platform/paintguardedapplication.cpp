#include "platform/paintguardedapplication.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintDevice>
#include <QWidget>

#include <new>

namespace {

// Where a widget's paint would go when its window is painted: the window's
// backing store, whose image may be null when it could not be made.
bool windowHasPaintDevice(QWidget* widget)
{
    QBackingStore* store = widget->window()->backingStore();
    if (!store)
        return true; // not painted through one
    QPaintDevice* device = store->paintDevice();
    return device && device->paintEngine();
}

// Qt makes a window's image again only when it resizes the backing store,
// and a paint resizes it only when the window's size differs from the one
// the store was last given, which it keeps when the image could not be
// made: at the same size the window would stay without an image for good.
// Given an empty size, which leaves a null image as it is (the platform
// compares the size with its image's, and a null image's is empty), the
// store is resized to the window again at the window's next paint, which
// then tries anew.
void remakeImageAtNextPaint(QWidget* widget)
{
    QBackingStore* store = widget->window()->backingStore();
    if (store && !store->size().isEmpty())
        store->resize(QSize(0, 0));
}

} // namespace

PaintGuardedApplication::PaintGuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{}

void PaintGuardedApplication::setPaintRefusedHandler(std::function<void()> handler)
{
    mPaintRefused = std::move(handler);
}

bool PaintGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Resize:
    case QEvent::UpdateRequest:
        try {
            if (event->type() == QEvent::Paint && receiver->isWidgetType()
                && !windowHasPaintDevice(static_cast<QWidget*>(receiver))) {
                remakeImageAtNextPaint(static_cast<QWidget*>(receiver));
                paintRefused();
                return true;
            }
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            paintRefused();
            return true;
        }
    default:
        return QApplication::notify(receiver, event);
    }
}

void PaintGuardedApplication::paintRefused()
{
    if (mPaintRefused)
        mPaintRefused();
}
