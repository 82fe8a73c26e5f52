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
