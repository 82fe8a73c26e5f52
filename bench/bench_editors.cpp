// One edit in a plug-in's editor, the editor made and attached as the
// program makes it: the time from a control's step to the report. An edit
// must cost the same whatever the size of a pattern the transformation holds.
#include "engine/pluginregistry.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWidget>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void appendWord(QByteArray& bytes, quint32 value)
{
    uchar word[4];
    qToLittleEndian(value, word);
    bytes.append(reinterpret_cast<const char*>(word), 4);
}

// The pattern overlay's block with its pattern replaced by a width x height
// one of varied pixels; its other fields as a new transformation has them.
QByteArray patternBlock(ITransformation& transformation, int width, int height)
{
    QByteArray held;
    QBuffer buffer(&held);
    buffer.open(QIODevice::WriteOnly);
    transformation.save(&buffer);
    // Size and version, the pattern's width and height, its words, then the
    // overlay's fields.
    const qint64 oldWidth = qFromLittleEndian<qint32>(held.constData() + 8);
    const qint64 oldHeight = qFromLittleEndian<qint32>(held.constData() + 12);
    const QByteArray overlay = held.mid(int(16 + oldWidth * oldHeight * 4));

    QByteArray body;
    body.reserve(8 + width * height * 4 + overlay.size());
    appendWord(body, quint32(width));
    appendWord(body, quint32(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            appendWord(body, 0xFF000000u | quint32(x & 0xFF) << 16 | quint32(y & 0xFF) << 8 | quint32((x ^ y) & 0xFF));
    body.append(overlay);
    QByteArray block;
    appendWord(block, quint32(8 + body.size()));
    appendWord(block, qFromLittleEndian<quint32>(held.constData() + 4));
    return block + body;
}

// Arguments: the pattern's width and height. One iteration is one step of
// the opacity slider, down and up in turn so that every step changes it.
void editPatternOverlay(benchmark::State& state)
{
    PluginEntry* entry = pluginRegistry.value(QStringLiteral("korvadesk.graphics.transformations.patternoverlay"));
    if (!entry) {
        state.SkipWithError("plug-in not built");
        return;
    }
    std::unique_ptr<ITransformation> transformation(entry->createTransformation());
    QByteArray block = patternBlock(*transformation, int(state.range(0)), int(state.range(1)));
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    if (transformation->load(&buffer) != block.size()) {
        state.SkipWithError("block refused");
        return;
    }
    block.clear();

    ITransformationWidget* editor = entry->createTransformationWidget();
    std::unique_ptr<QWidget> widget(editor ? editor->widget() : nullptr);
    if (!widget) {
        state.SkipWithError("no editor");
        return;
    }
    editor->setTransformation(transformation.get());
    auto* slider = widget->findChild<QAbstractSlider*>(QStringLiteral("mSliderOpacity"));
    if (!slider) {
        state.SkipWithError("no opacity slider");
        return;
    }
    const int first = slider->value();
    bool down = first > slider->minimum();
    for (auto _ : state) {
        slider->triggerAction(down ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        down = !down;
    }
    if (state.iterations() % 2 == 1 && slider->value() == first)
        state.SkipWithError("the step changed nothing");
    state.SetLabel(QStringLiteral("%1x%2").arg(state.range(0)).arg(state.range(1)).toStdString());
}

} // namespace

BENCHMARK(editPatternOverlay)
    ->ArgNames({"w", "h"})
    ->Args({64, 48})
    ->Args({1024, 768})
    ->Args({2048, 1536})
    ->Args({4000, 3000})
    // The most pixels a pattern may have, at the longest side it may have.
    ->Args({32767, 2048})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadPluginsFrom(QStringLiteral(KORVA_PLUGIN_BENCH_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    unloadPlugins();
    return 0;
}
