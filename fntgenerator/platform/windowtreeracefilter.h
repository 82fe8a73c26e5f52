#ifndef WINDOWTREERACEFILTER_H
#define WINDOWTREERACEFILTER_H

#include <QString>

// Qt's X11 back end, when it hides a modal dialog (a file dialog, the write
// options, a picker), looks for the window under the pointer by walking the
// window tree with requests whose errors it only prints. The window manager
// may destroy the hidden dialog's frame during that walk; Qt then finds no
// window, as it should, and prints "XCB error: 3 (BadWindow) ... major code:
// 40 (TranslateCoords)". That line says nothing about the program.
bool isWindowTreeRaceWarning(const char* category, const QString& message);

// Drops those lines; every other message goes where it went before. Calling
// it again changes nothing.
void dropWindowTreeRaceWarnings();

#endif
