#include "engine/glyphcache.h"

#include <QGuiApplication>

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <tuple>

namespace {

// All glyphs of a font and their strokes at the sizes bitmap fonts are made
// at; at large sizes the glyphs that fit are kept and the rest made anew.
constexpr qint64 kCacheBytes = qint64(32) << 20;

struct CachedGlyph
{
    QImage image;
    qint32 top = 0;
    double anchorX = 0.0;
    double anchorY = 0.0;
    QRect ink;
};

// The width by its bits: every width the band tells apart is a key.
struct KeyOrder
{
    bool operator()(const GlyphCacheKey& a, const GlyphCacheKey& b) const
    {
        quint32 aWidth = 0;
        quint32 bWidth = 0;
        std::memcpy(&aWidth, &a.strokeWidth, sizeof aWidth);
        std::memcpy(&bWidth, &b.strokeWidth, sizeof bWidth);
        return std::tie(a.character, aWidth, a.strokePosition, a.font)
            < std::tie(b.character, bWidth, b.strokePosition, b.font);
    }
};

struct GlyphCache
{
    std::mutex mutex;
    std::map<GlyphCacheKey, CachedGlyph, KeyOrder> glyphs;
    qint64 bytes = 0;
    // Counts the clearings: a glyph rendered across one is not kept.
    quint64 generation = 0;

    void clear()
    {
        glyphs.clear();
        bytes = 0;
        ++generation;
    }

    // Makes room for `size` more bytes by dropping other fonts' glyphs.
    bool fit(qint64 size, const QString& font)
    {
        for (auto it = glyphs.begin(); bytes + size > kCacheBytes && it != glyphs.end();) {
            if (it->first.font == font) {
                ++it;
                continue;
            }
            bytes -= it->second.image.sizeInBytes();
            it = glyphs.erase(it);
        }
        return bytes + size <= kCacheBytes;
    }
};

GlyphCache& glyphCache()
{
    static GlyphCache cache;
    return cache;
}

FntGlyph* sharingCopy(const CachedGlyph& kept)
{
    auto* glyph = new FntGlyph;
    glyph->image = new QImage(kept.image);
    glyph->top = kept.top;
    glyph->anchorX = kept.anchorX;
    glyph->anchorY = kept.anchorY;
    glyph->ink = kept.ink;
    return glyph;
}

} // namespace

FntGlyph* cachedGlyph(const GlyphCacheKey& key, const std::function<FntGlyph*()>& make)
{
    GlyphCache& cache = glyphCache();
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        const auto found = cache.glyphs.find(key);
        if (found != cache.glyphs.end())
            return sharingCopy(found->second);
        generation = cache.generation;
    }
    FntGlyph* glyph = make();
    if (!glyph || !glyph->image || glyph->image->isNull())
        return glyph;
    // Keeping is a saving, never a need: without room or memory the glyph
    // is simply made again next time.
    try {
        std::lock_guard<std::mutex> lock(cache.mutex);
        const qint64 size = glyph->image->sizeInBytes();
        if (cache.generation == generation && !cache.glyphs.count(key) && cache.fit(size, key.font)) {
            cache.glyphs.emplace(key,
                                 CachedGlyph{*glyph->image, glyph->top, glyph->anchorX, glyph->anchorY, glyph->ink});
            cache.bytes += size;
        }
    } catch (const std::bad_alloc&) {}
    return glyph;
}

void clearGlyphCache()
{
    GlyphCache& cache = glyphCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.clear();
}

void clearGlyphCacheOnFontChanges()
{
    static std::once_flag connected;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    std::call_once(connected, [application] {
        QObject::connect(application, &QGuiApplication::fontDatabaseChanged, application, &clearGlyphCache);
    });
}
