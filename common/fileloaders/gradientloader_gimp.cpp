#include "fileloaders/collectionstream.h"
#include "fileloaders/gradientloader.h"
#include "fileloaders/gradientloader_p.h"

#include <QFile>
#include <QRegExp>
#include <QTextStream>
#include <cmath>

namespace korvadesk {
namespace common {
namespace fileloaders {

namespace {

const QString kHeader = QStringLiteral("GIMP Gradient");

// Numbers of a segment line: three positions and two RGBA colours.
constexpr int kSegmentFields = 11;

bool isHeader(const QString& line)
{
    return line.compare(kHeader, Qt::CaseInsensitive) == 0;
}

// Reads the block after its header line: name, segment count and segments.
bool readBlock(QTextStream& in, korva::KorvaGradient* gradient)
{
    // An empty name is taken too: our own writer gives one for an unnamed
    // gradient.
    QRegExp nameLine(QStringLiteral("^name\\s*:(.*)$"), Qt::CaseInsensitive);
    if (!nameLine.exactMatch(in.readLine()))
        return false;
    QString name = nameLine.cap(1);
    int start = 0;
    while (start < name.size() && name.at(start).isSpace())
        ++start;
    name.remove(0, start);
    bool ok = false;
    const int segments = in.readLine().trimmed().toInt(&ok);
    if (!ok || segments < 0)
        return false;

    // Every segment takes a line, so the loop ends with the file.
    QVector<QPair<double, QColor>> stops;
    for (int s = 0; s < segments; ++s) {
        const QString line = in.readLine();
        const QStringList parts = line.simplified().split(QLatin1Char(' '), QString::SkipEmptyParts);
        if (parts.size() < kSegmentFields)
            return false;
        double v[kSegmentFields];
        for (int i = 0; i < kSegmentFields; ++i) {
            v[i] = parts.at(i).toDouble(&ok);
            if (!ok || !std::isfinite(v[i]))
                return false;
        }
        const double left = v[0], middle = v[1], right = v[2];
        const QColor leftColor = QColor::fromRgbF(v[3], v[4], v[5], v[6]);
        const QColor rightColor = QColor::fromRgbF(v[7], v[8], v[9], v[10]);
        if (stops.isEmpty())
            stops.append(qMakePair(left, leftColor));
        const double ratio = (middle - left) / (right - left);
        if (ratio < 0.4999 || ratio > 0.5001) {
            const QColor mid
                = QColor::fromRgbF((v[3] + v[7]) / 2.0, (v[4] + v[8]) / 2.0, (v[5] + v[9]) / 2.0, (v[6] + v[10]) / 2.0);
            stops.append(qMakePair(middle, mid));
        }
        stops.append(qMakePair(right, rightColor));
    }
    gradient->setName(name);
    gradient->setHasGeometry(false);
    gradient->setStops(stops);
    return true;
}

// A name is one line of the file; a line break in it would end the block.
QString oneLine(QString name)
{
    name.replace(QLatin1Char('\r'), QLatin1Char(' '));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return name;
}

} // namespace

namespace gradientformats {

QString gimpGradientText(const korva::KorvaGradient& gradient, const QString& lineEnd)
{
    const QVector<QPair<double, QColor>> stops = gradient.stops();
    // A gradient without stops is written with no segments, which reads back.
    const int segments = std::max(stops.size() - 1, 0);
    QString text = kHeader + lineEnd + QStringLiteral("Name: ") + oneLine(gradient.name()) + lineEnd
        + QString::number(segments) + lineEnd;
    const auto number = [](double v) { return QString::number(v, 'f', 6) + QLatin1Char(' '); };
    for (int k = 0; k < segments; ++k) {
        const double left = stops.at(k).first;
        const double right = stops.at(k + 1).first;
        const QColor& a = stops.at(k).second;
        const QColor& b = stops.at(k + 1).second;
        text += number(left) + number((left + right) * 0.5) + number(right) + number(a.redF()) + number(a.greenF())
            + number(a.blueF()) + number(a.alphaF()) + number(b.redF()) + number(b.greenF()) + number(b.blueF())
            + number(b.alphaF()) + QStringLiteral("0 0") + lineEnd;
    }
    return text;
}

} // namespace gradientformats

bool GradientLoader::loadGimpGradient(const QString& fileName, KorvaGradientCollection& collection)
{
    QFile file;
    if (!collectionstream::openFile(fileName, &file))
        return false;
    file.setTextModeEnabled(true);
    QTextStream in(&file);
    if (!isHeader(in.readLine()))
        return false;
    QList<korva::KorvaGradient> gradients;
    korva::KorvaGradient first;
    if (!readBlock(in, &first))
        return false;
    gradients.append(first);

    // Our writer puts a whole collection into one file, block after block;
    // they are read as well, up to the first block that does not read.
    while (!in.atEnd()) {
        QString line = in.readLine();
        while (line.trimmed().isEmpty() && !in.atEnd())
            line = in.readLine();
        korva::KorvaGradient next;
        if (!isHeader(line) || !readBlock(in, &next))
            break;
        gradients.append(next);
    }
    collection.gradients().append(gradients);
    return true;
}

bool GradientLoader::saveGimpGradient(const QString& fileName, KorvaGradientCollection& collection)
{
    QString text;
    const QList<korva::KorvaGradient>& gradients = collection.gradients();
    for (int i = 0; i < gradients.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += gradientformats::gimpGradientText(gradients.at(i), QStringLiteral("\n"));
    }
    // Encoded as the reader decodes it.
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    out << text;
    out.flush();
    return out.status() == QTextStream::Ok && collectionstream::saveBytes(fileName, bytes);
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
