/*
 * Helpers for checking glyph generation: a comparison of two finished sets, a blocking run of the
 * signal-driven generator, and a plain search for the nearest palette colour to hold other results
 * against. They share no state.
 */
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
            // A slot empty in both sets counts as equal.
            if (x || y)
                return QStringLiteral("glyph %1 present in one set only").arg(code);
            continue;
        }
        if (x->top != y->top || x->anchorX != y->anchorX || x->anchorY != y->anchorY)
            return QStringLiteral("placement of glyph %1").arg(code);
        // Two glyphs that both lack an image are reported as different.
        if (!x->image || !y->image || *x->image != *y->image)
            return QStringLiteral("image of glyph %1").arg(code);
    }
    return QString();
}

QString runPass(FntGenerator& generator, const QString& text, std::unique_ptr<Fnt>* result, QString* cause)
{
    QString outcome;
    QEventLoop loop;
    // The loop is the context object, so the connections end with it and no later signal reaches
    // these captured locals.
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
    QObject::connect(&generator, &FntGenerator::fntGenerationFailed, &loop, [&](const QString& message) {
        if (cause)
            *cause = message;
        outcome = QStringLiteral("failed");
        loop.quit();
    });
    generator.generate(text);
    // The ending signal must be delivered after exec() starts, since an earlier quit() has no
    // effect.
    loop.exec();
    return outcome;
}

int plainNearestEntry(const QByteArray& palette, int red, int green, int blue)
{
    int best = 0;
    // Colours within 0..255 are at most 3 * 255 * 255 = 195075 apart, so entry 2 always beats this
    // start and 0 is not returned for them.
    float bestDistance = 250000.0f;
    for (int i = 2; i < 256; ++i) {
        const int dr = uchar(palette[3 * i]) - red;
        const int dg = uchar(palette[3 * i + 1]) - green;
        const int db = uchar(palette[3 * i + 2]) - blue;
        const float distance = float(dr * dr + dg * dg + db * db);
        if (distance == 0.0f)
            return i;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace korvatest
