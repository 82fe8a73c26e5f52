#ifndef FNT_H
#define FNT_H

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QRect>
#include <QString>

#include <memory>

class PaletteSearch;

// A ".fnt" file finds each glyph's data by a 32-bit offset counted from its
// magic: the header, the records and the data of every glyph together end
// at most this many bytes after it.
constexpr quint64 FntMaximumDataEnd = 0xFFFFFFFFull;

// The file a pass renders for: its depth (8, 16, 24 or 32; 0 for none), by
// which the pass measures the glyphs' data as they come.
struct FntDataFormat
{
    int depth = 0;
    // Where the glyphs' data may end at most: a pass whose glyphs pass it
    // stops there. The format's bound; tests lower it.
    quint64 largestDataEnd = FntMaximumDataEnd;
};
// Bytes from the magic to the first glyph's data at a depth.
quint64 fntHeaderSize(int depth);
// Bytes of an image's data at a depth, before any packing.
quint64 fntGlyphDataSize(const QImage& image, int depth);
// Why a font does not fit its file, for the user: the bytes it would need
// (`estimated` when only some of its glyphs were measured) and the most a
// file can address.
QString fntTooLargeText(quint64 needed, bool estimated, quint64 limit = FntMaximumDataEnd);

// One glyph of a glyph set. The image is owned.
struct FntGlyph
{
    FntGlyph() = default;
    ~FntGlyph();
    FntGlyph(const FntGlyph&) = delete;
    FntGlyph& operator=(const FntGlyph&) = delete;

    QImage* image = nullptr; // Format_ARGB32
    qint32 top = 0; // image top relative to the top of the ascent
    double anchorX = 0.0; // horizontal centre of the glyph in the image
    double anchorY = 0.0; // baseline row in the image
    // Where the glyph's own shape (with its stroke) lies in the image, the
    // borders that the chains add around it left out; empty for a glyph
    // without one (the space) or made without it in mind.
    QRect ink;
};

// The glyphs of one generator pass, one optional slot per Windows-1252 code.
struct Fnt
{
    Fnt();
    ~Fnt();
    Fnt(const Fnt&) = delete;
    Fnt& operator=(const Fnt&) = delete;

    FntGlyph* glyphs[256];
    int spaceWidth = 32;
};

Q_DECLARE_METATYPE(Fnt*)

// Whether the slot holds a glyph with an image to show or write.
bool hasImage(const FntGlyph* glyph);
// Whether a pixel is drawn in the depths that keep one bit of alpha.
bool isOpaque(QRgb pixel);
// The image in Format_ARGB32, converted only when it is in another format.
QImage asArgb32(const QImage& image);

// Palettes below are 768 bytes of 8-bit red, green, blue; null means none.
// The search only ever picks entries 2..255: 0 stands for transparent and 1
// is kept apart so that black stays distinct from it.
void nearestPaletteColor(const uchar* palette, const uchar* red, const uchar* green, const uchar* blue,
                         uchar* outRed = nullptr, uchar* outGreen = nullptr, uchar* outBlue = nullptr);
int nearestPaletteIndex(const uchar* palette, const uchar* red, const uchar* green, const uchar* blue);

// Bytes per pixel of glyph data in a ".fnt" file (4 for 24 and 32 bits).
int fntBytesPerPixel(int depth);

// A glyph's pixel data as stored in a ".fnt" file: rows top to bottom with no
// padding. Null for a null image, for depth 8 without a palette, or for an
// image whose data would not fit in memory.
// `search` is one the caller keeps for that palette from glyph to glyph (a
// lane's, or a writer's for one file); null makes one for the call.
QByteArray convertGlyphImage(const QImage* image, int depth, const uchar* palette, PaletteSearch* search = nullptr);

#endif
