#ifndef FILEKINDS_H
#define FILEKINDS_H

#include "misc/lastfolders.h"

// The kinds of file the main window asks for; each dialog opens in the folder
// last used for its kind.
namespace windowfiles {

inline constexpr korvadesk::common::misc::FileKind kFonts{"fonts"};
inline constexpr korvadesk::common::misc::FileKind kTemplates{"templates"};
inline constexpr korvadesk::common::misc::FileKind kPalettes{"palettes"};

} // namespace windowfiles

#endif
