/*
 * Converts the levels of one channel between float fields, the int16 records of a levels file and
 * a 256-entry lookup table. Values read from a block or a file are clamped before they are handed
 * on, which gives levelsTable the distance between black and white that its division needs. The
 * file reader checks version, size and stream state before it touches the caller's array; the
 * writer builds the whole file in memory and passes it on in one call.
 */
#include "levels.h"

#include "compositing.h"

#include "misc/atomicfile.h"
#include "misc/inputlimits.h"
#include "misc/misc.h"
#include "misc/regularfile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <cmath>

using namespace korvadesk::common;

namespace transformationframe {

namespace {

// A level or gamma x 100 as the int16 the file holds: rounded with halves
// away from zero, kept inside int16 first so that no value overflows.
qint16 fileNumber(float value)
{
    return qint16(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
}

// The defaults map 0..255 onto itself with gamma 1.00, so a default record doubles as the filler
// in writeAlvFile.
struct AlvRecord
{
    qint16 inputBlack = 0, inputWhite = 255, outputBlack = 0, outputWhite = 255, gamma = 100;
};

// Gamma comes last here but third in a block, so the two orders can't be swapped. QDataStream is
// big-endian unless told otherwise, as the file requires.
QDataStream& operator>>(QDataStream& in, AlvRecord& record)
{
    return in >> record.inputBlack >> record.inputWhite >> record.outputBlack >> record.outputWhite >> record.gamma;
}

QDataStream& operator<<(QDataStream& out, const AlvRecord& record)
{
    return out << record.inputBlack << record.inputWhite << record.outputBlack << record.outputWhite << record.gamma;
}

// Divisions in single precision; the black point is clamped before the white
// point's range is taken from it.
LevelsChannel levelsOfRecord(const AlvRecord& record)
{
    LevelsChannel levels;
    levels.inputBlack = misc::clampF(float(record.inputBlack) / 255.0f, 0.0f, 0.992f);
    // Black 200 and white 100 give 0.784 and 0.392; white is then raised to about 0.792.
    levels.inputWhite = misc::clampF(float(record.inputWhite) / 255.0f, levels.inputBlack + 0.008f, 1.0f);
    levels.outputBlack = misc::clampF(float(record.outputBlack) / 255.0f, 0.0f, 1.0f);
    levels.outputWhite = misc::clampF(float(record.outputWhite) / 255.0f, 0.0f, 1.0f);
    levels.gamma = misc::clampF(float(record.gamma) / 100.0f, 0.1f, 10.0f);
    return levels;
}

AlvRecord recordOfLevels(const LevelsChannel& levels)
{
    AlvRecord record;
    record.inputBlack = fileNumber(levels.inputBlack * 255.0f);
    record.inputWhite = fileNumber(levels.inputWhite * 255.0f);
    record.outputBlack = fileNumber(levels.outputBlack * 255.0f);
    record.outputWhite = fileNumber(levels.outputWhite * 255.0f);
    // Gamma 10 would be 1000; it is stored as 999 and reads back as 9.99.
    record.gamma = std::min<qint16>(fileNumber(levels.gamma * 100.0f), 999);
    return record;
}

} // namespace

LevelsChannel LevelsChannel::read(BlockReader& in)
{
    const LevelsChannel defaults;
    LevelsChannel levels;
    // The reads must follow the order of write(), since each takes the next value of the block.
    levels.inputBlack = in.readFiniteFloat32(defaults.inputBlack);
    levels.inputWhite = in.readFiniteFloat32(defaults.inputWhite);
    levels.gamma = in.readFiniteFloat32(defaults.gamma);
    levels.outputBlack = in.readFiniteFloat32(defaults.outputBlack);
    levels.outputWhite = in.readFiniteFloat32(defaults.outputWhite);
    return clampedLevels(levels);
}

void LevelsChannel::write(BlockWriter& out) const
{
    out.writeFloat32(inputBlack);
    out.writeFloat32(inputWhite);
    out.writeFloat32(gamma);
    out.writeFloat32(outputBlack);
    out.writeFloat32(outputWhite);
}

// The limits match those in levelsOfRecord; change both together.
LevelsChannel clampedLevels(const LevelsChannel& levels)
{
    LevelsChannel clamped;
    clamped.inputBlack = misc::clampF(levels.inputBlack, 0.0f, 0.992f);
    // Uses the clamped black: a raw black of 2.0 would put the lower limit above the upper one.
    clamped.inputWhite = misc::clampF(levels.inputWhite, clamped.inputBlack + 0.008f, 1.0f);
    clamped.gamma = misc::clampF(levels.gamma, 0.1f, 10.0f);
    clamped.outputBlack = misc::clampF(levels.outputBlack, 0.0f, 1.0f);
    clamped.outputWhite = misc::clampF(levels.outputWhite, 0.0f, 1.0f);
    return clamped;
}

// y = ob + (ow - ob) x^(1/gamma), x = clamp((i/255 - ib) / (iw - ib), 0, 1)
// narrowed to float; the entry is round(255 y), halves away from zero,
// clamped to 0..255 (levelOf).
std::array<quint8, 256> levelsTable(const LevelsChannel& levels)
{
    std::array<quint8, 256> table{};
    const double black = levels.inputBlack;
    // Needs white above black, as this function does not clamp; the 0.008 gap keeps the factor
    // near 125 at most.
    const double factor = 1.0 / (double(levels.inputWhite) - black);
    const double exponent = 1.0 / double(levels.gamma);
    // Negative when output black exceeds white, which gives a falling table.
    const double outputRange = double(levels.outputWhite) - double(levels.outputBlack);
    for (int i = 0; i < 256; ++i) {
        // With black 0.2, white 0.8, gamma 2 and full output, i = 128 gives x = 0.503, y = 0.709
        // and entry 181.
        const float x = misc::clampF(float(i / 255.0 * factor - black * factor), 0.0f, 1.0f);
        const double y = std::pow(double(x), exponent) * outputRange + double(levels.outputBlack);
        table[size_t(i)] = quint8(levelOf(y * 255.0));
    }
    return table;
}

AlvResult readAlvFile(const QString& path, int count, LevelsChannel* levels, QString* problem)
{
    QString unused;
    if (!problem)
        problem = &unused;
    const auto tr = [](const char* text) { return QCoreApplication::translate("LevelsFile", text); };
    // Even a count of 0 fills one element, so `levels` needs room for it.
    count = std::clamp(count, 1, AlvRecordCount);
    QFile file;
    int error = 0;
    if (!misc::openRegularFile(path, misc::kMaxAdjustmentFileBytes, &file, &error)) {
        *problem = misc::regularFileFailureReason(error);
        return AlvResult::CannotOpen;
    }
    const qint64 size = file.size();
    // A file of another version is no levels file, whatever its size.
    const QByteArray start = file.peek(2);
    // The explicit length keeps the leading zero byte in the comparison. Peeking leaves the
    // position at 0 for the stream below.
    if (start.size() == 2 && start != QByteArray("\0\2", 2)) {
        *problem = tr("not a levels file");
        return AlvResult::InvalidFormat;
    }
    // The whole file is required even for a small count; extra bytes at the end are ignored.
    if (size < AlvFileSize) {
        *problem = tr("cut short at byte %1").arg(size);
        return AlvResult::InvalidFormat;
    }
    QDataStream in(&file);
    qint16 version = 0;
    in >> version;
    // Records are held here so that a failed read leaves `levels` as it was.
    std::array<AlvRecord, AlvRecordCount> records;
    for (int r = 0; r < count; ++r)
        in >> records[size_t(r)];
    // The file may have shrunk since its size was taken.
    if (in.status() != QDataStream::Ok || version != 2) {
        *problem = tr("cut short at byte %1").arg(file.size());
        return AlvResult::InvalidFormat;
    }
    for (int r = 0; r < count; ++r)
        levels[r] = levelsOfRecord(records[size_t(r)]);
    return AlvResult::Read;
}

bool writeAlvFile(const QString& path, int count, const LevelsChannel* levels, int* error)
{
    // Unlike in the reader, 0 is allowed: all records are then filler and `levels` isn't read.
    count = std::clamp(count, 0, AlvRecordCount);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint16(2);
    for (int r = 0; r < AlvRecordCount; ++r)
        out << (r < count ? recordOfLevels(levels[r]) : AlvRecord());
    return misc::saveFileAtomically(path, bytes, error);
}

} // namespace transformationframe
