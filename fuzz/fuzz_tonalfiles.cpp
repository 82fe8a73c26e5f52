// Feeds one input, written to a file, to the curves (".acv") and levels
// (".alv") file readers with the channel counts the plug-ins ask for, and
// writes what the four-channel readers took back out: the written file must
// read again, the curves unchanged and the levels to a file of the same
// bytes. One write-back per reader keeps the fuzzer fast (saves are synced).
#include "levels.h"
#include "tonecurves.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

using namespace transformationframe;

namespace {

bool writeInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void curvesFile(const QString& path, const QString& written)
{
    QVector<Knots> one, four;
    const AcvResult first = readAcvFile(path, 1, &one);
    const AcvResult all = readAcvFile(path, 4, &four);
    if (first == AcvResult::Ok && all == AcvResult::Ok && (one.size() != 1 || four.isEmpty() || one[0] != four[0]))
        std::abort();
    if (all != AcvResult::Ok)
        return;
    if (four.size() > 4 || !writeAcvFile(written, four))
        std::abort();
    QVector<Knots> back;
    if (readAcvFile(written, four.size(), &back) != AcvResult::Ok || back != four)
        std::abort();
}

void levelsFile(const QString& path, const QString& written)
{
    LevelsChannel one[1], four[4];
    const AlvResult first = readAlvFile(path, 1, one);
    const AlvResult all = readAlvFile(path, 4, four);
    if ((first == AlvResult::Read) != (all == AlvResult::Read) || (all == AlvResult::Read && !(one[0] == four[0])))
        std::abort();
    if (all != AlvResult::Read)
        return;
    if (!writeAlvFile(written, 4, four))
        std::abort();
    const QByteArray bytes = contents(written);
    LevelsChannel back[4];
    if (readAlvFile(written, 4, back) != AlvResult::Read || !writeAlvFile(written, 4, back)
        || contents(written) != bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString base
        = QDir::tempPath() + QStringLiteral("/fuzz_tonalfiles.%1").arg(QCoreApplication::applicationPid());
    const QString input = base + QStringLiteral(".in");
    if (!writeInput(input, data, size))
        return 0;
    curvesFile(input, base + QStringLiteral(".out.acv"));
    levelsFile(input, base + QStringLiteral(".out.alv"));
    return 0;
}
