#include "platform/fontsystemheadroom.h"

#include "misc/addressspace.h"

#include <fontconfig/fontconfig.h>

namespace {

// The fixed part covers a font's engine and the tables that shaping copies
// (a CJK fallback's run to megabytes); the part for each font is about
// twice what a fallback sort takes for it (its sort node and set entry).
// With 300 and 1,000 families more and limits swept from 16 to 64 MB above
// the start, every start with these either came up or said memory was short.
constexpr std::size_t kFixedBytes = std::size_t(8) << 20;
constexpr std::size_t kBytesPerFont = 512;

int installedFontCount()
{
    int count = 0;
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        if (const FcFontSet* fonts = FcConfigGetFonts(nullptr, set))
            count += fonts->nfont;
    }
    return count;
}

} // namespace

void loadFontSystem()
{
    // A failure here is fontconfig's own; Qt meets it again and works on
    // without fonts, as it would have.
    (void)FcInit();
}

std::size_t fontSystemHeadroomBytes()
{
    return kFixedBytes + std::size_t(installedFontCount()) * kBytesPerFont;
}

bool fontSystemHasHeadroom()
{
    if (korvadesk::common::misc::addressSpaceLimit() == 0)
        return true;
    return korvadesk::common::misc::addressSpaceLeaves(0, fontSystemHeadroomBytes());
}
