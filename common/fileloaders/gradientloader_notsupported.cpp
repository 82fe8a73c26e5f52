#include "fileloaders/gradientloader.h"

// The gradient files of other paint programs are not read or written yet:
// their readers and writers refuse every file.

namespace korvadesk {
namespace common {
namespace fileloaders {

bool GradientLoader::loadGimpGradient(const QString&, KorvaGradientCollection&) { return false; }
bool GradientLoader::loadPhotoshopGradientV3(const QString&, KorvaGradientCollection&) { return false; }
bool GradientLoader::loadPhotoshopGradientV5(const QString&, KorvaGradientCollection&) { return false; }

bool GradientLoader::saveGimpGradient(const QString&, KorvaGradientCollection&) { return false; }
bool GradientLoader::saveGimpGradientZipped(const QString&, KorvaGradientCollection&) { return false; }
bool GradientLoader::savePhotoshopGradientV3(const QString&, KorvaGradientCollection&) { return false; }
bool GradientLoader::savePhotoshopGradientV3Zipped(const QString&, KorvaGradientCollection&) { return false; }
bool GradientLoader::savePhotoshopGradientV5(const QString&, KorvaGradientCollection&) { return false; }

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
