// Measures the peak resident memory of writing a font whose glyph data
// pass a gibibyte, against those data: what "Generate Font..." holds at
// once, from the first glyph rendered to the file in place.
//
//   output_peak_memory <folder> <depth> <compress 0|1> [glyph side]
//
// Every glyph of every group is rendered in DejaVu Sans and grown by a
// stand-in for a wide glow to a square of the given side (1200 by
// default: 217 glyphs of 5.5 MiB, 1.16 GiB at 32 bits), its margin a
// smooth falloff as a glow's is. One font per process, since the peak is
// the process's. Prints the glyph data (the ARGB images the generator
// hands over), the resident memory before the run, the peak (VmHWM) and
// the peak against the glyph data.

#include "layerstylechains.h"

#include "korva/korvapalette.h"
#include "plugin/itransformation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointF>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace layerstylechains;

namespace {

// Grows a glyph to a fixed square, centred, in a falloff around it.
class GlowStandIn : public ITransformation
{
public:
    explicit GlowStandIn(int side) : mSide(side) {}
    ITransformation* clone() override { return new GlowStandIn(mSide); }
    int load(QIODevice*) override { return 0; }
    int save(QIODevice*) override { return 0; }
    QHash<QString, QString> info() override { return {{QStringLiteral("id"), QStringLiteral("glow-stand-in")}}; }

    QImage* apply(QImage* image, const QRect*, QPointF* offset) override
    {
        if (!image || image->width() > mSide || image->height() > mSide)
            return nullptr;
        auto* result = new QImage(mSide, mSide, QImage::Format_ARGB32);
        if (result->isNull()) {
            delete result;
            return nullptr;
        }
        const int left = (mSide - image->width()) / 2;
        const int top = (mSide - image->height()) / 2;
        const double centre = mSide / 2.0;
        for (int y = 0; y < mSide; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(result->scanLine(y));
            const double dy = std::abs(y - centre) / centre;
            for (int x = 0; x < mSide; ++x) {
                const double dx = std::abs(x - centre) / centre;
                const int alpha = int(255.0 * (1.0 - dx) * (1.0 - dy));
                line[x] = qRgba(255, 200, 40, alpha);
            }
            if (y >= top && y < top + image->height()) {
                const QRgb* in = reinterpret_cast<const QRgb*>(image->constScanLine(y - top));
                for (int x = 0; x < image->width(); ++x) {
                    if (qAlpha(in[x]) != 0)
                        line[left + x] = qRgba(20, 20, 120, qAlpha(in[x]));
                }
            }
        }
        *offset += QPointF(left, top);
        return result;
    }

private:
    int mSide;
};

qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    prepareProcess();
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <folder> <depth> <compress 0|1> [glyph side]\n", argv[0]);
        return 2;
    }
    const QString family = loadFamily();
    if (family.isEmpty()) {
        std::fprintf(stderr, "DejaVu Sans (fonts-dejavu-core) is needed\n");
        return 1;
    }
    const int depth = std::atoi(argv[2]);
    const bool compress = std::atoi(argv[3]) != 0;
    const int side = argc > 4 ? std::atoi(argv[4]) : 1200;

    auto generator = std::make_unique<FntGenerator>(nullptr);
    generator->fontFamily = family;
    generator->fontPointSize = 24;
    generator->characterGroups = 0x1F;
    auto* link = new TransformationEntry(QString());
    link->transformation = new GlowStandIn(side);
    generator->fillTransformations.append(link);

    const int glyphs = FntGenerator::passGlyphCount(QString(), 0x1F) - 1; // the space is one row
    const double glyphData = double(glyphs) * side * side * 4;
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("peak.fnt"));
    const qint64 before = statusKilobytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const bool written
        = generateFont(*generator, path, depth, korvadesk::common::korva::getKorvaDefaultPalette(), compress);
    const double seconds = double(timer.elapsed()) / 1e3;
    const double peak = double(statusKilobytes("VmHWM")) * 1024;
    std::printf("written %d depth %d compress %d seconds %.1f file_bytes %lld\n", written ? 1 : 0, depth,
                compress ? 1 : 0, seconds, static_cast<long long>(QFileInfo(path).size()));
    std::printf("glyph_data_bytes %.0f rss_before_bytes %.0f peak_bytes %.0f\n", glyphData, double(before) * 1024,
                peak);
    std::printf("peak/glyph_data %.3f (peak - before)/glyph_data %.3f\n", peak / glyphData,
                (peak - double(before) * 1024) / glyphData);
    QFile::remove(path);
    return written ? 0 : 1;
}
