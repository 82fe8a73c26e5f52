// Feeds one input to every palette and swatch reader of other paint
// programs, under each file name ending they look at, and writes back what
// a reader accepted so the writers see whatever colours and names came in.
#include "fileloaders/colorloader.h"
#include "korva/korvacolorcollection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>

using namespace korvadesk::common;
using fileloaders::ColorLoader;

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

const char* const kSuffixes[] = {"pal", "act", "aco", "ase", "gpl"};
// The ending each writer's format is read back under (formats 3 to 8).
const char* const kWrittenSuffixes[] = {"pal", "pal", "act", "aco", "ase", "gpl"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto previousHandler = qInstallMessageHandler(dropMessages);
    Q_UNUSED(previousHandler)
    static const QString base =
        QDir::tempPath() + QStringLiteral("/fuzz_colorfiles.%1").arg(QCoreApplication::applicationPid());

    for (const char* suffix : kSuffixes) {
        const QString path = base + QLatin1Char('.') + QLatin1String(suffix);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            file.write(reinterpret_cast<const char*>(data), qint64(size));
        }
        ColorLoader::checkHeader(path);
        korva::KorvaColorCollection colors;
        ColorLoader::loadJASCPalette(path, colors);
        ColorLoader::loadWindowsPalette(path, colors);
        ColorLoader::loadAdobeColorTable(path, colors);
        ColorLoader::loadAdobeColorSwatches(path, colors);
        ColorLoader::loadAdobeSwatchExchange(path, colors);
        ColorLoader::loadGimpPalette(path, colors);
        if (colors.colors().isEmpty())
            continue;
        for (int format = ColorLoader::FormatJASCPalette; format <= ColorLoader::FormatGimpPalette; ++format) {
            const QString written =
                base + QStringLiteral(".out.") + QLatin1String(kWrittenSuffixes[format - ColorLoader::FormatJASCPalette]);
            if (ColorLoader::save(written, colors, ColorLoader::ColorFormat(format))) {
                korva::KorvaColorCollection back;
                ColorLoader::load(written, back);
            }
            QFile::remove(written);
        }
        QFile::remove(path);
    }
    return 0;
}
