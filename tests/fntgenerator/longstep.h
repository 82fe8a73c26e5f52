#ifndef LONGSTEP_H
#define LONGSTEP_H

#include "imageproc/stepcontext.h"
#include "plugin/itransformation.h"

#include <QElapsedTimer>
#include <QImage>

#include <atomic>

// A step that works for half a minute of busy processor time unless its
// pass is stopped, looking at the stop flag as the kit's long loops do.
class LongStep : public ITransformation
{
public:
    ITransformation* clone() override { return new LongStep; }
    QImage* apply(QImage* image, const QRect*, QPointF*) override
    {
        ++started;
        QElapsedTimer timer;
        timer.start();
        volatile quint64 work = 0;
        while (timer.elapsed() < 30000) {
            if (korvadesk::common::imageproc::interrupted())
                return nullptr;
            for (int i = 0; i < 10000; ++i)
                work = work + quint64(i);
        }
        return new QImage(*image);
    }
    int load(QIODevice*) override { return 0; }
    int save(QIODevice*) override { return 0; }
    QHash<QString, QString> info() override { return {{QStringLiteral("id"), QStringLiteral("long step")}}; }

    // How many glyphs have entered the step.
    static inline std::atomic<int> started{0};
};

#endif
