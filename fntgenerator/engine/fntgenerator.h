#ifndef FNTGENERATOR_H
#define FNTGENERATOR_H

#include "engine/fnt.h"
#include "engine/generationfailure.h"
#include "engine/pluginregistry.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Renders glyph sets on its own thread. The owner sets the public parameters
// and chains on the GUI thread and calls generate(); each pass renders the
// selected Windows-1252 codes as black shapes, strokes them, runs both chains
// and reports through queued signals. A generate() during a pass restarts it
// within one glyph. A finished glyph set waits in the generator until the
// owner's thread takes it, so one that is never delivered (the generator is
// destroyed first) is deleted with the generator instead of leaking.
//
// A pass never touches the owner's chains: generate() clones every enabled
// transformation (cheap, images are implicitly shared) together with the
// parameters, and the worker applies only those clones. Editors may
// therefore write into the owner's transformations at any time.
class FntGenerator : public QThread
{
    Q_OBJECT

public:
    explicit FntGenerator(QObject* parent = nullptr);
    // Aborts a running pass, waits for the thread and deletes both chains.
    ~FntGenerator() override;

    // Renders the text (empty: every code of the enabled groups); restarts a
    // running pass, also one asked to stop.
    void generate(const QString& text);
    // Aborts a running pass and waits for the thread to end.
    void stop();
    // Aborts a running pass without waiting; waitUntilEnded() then waits.
    void requestStop();
    // Waits up to `milliseconds` for the thread; true when it has ended.
    bool waitUntilEnded(int milliseconds);
    // A new idle generator with the same parent, parameters and text, whose
    // chains hold independent copies of this one's entries. Caller owns it.
    FntGenerator* clone();
    // How many glyphs a pass for the text makes, as glyphsDone() counts
    // them: the codes of the enabled groups and the space, which every set
    // holds for its width. 0 when no code is selected.
    static int passGlyphCount(const QString& text, int characterGroups);
    // The codes of those glyphs, in ascending order.
    static QByteArray passCodes(const QString& text, int characterGroups);
    // The cause fntGenerationFailed gives with NoMemory.
    static QString noMemoryMessage();

    QString fontFamily;
    double fontPointSize;
    int fontWeight;
    int fontStyle;
    double strokeWidth = 0.0;
    int strokePosition = 1;
    QList<TransformationEntry*> fillTransformations;
    QList<TransformationEntry*> strokeTransformations;
    int characterGroups = 0x1F;
    bool antialias = true;
    QString text;
    // When its depth is set, a pass measures its glyphs' file data as they
    // come and fails as soon as they pass the format's bound.
    FntDataFormat dataFormat;
    // Told of every glyph a pass finishes, with its code, while the pass
    // goes on, on the thread that finished it: the space's first, then the
    // others as the lanes finish them, each as it is in the set. Must not
    // throw. A pass that ends without a set deletes the glyphs it told of.
    // Taken at generate(); a clone does not copy it.
    std::function<void(uchar code, const FntGlyph& glyph)> glyphFinished;
    // Told of a pass's finished set on the pass's thread, before the owner
    // hears of it, so that what must follow the last glyph (the output's
    // write) starts without a trip through the owner's event loop. It may
    // free glyphs it is done with; the set is delivered as it leaves it.
    // Not told of a pass that fails, stops or restarts. Must not throw.
    // Taken at generate(); a clone does not copy it.
    std::function<void(Fnt& glyphs)> setFinished;
    std::atomic<bool> restart{false};
    std::atomic<bool> abort{false};
    QMutex mutex;

    // What one pass renders: the parameters and copies of the enabled
    // transformations, taken on the owner's thread at generate().
    struct PassRequest;

signals:
    void fntGenerated(Fnt* fnt);
    void fntGenerationAborted();
    void fntGenerationRestarted();
    // The pass ended without a result for a cause the user must hear of (no
    // memory, no thread, a glyph that a chain enlarges beyond any sensible
    // size), told in a sentence for a message box, and what kind of cause it
    // is. Emitted instead of fntGenerationAborted.
    void fntGenerationFailed(const QString& cause, GenerationFailureKind kind);
    // From the lanes while a pass runs: how many of its glyphs are done, of
    // passGlyphCount().
    // Rising, at most a few dozen times a second, always for the last glyph.
    void glyphsDone(int done, int total);
    // From the worker: a finished set waits in the generator.
    void finishedSetWaiting(QPrivateSignal);

protected:
    void run() override;

private:
    std::unique_ptr<PassRequest> takeRequestSnapshot() const;
    Fnt* renderPass(const PassRequest& request, GenerationFailure& failure);
    bool interrupted() const { return abort || restart; }
    void waitForWorker();
    // On the owner's thread: hands the oldest finished set to the receiver.
    void deliverFinished();

    // Set with abort and restart, and when a lane fails: what the long
    // loops inside a step poll, so that they give up within milliseconds.
    std::atomic<bool> mStopSteps{false};
    // Guarded by mutex.
    std::unique_ptr<PassRequest> mPendingRequest;
    std::deque<std::unique_ptr<Fnt>> mFinished;
    bool mPassActive = false;
};

#endif
