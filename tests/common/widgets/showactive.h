#ifndef KORVA_TEST_SHOWACTIVE_H
#define KORVA_TEST_SHOWACTIVE_H

#include <QWidget>
#include <QtTest>

// Shows a window and makes it the active one, so that its widgets can take
// the keyboard focus. Without a window manager nobody activates a new window,
// and asking before the window is mapped fails: ask once it is exposed.
inline bool showActive(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

#endif
