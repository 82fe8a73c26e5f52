#include "window/stylesheetrules.h"

#include <QWidget>

void appendStyleSheet(QWidget* widget, QLatin1String rules)
{
    // Only a polished widget repolishes its children when its sheet changes.
    widget->ensurePolished();
    widget->setStyleSheet(widget->styleSheet() + rules);
}
