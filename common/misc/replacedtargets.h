#ifndef MISC_REPLACEDTARGETS_H
#define MISC_REPLACEDTARGETS_H

#include "korvadesk_common_global.h"

#include <QString>
#include <string>

namespace korvadesk {
namespace common {
namespace misc {

// The names that a write of this run found leading somewhere else right
// after it had renamed its new version onto them: whoever can write the
// folder put a link (or a file) of theirs in the temporary's place between
// the writer's last look and the rename, and the rename put it under the
// target's name. From then on the name is theirs: AtomicFile writes nothing
// more under it in this run. One record for the whole process, shared by
// every thread. A name is known by its folder's identity on disk and its
// last part, so that every spelling of a path to it finds it.

// Notes `path` as replaced, with what stands there now.
void noteReplacedTarget(const std::string& path);

// True when a write of this run found `path` replaced; `link` (when given)
// then receives where the link put in its place points, as the link says,
// empty when no link was found there.
bool isReplacedTarget(const std::string& path, std::string* link = nullptr);
// The same, with the link's target as a whole path, for messages.
KORVADESK_COMMON_EXPORT bool isReplacedTarget(const QString& path, QString* link = nullptr);

// Forgets the names in `folder`, which is about to be removed: a folder
// made later may be given its identity on disk, and none of its names is
// anyone's yet.
void forgetReplacedTargetsIn(const std::string& folder);

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
