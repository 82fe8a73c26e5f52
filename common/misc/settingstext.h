#ifndef MISC_SETTINGSTEXT_H
#define MISC_SETTINGSTEXT_H

#include "korvadesk_common_global.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

namespace korvadesk {
namespace common {
namespace misc {

// What the reader takes, far beyond anything the program writes (its own
// file is about 2 KB) and small enough that a hostile file cannot make a
// start slow or large. Sizes are bytes as written, before unescaping.
constexpr qint64 SettingsFileMaxBytes = qint64(1) << 20;
constexpr int SettingsNameMaxBytes = 1024; // a section's name, or a key
constexpr int SettingsValueMaxBytes = 64 * 1024;
// Every key carries its section's name: without this bound a long section
// over many short keys multiplies into gigabytes.
constexpr qint64 SettingsKeysMaxBytes = qint64(1) << 20;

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
// pass over the text, without recursion. Lines that are not settings are
// skipped.
//
// Beyond the limits above nothing more is taken: a section's keys, a line,
// or, once the keys reach SettingsKeysMaxBytes, the rest of the text. The
// result is then false: the file was not read whole, and `values` holds
// what was read before and around it.
KORVADESK_COMMON_EXPORT bool readSettingsText(const QByteArray& text, QMap<QString, QVariant>* values);

// What writeSettingsText gives: the text, and how many keys it left out.
struct SettingsText
{
    QByteArray text;
    int leftOut = 0;
};

// The INI text of `values` as Qt's INI format writes it: a section per
// first level, sections and keys in order, a blank line between sections.
// It stays within every limit above, so that readSettingsText reads it
// whole again: a key whose name or value alone passes its limit is left
// out; then the keys in `first` are taken, then the others, each while the
// text with it stays within the file's and the keys' limits. A text holding
// a NUL character is written with it escaped, which the reader takes back
// as it was.
KORVADESK_COMMON_EXPORT SettingsText writeSettingsText(const QMap<QString, QVariant>& values,
                                                       const QSet<QString>& first);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
