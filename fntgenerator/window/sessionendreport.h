#ifndef SESSIONENDREPORT_H
#define SESSIONENDREPORT_H

#include <QString>

// What could not be saved when a signal ended the program (a logout, a
// kill): nobody is there to answer a message box then, so it is printed on
// stderr and kept in a small text file beside the settings, to be said at
// the next start. The settings themselves may be what could not be saved,
// so the note is a file of its own.
namespace sessionendreport {

// One message on stderr, after the program's name.
void print(const QString& message);

// The note file in the application-data folder.
QString noteFileName();

// Replaces the note with `text`, all or nothing; false when it could not be
// written, with the system's error number in `error` when given.
bool leaveNote(const QString& text, int* error = nullptr);

// The note the last run left, empty when there is none; a note read is
// removed, so that it is said once.
QString takeNote();

} // namespace sessionendreport

#endif
