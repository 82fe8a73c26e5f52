#ifndef TEMPLATEFILE_H
#define TEMPLATEFILE_H

#include "engine/transformationchain.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class QIODevice;

// The font settings a template stores (".krxfnt.template"). The header and
// the chain framing are big-endian QDataStream data; every chain entry is
// followed by its plug-in's own little-endian parameter block.
struct TemplateSettings
{
    QString fontFamily;
    double fontPointSize = 10.0;
    bool bold = false;
    bool italic = false;
    double strokeWidth = 0.0;
    quint8 strokePosition = 1;
    quint8 characterGroups = 0x1F;
    quint8 depth = 32;
    bool antialias = true;
    // 768 bytes of 8-bit red, green, blue; stored only for depth 8.
    QByteArray palette;
};

// One chain entry as found in a template: its plug-in id, its state and
// where its parameter block lies in the file.
struct TemplateEntryRecord
{
    QString id;
    bool disabled = false;
    qint64 blockOffset = 0;
    qint64 blockSize = 0;
};

struct TemplateContents
{
    TemplateSettings settings;
    QVector<TemplateEntryRecord> fillEntries;
    QVector<TemplateEntryRecord> strokeEntries;
};

// What reading or writing a template came to; loadTemplate() and
// saveTemplate() return it.
enum class TemplateResult {
    // Written; or read, and its font family is installed.
    Done = 1,
    // Read, but its font family is not installed.
    DoneWithOtherFamily = 2,
    CannotOpen = -1,
    BadMagic = -2,
    BadVersion = -3,
    // Cut short, or a size that does not fit in what is left of the file.
    Corrupt = -4,
    // Opened for writing, but a write, or putting the file in place, failed
    // (a full disk, a transformation that could not store its parameters).
    CannotWrite = -5,
    // The window could not have the memory that reading it needs.
    NoMemory = -6,
};

constexpr int TemplatePaletteSize = 768;

// The largest template opened at all. Its two chains hold at most
// MaximumChainLength entries each, and an entry's parameter block states its
// size as an int32; the patterns that make blocks large are capped far below
// that, so no template the program writes comes near this.
constexpr qint64 MaximumTemplateFileBytes = 2 * qint64(MaximumChainLength) * (qint64(1) << 31);
constexpr char PreviousRunTemplateName[] = "KorvaDesk.FntGenerator.krxfnt.template";

// Reads the whole header and the framing of every entry from the device's
// current position, without trusting any count or size in it: every string
// and parameter block must fit in the bytes that are left. Nothing is
// returned in `contents` unless the result is Done, so a caller that
// applies only a good result never half-applies a damaged file. The
// parameter blocks themselves are left to their plug-ins. For a file that is
// refused, `problem` (when given) says what is wrong with it, as the user
// reads it: "not a template", "cut short at byte 40"...
TemplateResult readTemplate(QIODevice* device, TemplateContents* contents, QString* problem = nullptr);

// Writes the header (magic to the two chain counts) at the current position.
bool writeTemplateHeader(QIODevice* device, const TemplateSettings& settings, quint16 fillCount,
                         quint16 strokeCount);
// Writes the id and the disabled flag that precede an entry's parameter block.
bool writeTemplateEntryHead(QIODevice* device, const QString& id, bool disabled);

#endif
