#include "engine/fntgenerator.h"

#include "engine/charactergroups.h"
#include "engine/glyphcache.h"
#include "engine/glyphrenderer.h"
#include "engine/lanebudget.h"
#include "engine/passlanes.h"
#include "engine/passprogress.h"
#include "engine/processsetup.h"
#include "engine/windows1252.h"
#include "imageproc/stepcontext.h"
#include "imageproc/stroke.h"
#include "misc/addressspace.h"
#include "platform/fontsystemheadroom.h"
#include "platform/sanitizer.h"
#include "platform/threadpriority.h"

#include <QApplication>
#include <QFontMetrics>
#include <QDeadlineTimer>
#include <QMetaMethod>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <vector>

// What one pass renders: the parameters and the enabled transformations of
// both chains, copied on the owner's thread when the pass was requested.
struct FntGenerator::PassRequest
{
    QString fontFamily;
    double fontPointSize = 0.0;
    int fontWeight = QFont::Normal;
    int fontStyle = QFont::StyleNormal;
    double strokeWidth = 0.0;
    int strokePosition = 1;
    int characterGroups = 0;
    bool antialias = true;
    QString text;
    FntDataFormat dataFormat;
    std::function<void(uchar, const FntGlyph&)> glyphFinished;
    std::function<void(Fnt&)> setFinished;
    // Whether the process had an address-space limit when the pass was
    // asked for: only then is the font system's headroom looked at, glyph
    // by glyph, and a pass of hundreds of glyphs asks the system once.
    bool addressSpaceLimited = false;
    std::vector<std::unique_ptr<ITransformation>> fillChain;
    std::vector<std::unique_ptr<ITransformation>> strokeChain;
    // Measured on the owner's thread, where the font was chosen: a failure
    // of the font system there is the owner's, not a lane's in mid-pass.
    int ascent = 0;
    int spaceWidth = 0;
};

namespace {

QFont makeFont(const FntGenerator::PassRequest& request)
{
    QFont font(request.fontFamily);
    if (request.fontPointSize > 0.0)
        font.setPointSizeF(request.fontPointSize);
    font.setWeight(request.fontWeight);
    font.setStyle(QFont::Style(request.fontStyle));
    font.setKerning(false);
    return font;
}

// The glyph cache's name for the renders of the request's font: every field
// makeFont reads, the size to its last bit (QFont::key() keeps six digits,
// and sizes that share them can render at different pixel sizes), the ascent
// the shapes hang from and whether their edges are smoothed.
QString glyphFontKey(const FntGenerator::PassRequest& request)
{
    const QLatin1Char separator('/');
    // The family last: it is the only field that may hold the separator.
    return QString::number(request.fontPointSize, 'g', 17) + separator + QString::number(request.fontWeight) + separator
        + QString::number(request.fontStyle) + separator + QString::number(request.ascent) + separator
        + QLatin1Char(request.antialias ? '1' : '0') + separator + request.fontFamily;
}

GenerationFailure glyphTooLarge(bool strokeChain)
{
    return {GenerationFailureKind::GlyphTooLarge,
            strokeChain ? FntGenerator::tr("A glyph grew beyond %1 x %1 pixels in the stroke transformations, so "
                                           "the font cannot be generated. Remove or reduce the transformations "
                                           "that enlarge it.")
                              .arg(MaximumGlyphSide)
                        : FntGenerator::tr("A glyph grew beyond %1 x %1 pixels in the fill transformations, so "
                                           "the font cannot be generated. Remove or reduce the transformations "
                                           "that enlarge it.")
                              .arg(MaximumGlyphSide)};
}

// Every character a pass may render: shaping them all has the font system
// find the font's engine and every fallback the glyphs need.
QString everyWindows1252Character()
{
    QByteArray codes;
    for (int code = 0x20; code <= 0xFF; ++code)
        codes.append(char(code));
    return fromWindows1252(codes);
}

GenerationFailure noThreadsFailure()
{
    return {GenerationFailureKind::NoThreads,
            FntGenerator::tr("The system could not start the threads needed to generate the font.")};
}

GenerationFailure noMemoryFailure()
{
    return {GenerationFailureKind::NoMemory, FntGenerator::noMemoryMessage()};
}

using korvadesk::common::imageproc::StepContext;
using korvadesk::common::imageproc::StepFailure;

// Why a step failed, for the user: only memory that ran out is told as
// such; anything else is an internal failure with its own text.
GenerationFailure stepFailure(StepFailure failure, const QString& step, const char* what)
{
    if (failure == StepFailure::OutOfMemory)
        return noMemoryFailure();
    return {GenerationFailureKind::StepFailed,
            FntGenerator::tr("The font cannot be generated: an effect failed: %1: %2")
                .arg(step, QString::fromLocal8Bit(what))};
}

QString stepName(ITransformation* transformation)
{
    const QString name = transformation ? transformation->info().value(TransformationInfoKey::Name) : QString();
    return name.isEmpty() ? FntGenerator::tr("an unnamed transformation") : name;
}

// Inside a catch block on a lane or the worker: the cause the exception
// being handled gives the pass.
GenerationFailure exceptionFailure()
{
    char what[sizeof StepContext::what];
    const StepFailure failure = korvadesk::common::imageproc::classifyCurrentException(what, int(sizeof what));
    if (failure == StepFailure::OutOfMemory)
        clearGlyphCache(); // the next pass may need what it holds
    return stepFailure(failure, FntGenerator::tr("the generator"), what);
}

// One output glyph: rendered, stroked, through both chains and composed.
// Null when a step fails or a stop is requested part way; `failure` then
// names the cause, unless a stop was requested or the stroke refused its
// input.
FntGlyph* makeGlyph(const QFont& font, const QString& fontKey, uchar code, const FntGenerator::PassRequest& request,
                    const std::vector<std::unique_ptr<ITransformation>>& fillChain,
                    const std::vector<std::unique_ptr<ITransformation>>& strokeChain,
                    const std::function<bool()>& stopRequested, LaneWorkspace& workspace, const StepContext& context,
                    GenerationFailure& failure)
{
    // A step that made nothing says why in the step context; without a
    // recorded failure it refused its input (a stroke width or a glyph
    // beyond what the band enlarges), and the pass ends as aborted.
    const auto madeNothing = [&](const QString& step) -> FntGlyph* {
        if (context.failure != StepFailure::None && !stopRequested())
            failure = stepFailure(context.failure, step, context.what);
        return nullptr;
    };

    const QChar character = windows1252ToUnicode(code);
    std::unique_ptr<FntGlyph> fill(cachedGlyph({fontKey, character.unicode()}, [&] {
        return renderGlyph(font, request.ascent, character, request.antialias, request.addressSpaceLimited);
    }));
    if (!fill)
        return madeNothing(FntGenerator::tr("the glyph"));
    if (stopRequested())
        return nullptr;

    std::unique_ptr<FntGlyph> stroke;
    if (!isNoStroke(request.strokeWidth)) {
        const float width = float(request.strokeWidth);
        stroke.reset(cachedGlyph({fontKey, character.unicode(), width, request.strokePosition}, [&] {
            return strokeGlyph(*fill, request.strokeWidth, request.strokePosition, workspace.stroke);
        }));
        if (!stroke)
            return madeNothing(FntGenerator::tr("the stroke"));
    }

    auto runChain
        = [&](FntGlyph& glyph, const std::vector<std::unique_ptr<ITransformation>>& chain, bool isStrokeChain) {
              ITransformation* failedStep = nullptr;
              switch (applyTransformations(glyph, chain, stopRequested, &failedStep)) {
              case ChainOutcome::Finished:
                  return true;
              case ChainOutcome::GlyphTooLarge:
                  failure = glyphTooLarge(isStrokeChain);
                  return false;
              case ChainOutcome::StepFailed:
                  failure = stepFailure(context.failure, stepName(failedStep), context.what);
                  return false;
              case ChainOutcome::Interrupted:
                  break;
              }
              return false;
          };
    if (!runChain(*fill, fillChain, false))
        return nullptr;
    if (stroke && !runChain(*stroke, strokeChain, true))
        return nullptr;

    if (stroke && fill->image && stroke->image) {
        FntGlyph* composed = composeGlyphs(*fill, *stroke);
        return composed ? composed : madeNothing(FntGenerator::tr("the glyph"));
    }
    return stroke ? stroke.release() : fill.release();
}

} // namespace

namespace {

using Chain = std::vector<std::unique_ptr<ITransformation>>;

struct Chains
{
    Chain fill;
    Chain stroke;
};

// Where the file data of a pass's glyphs end, glyph by glyph in whatever
// order the lanes finish them. A set whose data pass the format's bound can
// never be written, so the pass stops at the glyph that passes it rather
// than after the last.
class DataEndTally
{
public:
    // The data start after the header with the space's, written whatever
    // else is.
    DataEndTally(const FntDataFormat& format, int spaceWidth, int glyphs)
        : mDepth(format.depth),
          mLimit(format.largestDataEnd),
          mGlyphs(glyphs),
          mStart(fntHeaderSize(format.depth) + quint64(std::max(spaceWidth, 0)) * quint64(fntBytesPerPixel(mDepth))),
          mEnd(mStart)
    {}

    // Adds a glyph's data; false once the data pass the bound.
    bool add(const QImage& image)
    {
        const quint64 size = fntGlyphDataSize(image, mDepth);
        std::lock_guard<std::mutex> lock(mMutex);
        mEnd += size;
        ++mCounted;
        return mEnd <= mLimit;
    }

    // What the whole set would need, the glyphs counted so far standing for
    // the others.
    GenerationFailure tooLarge() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const quint64 data = mEnd - mStart;
        const bool estimated = mCounted < mGlyphs;
        const quint64 needed = mStart + (estimated ? quint64(double(data) / mCounted * mGlyphs) : data);
        return {GenerationFailureKind::FileTooLarge, fntTooLargeText(needed, estimated, mLimit)};
    }

private:
    const int mDepth;
    const quint64 mLimit;
    const int mGlyphs;
    const quint64 mStart;
    mutable std::mutex mMutex;
    quint64 mEnd;
    int mCounted = 0;
};

// The selected codes' glyphs, then the space's.
int passGlyphs(const QByteArray& selection)
{
    return selection.isEmpty() ? 0 : selection.size() + 1;
}

Chain cloneChain(const Chain& chain)
{
    Chain copies;
    for (const std::unique_ptr<ITransformation>& transformation : chain) {
        if (ITransformation* copy = transformation->clone())
            copies.emplace_back(copy);
    }
    return copies;
}

void cloneChain(const QList<TransformationEntry*>& entries, Chain& chain)
{
    for (const TransformationEntry* entry : entries) {
        if (!entry || entry->disabled || !entry->transformation)
            continue;
        if (ITransformation* copy = entry->transformation->clone())
            chain.emplace_back(copy);
    }
}

// The parameters a pass reads, copied into a request or into a clone.
template <typename Target>
void copyParameters(const FntGenerator& source, Target& target)
{
    target.fontFamily = source.fontFamily;
    target.fontPointSize = source.fontPointSize;
    target.fontWeight = source.fontWeight;
    target.fontStyle = source.fontStyle;
    target.strokeWidth = source.strokeWidth;
    target.strokePosition = source.strokePosition;
    target.characterGroups = source.characterGroups;
    target.antialias = source.antialias;
    target.text = source.text;
    target.dataFormat = source.dataFormat;
}

QList<TransformationEntry*> cloneEntries(const QList<TransformationEntry*>& entries)
{
    QList<TransformationEntry*> copies;
    for (const TransformationEntry* entry : entries) {
        if (entry)
            copies.append(entry->clone()); // an entry without transformation copies as one
    }
    return copies;
}

// QMutexLocker that also tells ThreadSanitizer what the lock orders.
class GeneratorLocker
{
public:
    explicit GeneratorLocker(QMutex* mutex)
        : mMutex(mutex)
    {
        relock();
    }
    ~GeneratorLocker()
    {
        if (mLocked)
            unlock();
    }
    GeneratorLocker(const GeneratorLocker&) = delete;
    GeneratorLocker& operator=(const GeneratorLocker&) = delete;

    void unlock()
    {
        annotateRelease(mMutex);
        mMutex->unlock();
        mLocked = false;
    }
    void relock()
    {
        mMutex->lock();
        annotateAcquire(mMutex);
        mLocked = true;
    }

private:
    QMutex* mMutex;
    bool mLocked = false;
};

} // namespace

FntGenerator::FntGenerator(QObject* parent)
    : QThread(parent)
{
    // A process that did not set itself up (an embedding program, a test)
    // would run every pass many times slower, its heaps trimmed and faulted
    // back in glyph after glyph.
    prepareProcessForGenerators();
    qRegisterMetaType<Fnt*>("Fnt*");
    qRegisterMetaType<GenerationFailureKind>("GenerationFailureKind");
    const QFont font = QApplication::font();
    fontFamily = font.family();
    fontPointSize = font.pointSizeF();
    fontWeight = font.weight();
    fontStyle = font.style();
    // A signal rather than a queued functor: the connection is made here, on
    // the owner's thread, so the worker only posts Qt's own event.
    connect(this, &FntGenerator::finishedSetWaiting, this, &FntGenerator::deliverFinished, Qt::QueuedConnection);
}

FntGenerator::~FntGenerator()
{
    {
        GeneratorLocker locker(&mutex);
        abort = true;
        mStopSteps = true;
    }
    waitForWorker();
    qDeleteAll(fillTransformations);
    qDeleteAll(strokeTransformations);
}

std::unique_ptr<FntGenerator::PassRequest> FntGenerator::takeRequestSnapshot() const
{
    auto request = std::make_unique<PassRequest>();
    copyParameters(*this, *request);
    // Own copies of the texts: the worker then shares no reference count
    // with the owner's fields.
    request->fontFamily.detach();
    request->text.detach();
    request->glyphFinished = glyphFinished;
    request->setFinished = setFinished;
    request->addressSpaceLimited = korvadesk::common::misc::addressSpaceLimit() != 0;
    cloneChain(fillTransformations, request->fillChain);
    cloneChain(strokeTransformations, request->strokeChain);
    const QFontMetrics metrics(makeFont(*request));
    request->ascent = metrics.ascent();
    request->spaceWidth = metrics.horizontalAdvance(QLatin1Char(' '));
    return request;
}

QString FntGenerator::noMemoryMessage()
{
    return tr("There is not enough memory to generate the font. Reduce the font size or the transformations, or "
              "close other programs.");
}

void FntGenerator::generate(const QString& newText)
{
    GeneratorLocker locker(&mutex);
    text = newText;
    mPendingRequest = takeRequestSnapshot();
    if (mPassActive) {
        // The latest call wins: a stop asked for since (the preview text
        // emptied, then typed again) must not drop this request.
        abort = false;
        restart = true;
        mStopSteps = true;
        return;
    }
    // The worker may have decided to end but not yet returned from run();
    // it no longer takes the lock, so waiting for it without the lock is
    // short and safe, and the request is never lost.
    locker.unlock();
    waitForWorker();
    locker.relock();
    restart = false;
    abort = false;
    mStopSteps = false;
    mPassActive = true;
    start(QThread::LowPriority);
    if (!isRunning() && !isFinished()) {
        // The system refused the thread: the pass fails, with the signal
        // arriving queued as always.
        abort = true;
        mPassActive = false;
        mPendingRequest.reset();
        QMetaObject::invokeMethod(
            this,
            [this] {
                const GenerationFailure failure = noThreadsFailure();
                emit fntGenerationFailed(failure.message, failure.kind);
            },
            Qt::QueuedConnection);
    }
}

void FntGenerator::stop()
{
    requestStop();
    waitForWorker();
}

void FntGenerator::requestStop()
{
    GeneratorLocker locker(&mutex);
    if (!mPassActive && !isRunning())
        return;
    abort = true;
    mStopSteps = true;
}

bool FntGenerator::waitUntilEnded(int milliseconds)
{
    if (!wait(QDeadlineTimer(milliseconds)))
        return false;
    annotateAcquire(this); // pairs with the release at the end of run()
    return true;
}

void FntGenerator::waitForWorker()
{
    wait();
    annotateAcquire(this); // pairs with the release at the end of run()
}

int FntGenerator::passGlyphCount(const QString& text, int characterGroups)
{
    return passGlyphs(selectCharacterCodes(text, characterGroups));
}

QByteArray FntGenerator::passCodes(const QString& text, int characterGroups)
{
    QByteArray codes = selectCharacterCodes(text, characterGroups);
    if (codes.isEmpty() || codes.contains(' '))
        return codes;
    codes.append(' ');
    std::sort(codes.begin(), codes.end(), [](char a, char b) { return uchar(a) < uchar(b); });
    return codes;
}

FntGenerator* FntGenerator::clone()
{
    GeneratorLocker locker(&mutex);
    auto* copy = new FntGenerator(parent());
    copyParameters(*this, *copy);
    copy->fillTransformations = cloneEntries(fillTransformations);
    copy->strokeTransformations = cloneEntries(strokeTransformations);
    return copy;
}

void FntGenerator::run()
{
    lowerCurrentThreadPriority();
    // Everything the worker did is complete once wait() returns.
    struct EndOfRun
    {
        FntGenerator* generator;
        ~EndOfRun() { annotateRelease(generator); }
    } endOfRun{this};

    std::unique_ptr<PassRequest> request;
    for (;;) {
        {
            GeneratorLocker locker(&mutex);
            if (mPendingRequest)
                request = std::move(mPendingRequest);
            // A restart asked for since the last pass ended stops this one.
            mStopSteps = abort || restart;
        }
        std::unique_ptr<Fnt> output;
        GenerationFailure failure;
        try {
            if (request && !interrupted())
                output.reset(renderPass(*request, failure));
        } catch (const std::bad_alloc&) {
            output.reset();
            clearGlyphCache(); // the next pass may need what it holds
            failure = noMemoryFailure();
        } catch (const std::system_error&) {
            output.reset();
            failure = noThreadsFailure();
        } catch (...) {
            output.reset();
            failure = exceptionFailure();
        }
        if (output && !failure.isFailure() && request->setFinished) {
            bool finished;
            {
                GeneratorLocker locker(&mutex);
                finished = !abort && !restart;
            }
            if (finished)
                request->setFinished(*output);
        }

        GeneratorLocker locker(&mutex);
        if (!abort && !restart && failure.isFailure()) {
            // Failed for want of memory or threads, or a chain that only
            // grows: the owner hears why. A restart or abort asked for
            // meanwhile decides instead, as the pass did not finish anyway.
            abort = true;
            mPassActive = false;
            locker.unlock();
            output.reset();
            request.reset();
            // Once per pass, however many lanes met the cause. The owner
            // tells the user; nothing goes to the terminal.
            emit fntGenerationFailed(failure.message, failure.kind);
            return;
        }
        if (abort || (!output && !restart)) {
            // A pass that fails on its own input ends like an aborted one.
            abort = true;
            mPassActive = false;
            locker.unlock();
            output.reset();
            request.reset();
            emit fntGenerationAborted();
            return;
        }
        if (restart) {
            restart = false;
            locker.unlock();
            output.reset();
            emit fntGenerationRestarted();
            continue;
        }
        mPassActive = false;
        mFinished.push_back(std::move(output));
        locker.unlock();
        request.reset();
        emit finishedSetWaiting(QPrivateSignal());
        return;
    }
}

void FntGenerator::deliverFinished()
{
    std::unique_ptr<Fnt> fnt;
    {
        GeneratorLocker locker(&mutex);
        if (mFinished.empty())
            return;
        fnt = std::move(mFinished.front());
        mFinished.pop_front();
    }
    // The receiver owns the set; with nobody listening it would leak.
    if (isSignalConnected(QMetaMethod::fromSignal(&FntGenerator::fntGenerated)))
        emit fntGenerated(fnt.release());
}

Fnt* FntGenerator::renderPass(const PassRequest& request, GenerationFailure& failure)
{
    const QByteArray selection = selectCharacterCodes(request.text, request.characterGroups);
    if (selection.isEmpty())
        return nullptr;

    // Glyphs are independent, so a pass spreads them over lanes: threads
    // that share the worker's low priority. Each lane takes the next glyph
    // through every step and checks for a restart or abort before the next,
    // so either still takes effect within one glyph. A transformation object
    // is only ever used by one thread: lane 0 applies the request's copies,
    // every other lane copies of those.
    // As many lanes as processors the process may use (more would only take
    // turns on them, each with its own memory), or as fit in its address
    // space.
    PassLanes borrowed(passLaneCount());
    LanePool& lanes = borrowed.lanes();
    const int laneCount = borrowed.count();
    std::vector<Chains> laneChains(size_t(laneCount - 1));
    for (Chains& chains : laneChains)
        chains = {cloneChain(request.fillChain), cloneChain(request.strokeChain)};

    // The font system is asked for the font's engine and its fallbacks on
    // every lane before any lane takes the memory of a glyph: it does not
    // survive an allocation refused part way.
    const QString everyCharacter = everyWindows1252Character();
    lanes.prepareEveryLane(glyphFontKey(request), [&](int) {
        if (request.addressSpaceLimited && !fontSystemHasHeadroom())
            return; // the first glyph fails for memory, asking nothing
        try {
            QFontMetrics(makeFont(request)).horizontalAdvance(everyCharacter);
        } catch (const std::exception&) {
            // The lane meets the same refusal at its first glyph, and fails.
        }
    });

    // The space is known before any glyph, and comes first in a font's
    // order of codes: told first, so that what follows its glyphs need not
    // wait for the last lane.
    std::unique_ptr<FntGlyph> space(makeSpaceGlyph(request.spaceWidth));
    if (request.glyphFinished)
        request.glyphFinished(' ', *space);

    std::unique_ptr<Fnt> output(new Fnt);
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex failureMutex;
    auto fail = [&](const GenerationFailure& cause) {
        if (cause.isFailure()) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure.isFailure())
                failure = cause;
        }
        failed = true;
        mStopSteps = true; // the other lanes' steps give up too
    };
    PassProgress progress(passGlyphs(selection), [this](int done, int total) { emit glyphsDone(done, total); });
    std::unique_ptr<DataEndTally> dataEnd;
    if (request.dataFormat.depth != 0)
        dataEnd = std::make_unique<DataEndTally>(request.dataFormat, request.spaceWidth, selection.size());
    lanes.run([&](int lane) {
        const Chain& fillChain = lane == 0 ? request.fillChain : laneChains[size_t(lane - 1)].fill;
        const Chain& strokeChain = lane == 0 ? request.strokeChain : laneChains[size_t(lane - 1)].stroke;
        const std::function<bool()> stopRequested = [&] { return failed || interrupted(); };
        if (lane != 0 && next >= selection.size())
            return; // a short text leaves lanes without work
        LaneWorkspace& workspace = borrowed.workspace(lane);
        StepContext context;
        context.stop = &mStopSteps;
        const korvadesk::common::imageproc::StepScope scope(context);
        // A wide stroke leaves tens of megabytes of working memory on the
        // lane; an idle lane keeps none.
        struct ReleaseMemory
        {
            LaneWorkspace& workspace;
            ~ReleaseMemory() { workspace.releaseLarge(); }
        } releaseMemory{workspace};
        // Nothing may leave a lane: what the system refuses here fails the
        // pass with its cause, it does not end the program.
        try {
            const QFont font = makeFont(request);
            const QString fontKey = glyphFontKey(request);
            while (!stopRequested()) {
                const int index = next++;
                if (index >= selection.size())
                    return;
                const uchar code = uchar(selection.at(index));
                GenerationFailure cause;
                std::unique_ptr<FntGlyph> glyph(makeGlyph(font, fontKey, code, request, fillChain, strokeChain,
                                                          stopRequested, workspace, context, cause));
                if (!glyph) {
                    fail(cause);
                    return;
                }
                if (dataEnd && hasImage(glyph.get()) && !dataEnd->add(*glyph->image)) {
                    fail(dataEnd->tooLarge());
                    return;
                }
                output->glyphs[code] = glyph.release();
                if (request.glyphFinished)
                    request.glyphFinished(code, *output->glyphs[code]);
                progress.glyphDone();
            }
        } catch (const std::bad_alloc&) {
            clearGlyphCache(); // the next pass may need what it holds
            fail(noMemoryFailure());
        } catch (const std::system_error&) {
            fail(noThreadsFailure());
        } catch (...) {
            fail(exceptionFailure()); // OpenCV's "no memory" counts as memory
        }
    });
    if (failed || interrupted())
        return nullptr;

    delete output->glyphs[' '];
    output->glyphs[' '] = space.release();
    progress.glyphDone();
    return output.release();
}
