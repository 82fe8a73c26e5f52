#include "engine/glyphrenderer.h"

#include "imageproc/stepcontext.h"
#include "imageproc/stroke.h"
#include "platform/fontsystemheadroom.h"
#include "plugin/itransformation.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// A picture Qt could not have the memory for: the step's failure, as memory.
void recordRefusedImage(const char* what)
{
    using namespace korvadesk::common::imageproc;
    recordStepFailure(StepFailure::OutOfMemory, what);
}

// Paints through a second image over the same pixels, seen in
// `canvasFormat`: the painter's engine (some 3.6 KB) stays with that image
// and goes with it, so the glyph handed out carries none for the glyph
// cache to hold beyond what its bound counts.
void paintOver(QImage& image, QImage::Format canvasFormat, const std::function<void(QPainter&)>& paint)
{
    QImage canvas(image.bits(), image.width(), image.height(), image.bytesPerLine(), canvasFormat);
    QPainter painter(&canvas);
    paint(painter);
}

} // namespace

FntGlyph* renderGlyph(const QFont& font, int ascent, QChar character, bool antialias, bool checkHeadroom)
{
    if (checkHeadroom && !fontSystemHasHeadroom()) {
        korvadesk::common::imageproc::recordStepFailure(korvadesk::common::imageproc::StepFailure::OutOfMemory,
                                                        "too little memory was left to lay the glyph out");
        return nullptr;
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addText(QPointF(0, ascent), font, QString(character));
    const QRectF bounds = path.boundingRect();
    // Rounding the top down keeps shapes that begin part of a pixel above the
    // ascent whole; the image keeps up to two spare pixels right and below.
    const int top = int(std::floor(bounds.y()));
    const int width = int(bounds.width() + 2.0);
    const int height = int(bounds.height() + 2.0);

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) {
        recordRefusedImage("the glyph's image was refused");
        return nullptr;
    }
    image.fill(0);
    // Black on transparent is the same in premultiplied and straight form,
    // so the fast premultiplied raster path gives the straight image exactly.
    paintOver(image, QImage::Format_ARGB32_Premultiplied, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        painter.fillPath(path.translated(-bounds.x(), -top), QBrush(Qt::black, Qt::SolidPattern));
    });

    auto* glyph = new FntGlyph;
    glyph->image = new QImage(std::move(image));
    glyph->top = top;
    glyph->anchorX = (width - 1) / 2;
    glyph->anchorY = ascent - top;
    glyph->ink = glyph->image->rect();
    return glyph;
}

bool isNoStroke(double width)
{
    // The band works in half pixels: what rounds to 0 half pixels is nothing.
    return width == 0.0 || (width > 0.0 && std::round(2.0 * double(float(width))) == 0.0);
}

FntGlyph* strokeGlyph(const FntGlyph& glyph, double width, int position,
                      korvadesk::common::imageproc::StrokeWorkspace& workspace)
{
    if (!glyph.image)
        return nullptr;
    QImage* band = korvadesk::common::imageproc::createStrokeFromImage(glyph.image, float(width), position, workspace);
    if (!band)
        return nullptr;
    if (band->isNull() || band->format() != QImage::Format_ARGB32) {
        delete band;
        return nullptr;
    }
    for (int y = 0; y < band->height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(band->scanLine(y));
        for (int x = 0; x < band->width(); ++x)
            line[x] &= 0xFF000000u;
    }
    const int margin = (band->width() - glyph.image->width()) / 2;
    auto* stroke = new FntGlyph;
    stroke->image = band;
    stroke->top = glyph.top + margin;
    stroke->anchorX = glyph.anchorX + margin;
    stroke->anchorY = glyph.anchorY + margin;
    stroke->ink = band->rect();
    return stroke;
}

ChainOutcome applyTransformations(FntGlyph& glyph, const std::vector<std::unique_ptr<ITransformation>>& chain,
                                  const std::function<bool()>& interrupted, ITransformation** failedStep)
{
    using namespace korvadesk::common::imageproc;
    StepContext* context = currentStepContext();
    for (const std::unique_ptr<ITransformation>& transformation : chain) {
        if (interrupted())
            return ChainOutcome::Interrupted;
        if (!glyph.image || glyph.image->isNull())
            return ChainOutcome::Finished;
        const QRect rect = glyph.image->rect();
        QPointF offset(glyph.anchorX, glyph.anchorY);
        if (context)
            context->clearFailure();
        QImage* result = transformation->apply(glyph.image, &rect, &offset);
        // Whatever a step that reports a failure hands back (nothing, or
        // the glyph without the effect), the effect is missing.
        if (context && context->failure != StepFailure::None) {
            delete result;
            if (failedStep)
                *failedStep = transformation.get();
            return ChainOutcome::StepFailed;
        }
        if (!result)
            continue;
        if (result->isNull()) {
            delete result;
            continue;
        }
        if (result->format() != QImage::Format_ARGB32) {
            *result = result->convertToFormat(QImage::Format_ARGB32);
            // A conversion Qt could not have the memory for is the step's
            // failure, not a glyph left without an image.
            if (result->isNull()) {
                delete result;
                recordRefusedImage("the step's picture could not be converted");
                if (failedStep)
                    *failedStep = transformation.get();
                return ChainOutcome::StepFailed;
            }
        }
        delete glyph.image;
        glyph.image = result;
        // The content moved as its origin did, by the border the step added.
        const double anchorX = std::trunc(offset.x());
        const double anchorY = std::trunc(offset.y());
        glyph.ink.translate(int(anchorX - glyph.anchorX), int(anchorY - glyph.anchorY));
        glyph.anchorX = anchorX;
        glyph.anchorY = anchorY;
        if (glyph.image->width() > MaximumGlyphSide || glyph.image->height() > MaximumGlyphSide)
            return ChainOutcome::GlyphTooLarge;
    }
    return interrupted() ? ChainOutcome::Interrupted : ChainOutcome::Finished;
}

FntGlyph* composeGlyphs(const FntGlyph& fill, const FntGlyph& stroke)
{
    const QRectF fillRect(-fill.anchorX, -fill.anchorY, fill.image->width(), fill.image->height());
    const QRectF strokeRect(-stroke.anchorX, -stroke.anchorY, stroke.image->width(), stroke.image->height());
    const QRectF united = fillRect.united(strokeRect);
    const double x = std::max(fill.anchorX, stroke.anchorX);
    const double y = std::max(fill.anchorY, stroke.anchorY);

    QImage image(int(united.width()), int(united.height()), QImage::Format_ARGB32);
    if (image.isNull()) {
        recordRefusedImage("the composed glyph's image was refused");
        return nullptr;
    }
    image.fill(0);
    paintOver(image, QImage::Format_ARGB32, [&](QPainter& painter) {
        painter.drawImage(QPointF(x - fill.anchorX, y - fill.anchorY), *fill.image);
        painter.drawImage(QPointF(x - stroke.anchorX, y - stroke.anchorY), *stroke.image);
    });
    auto* glyph = new FntGlyph;
    glyph->image = new QImage(std::move(image));
    glyph->top = std::min(fill.top, stroke.top);
    glyph->anchorX = x;
    glyph->anchorY = y;
    glyph->ink = fill.ink.translated(int(x - fill.anchorX), int(y - fill.anchorY))
                     .united(stroke.ink.translated(int(x - stroke.anchorX), int(y - stroke.anchorY)));
    return glyph;
}

FntGlyph* makeSpaceGlyph(int width)
{
    auto* glyph = new FntGlyph;
    glyph->image = new QImage(width, 1, QImage::Format_ARGB32);
    glyph->image->fill(0);
    return glyph;
}
