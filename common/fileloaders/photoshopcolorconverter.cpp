/*
 * Prepares Little CMS transforms from 8-bit CMYK and Lab to 8-bit sRGB in the constructor, then
 * converts one colour per call. Either transform can end up null when a profile cannot be had, so
 * callers must check cmykAvailable() or labAvailable() before the matching conversion.
 */
#include "fileloaders/photoshopcolorconverter.h"

#include <QByteArray>
#include <QFile>
#include <lcms2.h>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace photoshop {

namespace {
QByteArray offsetProfile()
{
    QFile resource(QStringLiteral(":/color/offset-profile"));
    // A resource that cannot be opened gives an empty array, which leaves CMYK unavailable without
    // affecting Lab.
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}
} // namespace

PhotoshopColorConverter::PhotoshopColorConverter()
{
    mSrgbProfile = cmsCreate_sRGBProfile();
    if (mSrgbProfile == nullptr)
        return;
    // Little CMS copies what it needs from the memory block while opening.
    const QByteArray profile = offsetProfile();
    if (!profile.isEmpty())
        mCmykProfile = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    if (mCmykProfile != nullptr)
        mCmykTransform = cmsCreateTransform(mCmykProfile, TYPE_CMYK_8, mSrgbProfile, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    // A null white point selects the library's default, D50.
    mLabProfile = cmsCreateLab4Profile(nullptr);
    if (mLabProfile != nullptr)
        mLabTransform = cmsCreateTransform(mLabProfile, TYPE_Lab_8, mSrgbProfile, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
}

PhotoshopColorConverter::~PhotoshopColorConverter()
{
    if (mCmykTransform != nullptr)
        cmsDeleteTransform(mCmykTransform);
    if (mLabTransform != nullptr)
        cmsDeleteTransform(mLabTransform);
    // Transforms go before the profiles they were made from; any handle may be null after a
    // partial construction.
    for (void* profile : {mSrgbProfile, mCmykProfile, mLabProfile}) {
        if (profile != nullptr)
            cmsCloseProfile(profile);
    }
}

void PhotoshopColorConverter::cmykToRgb(const unsigned char cmyk[4], unsigned char rgb[3]) const
{
    // Converts a single pixel and makes no null check, so the transform must exist.
    cmsDoTransform(mCmykTransform, cmyk, rgb, 1);
}

void PhotoshopColorConverter::labToRgb(const unsigned char lab[3], unsigned char rgb[3]) const
{
    cmsDoTransform(mLabTransform, lab, rgb, 1);
}

} // namespace photoshop
} // namespace fileloaders
} // namespace common
} // namespace korvadesk
