#ifndef KORVA_PLUGINS_LEVELS_H
#define KORVA_PLUGINS_LEVELS_H

// Input and output levels of one channel, shared by the levels and alpha
// levels plug-ins: their block fields, the 256-entry table they give and the
// ".alv" levels file both plug-ins exchange.

#include "blockfields.h"

#include <QString>

#include <array>

namespace transformationframe {

struct LevelsChannel
{
    float inputBlack = 0.0f;
    float inputWhite = 1.0f;
    float gamma = 1.0f;
    float outputBlack = 0.0f;
    float outputWhite = 1.0f;

    bool operator==(const LevelsChannel& other) const
    {
        return inputBlack == other.inputBlack && inputWhite == other.inputWhite && gamma == other.gamma
            && outputBlack == other.outputBlack && outputWhite == other.outputWhite;
    }

    // Block order: input black, input white, gamma, output black, output
    // white. Infinities and NaNs read as the field's default; the values are
    // then brought into their ranges (clampedLevels).
    static LevelsChannel read(BlockReader& in);
    void write(BlockWriter& out) const;
};

// The ranges every loader keeps, applied in this order: input black to
// 0..0.992, input white to (that black + 0.008)..1, gamma to 0.1..10,
// output black and white to 0..1 each (black may exceed white).
LevelsChannel clampedLevels(const LevelsChannel& levels);

// The channel's table: x = (i/255 - black) / (white - black) clamped to
// 0..1, raised to 1/gamma, spread over the output range, rounded to a level
// (halves away from zero) and clamped to 0..255.
std::array<quint8, 256> levelsTable(const LevelsChannel& levels);

// The ".alv" file: a big-endian int16 version 2, then 29 records of five
// int16 (input black, input white, output black, output white, all 0..255,
// and gamma x 100), 292 bytes in all.
enum class AlvResult { Read, InvalidFormat, CannotOpen };
constexpr int AlvRecordCount = 29;
constexpr qint64 AlvFileSize = 2 + 10 * AlvRecordCount;

// Reads the first `count` records (1..29) into `levels`, each brought into
// the loaders' ranges. A file shorter than a whole file, or of another
// version, is InvalidFormat; `levels` is written only on Read.
// `problem`, when given, says what is wrong with a file that is refused, as
// the user reads it ("not a levels file", "cut short at byte 40"...).
AlvResult readAlvFile(const QString& path, int count, LevelsChannel* levels, QString* problem = nullptr);
// Writes `count` records followed by filler records up to 29, all or
// nothing; false when the file could not be written, with the system's
// error number in `error` when one is given.
bool writeAlvFile(const QString& path, int count, const LevelsChannel* levels, int* error = nullptr);

} // namespace transformationframe

#endif
