#include "platform/firstpaint.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QPaintDevice>
#include <QTimer>
#include <QWidget>

namespace {

// Looks at every paint until the window's first is done: the window
// itself is painted only where its children leave room, so the first paint
// event of any of its widgets is its first paint; the windows shown with
// it (the preview's) are painted on images of their own, as short of
// memory as its.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget* window, std::function<void()> cannotPaint, std::function<void()> painted)
        : QObject(window), mWindow(window), mCannotPaint(std::move(cannotPaint)), mPainted(std::move(painted))
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        QBackingStore* store = window->backingStore();
        QPaintDevice* device = store ? store->paintDevice() : nullptr;
        if (!device || !device->paintEngine()) {
            qApp->removeEventFilter(this);
            mCannotPaint();
            deleteLater();
            return true;
        }
        if (window == mWindow && !mWindowPainting) {
            mWindowPainting = true;
            // The rest of the window is painted before the event loop turns.
            QTimer::singleShot(0, this, [this] {
                qApp->removeEventFilter(this);
                mPainted();
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget* mWindow;
    std::function<void()> mCannotPaint;
    std::function<void()> mPainted;
    bool mWindowPainting = false;
};

} // namespace

void watchFirstPaint(QWidget* window, std::function<void()> cannotPaint, std::function<void()> painted)
{
    qApp->installEventFilter(new FirstPaintWatch(window, std::move(cannotPaint), std::move(painted)));
}
