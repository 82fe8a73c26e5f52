#include "fntsets.h"

#include "engine/fntgenerator.h"

#include <QEventLoop>

namespace korvatest {

QString firstDifference(const Fnt& a, const Fnt& b)
{
    if (a.spaceWidth != b.spaceWidth)
        return QStringLiteral("space width");
    for (int code = 0; code < 256; ++code) {
        const FntGlyph* x = a.glyphs[code];
        const FntGlyph* y = b.glyphs[code];
        if (!x || !y) {
            if (x || y)
                return QStringLiteral("glyph %1 present in one set only").arg(code);
            continue;
        }
        if (x->top != y->top || x->anchorX != y->anchorX || x->anchorY != y->anchorY)
            return QStringLiteral("placement of glyph %1").arg(code);
        if (!x->image || !y->image || *x->image != *y->image)
            return QStringLiteral("image of glyph %1").arg(code);
    }
    return QString();
}

QString runPass(FntGenerator& generator, const QString& text, std::unique_ptr<Fnt>* result)
{
    QString outcome;
    QEventLoop loop;
    QObject::connect(&generator, &FntGenerator::fntGenerated, &loop, [&](Fnt* fnt) {
        if (result)
            result->reset(fnt);
        else
            delete fnt;
        outcome = QStringLiteral("generated");
        loop.quit();
    });
    QObject::connect(&generator, &FntGenerator::fntGenerationAborted, &loop, [&] {
        outcome = QStringLiteral("aborted");
        loop.quit();
    });
    QObject::connect(&generator, &FntGenerator::fntGenerationFailed, &loop, [&] {
        outcome = QStringLiteral("failed");
        loop.quit();
    });
    generator.generate(text);
    loop.exec();
    return outcome;
}

} // namespace korvatest
