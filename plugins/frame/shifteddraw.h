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
// perspective fetch, one division and four loads at a time. Where the drawn
// rectangle covers whole canvas pixels only (its edges on pixel boundaries
// or outside the canvas), each row is one run of Qt's at full coverage:
// those pixels are sampled here, with the same arithmetic from the same
// starting points, and Qt composes them onto the canvas unshifted, with its
// own routines, in the same runs. Every other draw (an edge between pixels
// inside the canvas, another transform, clip, opacity, format or hint) Qt
// draws itself.
// Whether rows were sampled here.
bool drawShifted(QPainter& painter, const QPointF& at, const QImage& image);

} // namespace transformationframe

#endif
