#ifndef MAINWINDOWSETTINGS_H
#define MAINWINDOWSETTINGS_H

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>

// What the main window keeps in the user's settings between runs. Every key
// and its default is written once, in the table behind read() and write().
struct MainWindowSettings
{
    QPoint mainWindowPosition;
    QSize mainWindowSize;
    QPoint previewWindowPosition;
    QSize previewWindowSize;
    QString backgroundColor1;
    QString backgroundColor2;
    bool refreshOnFontOptions = true;
    bool refreshOnFillTransformations = true;
    bool refreshOnStrokeTransformations = true;
    QString previewText;
    // The palette of 8-bit output (768 bytes of red, green, blue), kept
    // whatever the depth: a template holds it only at 8 bits. Empty when
    // none is stored, or what is stored is not a palette.
    QByteArray palette;
    // Whether the settings held a place for each window; a first start has
    // neither and the window chooses visible places itself.
    bool mainWindowPlaceStored = false;
    bool previewWindowPlaceStored = false;
    // Why the settings file could not be read whole at the start, for the
    // user; empty when it could. Not written.
    QString readProblem;

    // Every key read, missing ones at their defaults.
    static MainWindowSettings read();
    // Every key written and flushed; false when the settings file could not
    // be written (the file as it was stays in place), with the system's
    // error number in `error` when given.
    bool write(int* error = nullptr) const;
    // The file they are kept in.
    static QString fileName();
    // What the last write left out of that file, for the user; empty when
    // it wrote every key.
    static QString writeProblem();
};

#endif
