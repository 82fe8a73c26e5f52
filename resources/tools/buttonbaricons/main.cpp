// Draws the main window's button-bar images and writes them, with their
// resource file, into the folder given on the command line. Every image is
// drawn here from simple shapes; the results are committed beside the .qrc.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <functional>
#include <vector>

namespace {

const QColor kInk(0x3a, 0x3f, 0x48); // on the light buttons
const QColor kLight(0xf4, 0xf6, 0xf8); // on the dark checked buttons
const QColor kAccent(0x2f, 0x7b, 0xd8);

using Draw = std::function<void(QPainter&, const QColor&)>;

// Runs one drawing function on a transparent square and returns the result. The ink is a parameter
// so that the same drawing serves light and dark buttons.
QImage render(int size, const QColor& ink, const Draw& draw)
{
    // Painting happens in premultiplied format, which suits antialiased blending; the result is
    // converted to plain ARGB for saving.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, ink);
    // The painter has to let go of the image before its pixels are converted.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QPen pen(const QColor& color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A capital A with a measuring line under it: the font's geometry.
void geometry(QPainter& p, const QColor& ink)
{
    // The button drawings use coordinates on a 32 by 32 grid, so they fit only when rendered at
    // size 32.
    p.setPen(pen(ink, 2.6));
    p.drawPolyline(QPolygonF({QPointF(8, 23), QPointF(16, 5), QPointF(24, 23)}));
    p.drawLine(QPointF(11.5, 16.5), QPointF(20.5, 16.5));
    p.setPen(pen(ink, 1.4));
    p.drawLine(QPointF(5, 28), QPointF(27, 28));
    for (qreal x : {5.0, 16.0, 27.0})
        p.drawLine(QPointF(x, 26), QPointF(x, 30));
}

QPainterPath glyphShape()
{
    // Shared by the fill and stroke images, so both show the same square from 7 to 25.
    QPainterPath path;
    path.addRoundedRect(QRectF(7, 7, 18, 18), 4, 4);
    return path;
}

void fillTransformations(QPainter& p, const QColor& ink)
{
    QLinearGradient gradient(7, 7, 25, 25);
    gradient.setColorAt(0, kAccent.lighter(140));
    gradient.setColorAt(1, kAccent.darker(120));
    p.setPen(pen(ink, 1.2));
    p.setBrush(gradient);
    p.drawPath(glyphShape());
    p.setPen(pen(ink, 1.6));
    // Two short lines crossing at (22, 6) form a plus over the upper right corner.
    p.drawLine(QPointF(22, 3), QPointF(22, 9));
    p.drawLine(QPointF(19, 6), QPointF(25, 6));
}

void strokeTransformations(QPainter& p, const QColor& ink)
{
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so the band covers 5 to 9 on the left side. The two ink
    // outlines at 4.5 and 9.5 run along its edges.
    p.setPen(pen(kAccent, 4));
    p.drawPath(glyphShape());
    p.setPen(pen(ink, 1.2));
    p.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 6, 6);
    p.drawRoundedRect(QRectF(9.5, 9.5, 13, 13), 2, 2);
}

void preview(QPainter& p, const QColor& ink)
{
    QPainterPath eye;
    eye.moveTo(3, 16);
    // A quadratic curve passes only halfway to its control point: the upper lid peaks at y 9.5,
    // not 3, and the lower one reaches 22.5.
    eye.quadTo(16, 3, 29, 16);
    eye.quadTo(16, 29, 3, 16);
    p.setPen(pen(ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eye);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(16, 16), 5, 5);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 16), 2, 2);
}

// A sheet of glyph cells: the font file that is generated.
void output(QPainter& p, const QColor& ink)
{
    QPainterPath sheet;
    sheet.moveTo(7, 3);
    sheet.lineTo(20, 3);
    sheet.lineTo(26, 9);
    sheet.lineTo(26, 29);
    sheet.lineTo(7, 29);
    sheet.closeSubpath();
    p.setPen(pen(ink, 1.8));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawPolyline(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 0 && column == 2)
                continue; // under the folded corner
            // Cells are 3.5 wide at a step of 5. The last one ends at (23.5, 25.5), inside the
            // sheet's edges at 26 and 29.
            p.drawRect(QRectF(10 + 5 * column, 12 + 5 * row, 3.5, 3.5));
        }
    }
}

// An open folder: a template is opened.
void loadTemplate(QPainter& p, const QColor& ink)
{
    QPainterPath back;
    back.moveTo(3, 26);
    back.lineTo(3, 7);
    back.lineTo(11, 7);
    back.lineTo(14, 10);
    back.lineTo(25, 10);
    back.lineTo(25, 14);
    p.setPen(pen(ink, 1.8));
    // The back is an open path, and a brush would fill it as if it were closed.
    p.setBrush(Qt::NoBrush);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(9, 14);
    front.lineTo(30, 14);
    front.lineTo(24, 26);
    front.closeSubpath();
    p.setBrush(kAccent.lighter(130));
    // Drawn after the back so that the front flap covers the lower part of it.
    p.drawPath(front);
}

// A diskette: a template is stored.
void saveTemplate(QPainter& p, const QColor& ink)
{
    QPainterPath body;
    body.moveTo(5, 5);
    body.lineTo(23, 5);
    body.lineTo(27, 9);
    body.lineTo(27, 27);
    body.lineTo(5, 27);
    body.closeSubpath();
    p.setPen(pen(ink, 1.8));
    p.setBrush(kAccent);
    p.drawPath(body);
    // Painting order matters from here: the white shutter and label lie on the body, and the ink
    // slot lies on the shutter.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 5, 11, 7));
    p.drawRect(QRectF(9, 17, 14, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(17, 6.5, 2.5, 4));
}

void addSign(QPainter& p, const QColor& ink)
{
    // The signs and triangles are laid out for a 17 pixel image, whose centre is 8.5.
    p.setPen(pen(ink, 2));
    p.drawLine(QPointF(8.5, 4), QPointF(8.5, 13));
    p.drawLine(QPointF(4, 8.5), QPointF(13, 8.5));
}

void removeSign(QPainter& p, const QColor& ink)
{
    p.setPen(pen(ink, 2));
    p.drawLine(QPointF(4, 8.5), QPointF(13, 8.5));
}

void triangle(QPainter& p, const QColor& ink, bool up)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The two directions mirror each other about 8.5: a tip at 5 becomes 12, and a base at 11.5
    // becomes 5.5.
    const qreal tip = up ? 5 : 12;
    const qreal base = up ? 11.5 : 5.5;
    p.drawPolygon(QPolygonF({QPointF(8.5, tip), QPointF(3.5, base), QPointF(13.5, base)}));
}

} // namespace

// Builds a list of images, then saves each one and adds its entry to the resource file. Returns 2
// without a folder argument, 1 when a folder or file cannot be written, and 0 on success.
int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // Tested after the application object exists, because Qt removes its own options from the
    // argument list.
    if (argc < 2)
        return 2;
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder with its parents, and also succeeds when it is already there.
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;

    // One image to write: its name inside the resource, its side length in pixels, and the ink and
    // function to draw it with.
    struct Item
    {
        QString alias;
        int size;
        QColor ink;
        Draw draw;
    };
    std::vector<Item> items;
    // Adds a normal image in dark ink and, on request, a checked one in light ink. The seven calls
    // below give eleven images.
    const auto button = [&](const QString& name, const Draw& draw, bool checked) {
        items.push_back({QStringLiteral("buttons/icons/icon-%1-normal").arg(name), 32, kInk, draw});
        if (checked)
            items.push_back({QStringLiteral("buttons/icons/icon-%1-checked").arg(name), 32, kLight, draw});
    };
    button(QStringLiteral("geometry"), geometry, true);
    button(QStringLiteral("filltransformations"), fillTransformations, true);
    button(QStringLiteral("stroketransformations"), strokeTransformations, true);
    button(QStringLiteral("preview"), preview, true);
    button(QStringLiteral("output"), output, false);
    button(QStringLiteral("loadtemplate"), loadTemplate, false);
    button(QStringLiteral("savetemplate"), saveTemplate, false);
    items.push_back({QStringLiteral("transformations/icon-add-normal"), 17, kInk, Draw(addSign)});
    items.push_back({QStringLiteral("transformations/icon-remove-normal"), 17, kInk, Draw(removeSign)});
    // triangle needs a direction as well, so a lambda adapts it to the Draw signature.
    items.push_back({QStringLiteral("transformations/icon-moveup-normal"), 17, kInk,
                     [](QPainter& p, const QColor& ink) { triangle(p, ink, true); }});
    items.push_back({QStringLiteral("transformations/icon-movedown-normal"), 17, kInk,
                     [](QPainter& p, const QColor& ink) { triangle(p, ink, false); }});

    QFile qrc(folder.filePath(QStringLiteral("buttonbar.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    // Declared after the file, so it is destroyed first and flushes its text while the file is
    // still open.
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/buttonBar\">\n";
    for (const Item& item : items) {
        // Only the part after the last slash names the file: buttons/icons/icon-preview-normal is
        // saved as icon-preview-normal.png. All files share one folder, so these last parts must
        // be unique.
        const QString file = item.alias.section(QLatin1Char('/'), -1) + QStringLiteral(".png");
        if (!render(item.size, item.ink, item.draw).save(folder.filePath(file), "PNG"))
            return 1;
        out << "        <file alias=\"" << item.alias << "\">" << file << "</file>\n";
    }
    out << "    </qresource>\n</RCC>\n";
    return 0;
}
