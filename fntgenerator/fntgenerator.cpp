#include "fntgenerator.h"

#include "charactergroups.h"
#include "glyphrenderer.h"
#include "platform/sanitizer.h"
#include "platform/threadpriority.h"
#include "windows1252.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMetaMethod>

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
    std::vector<std::unique_ptr<ITransformation>> fillChain;
    std::vector<std::unique_ptr<ITransformation>> strokeChain;
};

namespace {

void cloneChain(const QList<TransformationEntry*>& entries, std::vector<std::unique_ptr<ITransformation>>& chain)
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
    qRegisterMetaType<Fnt*>("Fnt*");
    const QFont font = QApplication::font();
    fontFamily = font.family();
    fontPointSize = font.pointSizeF();
    fontWeight = font.weight();
    fontStyle = font.style();
}

FntGenerator::~FntGenerator()
{
    {
        GeneratorLocker locker(&mutex);
        abort = true;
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
    cloneChain(fillTransformations, request->fillChain);
    cloneChain(strokeTransformations, request->strokeChain);
    return request;
}

void FntGenerator::generate(const QString& newText)
{
    GeneratorLocker locker(&mutex);
    text = newText;
    mPendingRequest = takeRequestSnapshot();
    if (mPassActive) {
        restart = true;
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
    mPassActive = true;
    start(QThread::LowPriority);
}

void FntGenerator::stop()
{
    {
        GeneratorLocker locker(&mutex);
        if (!mPassActive && !isRunning())
            return;
        abort = true;
    }
    waitForWorker();
}

void FntGenerator::waitForWorker()
{
    wait();
    annotateAcquire(this); // pairs with the release at the end of run()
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
        }
        std::unique_ptr<Fnt> output(request && !interrupted() ? renderPass(*request) : nullptr);

        GeneratorLocker locker(&mutex);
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
        locker.unlock();
        request.reset();
        // The receiver owns the set; with nobody listening it would leak.
        if (isSignalConnected(QMetaMethod::fromSignal(&FntGenerator::fntGenerated)))
            emit fntGenerated(output.release());
        return;
    }
}

Fnt* FntGenerator::renderPass(const PassRequest& request)
{
    QFont font(request.fontFamily);
    if (request.fontPointSize > 0.0)
        font.setPointSizeF(request.fontPointSize);
    font.setWeight(request.fontWeight);
    font.setStyle(QFont::Style(request.fontStyle));
    font.setKerning(false);
    const QFontMetrics metrics(font);
    const int ascent = metrics.ascent();

    const QByteArray selection = selectCharacterCodes(request.text, request.characterGroups);
    if (selection.isEmpty())
        return nullptr;

    const bool withStroke = !isNoStroke(request.strokeWidth);
    const std::function<bool()> stopRequested = [this] { return interrupted(); };

    // Each glyph goes through all its steps before the next one starts, so
    // only the finished glyphs are held and a restart or abort is noticed
    // between any two steps.
    std::unique_ptr<Fnt> output(new Fnt);
    for (const char byte : selection) {
        if (interrupted())
            return nullptr;
        const uchar code = uchar(byte);
        std::unique_ptr<FntGlyph> fill(renderGlyph(font, ascent, windows1252ToUnicode(code), request.antialias));
        if (!fill)
            return nullptr;

        std::unique_ptr<FntGlyph> stroke;
        if (withStroke) {
            if (interrupted())
                return nullptr;
            stroke.reset(strokeGlyph(*fill, request.strokeWidth, request.strokePosition));
            if (!stroke)
                return nullptr;
        }

        if (!applyTransformations(*fill, request.fillChain, stopRequested))
            return nullptr;
        if (stroke && !applyTransformations(*stroke, request.strokeChain, stopRequested))
            return nullptr;

        if (stroke && fill->image && stroke->image) {
            output->glyphs[code] = composeGlyphs(*fill, *stroke);
            if (!output->glyphs[code])
                return nullptr;
        } else {
            output->glyphs[code] = stroke ? stroke.release() : fill.release();
        }
    }
    if (interrupted())
        return nullptr;

    delete output->glyphs[' '];
    output->glyphs[' '] = makeSpaceGlyph(metrics);
    return output.release();
}
