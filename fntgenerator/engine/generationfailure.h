#ifndef GENERATIONFAILURE_H
#define GENERATIONFAILURE_H

#include <QMetaType>
#include <QString>

// What made a pass end without a glyph set. The receiver decides on this,
// never on the words of the message, which are translated.
enum class GenerationFailureKind {
    None,
    // Memory ran out, on the worker, a lane or in a step.
    NoMemory,
    // The system refused the threads a pass needs.
    NoThreads,
    // A chain grew a glyph beyond MaximumGlyphSide: the same glyph fails
    // again with the same settings.
    GlyphTooLarge,
    // The glyphs' file data passed what the format can address
    // (dataFormat.largestDataEnd).
    FileTooLarge,
    // A step failed for a reason of its own (an effect that broke).
    StepFailed,
};
Q_DECLARE_METATYPE(GenerationFailureKind)

// A failure with the sentence that tells the user of it.
struct GenerationFailure
{
    GenerationFailureKind kind = GenerationFailureKind::None;
    QString message;

    bool isFailure() const { return kind != GenerationFailureKind::None; }
};

#endif
