#ifndef KORVA_PLUGINS_TRANSFORMATIONFRAME_H
#define KORVA_PLUGINS_TRANSFORMATIONFRAME_H

// What every transformation plug-in of this tree shares: the device checks
// and little-endian field access of the parameter block, the information
// hash, the ITransformation plumbing around a plug-in's own fields and the
// three library exports. Header only, so that plug-ins which link neither
// the shared library nor anything else still get it.

#include "itransformation.h"
#include "itransformationwidget.h"

#include <QCoreApplication>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <cstring>

#if defined(__clang__)
// The exports hand a QHash across C linkage by design: the host resolves them
// by name and calls them from C++.
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

namespace transformationframe {

// A device counts as open for a direction only in exactly that mode or in
// ReadWrite; any further flag (Text, Append, ...) refuses it. QBuffer always
// adds Unbuffered, which says nothing about access, so it is left out.
inline bool isOpenExactly(QIODevice* device, QIODevice::OpenMode access)
{
    if (!device || !device->isOpen())
        return false;
    const QIODevice::OpenMode mode = device->openMode() & ~QIODevice::OpenMode(QIODevice::Unbuffered);
    return mode == access || mode == QIODevice::ReadWrite;
}

inline bool isOpenForReading(QIODevice* device)
{
    return isOpenExactly(device, QIODevice::ReadOnly);
}

inline bool isOpenForWriting(QIODevice* device)
{
    return isOpenExactly(device, QIODevice::WriteOnly);
}

// Reads the raw little-endian 32-bit fields of a block one at a time. A field
// that the device cannot deliver whole reads as 0 and marks the block as
// incomplete; the caller then keeps its parameters.
class BlockReader
{
public:
    explicit BlockReader(QIODevice* device) : mDevice(device) {}

    quint32 readUInt32()
    {
        uchar bytes[4] = {0, 0, 0, 0};
        const qint64 got = mDevice->read(reinterpret_cast<char*>(bytes), 4);
        if (got > 0)
            mConsumed += got;
        if (got != 4) {
            mComplete = false;
            return 0;
        }
        return qFromLittleEndian<quint32>(bytes);
    }
    qint32 readInt32() { return qint32(readUInt32()); }
    float readFloat32()
    {
        const quint32 bits = readUInt32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // An int32 field that must lie in lo..hi; any other value becomes
    // `fallback`. `target` stays as it was when the block ends early.
    template <class T>
    void readBoundedInt32(T& target, qint32 lo, qint32 hi, qint32 fallback)
    {
        const qint32 value = readInt32();
        if (mComplete)
            target = T(value >= lo && value <= hi ? value : fallback);
    }

    bool complete() const { return mComplete; }
    int consumed() const { return int(mConsumed); }

private:
    QIODevice* mDevice;
    qint64 mConsumed = 0;
    bool mComplete = true;
};

class BlockWriter
{
public:
    explicit BlockWriter(QIODevice* device) : mDevice(device) {}

    void writeUInt32(quint32 value)
    {
        uchar bytes[4];
        qToLittleEndian(value, bytes);
        mDevice->write(reinterpret_cast<const char*>(bytes), 4);
    }
    void writeInt32(qint32 value) { writeUInt32(quint32(value)); }
    void writeFloat32(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        writeUInt32(bits);
    }

private:
    QIODevice* mDevice;
};

// The texts of one plug-in; name, description and category are marked with
// QT_TRANSLATE_NOOP("QObject", ...) where they are written.
struct TransformationDescription
{
    const char* suffix;
    const char* name;
    const char* description;
    const char* category;
};

inline QHash<QString, QString> transformationInfo(const TransformationDescription& d)
{
    QHash<QString, QString> info;
    info.insert(TransformationInfoKey::Id, QStringLiteral("korvadesk.graphics.transformations.") + QLatin1String(d.suffix));
    info.insert(TransformationInfoKey::Version, QStringLiteral("0.1.0"));
    info.insert(TransformationInfoKey::Name, QCoreApplication::translate("QObject", d.name));
    info.insert(TransformationInfoKey::Description, QCoreApplication::translate("QObject", d.description));
    info.insert(TransformationInfoKey::Category, QCoreApplication::translate("QObject", d.category));
    info.insert(TransformationInfoKey::Author, QCoreApplication::translate("QObject", "The KorvaDesk developers"));
    info.insert(TransformationInfoKey::Copyright,
                QCoreApplication::translate("QObject", "Copyright (C) 2026 The KorvaDesk developers"));
    info.insert(TransformationInfoKey::Url, QCoreApplication::translate("QObject", "https://korvadesk.org"));
    return info;
}

// The input every apply() accepts: a straight-alpha ARGB32 image.
inline bool isApplicable(const QImage* image)
{
    return image && image->format() == QImage::Format_ARGB32;
}

// A new image of the input's size and format for a pixel-by-pixel map, or
// null when either image has no pixel data (allocation failed).
inline QImage* newImageLike(const QImage& image)
{
    auto* result = new QImage(image.width(), image.height(), image.format());
    if (result->isNull() || image.isNull()) {
        delete result;
        return nullptr;
    }
    return result;
}

// Applies `map` to every 0xAARRGGBB word of an ARGB32 image into a new one,
// one scan line at a time. Null when the result cannot be made.
template <class PixelMap>
QImage* mapPixels(const QImage& image, PixelMap map)
{
    QImage* result = newImageLike(image);
    if (!result)
        return nullptr;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(y));
        auto* out = reinterpret_cast<quint32*>(result->scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = map(in[x]);
    }
    return result;
}

// The ITransformation plumbing around a plug-in's own fields. Derived
// provides:
//   static constexpr TransformationDescription Description;
//   static constexpr qint32 BlockVersion, BlockSize;
//   void readFields(BlockReader&)   reads its fields and, only when the
//                                   reader is still complete, corrects and
//                                   stores them;
//   void writeFields(BlockWriter&);
//   QImage* apply(...).
// It may hide acceptsVersion() to take other versions.
template <class Derived>
class TransformationBase : public ITransformation
{
public:
    static bool acceptsVersion(qint32 version) { return version == Derived::BlockVersion; }

    ITransformation* clone() override { return new Derived(static_cast<const Derived&>(*this)); }

    int load(QIODevice* device) override
    {
        if (!isOpenForReading(device))
            return 0;
        BlockReader in(device);
        in.readInt32(); // the size: every block of these plug-ins has a fixed layout
        const qint32 version = in.readInt32();
        if (!in.complete())
            return in.consumed();
        if (!Derived::acceptsVersion(version))
            return 8;
        static_cast<Derived*>(this)->readFields(in);
        return in.consumed();
    }

    int save(QIODevice* device) override
    {
        if (!isOpenForWriting(device))
            return 0;
        BlockWriter out(device);
        out.writeInt32(Derived::BlockSize);
        out.writeInt32(Derived::BlockVersion);
        static_cast<Derived*>(this)->writeFields(out);
        return Derived::BlockSize;
    }

    QHash<QString, QString> info() override { return transformationInfo(Derived::Description); }
};

// The ITransformationWidget side of an editor, mixed in second after QWidget:
//   class XWidget : public QWidget, public TransformationEditor<XWidget, X>
// Editor provides the signal parametersChanged() and loadControls(), which
// sets its controls from mTransformation through their ordinary setters.
template <class Editor, class Transformation>
class TransformationEditor : public ITransformationWidget
{
public:
    void setTransformation(ITransformation* transformation) override
    {
        // A transformation of another plug-in is not ours to edit.
        mTransformation = dynamic_cast<Transformation*>(transformation);
        if (mTransformation)
            static_cast<Editor*>(this)->loadControls();
    }
    ITransformation* transformation() override { return mTransformation; }
    QWidget* widget() override { return static_cast<Editor*>(this); }
    QHash<QString, QString> info() override { return transformationInfo(Transformation::Description); }

protected:
    // Writes an edit into the attached transformation, if any, and reports it.
    template <class Store>
    void store(Store write)
    {
        if (mTransformation)
            write(*mTransformation);
        emit static_cast<Editor*>(this)->parametersChanged();
    }

    Transformation* mTransformation = nullptr;
};

} // namespace transformationframe

// The three exports of a plug-in library.
#define KORVA_TRANSFORMATION_PLUGIN(Transformation, Editor)                                                \
    KORVA_TRANSFORMATION_EXPORT ITransformation* getTransformation() { return new Transformation(); }     \
    KORVA_TRANSFORMATION_EXPORT ITransformationWidget* getTransformationWidget() { return new Editor(); } \
    KORVA_TRANSFORMATION_EXPORT QHash<QString, QString> getTransformationInfo()                           \
    {                                                                                                      \
        return transformationframe::transformationInfo(Transformation::Description);                      \
    }

#endif
