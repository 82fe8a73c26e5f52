#ifndef STYLESHEETRULES_H
#define STYLESHEETRULES_H

#include <QLatin1String>

class QWidget;

// Adds rules to the end of a widget's style sheet, for the widget and every
// child it holds now. A sheet changed on a widget that is not polished yet
// reaches only children polished after the change: one that has been
// measured already (a tool button polishes itself for its size) keeps the
// rules it was polished with. When a window is polished early depends on
// its start (a stored size or not), so the rules are passed on explicitly.
void appendStyleSheet(QWidget* widget, QLatin1String rules);

#endif
