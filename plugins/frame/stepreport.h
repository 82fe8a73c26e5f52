#ifndef KORVA_PLUGINS_STEPREPORT_H
#define KORVA_PLUGINS_STEPREPORT_H

#include <QImage>

#include <algorithm>
#include <cstring>

// How a plug-in's apply() hears that its pass stops and tells the host why
// it failed. The shared library defines these; they are referenced weakly,
// so that the plug-ins which do not link it (the blurs, the alpha threshold)
// reach them through the host that has it loaded, and work alone without.

extern "C" {
__attribute__((weak)) int korvaStepInterrupted(void);
__attribute__((weak)) void korvaStepOutOfMemory(void);
__attribute__((weak)) void korvaStepException(void);
}

namespace transformationframe {

// Whether the pass has been asked to stop: a long step looks between bands
// of rows and gives up (returns null) when it has.
inline bool stepInterrupted() noexcept
{
    return korvaStepInterrupted && korvaStepInterrupted() != 0;
}

// A buffer or image the step needed was refused.
inline void reportOutOfMemory() noexcept
{
    if (korvaStepOutOfMemory)
        korvaStepOutOfMemory();
}

// Inside a catch block: the exception being handled failed the step.
inline void reportCurrentException() noexcept
{
    if (korvaStepException)
        korvaStepException();
}

// Whether an image made at a size known to be valid got its pixels; a
// refusal is reported as the step's failure.
inline bool allocated(const QImage& image) noexcept
{
    if (!image.isNull())
        return true;
    reportOutOfMemory();
    return false;
}

// Clears a new image band by band, looking at the stop flag between bands:
// the first touch of a large image's memory is slow (every page is faulted
// in) and would otherwise happen inside a paint that cannot stop. False when
// the pass stopped.
inline bool clearedInBands(QImage& image) noexcept
{
    constexpr int RowsPerBand = 64;
    const size_t lineBytes = size_t(image.bytesPerLine());
    for (int y = 0; y < image.height(); y += RowsPerBand) {
        if (stepInterrupted())
            return false;
        const int rows = std::min(RowsPerBand, image.height() - y);
        std::memset(image.scanLine(y), 0, lineBytes * size_t(rows));
    }
    return true;
}

} // namespace transformationframe

#endif
