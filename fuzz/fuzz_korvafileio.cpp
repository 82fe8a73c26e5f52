// Block reading of the Korva container on hostile files: the first input
// byte chooses the password and the request sizes, the rest is the file.
#include "korva/korvafileio.h"

#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

using namespace korvadesk::common::korva;

namespace {

// The file lives in memory; the container opens it by path like any file.
struct MemoryFile {
    int fd = memfd_create("korvafileio", 0);
    QString path = QStringLiteral("/proc/self/fd/") + QString::number(fd);

    bool fill(const uint8_t* data, size_t size)
    {
        if (fd < 0 || ftruncate(fd, 0) != 0)
            return false;
        size_t done = 0;
        while (done < size) {
            const ssize_t wrote = pwrite(fd, data + done, size - done, off_t(done));
            if (wrote <= 0)
                return false;
            done += size_t(wrote);
        }
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile file;
    static std::vector<uint8_t> buffer(1 << 20);
    if (size < 1 || !file.fill(data + 1, size - 1))
        return 0;

    const uint8_t control = data[0];
    const QString password = (control & 1) ? QStringLiteral("secret") : QString();
    // Requests from one byte up to the whole buffer; the buffer always holds
    // what is asked for, as a caller's would.
    const unsigned int request = 1u << ((control >> 1) % 21);

    KorvaFileIO io(file.path);
    if (io.open(7, 1, password)) {
        for (int block = 0; block < 64; ++block) {
            if (io.read(buffer.data(), request, true) == 0 && (control & 0x80))
                break;
        }
        io.close();
    }

    unsigned char magic[korvaMarkerSize];
    if (openKorvaFileForReading(io, password, (control & 0x40) != 0, magic) == KorvaOpenResult::Opened) {
        for (int block = 0; block < 16; ++block)
            io.read(buffer.data(), unsigned(buffer.size()), true);
        io.close();
    }
    return 0;
}
