// Writes the fonts of the layer-style chains and times them, for comparing
// two builds (scripts/compare-chain-builds.sh compiles it against each).
//
//   write_chain_fonts <plugin folder> write <folder>
//       shadows-8bit-compressed.fnt  32 pt, the shadows-and-glow chain
//       shadows-32bit-plain.fnt      48 pt, the same chain
//       satin-16bit-plain.fnt        32 pt, satin + precise inner glow + drop shadow
//   write_chain_fonts <plugin folder> font <runs>
//       per run: wall and CPU milliseconds of what "Generate Font..." does
//       for the first font above (a clone of a preview generator renders
//       it, then the file is written; see layerstylechains.h), after one such
//       pass that is not timed: every run follows a whole-font pass with
//       the same font, and the first run's thread and heap start-up, which
//       no later pass pays, is left out for both builds alike
//   write_chain_fonts <plugin folder> font-new <runs>
//       the same, each run as the first after the font was chosen: the
//       glyphs a build keeps from pass to pass are forgotten before it
//   Both write 8 bits, compressed, unless CHAIN_FONT_DEPTH (8, 16, 24 or 32)
//   and CHAIN_FONT_COMPRESS (0 or 1) say otherwise.
//   write_chain_fonts <plugin folder> preview <runs>
//       per run: wall milliseconds of a 24 pt preview pass of "Korva Desk"

#include "korva/korvapalette.h"
#include "layerstylechains.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

// Builds before the glyph cache have nothing to forget.
#if __has_include("engine/glyphcache.h")
#include "engine/glyphcache.h"
#define KORVA_GLYPH_CACHE 1
#endif

#include <sys/resource.h>

using namespace layerstylechains;

namespace {

double processCpuMs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

const uchar* defaultPalette()
{
    return korvadesk::common::korva::getKorvaDefaultPalette();
}

int writeAll(const QString& family, const QString& folder)
{
    struct Font
    {
        const char* name;
        double pointSize;
        Chain chain;
        int depth;
        bool compress;
    };
    const Font fonts[] = {
        {"shadows-8bit-compressed.fnt", 32, Chain::ShadowsAndGlow, 8, true},
        {"shadows-32bit-plain.fnt", 48, Chain::ShadowsAndGlow, 32, false},
        {"satin-16bit-plain.fnt", 32, Chain::SatinAndPreciseGlow, 16, false},
    };
    QDir().mkpath(folder);
    for (const Font& font : fonts) {
        auto generator = makeGenerator(family, font.pointSize, font.chain);
        const QString path = QDir(folder).filePath(QLatin1String(font.name));
        if (!generator || !generateFont(*generator, path, font.depth, defaultPalette(), font.compress)) {
            std::fprintf(stderr, "could not write %s\n", font.name);
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}

void forgetKeptGlyphs()
{
#ifdef KORVA_GLYPH_CACHE
    clearGlyphCache();
#endif
}

int timeFont(const QString& family, int runs, bool newFont)
{
    auto preview = makeGenerator(family, 32, Chain::ShadowsAndGlow);
    QTemporaryDir dir;
    if (!preview || !dir.isValid())
        return 1;
    bool given = false;
    const int depthGiven = qEnvironmentVariableIntValue("CHAIN_FONT_DEPTH", &given);
    const int depth = given ? depthGiven : 8;
    const bool compress = qEnvironmentVariable("CHAIN_FONT_COMPRESS", QStringLiteral("1")) != QLatin1String("0");
    runPass(*preview, QStringLiteral("Korva Desk"));
    const QString path = dir.filePath(QStringLiteral("timed.fnt"));
    if (!generateFont(*preview, path, depth, defaultPalette(), compress))
        return 1;
    for (int run = 0; run < runs; ++run) {
        if (newFont)
            forgetKeptGlyphs();
        const double cpu = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        if (!generateFont(*preview, path, depth, defaultPalette(), compress))
            return 1;
        std::printf("%s wall_ms %.3f cpu_ms %.3f\n", newFont ? "font-new" : "font", double(timer.nsecsElapsed()) / 1e6,
                    processCpuMs() - cpu);
    }
    return 0;
}

int timePreview(const QString& family, int runs)
{
    auto generator = makeGenerator(family, 24, Chain::ShadowsAndGlow);
    if (!generator)
        return 1;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!runPass(*generator, QStringLiteral("Korva Desk")))
            return 1;
        std::printf("preview wall_ms %.3f\n", double(timer.nsecsElapsed()) / 1e6);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    layerstylechains::prepareProcess();
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: %s <plugin folder> write <folder> | font <runs> | font-new <runs> | preview <runs>\n",
                     argv[0]);
        return 2;
    }
    const QString family = loadFamily();
    if (family.isEmpty()) {
        std::fprintf(stderr, "DejaVu Sans (fonts-dejavu-core) is needed\n");
        return 1;
    }
    loadPluginsFrom(QString::fromLocal8Bit(argv[1]));
    const QByteArray mode = argv[2];
    int result = 2;
    if (mode == "write")
        result = writeAll(family, QString::fromLocal8Bit(argv[3]));
    else if (mode == "font")
        result = timeFont(family, std::atoi(argv[3]), false);
    else if (mode == "font-new")
        result = timeFont(family, std::atoi(argv[3]), true);
    else if (mode == "preview")
        result = timePreview(family, std::atoi(argv[3]));
    unloadPlugins();
    return result;
}
