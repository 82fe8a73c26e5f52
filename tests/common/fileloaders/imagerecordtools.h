#ifndef KORVA_TEST_IMAGERECORDTOOLS_H
#define KORVA_TEST_IMAGERECORDTOOLS_H

// Small helpers shared by the image file tests.

#include "fileloaders/imageloader.h"
#include "testsupport.h"

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <cstring>

namespace imagetest {

using korvadesk::common::fileloaders::ImageLoader;
using korvadesk::common::fileloaders::ImageLoader_Image;

// A record that is cleared on creation and released on destruction.
struct Record {
    ImageLoader_Image image;
    Record() { ImageLoader::zeroMem(&image); }
    ~Record() { ImageLoader::destroy(&image); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ImageLoader_Image* operator->() { return &image; }
    ImageLoader_Image* get() { return &image; }
};

// Little-endian numbers written into a file's bytes.
inline void put16(QByteArray& b, int at, unsigned v)
{
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}

inline void put32(QByteArray& b, int at, unsigned v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// The record's pixels as 8-bit red, green, blue, alpha; opaque unless the
// record says it has alpha.
inline QByteArray rgba(const ImageLoader_Image& image)
{
    const int count = image.width * image.height;
    QByteArray out(count * 4, Qt::Uninitialized);
    unsigned char* o = reinterpret_cast<unsigned char*>(out.data());
    for (int i = 0; i < count; ++i, o += 4) {
        if (image.depth == 8) {
            std::memcpy(o, image.palette + 3 * image.pixels[i], 3);
            o[3] = 255;
        } else if (image.depth == 16) {
            const unsigned v = image.pixels[2 * i] | (image.pixels[2 * i + 1] << 8);
            o[0] = uint8_t((v & 0xF800) >> 8);
            o[1] = uint8_t((v & 0x07E0) >> 3);
            o[2] = uint8_t((v << 3) & 0xFF);
            o[3] = 255;
        } else {
            const unsigned char* p = image.pixels + 4 * i;
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
            o[3] = image.hasAlpha ? p[3] : 255;
        }
    }
    return out;
}

// Largest difference of any byte; `where` receives its index.
inline int maxDifference(const QByteArray& a, const QByteArray& b, int* where = nullptr)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int i = 0; i < a.size(); ++i) {
        const int d = std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
        if (d > worst) {
            worst = d;
            if (where)
                *where = i;
        }
    }
    return worst;
}

// Keeps the 5 significant bits of each colour channel of RGBA bytes.
inline QByteArray fiveBits(QByteArray rgbaBytes)
{
    for (int i = 0; i < rgbaBytes.size(); ++i) {
        if (i % 4 != 3)
            rgbaBytes[i] = char(uint8_t(rgbaBytes[i]) & 0xF8);
    }
    return rgbaBytes;
}

// A record filled with a pattern that has runs (for the run-length coders),
// single pixels, and every alpha value class (0, partial, 255).
inline void fillPattern(ImageLoader_Image* image, int width, int height, int depth, bool alpha)
{
    ImageLoader::destroy(image);
    image->width = uint16_t(width);
    image->height = uint16_t(height);
    image->depth = uint8_t(depth);
    image->hasAlpha = alpha ? 1 : 0;
    const int bytes = depth / 8;
    image->pixels = static_cast<unsigned char*>(std::malloc(size_t(width) * height * bytes));
    if (depth == 8) {
        image->palette = static_cast<unsigned char*>(std::malloc(768));
        for (int i = 0; i < 768; ++i)
            image->palette[i] = uint8_t(i * 37 + (i / 3) * 11);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = image->pixels + (size_t(y) * width + x) * bytes;
            const bool flat = x < width / 2;
            const unsigned v = flat ? unsigned(y * 17 + x / 9) : unsigned(x * 31 + y * 7 + (x * y) % 13);
            if (depth == 8) {
                p[0] = uint8_t(v);
            } else if (depth == 16) {
                const unsigned w = (v * 2654435761u) >> 16;
                p[0] = uint8_t(w);
                p[1] = uint8_t(w >> 8);
            } else {
                p[0] = uint8_t(v);
                p[1] = uint8_t(v * 3);
                p[2] = uint8_t(v * 7 + 1);
                p[3] = alpha ? uint8_t(x % 3 == 0 ? 0 : (x % 3 == 1 ? 255 : v)) : 0;
            }
        }
    }
}

// Python with Pillow: the distribution's interpreter, whatever PATH says.
inline QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                   : QStringLiteral("python3");
}

inline bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(korvatest::kWideTimeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

using LoadFunction = bool (*)(const char*, ImageLoader_Image*);

// The reader for a file name's extension (the tests know what they wrote).
inline LoadFunction loaderFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tga"))
        return ImageLoader::loadTga;
    if (suffix == QLatin1String("bmp"))
        return ImageLoader::loadBmp;
    if (suffix == QLatin1String("pcx"))
        return ImageLoader::loadPcx;
    if (suffix == QLatin1String("png"))
        return ImageLoader::loadPng;
    if (suffix == QLatin1String("jpg"))
        return ImageLoader::loadJpeg;
    return nullptr;
}

} // namespace imagetest

#endif
