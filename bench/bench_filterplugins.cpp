// apply() of each filter plug-in over a glyph-sized and a large image, the
// plug-ins loaded from the build's plugins folder as the program loads them.
#include "pluginregistry.h"

#include <QImage>
#include <QPointF>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QImage testImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            row[x] = quint32((x * 7 + y * 3) & 0xFF) << 24 | quint32(x & 0xFF) << 16 | quint32(y & 0xFF) << 8 | quint32((x ^ y) & 0xFF);
    }
    return image;
}

void applyPlugin(benchmark::State& state, const char* suffix)
{
    PluginEntry* entry = pluginRegistry.value(QStringLiteral("korvadesk.graphics.transformations.") + QLatin1String(suffix));
    if (!entry) {
        state.SkipWithError("plug-in not built");
        return;
    }
    std::unique_ptr<ITransformation> transformation(entry->createTransformation());
    QImage image = testImage(int(state.range(0)));
    const QRect rect = image.rect();
    for (auto _ : state) {
        QPointF offset;
        std::unique_ptr<QImage> result(transformation->apply(&image, &rect, &offset));
        benchmark::DoNotOptimize(result.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

} // namespace

#define FILTER_BENCHMARK(suffix) \
    BENCHMARK_CAPTURE(applyPlugin, suffix, #suffix)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond)

FILTER_BENCHMARK(posterize);
FILTER_BENCHMARK(threshold);
FILTER_BENCHMARK(invert);
FILTER_BENCHMARK(histogramequalization);
FILTER_BENCHMARK(alphathreshold);
FILTER_BENCHMARK(opacity);
FILTER_BENCHMARK(gaussianblur);
FILTER_BENCHMARK(boxblur);

int main(int argc, char** argv)
{
    loadPluginsFrom(QStringLiteral(KORVA_PLUGIN_BENCH_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    unloadPlugins();
    return 0;
}
