#ifndef KORVADESK_COMMON_WIDGETS_PRESETFILES_H
#define KORVADESK_COMMON_WIDGETS_PRESETFILES_H

#include <QString>

#include <functional>

namespace korvadesk {
namespace common {
namespace widgets {

// Writes a file through a writer that takes a path, without ever leaving a
// half-written file at `path`: the writer fills a scratch file of the same
// name, `verify` (when given) checks it, and the bytes then replace `path`
// in one step. False when any step fails; `path` is then as it was.
bool writeFileAtomically(const QString& path, const std::function<bool(const QString&)>& write,
                         const std::function<bool(const QString&)>& verify = {});

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
