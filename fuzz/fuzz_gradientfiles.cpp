// Feeds one input to the Photoshop descriptor tree (straight from memory,
// then dumped) and, written to a file, to every gradient reader; whatever a
// reader accepts is written again in every format.
#include "fileloaders/gradientloader.h"
#include "fileloaders/photoshopdescriptor.h"
#include "korva/korvagradientcollection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <cstdint>

using namespace korvadesk::common;

namespace {
// Out-of-range colours make QColor warn once per stop; the noise costs more
// than the readers themselves.
void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto previousHandler = qInstallMessageHandler(dropMessages);
    Q_UNUSED(previousHandler)
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));

    {
        QDataStream in(bytes);
        fileloaders::photoshop::PS_Object_Objc root;
        root.read(in);
        root.toString(0);
        QDataStream strings(bytes);
        for (int width : {1, 2, 4})
            fileloaders::photoshop::PS_Read_String(strings, width);
    }

    static const QString path =
        QDir::tempPath() + QStringLiteral("/fuzz_gradientfiles.%1").arg(QCoreApplication::applicationPid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    using fileloaders::GradientLoader;
    GradientLoader::checkHeader(path);
    korva::KorvaGradientCollection gradients;
    GradientLoader::loadGimpGradient(path, gradients);
    GradientLoader::loadPhotoshopGradientV5(path, gradients);
    GradientLoader::loadPhotoshopGradientV3(path, gradients);
    if (!gradients.gradients().isEmpty()) {
        for (int format = GradientLoader::FormatGimpGradient; format <= GradientLoader::FormatPhotoshopGradientV5;
             ++format)
            GradientLoader::save(path, gradients, GradientLoader::GradientFormat(format));
    }
    QFile::remove(path);
    return 0;
}
