#ifndef KORVA_BENCH_LAYERSTYLECHAINS_H
#define KORVA_BENCH_LAYERSTYLECHAINS_H

// The layer-style chains that the chain benchmark times and that
// write_chain_fonts writes, so that two builds can be compared byte for
// byte and second for second on the same work. Header only: the font
// writer is also compiled against other build trees (scripts/).

#include "engine/fntgenerator.h"
#include "engine/pluginregistry.h"
#include "files/fntwriter.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QtEndian>

#include <memory>

// Trees from before the process-wide set-up moved to main() did it in every
// generator's constructor.
#if __has_include("engine/processsetup.h")
#include "engine/processsetup.h"
#define LAYERSTYLECHAINS_PROCESS_SETUP 1
#endif

// Trees from before the write left the window's thread wrote on it; trees
// from before its options carried the data format gave the depth apart.
#if __has_include("files/outputrun.h")
#include "files/outputrun.h"
#include "misc/atomicfile.h"
#define LAYERSTYLECHAINS_OUTPUT_RUN 1
#endif
#if __has_include("files/outputoptions.h")
#define LAYERSTYLECHAINS_OUTPUT_FORMAT 1
#endif

namespace layerstylechains {

// What main() does for the generators, once the application object exists.
inline void prepareProcess()
{
#if defined(LAYERSTYLECHAINS_PROCESS_SETUP)
    prepareProcessForGenerators();
#endif
}

constexpr char DejaVuSansFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// DejaVu Sans loaded from its file, so that every machine renders the same
// glyphs; empty when the file is missing.
inline QString loadFamily()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(DejaVuSansFile));
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

inline TransformationEntry* entry(const char* word)
{
    auto* link = new TransformationEntry(QStringLiteral("korvadesk.graphics.transformations.") + QLatin1String(word));
    return link;
}

// A transformation's block with the int32 at `offset` replaced, loaded back.
inline bool patchInt32(ITransformation* transformation, int offset, qint32 value)
{
    QByteArray block;
    {
        QBuffer out(&block);
        out.open(QIODevice::WriteOnly);
        transformation->save(&out);
    }
    if (block.size() < offset + 4)
        return false;
    qToLittleEndian(value, block.data() + offset);
    QBuffer in(&block);
    in.open(QIODevice::ReadOnly);
    return transformation->load(&in) == block.size();
}

enum class Chain {
    // Fill: gradient overlay, drop shadow, outer glow, inner shadow; stroke
    // (outside, 2 pixels): colour overlay. All at their defaults.
    ShadowsAndGlow,
    // Fill: satin, inner glow (precise technique), drop shadow; no stroke.
    SatinAndPreciseGlow,
};

// A generator for DejaVu Sans at the size with the chain, every group of
// characters; null when a plug-in of the chain is not loaded.
inline std::unique_ptr<FntGenerator> makeGenerator(const QString& family, double pointSize, Chain chain)
{
    auto generator = std::make_unique<FntGenerator>(nullptr);
    generator->fontFamily = family;
    generator->fontPointSize = pointSize;
    generator->fontWeight = QFont::Normal;
    generator->fontStyle = QFont::StyleNormal;
    generator->characterGroups = 0x1F;
    if (chain == Chain::ShadowsAndGlow) {
        generator->strokeWidth = 2.0;
        generator->strokePosition = 0;
        for (const char* word : {"gradientoverlay", "dropshadow", "outerglow", "innershadow"})
            generator->fillTransformations.append(entry(word));
        generator->strokeTransformations.append(entry("coloroverlay"));
    } else {
        generator->strokeWidth = 0.0;
        for (const char* word : {"satin", "innerglow", "dropshadow"})
            generator->fillTransformations.append(entry(word));
        // The inner glow's block: size, version, fill type, three colour
        // bytes, the stop count, its stops, the opacity byte, then the
        // technique.
        ITransformation* glow = generator->fillTransformations.at(1)->transformation;
        if (glow && !patchInt32(glow, 8 + 4 + 3 + 4 + 2 * 8 + 1, 1))
            return nullptr;
    }
    for (const QList<TransformationEntry*>* chainList :
         {&generator->fillTransformations, &generator->strokeTransformations}) {
        for (const TransformationEntry* link : *chainList) {
            if (!link->transformation)
                return nullptr;
        }
    }
    return generator;
}

// One pass from generate() to the glyph set; null when it was aborted.
inline std::unique_ptr<Fnt> runPass(FntGenerator& generator, const QString& text)
{
    std::unique_ptr<Fnt> result;
    QEventLoop loop;
    QObject::connect(&generator, &FntGenerator::fntGenerated, &loop, [&](Fnt* fnt) {
        result.reset(fnt);
        loop.quit();
    });
    QObject::connect(&generator, &FntGenerator::fntGenerationAborted, &loop, &QEventLoop::quit);
    generator.generate(text);
    loop.exec();
    return result;
}

// What "Generate Font..." does: a clone of the preview generator renders
// the whole font and the set is written, glyph by glyph off the caller's
// thread in trees with an output run, else from the glyph data converted
// and packed on the lanes. The palette (768 bytes) is needed for depth 8
// only.
inline bool generateFont(FntGenerator& preview, const QString& path, int depth, const uchar* palette, bool compress)
{
    const QByteArray bytes = depth == 8 ? QByteArray(reinterpret_cast<const char*>(palette), 768) : QByteArray();
#if defined(LAYERSTYLECHAINS_OUTPUT_RUN)
    OutputOptions options;
#if defined(LAYERSTYLECHAINS_OUTPUT_FORMAT)
    options.format.depth = depth;
#else
    options.depth = depth;
#endif
    options.palette = bytes;
    options.compress = compress;
    OutputRun run(preview.clone(), std::make_unique<korvadesk::common::misc::AtomicFile>(path), path, options);
    QEventLoop loop;
    QObject::connect(&run, &OutputRun::finished, &loop, &QEventLoop::quit);
    run.start();
    if (run.isActive())
        loop.exec();
    return run.state() == OutputState::Done;
#else
    std::unique_ptr<FntGenerator> output(preview.clone());
    output->dataFormat = FntDataFormat{depth, bytes, compress};
    std::unique_ptr<Fnt> fnt = runPass(*output, QString());
    return fnt && writeFnt(fnt.get(), path, depth, 0x1Fu, depth == 8 ? palette : nullptr, compress, QString());
#endif
}

} // namespace layerstylechains

#endif
