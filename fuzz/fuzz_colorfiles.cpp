// Feeds one input to every palette and swatch reader of other paint
// programs, under the file name endings the Adobe readers insist on, and
// writes what was read back in one of the six formats (picked by the input)
// so the writers see whatever colours and names came in. Saves are atomic
// and synced, so one write-back per input keeps the fuzzer fast.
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

// The ending each writer's format is read back under (formats 3 to 8).
const char* const kWrittenSuffixes[] = {"pal", "pal", "act", "aco", "ase", "gpl"};

bool writeInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto previousHandler = qInstallMessageHandler(dropMessages);
    Q_UNUSED(previousHandler)
    static const QString base =
        QDir::tempPath() + QStringLiteral("/fuzz_colorfiles.%1").arg(QCoreApplication::applicationPid());
    const QString swatches = base + QStringLiteral(".aco");
    const QString table = base + QStringLiteral(".act");
    if (!writeInput(swatches, data, size) || !writeInput(table, data, size))
        return 0;

    ColorLoader::checkHeader(swatches);
    ColorLoader::checkHeader(table);
    korva::KorvaColorCollection colors;
    ColorLoader::loadJASCPalette(swatches, colors);
    ColorLoader::loadWindowsPalette(swatches, colors);
    ColorLoader::loadAdobeColorTable(table, colors);
    ColorLoader::loadAdobeColorSwatches(swatches, colors);
    ColorLoader::loadAdobeSwatchExchange(swatches, colors);
    ColorLoader::loadGimpPalette(swatches, colors);

    if (!colors.colors().isEmpty()) {
        const int format = ColorLoader::FormatJASCPalette + int(size % 6);
        const QString written =
            base + QStringLiteral(".out.") + QLatin1String(kWrittenSuffixes[format - ColorLoader::FormatJASCPalette]);
        if (ColorLoader::save(written, colors, ColorLoader::ColorFormat(format))) {
            korva::KorvaColorCollection back;
            ColorLoader::load(written, back);
        }
        QFile::remove(written);
    }
    QFile::remove(swatches);
    QFile::remove(table);
    return 0;
}
