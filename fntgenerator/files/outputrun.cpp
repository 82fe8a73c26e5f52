#include "files/outputrun.h"

#include "engine/fntgenerator.h"
#include "files/fntglyphitems.h"
#include "files/fntwriter.h"
#include "misc/atomicfile.h"

#include <cerrno>
#include <new>

using korvadesk::common::misc::AtomicFile;

OutputRun::OutputRun(FntGenerator* generator, std::unique_ptr<AtomicFile> target, const QString& fileName,
                     const OutputOptions& options, QObject* parent)
    : QObject(parent), mGenerator(generator), mTarget(std::move(target)), mFileName(fileName), mOptions(options)
{
    // A clone has its original's parent; the run alone owns it.
    mGenerator->setParent(nullptr);
    connect(mGenerator.get(), &FntGenerator::fntGenerated, this, &OutputRun::On_generator_fntGenerated);
    connect(mGenerator.get(), &FntGenerator::fntGenerationAborted, this, &OutputRun::On_generator_fntGenerationAborted);
    connect(mGenerator.get(), &FntGenerator::fntGenerationFailed, this, &OutputRun::On_generator_fntGenerationFailed);
    connect(mGenerator.get(), &FntGenerator::glyphsDone, this, &OutputRun::glyphsDone);
    // A signal connected here rather than a queued functor posted by the
    // writing thread: that functor would be made by this program's code on
    // one thread and run and freed on another, handed over under Qt's own
    // lock, which ThreadSanitizer cannot see. The writing thread only posts
    // Qt's own event.
    connect(this, &OutputRun::writeStarted, this, &OutputRun::On_this_writeStarted, Qt::QueuedConnection);
}

OutputRun::~OutputRun()
{
    mStop = true;
    // Its destructor stops the pass and waits for it, the write too; the
    // pass tells the items of its glyphs until then.
    mGenerator.reset();
    mItems.reset();
    // The temporary file goes unless the font was put in place.
    mTarget.reset();
}

bool OutputRun::isActive() const
{
    return mState == OutputState::Running || mState == OutputState::Stopping || mState == OutputState::Writing;
}

void OutputRun::start()
{
    if (mState != OutputState::NotStarted)
        return;
    setState(OutputState::Running);
    if (!mTarget || !mTarget->isOpen()) {
        fail(OutputFailureKind::Writing, QString(), mTarget ? mTarget->error() : 0);
        return;
    }
    // The pass stops as soon as the data made so far pass the file's bound.
    mGenerator->dataFormat = mOptions.format;
    mGroups = uint(mGenerator->characterGroups);
    makeItemsWhileRendering();
    mGenerator->setFinished = [this](Fnt& glyphs) { write(glyphs); };
    mGenerator->generate(QString());
}

void OutputRun::makeItemsWhileRendering()
{
    const int depth = mOptions.format.depth;
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return; // the write refuses it
    const uchar* palette = mOptions.paletteBytes();
    if (depth == 8 && !palette)
        return;
    try {
        mItems = std::make_unique<FntGlyphItems>(depth, palette, mOptions.compress, &mStop);
        mItems->expect(FntGenerator::passCodes(QString(), mGenerator->characterGroups));
    } catch (const std::bad_alloc&) {
        mItems.reset(); // the write makes them all
        return;
    }
    mGenerator->glyphFinished
        = [items = mItems.get()](uchar code, const FntGlyph& glyph) { items->add(code, glyph.image); };
}

void OutputRun::requestStop()
{
    if (!isActive() || mState == OutputState::Stopping)
        return;
    mStop = true;
    setState(OutputState::Stopping);
    // The lanes give up within a glyph's step, the write on the generator's
    // thread at its next item; the abort that ends the pass arrives as for
    // any other.
    mGenerator->requestStop();
}

void OutputRun::setState(OutputState state)
{
    if (mState == state)
        return;
    mState = state;
    emit stateChanged(state);
    if (!isActive())
        emit finished();
}

void OutputRun::fail(OutputFailureKind kind, const QString& cause, int error)
{
    if (mTarget)
        mTarget->cancel();
    mFailureKind = kind;
    mCause = cause;
    mError = error;
    setState(OutputState::Failed);
}

void OutputRun::end(OutputFailureKind kind, const QString& cause, int error)
{
    if (!isActive())
        return;
    if (mStop) {
        if (mTarget)
            mTarget->cancel();
        setState(OutputState::Stopped);
        return;
    }
    fail(kind, cause, error);
}

void OutputRun::On_generator_fntGenerated(Fnt* fnt)
{
    // Written, and its glyphs freed, on the generator's thread.
    const std::unique_ptr<Fnt> glyphs(fnt);
    endAfterPass();
}

void OutputRun::On_generator_fntGenerationAborted()
{
    // A stop asked for once the write had ended aborts the pass as well:
    // the write's outcome still decides.
    endAfterPass();
}

void OutputRun::endAfterPass()
{
    if (!isActive())
        return;
    if (!mWriteEnded.load(std::memory_order_acquire)) {
        end(OutputFailureKind::NotRendered);
        return;
    }
    // A font put in place is written, whatever was asked for after that.
    if (mWriteOutcome.written()) {
        setState(OutputState::Done);
        return;
    }
    // A font beyond what its file can address is known before a byte is
    // written; anything else the writer could not foresee.
    if (mWriteOutcome.end == FntWriteEnd::TooLarge)
        end(OutputFailureKind::TooLarge, mWriteOutcome.problem);
    // Memory is not the disk's fault.
    else if (mWriteOutcome.error == ENOMEM)
        end(OutputFailureKind::NoMemory);
    else
        end(OutputFailureKind::Writing, QString(), mWriteOutcome.error);
}

void OutputRun::On_generator_fntGenerationFailed(const QString& cause, GenerationFailureKind kind)
{
    mGenerationKind = kind;
    end(kind == GenerationFailureKind::FileTooLarge ? OutputFailureKind::TooLarge : OutputFailureKind::Rendering,
        cause);
}

// On the generator's thread: touches only the glyph set, the target and the
// write's results, which the window's thread leaves alone until the set has
// arrived.
void OutputRun::write(Fnt& glyphs)
{
    try {
        emit writeStarted(QPrivateSignal());
    } catch (const std::bad_alloc&) {
        // the window shows the rendering until the write ends
    }
    mWriteOutcome = writeFnt(&glyphs, *mTarget, mGroups, mOptions, &mStop, mItems.get());
    if (mWriteOutcome.written())
        mWrittenGlyphs = writtenGlyphCount(glyphs);
    mItems.reset();
    // The glyphs go here, where they were written, not on the window's
    // thread: freeing gigabytes takes a while.
    for (FntGlyph*& glyph : glyphs.glyphs) {
        delete glyph;
        glyph = nullptr;
    }
    mWriteEnded.store(true, std::memory_order_release);
}

void OutputRun::On_this_writeStarted()
{
    if (mState == OutputState::Running)
        setState(OutputState::Writing);
}
