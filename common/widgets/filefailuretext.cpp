#include "widgets/filefailuretext.h"

#include "misc/atomicfile.h"

#include <QDir>

namespace korvadesk {
namespace common {
namespace widgets {

QString fileFailureDetails(const QString& path, int error)
{
    const QString file = QDir::toNativeSeparators(path);
    return error != 0 ? file + QStringLiteral(": ") + misc::systemReason(error) : file;
}

QString fileFailureMessage(const QString& sentence, const QString& path, int error)
{
    return sentence + QStringLiteral("\n\n") + fileFailureDetails(path, error);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
