/*
 * Keeps a palette of 256 colours as 0xAARRGGBB numbers in one heap array, where a null pointer
 * means that there is no palette. Presets, files and vectors are first written into a new array,
 * which replaceWith then puts in place, so a failure on the way leaves the old entries as they
 * were. Files go through PaletteLoader as three bytes per entry, without alpha.
 */
#include "korva/korvapalette.h"

#include "fileloaders/paletteloader.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace korvadesk {
namespace common {

korva::KorvaPalette* createKorvaPalette()
{
    return new korva::KorvaPalette();
}

namespace korva {

namespace {

constexpr unsigned int kEntryCount = 256;
constexpr unsigned int kOpaque = 0xFF000000u;

// Gives null instead of throwing when memory runs out, so the callers test the result.
std::unique_ptr<unsigned int[]> newEntries()
{
    // Zeroed: entries a preset or a short vector does not name stay 0.
    return std::unique_ptr<unsigned int[]>(new (std::nothrow) unsigned int[kEntryCount]());
}

// The bytes are red, green, blue: 16, 32, 48 becomes 0xFF102030.
unsigned int fromRgb(const unsigned char* rgb)
{
    return kOpaque | (unsigned(rgb[0]) << 16) | (unsigned(rgb[1]) << 8) | unsigned(rgb[2]);
}

void seedRandomOnce()
{
    // A static local is initialised once per process, so later random palettes continue the
    // sequence. Seeding each time would repeat the palette for calls within the same second.
    static const bool seeded = [] {
        std::srand(static_cast<unsigned int>(std::time(nullptr)));
        return true;
    }();
    (void)seeded;
}

void fillPreset(unsigned int* entries, KorvaPalette::KorvaPalette_PresetPaletteEnum preset)
{
    switch (preset) {
    case KorvaPalette::KorvaPalette_PresetDefault: {
        const unsigned char* table = getKorvaDefaultPalette();
        for (unsigned int i = 0; i < kEntryCount; ++i)
            entries[i] = fromRgb(table + 3 * i);
        break;
    }
    case KorvaPalette::KorvaPalette_PresetRandom:
        seedRandomOnce();
        for (unsigned int i = 0; i < kEntryCount; ++i) {
            // Separate statements fix the order of the three draws; inside one expression the
            // order of the rand calls would be unspecified.
            const unsigned int blue = unsigned(std::rand()) & 0xFF;
            const unsigned int green = unsigned(std::rand()) & 0xFF;
            const unsigned int red = unsigned(std::rand()) & 0xFF;
            entries[i] = kOpaque | (red << 16) | (green << 8) | blue;
        }
        break;
    case KorvaPalette::KorvaPalette_PresetCube:
        // Six levels per channel in steps of 51 run from 0 to 255. With r 1, g 2 and b 3 the index
        // is 36 + 12 + 3 = 51 and the colour 0xFF336699. The cube fills 216 entries, so 216 to 255
        // stay 0.
        for (unsigned int r = 0; r < 6; ++r)
            for (unsigned int g = 0; g < 6; ++g)
                for (unsigned int b = 0; b < 6; ++b)
                    entries[36 * r + 6 * g + b] = kOpaque | ((51 * r) << 16) | ((51 * g) << 8) | (51 * b);
        break;
    case KorvaPalette::KorvaPalette_PresetGrey:
        for (unsigned int i = 0; i < kEntryCount; ++i)
            entries[i] = kOpaque | (i << 16) | (i << 8) | i;
        break;
    // An unknown preset leaves the entries at 0, and create still succeeds with them.
    default:
        break;
    }
}

} // namespace

KorvaPalette::KorvaPalette() = default;

// A failure shows only through isNull, here and in the constructor that loads a file.
KorvaPalette::KorvaPalette(KorvaPalette_PresetPaletteEnum preset)
{
    create(preset);
}

KorvaPalette::KorvaPalette(const QString& path, const QString& password)
{
    load(path, password);
}

KorvaPalette::KorvaPalette(const KorvaPalette& other)
{
    *this = other;
}

KorvaPalette& KorvaPalette::operator=(const KorvaPalette& other)
{
    if (this == &other)
        return *this;
    // Assigning an empty palette empties this one.
    if (other.isNull()) {
        mEntries.reset();
        return *this;
    }
    std::unique_ptr<unsigned int[]> entries = newEntries();
    // If the allocation fails, this palette keeps its old entries, and the copy constructor leaves
    // the new object empty.
    if (entries) {
        std::memcpy(entries.get(), other.mEntries.get(), kEntryCount * sizeof(unsigned int));
        mEntries = std::move(entries);
    }
    return *this;
}

KorvaPalette::~KorvaPalette() = default;

bool KorvaPalette::replaceWith(std::unique_ptr<unsigned int[]> entries)
{
    if (!entries)
        return false;
    mEntries = std::move(entries);
    return true;
}

bool KorvaPalette::create(KorvaPalette_PresetPaletteEnum preset)
{
    std::unique_ptr<unsigned int[]> entries = newEntries();
    if (!entries)
        return false;
    fillPreset(entries.get(), preset);
    return replaceWith(std::move(entries));
}

bool KorvaPalette::load(const QString& path, const QString& password)
{
    Q_UNUSED(password)
    unsigned char buffer[fileloaders::kPaletteLoaderBufferSize];
    fileloaders::PaletteLoader::zeroMem(buffer);
    const QByteArray name = QFile::encodeName(path);
    if (!fileloaders::PaletteLoader::load(name.constData(), buffer))
        return false;
    std::unique_ptr<unsigned int[]> entries = newEntries();
    if (!entries)
        return false;
    // The file data has no alpha, so each loaded entry is opaque.
    for (unsigned int i = 0; i < kEntryCount; ++i)
        entries[i] = fromRgb(buffer + 3 * i);
    return replaceWith(std::move(entries));
}

bool KorvaPalette::save(const QString& path, const QString& password, KorvaPalette_FileTypeEnum type) const
{
    Q_UNUSED(password)
    if (isNull())
        return false;
    unsigned char buffer[fileloaders::kPaletteLoaderBufferSize];
    for (unsigned int i = 0; i < kEntryCount; ++i) {
        // Alpha is lost here: an unused entry of 0 is written as black and loads again as
        // 0xFF000000.
        const unsigned int entry = mEntries[i];
        buffer[3 * i] = (entry >> 16) & 0xFF;
        buffer[3 * i + 1] = (entry >> 8) & 0xFF;
        buffer[3 * i + 2] = entry & 0xFF;
    }
    const QByteArray name = QFile::encodeName(path);
    return fileloaders::PaletteLoader::save(name.constData(), buffer,
                                            static_cast<fileloaders::PaletteLoader_TypeEnum>(type));
}

bool KorvaPalette::isNull() const
{
    return !mEntries;
}

// A result of 0 can mean no palette, an index past 255 or an entry that is really 0.
unsigned int KorvaPalette::entrie(unsigned int i) const
{
    return (isNull() || i >= kEntryCount) ? 0 : mEntries[i];
}

// Null without a palette, otherwise 256 entries owned by this object. The pointer dies when the
// array is replaced or destroyed; setEntrie writes in place and keeps it valid.
unsigned int* KorvaPalette::data()
{
    return mEntries.get();
}

const unsigned int* KorvaPalette::data() const
{
    return mEntries.get();
}

bool KorvaPalette::setEntrie(unsigned int i, unsigned int argb)
{
    if (isNull() || i >= kEntryCount)
        return false;
    mEntries[i] = argb;
    return true;
}

bool KorvaPalette::fromQVector(const QVector<unsigned int>& values)
{
    // The upper bound keeps the copy below inside the array. With 16 values, entries 16 to 255
    // stay 0.
    if (values.isEmpty() || values.size() > int(kEntryCount))
        return false;
    std::unique_ptr<unsigned int[]> entries = newEntries();
    if (!entries)
        return false;
    std::memcpy(entries.get(), values.constData(), size_t(values.size()) * sizeof(unsigned int));
    return replaceWith(std::move(entries));
}

QVector<unsigned int> KorvaPalette::toQVector() const
{
    if (isNull())
        return {};
    // The result has all 256 entries, even if fromQVector was given fewer.
    return QVector<unsigned int>(mEntries.get(), mEntries.get() + kEntryCount);
}

// Returns false when there was nothing to release.
bool KorvaPalette::destroy()
{
    if (isNull())
        return false;
    mEntries.reset();
    return true;
}

} // namespace korva
} // namespace common
} // namespace korvadesk
