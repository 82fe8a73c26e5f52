/*
 * Sorts Windows-1252 codes into groups and picks the codes to render by testing each code's single
 * group bit against the caller's mask, so a code with group 0 is never picked.
 */
#include "engine/charactergroups.h"

#include "engine/windows1252.h"

int characterGroupOfCode(uchar code)
{
    if (code >= '0' && code <= '9')
        return CharacterGroupNumbers;
    if (code >= 'A' && code <= 'Z')
        return CharacterGroupUpperCase;
    if (code >= 'a' && code <= 'z')
        return CharacterGroupLowerCase;
    // Digits and letters have already returned, so only punctuation reaches this test.
    if (code >= 0x21 && code <= 0x7E)
        return CharacterGroupSymbols;
    if (code >= 0x80 && code != 0x81 && code != 0x8D && code != 0x8F && code != 0x90 && code != 0x9D)
        return CharacterGroupExtended;
    return 0;
}

QByteArray selectCharacterCodes(const QString& text, int characterGroups)
{
    QByteArray selection;
    if (text.isEmpty()) {
        for (int code = 0; code < 256; ++code) {
            if (characterGroupOfCode(uchar(code)) & characterGroups)
                selection.append(char(code));
        }
        return selection;
    }

    // One flag per code keeps the first occurrence: "abca" with lower case enabled gives "abc".
    bool taken[256] = {};
    for (const char byte : toWindows1252(text)) {
        const uchar code = uchar(byte);
        if (taken[code] || !(characterGroupOfCode(code) & characterGroups))
            continue;
        taken[code] = true;
        selection.append(byte);
    }
    return selection;
}
