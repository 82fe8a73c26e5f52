#ifndef MISC_ATOMICFILEDEVICE_H
#define MISC_ATOMICFILEDEVICE_H

#include "atomicfile.h"
#include "korvadesk_common_global.h"

#include <QIODevice>

namespace korvadesk {
namespace common {
namespace misc {

// A write-only device over an AtomicFile, for writers that take a
// QIODevice. Bytes go straight to the temporary file instead of being
// gathered in memory first, so a file larger than a QByteArray can hold is
// written like any other, and a failed write shows at once as a short
// write. The AtomicFile stays the caller's to commit or cancel.
class KORVADESK_COMMON_EXPORT AtomicFileDevice : public QIODevice
{
public:
    // Opens the device write-only when the file is open.
    explicit AtomicFileDevice(AtomicFile* file);

    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    AtomicFile* mFile;
};

} // namespace misc
} // namespace common
} // namespace korvadesk

#endif
