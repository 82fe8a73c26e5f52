#ifndef OUTPUTOPTIONS_H
#define OUTPUTOPTIONS_H

#include "engine/fnt.h"

#include <QByteArray>
#include <QString>

#include <functional>

// How a font file is written: taken when its output starts, so that the
// form may change meanwhile.
struct OutputOptions
{
    // The depth (8, 16, 24 or 32), and where the glyphs' data may end at
    // most: the format's bound, which only tests lower.
    FntDataFormat format{32};
    QByteArray palette; // 768 bytes of 8-bit red, green, blue; for depth 8
    bool compress = true;
    QString password; // empty: the file is not coded
    // For tests: called on the writing thread before each glyph's data are
    // written, with how many glyphs were written so far.
    std::function<void(int)> beforeGlyphWritten;

    // The palette's bytes; null unless all 768 are there.
    const uchar* paletteBytes() const
    {
        return palette.size() == 768 ? reinterpret_cast<const uchar*>(palette.constData()) : nullptr;
    }
};

#endif
