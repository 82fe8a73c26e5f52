#ifndef TEMPLATEFILE_H
#define TEMPLATEFILE_H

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

// Results of reading and writing. The negative codes are those that
// loadTemplate() and saveTemplate() return; a good file read gives
// TemplateLoaded, or TemplateLoadedWithOtherFamily when its font family is
// not installed.
enum TemplateResult {
    TemplateOk = 0,
    TemplateLoaded = 1,
    TemplateLoadedWithOtherFamily = 2,
    TemplateSaved = 1,
    TemplateCannotOpen = -1,
    TemplateBadMagic = -2,
    TemplateBadVersion = -3,
    // Cut short, or a size that does not fit in what is left of the file.
    TemplateCorrupt = -4,
    TemplateCannotWrite = -5,
    // The window could not have the memory that reading it needs.
    TemplateNoMemory = -6,
};

constexpr int TemplatePaletteSize = 768;
constexpr char PreviousRunTemplateName[] = "KorvaDesk.FntGenerator.krxfnt.template";

// Reads the whole header and the framing of every entry from the device's
// current position, without trusting any count or size in it: every string
// and parameter block must fit in the bytes that are left. Nothing is
// returned in `contents` unless the result is TemplateOk, so a caller that
// applies only a good result never half-applies a damaged file. The
// parameter blocks themselves are left to their plug-ins. For a file that is
// refused, `problem` (when given) says what is wrong with it, as the user
// reads it: "not a template", "cut short at byte 40"...
int readTemplate(QIODevice* device, TemplateContents* contents, QString* problem = nullptr);

// Writes the header (magic to the two chain counts) at the current position.
bool writeTemplateHeader(QIODevice* device, const TemplateSettings& settings, quint16 fillCount,
                         quint16 strokeCount);
// Writes the id and the disabled flag that precede an entry's parameter block.
bool writeTemplateEntryHead(QIODevice* device, const QString& id, bool disabled);

#endif
