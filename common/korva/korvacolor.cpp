/*
 * Keeps a colour together with its name and description as plain values. A new object is opaque
 * red with both texts empty, and copying or assigning takes over all three members, so copies can
 * then be changed independently of one another.
 */
#include "korva/korvacolor.h"

namespace korvadesk {
namespace common {
namespace korva {

KorvaColor::KorvaColor()
    : mColor(255, 0, 0, 255)
{
}

KorvaColor::KorvaColor(const KorvaColor& other) = default;
KorvaColor& KorvaColor::operator=(const KorvaColor& other) = default;
KorvaColor::~KorvaColor() = default;

QString KorvaColor::name() const { return mName; }
QString KorvaColor::description() const { return mDescription; }
QColor KorvaColor::color() const { return mColor; }

void KorvaColor::setName(const QString& name) { mName = name; }
void KorvaColor::setDescription(const QString& description) { mDescription = description; }
void KorvaColor::setColor(const QColor& color) { mColor = color; }

void KorvaColor::setColor(int red, int green, int blue, int alpha)
{
    mColor.setRgb(red, green, blue, alpha);
}

} // namespace korva
} // namespace common
} // namespace korvadesk
