#ifndef OUTPUTRUN_H
#define OUTPUTRUN_H

#include "engine/fnt.h"
#include "engine/generationfailure.h"
#include "files/fntwriter.h"
#include "files/outputoptions.h"
#include "misc/atomicfile.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class FntGenerator;
class FntGlyphItems;

// Where a run is. Made NotStarted, it renders (Running), then writes
// (Writing), and ends Done, Stopped or Failed; asked to stop, it is
// Stopping until it ends.
enum class OutputState { NotStarted, Running, Stopping, Writing, Done, Stopped, Failed };

// Why a run failed.
enum class OutputFailureKind {
    None,
    NotRendered, // a glyph could not be made, for no cause the generator told
    Rendering, // the generator told why (generationKind(), cause())
    TooLarge, // the font passes what its file can address (cause())
    Writing, // the write failed unforeseen (error())
    NoMemory, // memory ran out while the font was written
};

// One "Generate Font...": the generator clone that renders every glyph, the
// target reserved beforehand, and the write of the glyph set, which runs on
// the generator's thread once the last glyph is made, so that the window
// stays responsive and the write waits for no turn of its event loop.
// A stop asked for in any phase ends the run within a second: nothing is
// written, the target stays as it was and no temporary file is left.
// Destroying the run stops it the same way and waits for it.
class OutputRun : public QObject
{
    Q_OBJECT

public:
    // Takes the generator (a clone, never started) and the target, whose
    // temporary file exists; `fileName` is the target's name, for messages.
    OutputRun(FntGenerator* generator, std::unique_ptr<korvadesk::common::misc::AtomicFile> target,
              const QString& fileName, const OutputOptions& options, QObject* parent = nullptr);
    ~OutputRun() override;

    // Renders every glyph of the generator's groups, then writes them;
    // once only.
    void start();
    // Ends the run without a file, in whatever phase it is.
    void requestStop();

    OutputState state() const { return mState; }
    // Running, Stopping or Writing.
    bool isActive() const;
    const QString& fileName() const { return mFileName; }
    // What the generator renders; its thread writes the set, then ends.
    FntGenerator* generator() const { return mGenerator.get(); }

    OutputFailureKind failureKind() const { return mFailureKind; }
    GenerationFailureKind generationKind() const { return mGenerationKind; }
    // The failure in words, for Rendering and TooLarge.
    const QString& cause() const { return mCause; }
    // The system's error number of a failed write; 0 when unknown.
    int error() const { return mError; }
    // The glyphs of the written file.
    int writtenGlyphs() const { return mWrittenGlyphs; }

signals:
    void glyphsDone(int done, int total);
    void stateChanged(OutputState state);
    // Once, when the run is Done, Stopped or Failed.
    void finished();
    // From the writing thread: the write has begun.
    void writeStarted(QPrivateSignal);

private:
    void On_generator_fntGenerated(Fnt* fnt);
    void On_generator_fntGenerationAborted();
    void On_generator_fntGenerationFailed(const QString& cause, GenerationFailureKind kind);
    // Has the glyphs' file data made as the generator finishes them.
    void makeItemsWhileRendering();
    // On the generator's thread, once every glyph is made.
    void write(Fnt& glyphs);
    void On_this_writeStarted();
    // Once the generator has ended a pass: done, stopped or failed as the
    // write ended, or not rendered when there was none.
    void endAfterPass();
    void setState(OutputState state);
    void fail(OutputFailureKind kind, const QString& cause = QString(), int error = 0);
    // Ends a run whose generator or write stopped early: Stopped when asked
    // to, else the failure.
    void end(OutputFailureKind kind, const QString& cause = QString(), int error = 0);

    std::unique_ptr<FntGenerator> mGenerator;
    std::unique_ptr<korvadesk::common::misc::AtomicFile> mTarget;
    const QString mFileName;
    const OutputOptions mOptions;
    OutputState mState = OutputState::NotStarted;
    OutputFailureKind mFailureKind = OutputFailureKind::None;
    GenerationFailureKind mGenerationKind = GenerationFailureKind::None;
    QString mCause;
    int mError = 0;
    int mWrittenGlyphs = 0;
    std::atomic<bool> mStop{false};
    // The glyphs' file data, made as the generator finishes them; owned by
    // the generator's thread while it runs.
    std::unique_ptr<FntGlyphItems> mItems;
    uint mGroups = 0;
    // Set on the generator's thread once the write's results are in place;
    // read here when the generator has ended the pass.
    std::atomic<bool> mWriteEnded{false};
    FntWriteOutcome mWriteOutcome;
};

#endif
