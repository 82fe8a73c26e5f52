#ifndef KORVADESK_COMMON_FILELOADERS_GRADIENTLOADER_P_H
#define KORVADESK_COMMON_FILELOADERS_GRADIENTLOADER_P_H

// Pieces the gradient writers share with the zipped archives. Not exported.

#include "korva/korvagradient.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace gradientformats {

// One GIMP gradient block with the given line end.
QString gimpGradientText(const korva::KorvaGradient& gradient, const QString& lineEnd);

// Whether a version-3 Photoshop file can hold the gradients: at most 65535
// of them, at most 65535 stops each, every position a finite number.
bool photoshopV3Writable(const QList<korva::KorvaGradient>& gradients);
// A whole version-3 Photoshop gradient file; only for writable gradients.
QByteArray photoshopV3File(const QList<korva::KorvaGradient>& gradients);

// 4096 * position truncated, kept within 32 bits; positions are finite.
qint32 photoshopLocation(double position);

} // namespace gradientformats
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
