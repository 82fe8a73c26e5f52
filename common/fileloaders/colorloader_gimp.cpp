// GIMP palette: a text file of a header ("Name: ..." and other "Key: value"
// lines) up to a line "#", then one line per colour, "r g b name".
#include "fileloaders/colorloader.h"
#include "fileloaders/colorfileio.h"
#include "misc/inputlimits.h"

#include <QStringList>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

const char kGimpMagic[] = "gimp palette";

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool readGimpHead(colorfileio::TextLineReader& reader)
{
    QString first;
    if (!reader.open() || !reader.next(&first))
        return false;
    // Other programs' writers leave blanks after the magic.
    while (!first.isEmpty() && isBlank(first.back()))
        first.chop(1);
    return first.toLower() == QLatin1String(kGimpMagic);
}

// GIMP's own palettes carry comment lines and blank lines among the
// colours; they hold nothing and are passed over.
bool isCommentOrBlank(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'));
}

// A colour line as GIMP reads it: three numbers 0..255 separated by any
// blanks and tabs; the rest of the line, trimmed, is the name (after a tab,
// several tabs or blanks alike).
bool parseColorLine(const QString& line, korva::KorvaColor* color)
{
    int rgb[3];
    int pos = 0;
    for (int& component : rgb) {
        while (pos < line.size() && isBlank(line.at(pos)))
            ++pos;
        const int start = pos;
        while (pos < line.size() && line.at(pos).isDigit())
            ++pos;
        if (pos == start || (pos < line.size() && !isBlank(line.at(pos)))
            || !colorfileio::parseComponent(line.mid(start, pos - start), &component))
            return false;
    }
    color->setName(line.mid(pos).trimmed());
    color->setColor(rgb[0], rgb[1], rgb[2], 255);
    return true;
}

} // namespace

bool ColorLoader::checkGimpPaletteHeader(const QString& fileName)
{
    colorfileio::TextLineReader reader(fileName, misc::kMaxCollectionFileBytes);
    return readGimpHead(reader);
}

bool ColorLoader::loadGimpPalette(const QString& fileName, KorvaColorCollection& collection)
{
    colorfileio::TextLineReader reader(fileName, misc::kMaxCollectionFileBytes);
    if (!readGimpHead(reader))
        return false;

    QString name;
    QList<korva::KorvaColor> colors;
    QString line;
    bool inHeader = true;
    while (reader.next(&line)) {
        if (inHeader) {
            if (line.trimmed() == QLatin1String("#")) {
                inHeader = false;
                continue;
            }
            const QStringList fields = line.split(QLatin1Char(':'));
            if (fields.size() == 2 && fields.at(0).toLower() == QLatin1String("name")) {
                name = fields.at(1).trimmed();
                continue;
            }
            // Some of GIMP's palettes have no "#" line: their colours follow
            // the header directly.
            korva::KorvaColor color;
            if (parseColorLine(line, &color)) {
                colors.append(color);
                inHeader = false;
            }
            continue;
        }
        if (isCommentOrBlank(line))
            continue;
        korva::KorvaColor color;
        if (!parseColorLine(line, &color))
            return false;
        colors.append(color);
    }
    if (reader.failed())
        return false;

    collection.setName(name);
    collection.setDescription(QString());
    collection.colors().append(colors);
    return true;
}

bool ColorLoader::saveGimpPalette(const QString& fileName, KorvaColorCollection& collection)
{
    colorfileio::TextLineWriter out;
    out.add(QStringLiteral("GIMP Palette"));
    const QString name = colorfileio::singleLine(collection.name());
    out.add(QStringLiteral("Name: ") + (name.isEmpty() ? QStringLiteral("Unnamed") : name));
    out.add(QStringLiteral("Columns: 16"));
    out.add(QStringLiteral("#"));
    for (const korva::KorvaColor& color : collection.colors()) {
        const QColor c = color.color();
        QString colorName = colorfileio::singleLine(color.name());
        if (colorName.isEmpty())
            colorName = c.name();
        out.add(QStringLiteral("%1 %2 %3\t%4").arg(c.red(), 3).arg(c.green(), 3).arg(c.blue(), 3).arg(colorName));
    }
    return out.write(fileName);
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
