#ifndef MISC_SETTINGSTEXT_H
#define MISC_SETTINGSTEXT_H

#include "korvadesk_common_global.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

namespace korvadesk {
namespace common {
namespace misc {

// Reads the text of an INI settings file as Qt's INI format writes it:
// sections, keys escaped with %XX, %UXXXX and "\" for "/", values with
// quotes, C escapes, line continuations and comma lists, a UTF-8 byte-order
// mark making the values UTF-8. Every value the program stores (numbers,
// strings, hexadecimal text) comes back exactly as Qt's reader gives it: a
// string, or a list of strings where the text has unquoted commas.
//
// A value that is none of those is left out, never decoded: one whose text
// (or one of its list items) starts with a single "@" names a serialised
// type ("@Variant(...)", "@ByteArray(...)", "@Rect(...)"), and a key with
// an empty level is none that a program could have set. The work is one
// pass over the text, without recursion, and allocates no more than the
// text's size in characters. Lines that are not settings are skipped.
KORVADESK_COMMON_EXPORT QMap<QString, QVariant> readSettingsText(const QByteArray& text);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
