#ifndef KORVADESK_IMAGEPROC_STROKE_H
#define KORVADESK_IMAGEPROC_STROKE_H

#include "korvadesk_common_global.h"

class QImage;

namespace korvadesk {
namespace common {
namespace imageproc {

// The band of the given width (in pixels, quantised to halves) that follows
// the edge of an ARGB32 image's shape: position 0 outside it, 1 centred on it,
// 2 inside it; any other position counts as 0. Every channel gets the same
// morphological difference. Outside and centre results are the input grown
// by ceil(width) on every side; the inside result has the input's size.
// Returns a new ARGB32 image that the caller owns, or null when the image is
// not ARGB32, the width is below 0.25 or not finite, or memory runs out.
// Re-entrant, and done wholly on the calling thread.
KORVADESK_COMMON_EXPORT QImage* createStrokeFromImage(const QImage* image, float width, int position);

// Gives back the working memory that the calling thread keeps between
// strokes (tens of megabytes after a wide stroke of a large glyph). For
// threads that go idle after a batch of glyphs.
KORVADESK_COMMON_EXPORT void releaseStrokeMemory();

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
