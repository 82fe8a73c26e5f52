#ifndef KORVADESK_IMAGEPROC_STROKE_H
#define KORVADESK_IMAGEPROC_STROKE_H

#include "korvadesk_common_global.h"
#include "imageproc/workspace.h"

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

// What a stroke keeps for the next one: its large planes (tens of
// megabytes for a wide stroke of a large glyph) and the morphology's
// working rows. A generator lane holds one and lends it to every stroke it
// makes.
struct StrokeWorkspaceContents;
using StrokeWorkspace = Workspace<StrokeWorkspaceContents>;
extern template class KORVADESK_COMMON_EXPORT Workspace<StrokeWorkspaceContents>;

// createStrokeFromImage with the caller's workspace; the same bytes.
KORVADESK_COMMON_EXPORT QImage* createStrokeFromImage(const QImage* image, float width, int position,
                                                      StrokeWorkspace& workspace);

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
