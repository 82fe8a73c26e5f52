// Draws the small images of the shared library's ":/misc/" resources and
// writes them as PNG files into the folder given on the command line.
// Every image is drawn here from simple shapes, so the set can be changed
// and regenerated at will; the results are committed beside misc.qrc.

#include <QtMath>
#include <QColor>
#include <QConicalGradient>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTextStream>

#include <functional>
#include <vector>

namespace {

const QColor kInk(0x3a, 0x3f, 0x48);        // outlines and arrows
const QColor kInkSoft(0x8a, 0x90, 0x9a);    // secondary lines
const QColor kAccent(0x2f, 0x7b, 0xd8);     // highlights
const QColor kPaper(0xfb, 0xfc, 0xfd);      // light fills

QImage canvas(int w, int h)
{
    // A new QImage has undefined contents, so the fill is required before anything is painted.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Separable box blur of a premultiplied image, used for the soft shadows.
QImage boxBlur(const QImage& source, int radius, int passes)
{
    // Works on its own image; the caller's source stays unchanged. Premultiplied values let colour
    // and alpha be averaged alike, and transparent pixels add no colour.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line;
    for (int pass = 0; pass < passes; ++pass) {
        // Blurs along the rows first, then along the columns. Together the two runs give the same
        // box as a square window, at far less cost for larger radii.
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            const int length = horizontal ? w : h;
            const int count = horizontal ? h : w;
            // Four sums per pixel, in the order alpha, red, green, blue.
            line.assign(static_cast<size_t>(length) * 4, 0);
            for (int k = 0; k < count; ++k) {
                // Hides the direction: k is the fixed row or column, and i moves along it.
                auto at = [&](int i) -> QRgb* {
                    return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(k)) + i
                                      : reinterpret_cast<QRgb*>(image.scanLine(i)) + k;
                };
                for (int i = 0; i < length; ++i) {
                    int sum[4] = {0, 0, 0, 0};
                    for (int j = i - radius; j <= i + radius; ++j) {
                        // Pixels beyond the edge are left out of the sum but still count in the
                        // divisor, so they act as transparent. With radius 1 and a fully opaque
                        // line, the first pixel becomes 510 / 3 = 170.
                        if (j < 0 || j >= length)
                            continue;
                        const QRgb p = *at(j);
                        sum[0] += qAlpha(p);
                        sum[1] += qRed(p);
                        sum[2] += qGreen(p);
                        sum[3] += qBlue(p);
                    }
                    for (int c = 0; c < 4; ++c)
                        line[static_cast<size_t>(i) * 4 + c] = sum[c] / (2 * radius + 1);
                }
                // Written back only once the whole line has been summed; otherwise blurred pixels
                // would feed into the sums of their neighbours.
                for (int i = 0; i < length; ++i) {
                    const int* v = &line[static_cast<size_t>(i) * 4];
                    *at(i) = qRgba(v[1], v[2], v[3], v[0]);
                }
            }
        }
    }
    return image;
}

// Replaces every pixel's colour by `color`, keeping a share of its alpha.
QImage silhouette(const QImage& source, const QColor& color, qreal opacity)
{
    // Plain ARGB allows the colour to be set without scaling it by alpha.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // An alpha of 200 at opacity 0.45 becomes 90, and transparent pixels stay transparent.
            const int a = qRound(qAlpha(line[x]) * opacity);
            line[x] = qRgba(color.red(), color.green(), color.blue(), a);
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QPen inkPen(qreal width, const QColor& color = kInk)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws a filled triangle from its tip backwards. Angles are in degrees, counter-clockwise from
// the right, as in Qt's arc functions.
void arrowHead(QPainter& p, QPointF tip, qreal angleDegrees, qreal length, qreal halfWidth,
               const QColor& color = kInk)
{
    const qreal a = qDegreesToRadians(angleDegrees);
    // The sine is negated because y grows downwards. For tip (22, 12), angle 0, length 5 and half
    // width 3.5, the back corners are (17, 15.5) and (17, 8.5).
    const QPointF dir(qCos(a), -qSin(a));
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = tip - dir * length;
    QPolygonF head;
    head << tip << base + normal * halfWidth << base - normal * halfWidth;
    // Saves the caller's pen and brush, so an arrow can be added in the middle of other drawing.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
    p.restore();
}

// ---------------------------------------------------------------- loading wheel

QPainterPath wheelArc()
{
    QPainterPath path;
    // Moves to the start of the arc first; arcTo would otherwise join the path's origin to it with
    // a straight line.
    path.arcMoveTo(QRectF(4, 4, 24, 24), 90);
    path.arcTo(QRectF(4, 4, 24, 24), 90, 300);
    return path;
}

QImage loadingWheel()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A faint full track under the sweeping arc.
    p.setPen(QPen(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 40), 4));
    p.drawEllipse(QRectF(4, 4, 24, 24));
    // The arc fades from its head at 12 o'clock backwards, counter-clockwise.
    QConicalGradient sweep(16, 16, 90);
    sweep.setColorAt(0.0, kAccent);
    sweep.setColorAt(0.02, kAccent);
    // Position 0.84 lies at about 302 degrees, just past the arc's 300, so the colour has all but
    // vanished where the arc ends.
    sweep.setColorAt(0.84, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0));
    sweep.setColorAt(1.0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0));
    // Flat caps stop the line at the arc's exact ends; round ones would reach back past the head.
    p.setPen(QPen(QBrush(sweep), 4, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(wheelArc());
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(16, 6), 2.0, 2.0);
    return image;
}

// The shadow comes from a full ring, not the arc, so it looks the same however far the wheel is
// turned.
QImage loadingWheelShadow()
{
    QImage shape = canvas(32, 32);
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 4));
    p.drawEllipse(QRectF(4, 4, 24, 24));
    // Ends painting before silhouette reads the pixels.
    p.end();
    // Two passes of radius 1 spread the edge by up to two pixels.
    return boxBlur(silhouette(shape, Qt::black, 0.45), 1, 2);
}

// ---------------------------------------------------------------- eyes

QPainterPath eyeOutline()
{
    QPainterPath path;
    path.moveTo(1.0, 8.0);
    // The lids peak at y 4.25 and 11.75, well short of the control points at 3 and 13. The iris of
    // eyeOn, from 5 to 11, therefore fits between them.
    path.cubicTo(3.5, 3.0, 12.5, 3.0, 15.0, 8.0);
    path.cubicTo(12.5, 13.0, 3.5, 13.0, 1.0, 8.0);
    return path;
}

QImage eyeOn()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(inkPen(1.2));
    p.setBrush(kPaper);
    p.drawPath(eyeOutline());
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // Iris, pupil and highlight are painted from large to small, each over the one before.
    p.drawEllipse(QPointF(8, 8), 3.0, 3.0);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(8, 8), 1.4, 1.4);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(9.1, 6.9), 0.8, 0.8);
    return image;
}

QImage eyeOff()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(inkPen(1.2, kInkSoft));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eyeOutline());
    p.setPen(Qt::NoPen);
    p.setBrush(kInkSoft);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
    // The slash, with a clear halo so that it reads against the outline.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // In clear mode the colour does not matter; the pen only erases. At 3.2 against the slash's
    // 1.3, it leaves a gap of nearly one pixel on each side.
    p.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    // Back to normal painting, or the slash itself would erase too.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(inkPen(1.3));
    p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    return image;
}

// ---------------------------------------------------------------- indicators

QImage rightArrowIndicator()
{
    QImage image = canvas(8, 8);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({QPointF(2, 0.5), QPointF(7, 4), QPointF(2, 7.5)}));
    return image;
}

// The closed triangle is the open one with x and y exchanged, so it points right instead of down.
QImage expandIndicator(bool open)
{
    QImage image = canvas(9, 9);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF triangle = open
        ? QPolygonF({QPointF(0.5, 2.0), QPointF(8.5, 2.0), QPointF(4.5, 7.0)})
        : QPolygonF({QPointF(2.0, 0.5), QPointF(7.0, 4.5), QPointF(2.0, 8.5)});
    p.setPen(QPen(QColor(0, 0, 0, 70), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(triangle);
    return image;
}

// ---------------------------------------------------------------- affine

QImage affineTranslation()
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(inkPen(1.6));
    // The lines stop at 5 and 19, inside the arrow heads, whose bases lie at 7 and 17; no gap
    // shows and the tips stay sharp.
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    arrowHead(p, QPointF(22, 12), 0, 5, 3.5);
    arrowHead(p, QPointF(12, 2), 90, 5, 3.5);
    arrowHead(p, QPointF(2, 12), 180, 5, 3.5);
    arrowHead(p, QPointF(12, 22), 270, 5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // Painted last to cover the crossing of the two lines.
    p.drawRect(QRectF(10, 10, 4, 4));
    return image;
}

QImage affineScale()
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen dashed(kInkSoft, 1.0, Qt::DashLine);
    // Dash lengths are multiples of the pen width, which is 1 here: two pixels on, two off.
    dashed.setDashPattern({2, 2});
    p.setPen(dashed);
    p.drawRect(QRectF(2.5, 2.5, 19, 19));
    p.setPen(inkPen(1.2));
    p.setBrush(kAccent);
    p.drawRect(QRectF(3.5, 12.5, 8, 8));
    p.setPen(inkPen(1.6));
    p.drawLine(QPointF(10, 14), QPointF(17, 7));
    // Line and head lie on the same diagonal, where x + y is 24, so the head continues the line at
    // 45 degrees.
    arrowHead(p, QPointF(20, 4), 45, 5.5, 3.2);
    return image;
}

QImage affineShear()
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen dashed(kInkSoft, 1.0, Qt::DashLine);
    dashed.setDashPattern({2, 2});
    p.setPen(dashed);
    p.drawRect(QRectF(4.5, 8.5, 10, 12));
    // The bottom edge matches the dashed rectangle while the top is moved 5 to the right, as a
    // horizontal shear does.
    QPolygonF shape({QPointF(4.5, 20.5), QPointF(14.5, 20.5), QPointF(19.5, 8.5), QPointF(9.5, 8.5)});
    p.setPen(inkPen(1.2));
    // Partly transparent, so the dashed original shows through.
    p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 170));
    p.drawPolygon(shape);
    p.setPen(inkPen(1.6));
    p.drawLine(QPointF(6, 4), QPointF(17, 4));
    arrowHead(p, QPointF(21, 4), 0, 5, 3);
    return image;
}

QImage affineRotation()
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(inkPen(1.8));
    const QRectF circle(4, 4, 16, 16);
    QPainterPath arc;
    arc.arcMoveTo(circle, 200);
    // A negative sweep runs clockwise: from 200 degrees by 250 to -50.
    arc.arcTo(circle, 200, -250);
    p.drawPath(arc);
    // Head at the arc's end (-50 degrees), pointing clockwise along it.
    const qreal end = qDegreesToRadians(-50.0);
    // The end point on the circle of radius 8 around (12, 12), about (17.1, 18.1).
    const QPointF tip(12 + 8 * qCos(end), 12 - 8 * qSin(end));
    // Moving clockwise, the direction at an angle is that angle minus 90, here -140. The added 10
    // degrees and the small offset adjust how the head sits on the thick curve.
    arrowHead(p, tip + QPointF(-1.2, 2.0), -50 - 90 + 10, 6, 3.6);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
    return image;
}

// ---------------------------------------------------------------- gradients

const QColor kRampDark(0x25, 0x29, 0x30);
const QColor kRampLight(0xff, 0xff, 0xff);

// Turns antialiasing on itself, since gradientType does not. The gradient is given in the same
// coordinates as the square, from 2.5 to 21.5.
void framedSquare(QPainter& p, const QBrush& brush)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(inkPen(1.0));
    p.setBrush(brush);
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
}

// Type 0 is linear and 1 radial; any other value draws the conical image.
QImage gradientType(int type)
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    if (type == 0) {
        QLinearGradient g(3, 12, 21, 12);
        g.setColorAt(0, kRampDark);
        g.setColorAt(1, kRampLight);
        framedSquare(p, g);
    } else if (type == 1) {
        // The radius ends short of the square's corners, and the default pad spread fills them
        // with the dark end colour.
        QRadialGradient g(12, 12, 10.5);
        g.setColorAt(0, kRampLight);
        g.setColorAt(1, kRampDark);
        framedSquare(p, g);
    } else {
        // The sweep starts at the right and runs counter-clockwise, so dark and light meet in a
        // hard edge there.
        QConicalGradient g(12, 12, 0);
        g.setColorAt(0, kRampDark);
        g.setColorAt(1, kRampLight);
        framedSquare(p, g);
    }
    return image;
}

QImage gradientSpread(QGradient::Spread spread)
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The ramp covers the middle third; the spread fills the rest of the bar.
    QLinearGradient g(9, 12, 15, 12);
    g.setColorAt(0, kRampDark);
    g.setColorAt(1, kRampLight);
    // Just past the ramp, at x 16, pad stays light, reflect is at 5/6 of the ramp on its way back,
    // and repeat has restarted at 1/6.
    g.setSpread(spread);
    p.setPen(inkPen(1.0));
    p.setBrush(g);
    p.drawRect(QRectF(1.5, 5.5, 21, 13));
    p.setPen(QPen(kAccent, 1.0));
    // Four ticks above and below the bar mark x 9 and 15, where the ramp itself begins and ends.
    p.drawLine(QPointF(9, 3), QPointF(9, 6));
    p.drawLine(QPointF(15, 3), QPointF(15, 6));
    p.drawLine(QPointF(9, 18), QPointF(9, 21));
    p.drawLine(QPointF(15, 18), QPointF(15, 21));
    return image;
}

// ---------------------------------------------------------------- library buttons

void miniDrop(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Sits in the lower right corner, below y 19, which the swatches and bars leave free.
    p.drawPolygon(QPolygonF({QPointF(17, 19), QPointF(23, 19), QPointF(20, 22.5)}));
}

// Drawn after the main picture, as it overlaps it; the white rim separates the two. It changes the
// painter's pen and brush without restoring them.
void plusBadge(QPainter& p)
{
    p.setPen(QPen(Qt::white, 1.0));
    p.setBrush(QColor(0x2e, 0x9e, 0x4f));
    p.drawEllipse(QPointF(17.5, 17.5), 5.5, 5.5);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(14.5, 17.5), QPointF(20.5, 17.5));
    p.drawLine(QPointF(17.5, 14.5), QPointF(17.5, 20.5));
}

void resetBadge(QPainter& p)
{
    p.setPen(QPen(Qt::white, 1.0));
    p.setBrush(QColor(0xd0, 0x5a, 0x2c));
    p.drawEllipse(QPointF(17.5, 17.5), 6.0, 6.0);
    // An open ring with its head at the top: "back to the start".
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::FlatCap));
    QPainterPath arc;
    const QRectF circle(14.0, 14.0, 7.0, 7.0);
    // The ring runs 280 degrees from 70 to 350 and leaves an 80 degree gap at the right, towards
    // the top, for the arrow head.
    arc.arcMoveTo(circle, 70);
    arc.arcTo(circle, 70, 280);
    p.drawPath(arc);
    arrowHead(p, QPointF(20.6, 14.6), 20, 3.4, 2.4, Qt::white);
}

QImage colorLibrary(bool save)
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(inkPen(1.0));
    if (save) {
        p.setBrush(QColor(0xe0, 0x44, 0x3c));
        p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 2, 2);
        plusBadge(p);
    } else {
        const QColor swatches[4] = {QColor(0xe0, 0x44, 0x3c), QColor(0xf2, 0xc1, 0x2e),
                                    QColor(0x3c, 0xa6, 0x4e), kAccent};
        // Fills a two by two grid row by row: index 3 is column 1, row 1, with its corner at
        // (10.5, 10.5).
        for (int i = 0; i < 4; ++i) {
            p.setBrush(swatches[i]);
            p.drawRoundedRect(QRectF(2.5 + (i % 2) * 8, 2.5 + (i / 2) * 8, 7, 7), 1.2, 1.2);
        }
        miniDrop(p);
    }
    return image;
}

void gradientBar(QPainter& p, const QRectF& r, const QColor& from, const QColor& to)
{
    // The colour changes only with x, so the zero y values do not tie the gradient to a height.
    QLinearGradient g(r.left(), 0, r.right(), 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.setPen(inkPen(1.0));
    p.setBrush(g);
    p.drawRoundedRect(r, 1.2, 1.2);
}

// Kind 0 shows three bars with a drop arrow, 1 a bar with the plus badge, and any other value a
// bar with the reset badge.
QImage gradientLibrary(int kind)
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 0) {
        gradientBar(p, QRectF(2.5, 2.5, 15, 4), QColor(0xe0, 0x44, 0x3c), QColor(0xf2, 0xc1, 0x2e));
        gradientBar(p, QRectF(2.5, 8.5, 15, 4), kAccent, Qt::white);
        gradientBar(p, QRectF(2.5, 14.5, 15, 4), kRampDark, QColor(0x3c, 0xa6, 0x4e));
        miniDrop(p);
    } else {
        gradientBar(p, QRectF(2.5, 4.5, 17, 8), kAccent, QColor(0xf2, 0xc1, 0x2e));
        if (kind == 1)
            plusBadge(p);
        else
            resetBadge(p);
    }
    return image;
}

// ---------------------------------------------------------------- default pattern

QImage defaultPattern()
{
    // A 13 x 12 yellow star over a soft shadow, tiled by the pattern fills.
    QPolygonF star;
    const QPointF c(6.2, 5.6);
    for (int i = 0; i < 10; ++i) {
        // Even points are the tips and odd ones the notches. The first is at (6.2, 0.4), straight
        // above the centre, and the others follow at steps of 36 degrees.
        const qreal r = (i % 2) ? 2.1 : 5.2;
        const qreal a = qDegreesToRadians(90.0 + i * 36.0);
        star << QPointF(c.x() + r * qCos(a), c.y() - r * qSin(a));
    }
    QImage shape = canvas(13, 12);
    {
        // The inner block ends this painter before the shape is read for the blur.
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The shadow is the same star, moved slightly right and down.
        p.drawPolygon(star.translated(0.6, 0.9));
    }
    QImage image = boxBlur(silhouette(shape, Qt::black, 0.55), 1, 1);
    // The star is painted straight onto the blurred shadow, which therefore stays underneath.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xb8, 0x86, 0x00), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xff, 0xd3, 0x2a));
    p.drawPolygon(star);
    return image;
}

} // namespace

// Draws and saves the images in table order, then writes the resource file that lists them.
// Returns 2 for a wrong number of arguments and 1 when the folder or a file cannot be written.
int main(int argc, char** argv)
{
    // Must be set before the application object is built, which picks its platform then. Offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // Checked after Qt has taken its own options out of the arguments, so only the folder should
    // remain.
    if (argc != 2) {
        err << "usage: miscicons <output folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }

    // Pairs a resource name with the function that draws it. Functions with a parameter are
    // wrapped in lambdas, and a name also serves as the file name, so names must be unique.
    const std::vector<std::pair<const char*, std::function<QImage()>>> images = {
        {"loadingwheel", loadingWheel},
        {"loadingwheel-shadow", loadingWheelShadow},
        {"eye-on", eyeOn},
        {"eye-off", eyeOff},
        {"right-arrow-indicator", rightArrowIndicator},
        {"expand-indicator-white-open", [] { return expandIndicator(true); }},
        {"expand-indicator-white-closed", [] { return expandIndicator(false); }},
        {"affine-transformations-translation", affineTranslation},
        {"affine-transformations-scale", affineScale},
        {"affine-transformations-shear", affineShear},
        {"affine-transformations-rotation", affineRotation},
        {"gradient-type-linear", [] { return gradientType(0); }},
        {"gradient-type-radial", [] { return gradientType(1); }},
        {"gradient-type-conical", [] { return gradientType(2); }},
        {"gradient-spread-pad", [] { return gradientSpread(QGradient::PadSpread); }},
        {"gradient-spread-reflect", [] { return gradientSpread(QGradient::ReflectSpread); }},
        {"gradient-spread-repeat", [] { return gradientSpread(QGradient::RepeatSpread); }},
        {"load-mini-drop-color", [] { return colorLibrary(false); }},
        {"save-mini-drop-color", [] { return colorLibrary(true); }},
        {"load-mini-drop-gradient", [] { return gradientLibrary(0); }},
        {"save-mini-drop-gradient", [] { return gradientLibrary(1); }},
        {"reset-mini-drop-gradient", [] { return gradientLibrary(2); }},
        {"default-pattern", defaultPattern},
    };

    // The listing is gathered in memory and written after the loop, so a failed image ends the run
    // without touching an existing misc.qrc.
    QString qrc;
    QTextStream qrcOut(&qrc);
    qrcOut << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/misc\">\n";
    for (const auto& [name, draw] : images) {
        const QString file = QString::fromLatin1(name) + QStringLiteral(".png");
        // Converted here in one place, so the drawing functions may return premultiplied images.
        const QImage image = draw().convertToFormat(QImage::Format_ARGB32);
        if (!image.save(out.filePath(file), "PNG")) {
            err << "cannot write " << out.filePath(file) << "\n";
            return 1;
        }
        qrcOut << "        <file alias=\"" << name << "\">" << file << "</file>\n";
    }
    qrcOut << "    </qresource>\n</RCC>\n";

    QFile qrcFile(out.filePath(QStringLiteral("misc.qrc")));
    // The write is tried only if opening worked, and a negative count means that it failed.
    if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrcFile.write(qrc.toUtf8()) < 0) {
        err << "cannot write " << qrcFile.fileName() << "\n";
        return 1;
    }
    return 0;
}
