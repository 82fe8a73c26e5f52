// Arbitrary bytes as the parameter block of every transformation plug-in:
// the first byte picks the plug-in, the rest is what its load() reads, as
// the host reads blocks straight from a template file. Whatever load()
// takes in, save() must write a block that loads back to the same bytes, and
// apply() must cope with the parameters it left.
#include "engine/pluginregistry.h"

#include <QBuffer>
#include <QImage>
#include <QPointF>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The first byte of an input picks the plug-in by its place in this list,
// so that a seed keeps its plug-in whatever else the folder holds.
constexpr const char* pluginSuffixes[] = {"alphacurves",
                                          "alphalevels",
                                          "alphathreshold",
                                          "boxblur",
                                          "brightnesscontrast",
                                          "coloroverlay",
                                          "curves",
                                          "dropshadow",
                                          "gaussianblur",
                                          "gradientmap",
                                          "gradientoverlay",
                                          "histogramequalization",
                                          "huesaturation",
                                          "innerglow",
                                          "innershadow",
                                          "invert",
                                          "levels",
                                          "opacity",
                                          "outerglow",
                                          "patternoverlay",
                                          "posterize",
                                          "satin",
                                          "stroke",
                                          "threshold"};
constexpr size_t pluginCount = sizeof pluginSuffixes / sizeof pluginSuffixes[0];

std::vector<PluginEntry*> plugins()
{
    static const std::vector<PluginEntry*> entries = [] {
        loadPluginsFrom(QStringLiteral(KORVA_FUZZ_PLUGIN_DIR));
        // The registry lives as long as the process; empty it before the
        // leak check at exit.
        std::atexit([] { unloadPlugins(); });
        std::vector<PluginEntry*> list;
        for (const char* suffix : pluginSuffixes)
            list.push_back(
                pluginRegistry.value(QStringLiteral("korvadesk.graphics.transformations.") + QLatin1String(suffix)));
        return list;
    }();
    return entries;
}

QByteArray saved(ITransformation* transformation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const int size = transformation->save(&buffer);
    if (size != bytes.size())
        std::abort();
    return bytes;
}

int loaded(ITransformation* transformation, const QByteArray& block)
{
    QByteArray bytes = block;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const int consumed = transformation->load(&buffer);
    if (consumed < 0 || consumed != buffer.pos())
        std::abort();
    return consumed;
}

// A wide gaussian or stroke over the grown image, or a glow, shadow or satin
// of a large size (its blur and canvas grow with it), takes long enough to
// stall the fuzzer without testing anything new; small radii, widths and
// sizes run.
bool cheapToApply(const PluginEntry* entry, const QByteArray& block)
{
    if (entry->id.endsWith(QLatin1String("glow")) && block.size() >= 12) {
        qint32 size;
        std::memcpy(&size, block.constData() + block.size() - 4, 4); // the last field
        return size <= 16;
    }
    const bool lit = entry->id.endsWith(QLatin1String("shadow")) || entry->id.endsWith(QLatin1String(".satin"));
    if (lit && block.size() >= 28) {
        qint32 size;
        std::memcpy(&size, block.constData() + 24, 4); // in all three blocks
        return size <= 16;
    }
    const bool widening
        = entry->id.endsWith(QLatin1String(".gaussianblur")) || entry->id.endsWith(QLatin1String(".stroke"));
    if (!widening || block.size() < 12)
        return true;
    float reach;
    std::memcpy(&reach, block.constData() + 8, 4);
    return reach <= 8.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<PluginEntry*>& entries = plugins();
    if (size == 0)
        return 0;
    PluginEntry* entry = entries[data[0] % pluginCount];
    if (!entry)
        return 0;
    const QByteArray block = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), int(size - 1));

    std::unique_ptr<ITransformation> transformation(entry->createTransformation());
    if (!transformation)
        return 0;
    loaded(transformation.get(), block);
    const QByteArray first = saved(transformation.get());

    std::unique_ptr<ITransformation> copy(transformation->clone());
    if (loaded(copy.get(), first) != first.size() || saved(copy.get()) != first)
        std::abort();

    if (cheapToApply(entry, first)) {
        QImage image(5, 4, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                reinterpret_cast<quint32*>(image.scanLine(y))[x]
                    = quint32(x * 60) << 24 | quint32(y * 50 + x) * 0x010203u;
        QPointF offset(1, 1);
        const QRect rect = image.rect();
        std::unique_ptr<QImage> result(transformation->apply(&image, &rect, &offset));
        if (result && result->format() != QImage::Format_ARGB32)
            std::abort();
    }
    return 0;
}
