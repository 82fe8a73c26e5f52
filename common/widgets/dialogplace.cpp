#include "widgets/dialogplace.h"

#include "misc/configurationmanager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvadesk {
namespace common {
namespace widgets {

void restoreDialogPlace(QWidget* dialog, const QString& group)
{
    ConfigurationManager* settings = ConfigurationManager::instance();
    const QVariant x = settings->value(group + QStringLiteral("/x"), QVariant());
    const QVariant y = settings->value(group + QStringLiteral("/y"), QVariant());
    const int width = settings->value(group + QStringLiteral("/width"), 0).toInt();
    const int height = settings->value(group + QStringLiteral("/height"), 0).toInt();
    dialog->resize(qMax(0, width), qMax(0, height));
    // Without a stored place Qt centres the dialog over its parent; a place
    // that no screen shows any more (a monitor since removed) counts as none.
    bool xOk = false;
    bool yOk = false;
    const QPoint place(x.toInt(&xOk), y.toInt(&yOk));
    if (xOk && yOk && QGuiApplication::screenAt(place + QPoint(dialog->width() / 2, 0)))
        dialog->move(place);
}

void storeDialogPlace(const QWidget* dialog, const QString& group)
{
    ConfigurationManager* settings = ConfigurationManager::instance();
    settings->setValue(group + QStringLiteral("/x"), dialog->x());
    settings->setValue(group + QStringLiteral("/y"), dialog->y());
    settings->setValue(group + QStringLiteral("/width"), dialog->width());
    settings->setValue(group + QStringLiteral("/height"), dialog->height());
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
