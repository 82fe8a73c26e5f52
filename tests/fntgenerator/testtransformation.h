#ifndef TESTTRANSFORMATION_H
#define TESTTRANSFORMATION_H

#include "engine/pluginregistry.h"
#include "plugin/itransformation.h"

#include <QImage>
#include <QPointF>
#include <QThread>

#include <atomic>
#include <new>

// A transformation made for the engine tests: it adds a transparent margin
// on every side and paints the glyph's colour channels, the way a layer
// style would. Its parameters are plain members written by an editor-side
// setter, like a plug-in editor writes them, without any lock.
class TestTransformation : public ITransformation
{
public:
    explicit TestTransformation(int margin = 0, QRgb colour = 0)
        : mMargin(margin)
        , mColour(colour)
    {
    }

    // What an editor does on the GUI thread.
    void setMargin(int margin) { mMargin = margin; }
    void setColour(QRgb colour) { mColour = colour; }
    int margin() const { return mMargin; }

    ITransformation* clone() override { return new TestTransformation(*this); }

    QImage* apply(QImage* image, const QRect*, QPointF* offset) override
    {
        if (!image || image->format() != QImage::Format_ARGB32)
            return nullptr;
        ++applyCount;
        if (std::atomic<bool>* abort = watchedAbort.load(); abort && *abort)
            ++appliesAfterAbort;
        lastNiceValue = workerNiceValue();
        if (delayMs > 0)
            QThread::msleep(ulong(delayMs.load()));
        // Holds every lane inside its glyph until the test has issued what it
        // wants to happen during the pass, however many lanes there are.
        waitAtGate();
        if (refuseMemory)
            throw std::bad_alloc(); // as our own code would meet it
        const int margin = mMargin;
        auto* result = new QImage(image->width() + 2 * margin, image->height() + 2 * margin, QImage::Format_ARGB32);
        result->fill(0);
        for (int y = 0; y < image->height(); ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(image->constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(result->scanLine(y + margin)) + margin;
            for (int x = 0; x < image->width(); ++x)
                out[x] = (in[x] & 0xFF000000u) | (mColour & 0x00FFFFFFu);
        }
        *offset += QPointF(margin, margin);
        return result;
    }

    int load(QIODevice*) override { return 0; }
    int save(QIODevice*) override { return 0; }
    QHash<QString, QString> info() override { return {{QStringLiteral("id"), QStringLiteral("test")}}; }

    static int workerNiceValue();

    // Returns once the test opens the gate.
    static void waitAtGate()
    {
        while (gateClosed)
            QThread::usleep(200);
    }

    static inline std::atomic<int> applyCount{0};
    static inline std::atomic<int> delayMs{0};
    static inline std::atomic<int> lastNiceValue{0};
    static inline std::atomic<bool> gateClosed{false};
    static inline std::atomic<bool> refuseMemory{false};
    // Counts the applies that start once this flag (a generator's abort) is set.
    static inline std::atomic<std::atomic<bool>*> watchedAbort{nullptr};
    static inline std::atomic<int> appliesAfterAbort{0};

private:
    int mMargin;
    QRgb mColour;
};

// A chain link holding a test transformation.
inline TransformationEntry* testEntry(TestTransformation* transformation, bool disabled = false)
{
    auto* entry = new TransformationEntry(QString());
    entry->transformation = transformation;
    entry->disabled = disabled;
    return entry;
}

#endif
