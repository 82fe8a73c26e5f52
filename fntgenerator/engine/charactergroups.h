#ifndef CHARACTERGROUPS_H
#define CHARACTERGROUPS_H

#include <QByteArray>
#include <QString>

// Bits of a character-group mask; each selects a set of Windows-1252 codes.
enum CharacterGroup {
    CharacterGroupNumbers = 0x01,   // '0'..'9'
    CharacterGroupUpperCase = 0x02, // 'A'..'Z'
    CharacterGroupLowerCase = 0x04, // 'a'..'z'
    CharacterGroupSymbols = 0x08,   // the rest of 0x21..0x7E
    CharacterGroupExtended = 0x10,  // 0x80..0xFF but the five undefined codes
    CharacterGroupAll = 0x1F
};

// The group a code belongs to, or 0 for the codes no group holds (controls,
// the space, 0x7F and the undefined codes).
int characterGroupOfCode(uchar code);

// The codes to render: with a text, its codes of the enabled groups in the
// order of their first occurrence; without one, every code of the enabled
// groups in increasing order. Empty when nothing is selected.
QByteArray selectCharacterCodes(const QString& text, int characterGroups);

#endif
