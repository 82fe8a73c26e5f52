#ifndef PREVIEWSTRIP_H
#define PREVIEWSTRIP_H

#include <QImage>
#include <QRect>
#include <QString>

struct Fnt;

// Whether a strip of the text has glyphs to draw: when it does, a null strip
// means its image could not be made (no memory, or beyond any image's size).
bool stripShowsGlyphs(const Fnt* glyphs, const QString& text);

// The glyphs of the text's codes (or every slot when the text is empty) side
// by side or stacked; null when nothing is drawn.
QImage composeStrip(const Fnt* glyphs, const QString& text, const int& vertical, const bool& useTop,
                    const int& spacing);

// The text's glyphs as they will look once converted to the depth.
QImage buildPreviewImage(const Fnt* glyphs, const QString& text, const int& depth, const uchar* palette);

// Where the shapes of the text's glyphs lie in the image buildPreviewImage
// makes of them, the margins that effects add around each left out; null
// when no glyph knows where its shape is.
QRect previewInkRect(const Fnt* glyphs, const QString& text);

#endif
