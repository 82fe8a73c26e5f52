// Feeds one input, written to a file, to every reader of the Korva data
// model: images by content (MAP first, with and without a password),
// palettes, and the colour and gradient collection readers.
#include "fileloaders/colorloader.h"
#include "fileloaders/gradientloader.h"
#include "fileloaders/paletteloader.h"
#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"
#include "korva/korvaimage.h"
#include "korva/korvapalette.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>

using namespace korvadesk::common;

namespace {
// Out-of-range colours in a file make QColor warn once per entry; the noise
// costs more than the readers themselves.
void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto previousHandler = qInstallMessageHandler(dropMessages);
    Q_UNUSED(previousHandler)
    static const QString path =
        QDir::tempPath() + QStringLiteral("/fuzz_korvafiles.%1").arg(QCoreApplication::applicationPid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    korva::KorvaImage image(1, 1, 16, false, 0);
    image.load(path, QString());
    image.load(path, QStringLiteral("secret"));
    if (!image.image()->isNull())
        (void)image.image()->constScanLine(image.image()->height() - 1)[0];

    korva::KorvaPalette palette;
    palette.load(path, QString());
    unsigned char buffer[fileloaders::kPaletteLoaderBufferSize];
    fileloaders::PaletteLoader::load(path.toLatin1().constData(), buffer);

    korva::KorvaColorCollection colors;
    fileloaders::ColorLoader::checkHeader(path);
    fileloaders::ColorLoader::loadKorvaColor(path, colors);
    fileloaders::ColorLoader::loadKorvaPalette(path, colors);

    korva::KorvaGradientCollection gradients;
    fileloaders::GradientLoader::checkHeader(path);
    fileloaders::GradientLoader::load(path, gradients);
    for (const korva::KorvaGradient& gradient : gradients.gradients())
        korva::KorvaGradient::stringToStops(korva::KorvaGradient::stopsToString(gradient.stops()));
    korva::KorvaGradient::stringToStops(
        QString::fromLatin1(reinterpret_cast<const char*>(data), int(qMin<size_t>(size, 4096))));
    return 0;
}
