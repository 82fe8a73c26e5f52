#ifndef KORVA_PLUGINS_BLOCKFIELDS_H
#define KORVA_PLUGINS_BLOCKFIELDS_H

// Field access of a parameter block: raw little-endian values, one device
// call per field. Blocks come out of template files that anyone can edit, so
// the reader trusts no count or size it finds: whatever a field asks for is
// checked against the bytes the device still holds before anything is
// allocated or skipped. A field that cannot be delivered whole marks the
// block as short; the plug-in then keeps its parameters.
// Header only: plug-ins that link nothing but Qt use it too.

#include <QColor>
#include <QGradientStops>
#include <QIODevice>
#include <QImage>
#include <QPointF>
#include <QVector>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace transformationframe {

// The longest side of a stored image: what the image loader reads, and so
// what a pattern can come from.
constexpr qint32 LargestBlockImageSide = 32768;

// The longest side of a pattern that every plug-in's block reads back: the
// stroke's takes sides of 1..32767 (the pattern overlay's up to
// LargestBlockImageSide).
constexpr qint32 LargestPatternSide = 32767;

// The most pixels a pattern may have to be used at all. A block states its
// size as an int32, and the template that holds the blocks of both chains
// is put together in memory in one array of at most 2 GiB: a pattern of
// 2^26 pixels (256 MiB of words in its block, 8192 x 8192) still leaves
// room there for several patterned entries. Reading does not use this
// bound: a block's pixels are only bounded by the bytes it holds.
constexpr qint64 LargestPatternPixels = qint64(1) << 26;

class BlockReader
{
public:
    explicit BlockReader(QIODevice* device) : mDevice(device) {}

    bool complete() const { return mComplete; }
    // Bytes taken from the device so far, skipped ones included.
    int consumed() const { return int(qMin<qint64>(mConsumed, INT_MAX)); }
    qint64 bytesLeft() const { return mDevice->bytesAvailable(); }
    // Marks the block as short, for a field whose value cannot be true.
    void refuse() { mComplete = false; }

    quint8 readUInt8()
    {
        uchar byte = 0;
        return readRaw(&byte, 1) ? byte : quint8(0);
    }
    quint32 readUInt32()
    {
        uchar bytes[4] = {0, 0, 0, 0};
        return readRaw(bytes, 4) ? qFromLittleEndian<quint32>(bytes) : 0u;
    }
    qint32 readInt32() { return qint32(readUInt32()); }
    float readFloat32()
    {
        const quint32 bits = readUInt32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A float field whose infinities and NaNs become `fallback`.
    float readFiniteFloat32(float fallback)
    {
        const float value = readFloat32();
        return std::isfinite(value) ? value : fallback;
    }
    QPointF readPoint(const QPointF& fallback)
    {
        const float x = readFiniteFloat32(float(fallback.x()));
        const float y = readFiniteFloat32(float(fallback.y()));
        return QPointF(double(x), double(y));
    }
    // Three bytes red, green, blue: an opaque colour.
    QColor readRgbBytes()
    {
        const int red = readUInt8();
        const int green = readUInt8();
        const int blue = readUInt8();
        return QColor(red, green, blue);
    }
    QColor readRgba() { return QColor::fromRgba(readUInt32()); }

    // An int32 field that must lie in lo..hi; any other value becomes
    // `fallback`.
    qint32 readBoundedInt32(qint32 lo, qint32 hi, qint32 fallback)
    {
        const qint32 value = readInt32();
        return value >= lo && value <= hi ? value : fallback;
    }

    // An int32 count of stops followed by the stops, each a float32 position
    // and a QRgb word. A negative count, or one that the bytes left cannot
    // hold, marks the block as short before anything is read.
    QGradientStops readStops()
    {
        QGradientStops stops;
        const qint32 count = readInt32();
        if (!mComplete)
            return stops;
        if (count < 0 || qint64(count) * 8 > bytesLeft()) {
            refuse();
            return stops;
        }
        stops.reserve(count);
        for (qint32 i = 0; i < count && mComplete; ++i) {
            const float position = readFiniteFloat32(0.0f);
            const QColor color = readRgba();
            stops.append(QGradientStop(double(position), color));
        }
        return stops;
    }

    // w x h ARGB32 pixels, row after row. Refused (null image, block short)
    // when a side exceeds LargestBlockImageSide, the bytes left cannot hold
    // the pixels or memory runs out: nothing is allocated that the block
    // does not hold.
    QImage readPixels(qint32 width, qint32 height)
    {
        if (!mComplete || width <= 0 || height <= 0 || width > LargestBlockImageSide || height > LargestBlockImageSide
            || qint64(width) * height * 4 > bytesLeft()) {
            refuse();
            return QImage();
        }
        QImage image(width, height, QImage::Format_ARGB32);
        if (image.isNull()) {
            refuse();
            return QImage();
        }
        for (int y = 0; y < height && mComplete; ++y) {
            uchar* row = image.scanLine(y);
            if (readRaw(row, qint64(width) * 4))
                toHostWords(row, width);
        }
        return mComplete ? image : QImage();
    }

    // Moves past `count` bytes without reading them; a count beyond the
    // bytes left marks the block as short.
    void skip(quint64 count)
    {
        if (!mComplete)
            return;
        if (count > quint64(bytesLeft()) || !mDevice->seek(mDevice->pos() + qint64(count))) {
            refuse();
            return;
        }
        mConsumed += qint64(count);
    }

private:
    bool readRaw(uchar* target, qint64 size)
    {
        if (!mComplete)
            return false;
        const qint64 got = mDevice->read(reinterpret_cast<char*>(target), size);
        if (got > 0)
            mConsumed += got;
        if (got != size) {
            mComplete = false;
            return false;
        }
        return true;
    }
    static void toHostWords(uchar* bytes, int count)
    {
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            return;
        auto* words = reinterpret_cast<quint32*>(bytes);
        for (int i = 0; i < count; ++i)
            words[i] = qFromLittleEndian(words[i]);
    }

    QIODevice* mDevice;
    qint64 mConsumed = 0;
    bool mComplete = true;
};

// Writes fields, or only counts their bytes when it has no device: save()
// runs the plug-in's writer once to learn the block size it must put first.
// Given a list for them, it sets images aside there, shared, and writes only
// their sizes: an editor compares parameters that way in a time that does not
// grow with a pattern.
class BlockWriter
{
public:
    explicit BlockWriter(QIODevice* device, QVector<QImage>* imagesAside = nullptr)
        : mDevice(device), mImagesAside(imagesAside)
    {}

    qint64 written() const { return mWritten; }

    void writeUInt8(quint8 value) { writeRaw(&value, 1); }
    void writeUInt32(quint32 value)
    {
        uchar bytes[4];
        qToLittleEndian(value, bytes);
        writeRaw(bytes, 4);
    }
    void writeInt32(qint32 value) { writeUInt32(quint32(value)); }
    void writeFloat32(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        writeUInt32(bits);
    }
    void writePoint(const QPointF& point)
    {
        writeFloat32(float(point.x()));
        writeFloat32(float(point.y()));
    }
    void writeRgbBytes(const QColor& color)
    {
        writeUInt8(quint8(color.red()));
        writeUInt8(quint8(color.green()));
        writeUInt8(quint8(color.blue()));
    }
    void writeRgba(const QColor& color) { writeUInt32(color.rgba()); }
    void writeStops(const QGradientStops& stops)
    {
        writeInt32(stops.size());
        for (const QGradientStop& stop : stops) {
            writeFloat32(float(stop.first));
            writeRgba(stop.second);
        }
    }
    // int32 width, int32 height, then the ARGB32 words row after row. The
    // image must already be ARGB32 (the plug-ins' setters convert).
    void writeImage(const QImage& image)
    {
        writeInt32(image.width());
        writeInt32(image.height());
        if (mImagesAside) {
            mImagesAside->append(image);
            return;
        }
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
                writeRaw(row, qint64(image.width()) * 4);
                continue;
            }
            for (int x = 0; x < image.width(); ++x)
                writeUInt32(row[x]);
        }
    }

private:
    void writeRaw(const void* bytes, qint64 size)
    {
        if (mDevice)
            mDevice->write(static_cast<const char*>(bytes), size);
        mWritten += size;
    }

    QIODevice* mDevice;
    QVector<QImage>* mImagesAside;
    qint64 mWritten = 0;
};

} // namespace transformationframe

#endif
