/*
 * Fills a glyph with a repeated pattern and stores that pattern along with its overlay settings.
 * The constructor loads a default pattern, setPattern brings patterns to one pixel format, and
 * apply turns the pattern into a brush. Reading a block changes the pattern and settings only
 * after the whole block has been read.
 */
#include "patternoverlaytransformation.h"

#include "patternoverlaytransformationwidget.h"

using namespace transformationframe;

PatternOverlayTransformation::PatternOverlayTransformation()
{
    setPattern(QImage(QStringLiteral(":/misc/default-pattern")));
}

void PatternOverlayTransformation::setPattern(const QImage& pattern)
{
    // A pattern already in ARGB32 shares its pixel data instead of being converted, and a null
    // image stays null.
    mPattern = pattern.format() == QImage::Format_ARGB32 ? pattern : pattern.convertToFormat(QImage::Format_ARGB32);
}

QImage* PatternOverlayTransformation::apply(QImage* image, const QRect*, QPointF* offset)
{
    if (!isApplicable(image))
        return nullptr;
    return guarded([&] {
        // An empty pattern fills nothing: the blend then sees a transparent
        // fill everywhere.
        const QBrush brush = mPattern.isNull() ? QBrush(Qt::NoBrush) : QBrush(mPattern);
        return overlayFill(*image, brush, patternTransform(mOverlay.placement, mPattern.size()), offset, mOverlay);
    });
}

void PatternOverlayTransformation::readFields(BlockReader& in, qint32)
{
    const qint32 width = in.readInt32();
    const qint32 height = in.readInt32();
    // The casts turn negative sizes into huge ones, so -1 becomes 4294967295 and one comparison
    // covers both ends.
    if (quint32(width) > quint32(LargestBlockImageSide) || quint32(height) > quint32(LargestBlockImageSide))
        in.refuse();
    // An empty pattern keeps the one held; pixels that the block cannot
    // hold refuse the whole block.
    const bool empty = width == 0 || height == 0;
    // With an empty pattern no pixels are read, and the overlay settings follow the two sizes
    // directly.
    const QImage pattern = empty ? QImage() : in.readPixels(width, height);
    OverlayParameters overlay;
    overlay.read(in);
    // Nothing has been assigned to the members yet, so a refused or short block leaves them as
    // they were.
    if (!in.complete())
        return;
    if (!empty)
        mPattern = pattern;
    mOverlay = overlay;
}

void PatternOverlayTransformation::writeFields(BlockWriter& out) const
{
    // The image goes before the overlay, matching the order in readFields.
    out.writeImage(mPattern);
    mOverlay.write(out);
}

KORVA_TRANSFORMATION_PLUGIN(PatternOverlayTransformation, PatternOverlayTransformationWidget)
