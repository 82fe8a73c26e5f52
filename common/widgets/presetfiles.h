#ifndef KORVADESK_COMMON_WIDGETS_PRESETFILES_H
#define KORVADESK_COMMON_WIDGETS_PRESETFILES_H

#include "korvadesk_common_global.h"
#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"

#include <QString>

#include <functional>

namespace korvadesk {
namespace common {
namespace widgets {

// Writes a file through a writer that takes a path, without ever leaving a
// half-written file at `path`: the writer fills a scratch file of the same
// name, `verify` (when given) checks it, and the bytes then replace `path`
// in one step. False when any step fails; `path` is then as it was, and
// `error` (when given) holds the system's error number of the failed step.
KORVADESK_COMMON_EXPORT bool writeFileAtomically(const QString& path, const std::function<bool(const QString&)>& write,
                                                 const std::function<bool(const QString&)>& verify = {},
                                                 int* error = nullptr);

// The item list of a collection of either kind.
inline QList<korva::KorvaGradient>& presetItems(korva::KorvaGradientCollection& collection)
{
    return collection.gradients();
}

inline QList<korva::KorvaColor>& presetItems(korva::KorvaColorCollection& collection)
{
    return collection.colors();
}

// Reads one file into a collection of its own and, only when it loads,
// adds its items to `gathered`: a file that fails part-way adds nothing.
template <class Collection>
bool gatherPresetFile(const QString& path, Collection& gathered)
{
    Collection file;
    if (!file.load(path))
        return false;
    presetItems(gathered).append(presetItems(file));
    return true;
}

// Writes the given rows of `collection` (all of it, with its name, when
// `rows` is null) in `format`, atomically; `error` as writeFileAtomically.
template <class Collection>
bool savePresetRows(const QString& path, int format, Collection& collection, const QList<int>* rows, int* error)
{
    Collection selected;
    if (rows) {
        for (int row : *rows) {
            if (row >= 0 && row < presetItems(collection).size())
                presetItems(selected).append(presetItems(collection).at(row));
        }
    }
    Collection& written = rows ? selected : collection;
    return writeFileAtomically(
        path, [&](const QString& scratch) { return written.save(scratch, format); }, {}, error);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
