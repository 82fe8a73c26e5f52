/*
 * Wraps a QImage with a code, a description and control points, and moves all of it to and from
 * the flat record that ImageLoader reads and writes. Loading fills a record, turns it into an
 * image and only then replaces the object's state; saving builds a new record from that state. A
 * null mImage is the empty state, which the accessors test first. The record's buffers belong to a
 * guard in both directions, except for loaded pixels, which pass to the QImage.
 */
#include "korva/korvaimage.h"

#include "fileloaders/imageloader.h"

#include <QByteArray>
#include <QFile>
#include <QVector>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace korvadesk {
namespace common {

korva::KorvaImage* createKorvaImage()
{
    return new korva::KorvaImage();
}

namespace korva {

using fileloaders::ImageLoader;
using fileloaders::ImageLoader_ControlPoint;
using fileloaders::ImageLoader_Image;

namespace {

// Fits the 16-bit width and height of the record that save fills.
constexpr int kMaxSide = 32768;
constexpr unsigned int kMaxCode = 999;
// Keeps the array in save small: it has a slot for each index up to the highest, so points set
// through setControlPoint need at most 1000 slots.
constexpr unsigned int kMaxControlPointIndex = 999;
constexpr int kPaletteEntries = 256;

// The image format of a depth: 8 Indexed8, 16 RGB16, 32 ARGB32 with alpha and
// RGB888 without; Invalid for another depth.
QImage::Format formatOfDepth(unsigned int depth, bool alpha)
{
    switch (depth) {
    case 8:
        return QImage::Format_Indexed8;
    case 16:
        return QImage::Format_RGB16;
    case 32:
        return alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888;
    default:
        return QImage::Format_Invalid;
    }
}

// These are the formats that save can map to a record depth. Others, such as RGB32, are refused,
// so a caller has to convert the image first.
bool isStorableFormat(QImage::Format format)
{
    return format == QImage::Format_Indexed8 || format == QImage::Format_RGB16 || format == QImage::Format_RGB888
           || format == QImage::Format_ARGB32;
}

// Frees the record's buffers however the function is left.
struct RecordGuard
{
    // Not owned itself, only its buffers. The record must be zeroed before the guard is made,
    // because an early return can run destroy while some buffers were never allocated.
    ImageLoader_Image* record;
    ~RecordGuard() { ImageLoader::destroy(record); }
};

// Has the signature QImage wants for a cleanup function. It calls free, so the buffer must come
// from malloc, calloc or realloc.
void freePixels(void* pixels)
{
    std::free(pixels);
}

// The image takes over the record's pixel buffer, so a loaded picture is
// never held twice: rows stay unpadded, and 32-bit pixels without alpha are
// narrowed in place to RGB888 (each pixel moves to a lower address, so a
// forward pass never overwrites one it has still to read).
QImage imageFromRecord(ImageLoader_Image& record)
{
    const int width = record.width;
    const int height = record.height;
    const QImage::Format format = formatOfDepth(record.depth, record.hasAlpha != 0);
    if (format == QImage::Format_Invalid || record.pixels == nullptr)
        return QImage();

    // Rows have no padding, so an Indexed8 picture 5 pixels wide has 5 bytes per row, not the 8
    // that QImage would allocate itself. The value is passed to QImage explicitly for that reason.
    size_t rowBytes = size_t(width) * (record.depth / 8);
    if (format == QImage::Format_RGB888) {
        // Record pixels are blue, green, red, unused; RGB888 pixels are red,
        // green, blue.
        const size_t pixelCount = size_t(width) * size_t(height);
        unsigned char* bytes = record.pixels;
        for (size_t i = 0; i < pixelCount; ++i) {
            // All three bytes are read before any is written, since source and target overlap:
            // pixel 0 uses bytes 0 to 2 for both, and pixel 1 is read from 4 to 6 and written to 3
            // to 5.
            const unsigned char blue = bytes[4 * i];
            const unsigned char green = bytes[4 * i + 1];
            const unsigned char red = bytes[4 * i + 2];
            bytes[3 * i] = red;
            bytes[3 * i + 1] = green;
            bytes[3 * i + 2] = blue;
        }
        rowBytes = size_t(width) * 3;
        // If shrinking fails, the old block is still valid and holds the narrowed pixels, so it is
        // simply kept.
        if (void* smaller = std::realloc(record.pixels, rowBytes * size_t(height)))
            record.pixels = static_cast<unsigned char*>(smaller);
    }
    // On failure record.pixels is still set, and the caller's guard frees the buffer.
    QImage image(record.pixels, width, height, int(rowBytes), format, freePixels, record.pixels);
    if (image.isNull())
        return QImage();
    // From here the QImage frees the buffer when its last copy goes. Leaving the pointer in the
    // record would make the guard free it a second time.
    record.pixels = nullptr;

    if (record.depth == 8) {
        // Without a palette each index shows as opaque black. Palette entries are three bytes in
        // the order red, green, blue, so 255, 128, 0 becomes 0xFFFF8000.
        QVector<QRgb> table(kPaletteEntries, 0xFF000000u);
        if (record.palette != nullptr) {
            for (int i = 0; i < kPaletteEntries; ++i) {
                const unsigned char* rgb = record.palette + 3 * i;
                table[i] = 0xFF000000u | (QRgb(rgb[0]) << 16) | (QRgb(rgb[1]) << 8) | QRgb(rgb[2]);
            }
        }
        image.setColorTable(table);
    }
    return image;
}

// The record's pixels: rows without padding, RGB888 widened to blue, green,
// red and a zero byte. Null when the buffer cannot be had.
unsigned char* pixelsFromImage(const QImage& image, int depth)
{
    const int width = image.width();
    const int height = image.height();
    // depth is the record's depth, not the image's: RGB888 comes in with 32, so a target row takes
    // 4 bytes per pixel while the source row has 3.
    const size_t rowBytes = size_t(width) * size_t(depth / 8);
    auto* pixels = static_cast<unsigned char*>(std::malloc(rowBytes * size_t(height)));
    if (pixels == nullptr)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        // Going row by row drops the padding QImage may have at the end of a row. constScanLine
        // also avoids detaching, which would copy the whole shared image.
        const uchar* source = image.constScanLine(y);
        unsigned char* target = pixels + rowBytes * size_t(y);
        if (image.format() == QImage::Format_RGB888) {
            for (int x = 0; x < width; ++x) {
                target[4 * x] = source[3 * x + 2];
                target[4 * x + 1] = source[3 * x + 1];
                target[4 * x + 2] = source[3 * x];
                target[4 * x + 3] = 0;
            }
        } else {
            std::memcpy(target, source, rowBytes);
        }
    }
    return pixels;
}

} // namespace

KorvaImage::KorvaImage() = default;

// A constructor cannot report failure, so after a refused image or a failed load the object is
// simply empty. The two constructors below behave the same.
KorvaImage::KorvaImage(const QImage& image)
{
    create(image);
}

KorvaImage::KorvaImage(unsigned int width, unsigned int height, unsigned int depth, bool alpha, unsigned int fill)
{
    create(width, height, depth, alpha, fill);
}

KorvaImage::KorvaImage(const QString& path, const QString& password)
{
    load(path, password);
}

KorvaImage::~KorvaImage()
{
    destroy();
}

bool KorvaImage::create(const QImage& image)
{
    // Checks come before destroy, so a refused image leaves the current one and its data as they
    // were.
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide
        || !isStorableFormat(image.format()))
        return false;
    // Clears the code, description and control points too, as they belong to the old picture.
    destroy();
    mImage = image;
    return true;
}

bool KorvaImage::create(unsigned int width, unsigned int height, unsigned int depth, bool alpha, unsigned int fill)
{
    // Sides are compared as unsigned before the conversion to int, so a huge value cannot turn
    // negative and slip through.
    if (width < 1 || width > unsigned(kMaxSide) || height < 1 || height > unsigned(kMaxSide))
        return false;
    const QImage::Format format = formatOfDepth(depth, alpha);
    if (format == QImage::Format_Invalid)
        return false;
    QImage image(int(width), int(height), format);
    if (image.isNull())
        return false;
    // A full table gives each of the 256 possible pixel values a colour, opaque black until the
    // caller sets others.
    if (format == QImage::Format_Indexed8)
        image.setColorTable(QVector<QRgb>(kPaletteEntries, 0xFF000000u));
    // fill is a raw pixel value in the image's format: an index for Indexed8, the low 16 bits for
    // RGB16, where 0xF800 is pure red.
    image.fill(fill);
    destroy();
    mImage = image;
    return true;
}

bool KorvaImage::load(const QString& path, const QString& password)
{
    return load(path, password, misc::ImageLoader_Limits()).result == misc::ImageLoader_Loaded;
}

misc::ImageLoader_LoadOutcome KorvaImage::load(const QString& path, const QString& password,
                                               const misc::ImageLoader_Limits& limits)
{
    ImageLoader_Image record;
    ImageLoader::zeroMem(&record);
    RecordGuard guard{&record};
    // The file system's own encoding: a Latin-1 name would miss every non-ASCII path.
    const QByteArray name = QFile::encodeName(path);
    // save converts the password the same way, so the same text gives the same key bytes in both
    // directions.
    const QByteArray key = password.toLatin1();
    misc::ImageLoader_LoadOutcome outcome = ImageLoader::load(name.constData(), &record, key.constData(), limits);
    if (outcome.result != misc::ImageLoader_Loaded)
        return outcome;
    const QImage image = imageFromRecord(record);
    if (image.isNull()) {
        // The loader succeeded, but the record has no pixels, has a depth other than 8, 16 or 32,
        // or was not accepted by QImage.
        outcome.result = misc::ImageLoader_Unreadable;
        return outcome;
    }

    QHash<unsigned int, QPoint> points;
    for (int i = 0; i < record.controlPointCount && record.controlPoints != nullptr; ++i) {
        const ImageLoader_ControlPoint& point = record.controlPoints[i];
        // Both coordinates at -1 mark an unused slot, as save writes it. A point with only one of
        // them at -1 is kept.
        if (point.x == -1 && point.y == -1)
            continue;
        points.insert(unsigned(i), QPoint(point.x, point.y));
    }

    // Nothing in the object has changed up to this point. destroy has to come before the
    // assignments, because it clears the same fields.
    destroy();
    mImage = image;
    mCode = record.code;
    // strnlen stops at the end of the array, so a description that fills it without a closing zero
    // is not read past its end.
    mDescription = QString::fromLatin1(record.description, int(strnlen(record.description,
                                                                         sizeof(record.description))));
    mControlPoints = points;
    return outcome;
}

bool KorvaImage::save(const QString& path, int option, const QString& password,
                      KorvaImage_FileTypeEnum type) const
{
    if (mImage.isNull())
        return false;
    int depth = 0;
    // The format is tested again because image() hands out a pointer through which the caller can
    // put in another kind of image.
    switch (mImage.format()) {
    case QImage::Format_Indexed8:
        depth = 8;
        break;
    case QImage::Format_RGB16:
        depth = 16;
        break;
    // Both share depth 32 and differ only in hasAlpha, which formatOfDepth uses to restore the
    // same format on loading.
    case QImage::Format_RGB888:
    case QImage::Format_ARGB32:
        depth = 32;
        break;
    default:
        return false;
    }

    ImageLoader_Image record;
    ImageLoader::zeroMem(&record);
    RecordGuard guard{&record};
    record.width = quint16(mImage.width());
    record.height = quint16(mImage.height());
    record.depth = quint8(depth);
    record.code = mCode;
    // Latin-1 as the reader takes it; at most 255 characters and the zero.
    const QByteArray description = mDescription.toLatin1().left(int(sizeof(record.description)) - 1);
    std::memcpy(record.description, description.constData(), size_t(description.size()));
    record.hasAlpha = mImage.format() == QImage::Format_ARGB32 ? 1 : 0;
    record.pixels = pixelsFromImage(mImage, depth);
    if (record.pixels == nullptr)
        return false;

    if (depth == 8) {
        // Entries past the colour table are black.
        record.palette = static_cast<unsigned char*>(std::calloc(1, 3 * kPaletteEntries));
        if (record.palette == nullptr)
            return false;
        // A colour table may be shorter than 256 entries. Alpha is dropped, as the palette holds
        // only three bytes per entry.
        const QVector<QRgb> table = mImage.colorTable();
        for (int i = 0; i < qMin(table.size(), kPaletteEntries); ++i) {
            record.palette[3 * i] = static_cast<unsigned char>(qRed(table.at(i)));
            record.palette[3 * i + 1] = static_cast<unsigned char>(qGreen(table.at(i)));
            record.palette[3 * i + 2] = static_cast<unsigned char>(qBlue(table.at(i)));
        }
    }

    // The record has no keys, so a point's index is its place in the array. Points 2 and 5 give a
    // count of 6, with slots 0, 1, 3 and 4 marked unused.
    if (!mControlPoints.isEmpty()) {
        unsigned int highest = 0;
        for (auto it = mControlPoints.constBegin(); it != mControlPoints.constEnd(); ++it)
            highest = qMax(highest, it.key());
        const int count = int(highest) + 1;
        record.controlPoints =
            static_cast<ImageLoader_ControlPoint*>(std::malloc(size_t(count) * sizeof(ImageLoader_ControlPoint)));
        if (record.controlPoints == nullptr)
            return false;
        record.controlPointCount = count;
        // malloc leaves the memory unset, so all slots are marked unused before the real points
        // are written over them.
        for (int i = 0; i < count; ++i)
            record.controlPoints[i] = ImageLoader_ControlPoint{-1, -1};
        // Points are stored as signed 16-bit numbers; farther ones are held at
        // the nearest storable value.
        for (auto it = mControlPoints.constBegin(); it != mControlPoints.constEnd(); ++it) {
            // For example, an x of 40000 is stored as 32767.
            record.controlPoints[it.key()].x = static_cast<int16_t>(qBound(-32768, it.value().x(), 32767));
            record.controlPoints[it.key()].y = static_cast<int16_t>(qBound(-32768, it.value().y(), 32767));
        }
    }

    // The file system's own encoding: a Latin-1 name would miss every non-ASCII path.
    const QByteArray name = QFile::encodeName(path);
    const QByteArray key = password.toLatin1();
    return ImageLoader::save(name.constData(), &record, option, key.constData(),
                             static_cast<fileloaders::ImageLoader_TypeEnum>(type));
}

bool KorvaImage::destroy()
{
    mCode = 0;
    mDescription.clear();
    mControlPoints.clear();
    mImage = QImage();
    return true;
}

// Never nullptr; an empty object gives a pointer to a null QImage. The address stays the same
// while the object lives, but create, load and destroy replace what it holds.
QImage* KorvaImage::image()
{
    return &mImage;
}

unsigned int KorvaImage::code() const
{
    // The image is tested as well as the code, because a caller can null the image through image()
    // without clearing mCode.
    return mImage.isNull() ? 0 : mCode;
}

bool KorvaImage::setCode(unsigned int code)
{
    if (mImage.isNull() || code > kMaxCode)
        return false;
    mCode = code;
    return true;
}

QString KorvaImage::description() const
{
    return mImage.isNull() ? QString() : mDescription;
}

bool KorvaImage::setDescription(const QString& description)
{
    if (mImage.isNull())
        return false;
    mDescription = description;
    return true;
}

// Keys inserted through this pointer skip the limit of setControlPoint, so the caller has to keep
// them at 999 or below.
QHash<unsigned int, QPoint>* KorvaImage::getControlPointCollection()
{
    return mImage.isNull() ? nullptr : &mControlPoints;
}

QPoint KorvaImage::getControlPoint(unsigned int index) const
{
    if (mImage.isNull())
        return QPoint(0, 0);
    // A missing point looks the same as one stored at 0, 0; the collection's contains tells them
    // apart.
    return mControlPoints.value(index, QPoint(0, 0));
}

bool KorvaImage::setControlPoint(unsigned int index, int x, int y)
{
    if (mImage.isNull() || index > kMaxControlPointIndex)
        return false;
    // An existing point with the same index is replaced.
    mControlPoints.insert(index, QPoint(x, y));
    return true;
}

} // namespace korva
} // namespace common
} // namespace korvadesk
