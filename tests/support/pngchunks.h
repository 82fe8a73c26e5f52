#ifndef KORVA_PNGCHUNKS_H
#define KORVA_PNGCHUNKS_H

// PNG files written byte by byte, for tests that need one a writer would not
// make (a huge size over little data).

#include "misc/misc.h"

#include <QByteArray>

namespace korvatest {

inline QByteArray bigEndian32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

// Length, type, data and the CRC of type and data.
inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type) + data;
    return bigEndian32(quint32(data.size())) + body + bigEndian32(quint32(korvadesk::common::misc::crc32(body)));
}

inline QByteArray pngSignature()
{
    return QByteArray("\x89PNG\r\n\x1a\n");
}

} // namespace korvatest

#endif
