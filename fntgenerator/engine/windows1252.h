#ifndef WINDOWS1252_H
#define WINDOWS1252_H

#include <QByteArray>
#include <QChar>
#include <QString>

// Glyph slots and ".fnt" records are indexed by Windows-1252 byte codes. The
// table is our own so that the codes never depend on which codecs the system's
// ICU happens to provide.

// The character of a byte code, or a null QChar for the five codes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
QChar windows1252ToUnicode(uchar code);

// The byte code of a character; false when Windows-1252 has no code for it.
bool unicodeToWindows1252(QChar character, uchar* code);

// Every character that has a code, in order; characters without one (and
// both halves of a surrogate pair) are left out rather than replaced.
QByteArray toWindows1252(const QString& text);

// The characters of the codes in order; undefined codes give no character.
QString fromWindows1252(const QByteArray& codes);

#endif
