// The template reader on hostile files: whatever it accepts must describe
// entries whose parameter blocks lie inside the file, in order, each at
// least as large as its own size and version words.
#include "files/templatefile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    TemplateContents contents;
    const TemplateResult result = readTemplate(&buffer, &contents);
    // The other two are the window's, after the reader.
    if (result == TemplateResult::DoneWithOtherFamily || result == TemplateResult::NoMemory)
        std::abort();
    if (result != TemplateResult::Done)
        return 0;
    const TemplateSettings& settings = contents.settings;
    if (settings.strokePosition > 2 || settings.characterGroups > 31
        || (settings.depth == 8) != (settings.palette.size() == TemplatePaletteSize))
        std::abort();
    qint64 end = 0;
    for (const auto* chain : { &contents.fillEntries, &contents.strokeEntries }) {
        for (const TemplateEntryRecord& record : *chain) {
            if (record.blockOffset < end || record.blockSize < 8 || record.blockOffset + record.blockSize > qint64(size))
                std::abort();
            end = record.blockOffset + record.blockSize;
        }
    }
    return 0;
}
