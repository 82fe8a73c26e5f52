/*
 * Converts both ways with one table, indexed by code in one direction and searched by character in
 * the other. The string functions go through the single-character ones, so a result can be shorter
 * than its input.
 */
#include "engine/windows1252.h"

namespace {

// 0x80..0x9F are the only codes that differ from Latin-1; 0 marks the
// undefined ones.
const ushort kHighControls[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

} // namespace

QChar windows1252ToUnicode(uchar code)
{
    if (code >= 0x80 && code < 0xA0)
        return QChar(kHighControls[code - 0x80]);
    return QChar(code);
}

bool unicodeToWindows1252(QChar character, uchar* code)
{
    const ushort unicode = character.unicode();
    if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF)) {
        *code = uchar(unicode);
        return true;
    }
    if (unicode == 0)
        return false;
    // U+20AC at index 0 gives 0x80 and U+0178 at index 31 gives 0x9F; U+0085 is not in the table,
    // so it fails and leaves *code untouched.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == unicode) {
            *code = uchar(0x80 + i);
            return true;
        }
    }
    return false;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray codes;
    codes.reserve(text.size());
    for (const QChar character : text) {
        uchar code;
        if (unicodeToWindows1252(character, &code))
            codes.append(char(code));
    }
    return codes;
}

QString fromWindows1252(const QByteArray& codes)
{
    QString text;
    text.reserve(codes.size());
    for (const char byte : codes) {
        // A null character can mean an undefined code or a real zero byte, so the byte decides:
        // 0x00 is kept, 0x81 is dropped.
        const QChar character = windows1252ToUnicode(uchar(byte));
        if (!character.isNull() || byte == 0)
            text.append(character);
    }
    return text;
}
