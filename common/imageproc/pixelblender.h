#ifndef KORVADESK_IMAGEPROC_PIXELBLENDER_H
#define KORVADESK_IMAGEPROC_PIXELBLENDER_H

#include "korvadesk_common_global.h"

namespace korvadesk {
namespace common {
namespace imageproc {

// Layer blend modes; the value indexes blendFunctionI/blendFunctionF and is
// the item data of the blending-options combo box.
enum BlendModeEnum {
    // Shares its function with AlphaBlendSourceOverDestination, so it skips the common frame that
    // modes 1 to 23 run through.
    BlendModeNormal = 0,
    BlendModeDarken = 1,
    BlendModeMultiply = 2,
    BlendModeColorBurn = 3,
    BlendModeLinearBurn = 4,
    BlendModeDarkerColor = 5,
    BlendModeLighten = 6,
    BlendModeScreen = 7,
    BlendModeColorDodge = 8,
    BlendModeLinearDodge = 9,
    BlendModeLighterColor = 10,
    BlendModeOverlay = 11,
    BlendModeSoftLight = 12,
    BlendModeHardLight = 13,
    BlendModeVividLight = 14,
    BlendModeLinearLight = 15,
    BlendModePinLight = 16,
    BlendModeHardMix = 17,
    BlendModeDifference = 18,
    BlendModeExclusion = 19,
    BlendModeHue = 20,
    BlendModeSaturation = 21,
    BlendModeColor = 22,
    BlendModeLuminosity = 23
};
// Sizes the name array and both blend tables. Raising it without adding initialisers still
// compiles and leaves null pointers at the end of all three.
constexpr int BlendModeCount = 24;

// The names shown to the user ("Normal" .. "Luminosity"), untranslated, in
// the order of BlendModeEnum.
extern KORVADESK_COMMON_EXPORT const char* const blendModeNames[BlendModeCount];

// Porter-Duff compositing operators; the value indexes alphaBlendFunctionI/F.
enum AlphaBlendModeEnum {
    // Yields the source word untouched, its alpha included, whatever the destination holds.
    AlphaBlendSource = 0,
    AlphaBlendDestination = 1,
    AlphaBlendSourceOverDestination = 2,
    AlphaBlendDestinationOverSource = 3,
    AlphaBlendSourceInDestination = 4,
    AlphaBlendDestinationInSource = 5,
    // The Out pair mirrors the In pair: coverage is scaled by what the other side leaves free, so
    // an opaque other side brings the alpha to 0.
    AlphaBlendSourceOutDestination = 6,
    AlphaBlendDestinationOutSource = 7,
    AlphaBlendSourceAtopDestination = 8,
    AlphaBlendDestinationAtopSource = 9,
    // Gives the zero word for any two inputs, colour bits included.
    AlphaBlendSourceClearDestination = 10,
    AlphaBlendSourceXorDestination = 11
};
// Sizes both operator tables, which have no matching array of names.
constexpr int AlphaBlendModeCount = 12;

// Every function combines a straight-colour 0xAARRGGBB source with a
// destination and returns the result word. The I forms are exact integer
// arithmetic on the 0..255 scale; the F forms compute the same formulas in
// float and may differ by a step, or more where a mode branches on a
// comparison that the rounding tips the other way. All are stateless and
// safe on any number of threads.
class KORVADESK_COMMON_EXPORT PixelBlender
{
public:
    // There is no state to construct; the class only groups static functions, whose addresses fit
    // the plain pointers in the tables.
    PixelBlender() = delete;

    // An opaque source returns at once, and an opaque destination avoids the division by the
    // result alpha. Half-covering red 0x80FF0000 over blue 0xFF0000FF weighs them 128 to 127 and
    // gives 0xFF80007F. Two transparent pixels give 0.
    static unsigned int sourceOverDestinationI(unsigned int source, unsigned int destination);
    // From here to luminosityI the source alpha is tested first, so two transparent pixels return
    // the destination word with its colour bits, not 0 as in sourceOverDestinationI.
    static unsigned int darkenI(unsigned int source, unsigned int destination);
    static unsigned int multiplyI(unsigned int source, unsigned int destination);
    // A zero source channel is handled apart because it would be the divisor: it gives full value
    // only over a full destination channel. With both sides opaque, 128 over 200 gives 255 - 55 x
    // 255 / 128 = 146.
    static unsigned int colorBurnI(unsigned int source, unsigned int destination);
    static unsigned int linearBurnI(unsigned int source, unsigned int destination);
    static unsigned int darkerColorI(unsigned int source, unsigned int destination);
    static unsigned int lightenI(unsigned int source, unsigned int destination);
    static unsigned int screenI(unsigned int source, unsigned int destination);
    // Here the divisor is source alpha less source channel, so a full source channel takes its own
    // branch. Opaque 128 over 100 gives 100 x 255 / 127 = 200.
    static unsigned int colorDodgeI(unsigned int source, unsigned int destination);
    static unsigned int linearDodgeI(unsigned int source, unsigned int destination);
    static unsigned int lighterColorI(unsigned int source, unsigned int destination);
    // For an opaque source channel of 64 over 200, the destination is above half and the screen
    // branch gives 173; hardLightI looks at the 64 instead and multiplies, giving 100.
    static unsigned int overlayI(unsigned int source, unsigned int destination);
    static unsigned int softLightI(unsigned int source, unsigned int destination);
    static unsigned int hardLightI(unsigned int source, unsigned int destination);
    static unsigned int vividLightI(unsigned int source, unsigned int destination);
    // For opaque pixels this is destination + 2 x source - 255, clamped to the scale: 200 over 100
    // gives 245.
    static unsigned int linearLightI(unsigned int source, unsigned int destination);
    static unsigned int pinLightI(unsigned int source, unsigned int destination);
    // With opaque pixels each channel comes out as 0 or 255: 100 and 155 reach the sum of 255 and
    // give 255, while 100 and 154 give 0.
    static unsigned int hardMixI(unsigned int source, unsigned int destination);
    static unsigned int differenceI(unsigned int source, unsigned int destination);
    static unsigned int exclusionI(unsigned int source, unsigned int destination);
    static unsigned int hueI(unsigned int source, unsigned int destination);
    static unsigned int saturationI(unsigned int source, unsigned int destination);
    static unsigned int colorI(unsigned int source, unsigned int destination);
    static unsigned int luminosityI(unsigned int source, unsigned int destination);

    static unsigned int sourceI(unsigned int source, unsigned int destination);
    static unsigned int destinationI(unsigned int source, unsigned int destination);
    static unsigned int destinationOverSourceI(unsigned int source, unsigned int destination);
    // Only the alpha changes: 128 inside 128 becomes 64, and the colour stays straight, so it
    // needs no division.
    static unsigned int sourceInDestinationI(unsigned int source, unsigned int destination);
    static unsigned int destinationInSourceI(unsigned int source, unsigned int destination);
    static unsigned int sourceOutDestinationI(unsigned int source, unsigned int destination);
    static unsigned int destinationOutSourceI(unsigned int source, unsigned int destination);
    // The result takes the destination's alpha as it is; the source's alpha only weighs the two
    // colours.
    static unsigned int sourceAtopDestinationI(unsigned int source, unsigned int destination);
    static unsigned int destinationAtopSourceI(unsigned int source, unsigned int destination);
    static unsigned int sourceClearDestinationI(unsigned int source, unsigned int destination);
    // Two opaque pixels cancel, 255 + 255 - 2 x 255 = 0, and the zero alpha returns early, before
    // it could become a divisor.
    static unsigned int sourceXorDestinationI(unsigned int source, unsigned int destination);

    // The opaque shortcuts exist only in the integer form; this one runs the general sum for every
    // pair.
    static unsigned int sourceOverDestinationF(unsigned int source, unsigned int destination);
    static unsigned int darkenF(unsigned int source, unsigned int destination);
    static unsigned int multiplyF(unsigned int source, unsigned int destination);
    static unsigned int colorBurnF(unsigned int source, unsigned int destination);
    static unsigned int linearBurnF(unsigned int source, unsigned int destination);
    static unsigned int darkerColorF(unsigned int source, unsigned int destination);
    static unsigned int lightenF(unsigned int source, unsigned int destination);
    static unsigned int screenF(unsigned int source, unsigned int destination);
    static unsigned int colorDodgeF(unsigned int source, unsigned int destination);
    static unsigned int linearDodgeF(unsigned int source, unsigned int destination);
    static unsigned int lighterColorF(unsigned int source, unsigned int destination);
    static unsigned int overlayF(unsigned int source, unsigned int destination);
    static unsigned int softLightF(unsigned int source, unsigned int destination);
    static unsigned int hardLightF(unsigned int source, unsigned int destination);
    static unsigned int vividLightF(unsigned int source, unsigned int destination);
    static unsigned int linearLightF(unsigned int source, unsigned int destination);
    static unsigned int pinLightF(unsigned int source, unsigned int destination);
    static unsigned int hardMixF(unsigned int source, unsigned int destination);
    static unsigned int differenceF(unsigned int source, unsigned int destination);
    static unsigned int exclusionF(unsigned int source, unsigned int destination);
    static unsigned int hueF(unsigned int source, unsigned int destination);
    static unsigned int saturationF(unsigned int source, unsigned int destination);
    static unsigned int colorF(unsigned int source, unsigned int destination);
    static unsigned int luminosityF(unsigned int source, unsigned int destination);

    static unsigned int sourceF(unsigned int source, unsigned int destination);
    static unsigned int destinationF(unsigned int source, unsigned int destination);
    static unsigned int destinationOverSourceF(unsigned int source, unsigned int destination);
    static unsigned int sourceInDestinationF(unsigned int source, unsigned int destination);
    static unsigned int destinationInSourceF(unsigned int source, unsigned int destination);
    static unsigned int sourceOutDestinationF(unsigned int source, unsigned int destination);
    static unsigned int destinationOutSourceF(unsigned int source, unsigned int destination);
    static unsigned int sourceAtopDestinationF(unsigned int source, unsigned int destination);
    static unsigned int destinationAtopSourceF(unsigned int source, unsigned int destination);
    static unsigned int sourceClearDestinationF(unsigned int source, unsigned int destination);
    static unsigned int sourceXorDestinationF(unsigned int source, unsigned int destination);
};

// The signature shared by all the blend functions, so mode and arithmetic can be chosen once and
// the pointer called per pixel.
typedef unsigned int (*PixelBlendFunction)(unsigned int source, unsigned int destination);

// Indexed by BlendModeEnum (24 entries) and AlphaBlendModeEnum (12 entries).
extern KORVADESK_COMMON_EXPORT const PixelBlendFunction blendFunctionI[BlendModeCount];
// Nothing checks the index in these tables; a value outside the enum reads past the array.
extern KORVADESK_COMMON_EXPORT const PixelBlendFunction alphaBlendFunctionI[AlphaBlendModeCount];
extern KORVADESK_COMMON_EXPORT const PixelBlendFunction blendFunctionF[BlendModeCount];
extern KORVADESK_COMMON_EXPORT const PixelBlendFunction alphaBlendFunctionF[AlphaBlendModeCount];

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
