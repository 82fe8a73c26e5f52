#ifndef KORVA_PLUGINS_SHIFTEDDRAW_H
#define KORVA_PLUGINS_SHIFTEDDRAW_H

// Drawing an image under the light's sub-pixel translation without Qt's
// perspective path for most of its pixels, to the same bytes.

#include <QImage>
#include <QPainter>
#include <QPointF>

namespace transformationframe {

// painter.drawImage(at, image) under the painter's subPixelTranslation, as
// QPainter draws it. Qt samples every pixel of such a draw through its
// perspective fetch, one division, four loads and four premultiplications
// at a time. Here an ARGB32 image is sampled with the same arithmetic from
// the same starting points, premultiplied as the routine Qt picked for this
// processor does it, and Qt composes the samples onto the canvas unshifted,
// with its own routines, in the same runs, where that gives its bytes:
// - the drawn rectangle covers whole canvas pixels only (its edges on pixel
//   boundaries or outside the canvas), in any of the three ways the plug-ins
//   compose; or
// - it is drawn source over a canvas clear wherever it reaches, its edges
//   anywhere: the samples are scaled by the rasteriser's coverage here.
// Every other draw (another composition, transform, clip, opacity, format or
// hint, or edges between pixels over drawn pixels) Qt draws itself, and so
// does every draw in a process where a probe at the first draw, a table of
// such draws made both ways, finds that they part. Whether the pixels were
// sampled here; the painter is left as it was.
bool drawShifted(QPainter& painter, const QPointF& at, const QImage& image);

} // namespace transformationframe

#endif
