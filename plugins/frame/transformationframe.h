#ifndef KORVA_PLUGINS_TRANSFORMATIONFRAME_H
#define KORVA_PLUGINS_TRANSFORMATIONFRAME_H

// What every transformation plug-in of this tree shares: the device checks
// of the parameter block, the information hash, the ITransformation plumbing
// around a plug-in's own fields, the editor side and the three library
// exports. Header only, so that plug-ins which link neither the shared
// library nor anything else still get it.

#include "blockfields.h"
#include "itransformation.h"
#include "itransformationwidget.h"
#include "numberfields.h"
#include "stepreport.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <QSignalBlocker>
#include <QSlider>

#include <cmath>
#include <new>
#include <utility>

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
// null when either image has no pixel data (a refused allocation is
// reported as the step's failure).
inline QImage* newImageLike(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto* result = new QImage(image.width(), image.height(), image.format());
    if (result->isNull()) {
        delete result;
        reportOutOfMemory();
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

// Runs an image step and turns what it may throw (an OpenCV error, memory
// that ran out) into a null result that the host reads as a failure, with
// the exception reported as its cause: apply() runs on the generator's
// threads and must never let an exception out.
template <class Step>
QImage* guarded(Step step) noexcept
{
    try {
        return step();
    } catch (...) {
        reportCurrentException();
        return nullptr;
    }
}

// The ITransformation plumbing around a plug-in's own fields. Derived
// provides:
//   static constexpr TransformationDescription Description;
//   static constexpr qint32 BlockVersion;
//   void readFields(BlockReader&, qint32 version)
//       reads its fields into locals and stores them only when the reader
//       is still complete (a short block keeps every parameter);
//   void writeFields(BlockWriter&) const;
//   QImage* apply(...).
// It may hide acceptsVersion() to take older versions too. Its copy
// constructor is its clone: held objects are members whose copy is deep.
template <class Derived>
class TransformationBase : public ITransformation
{
public:
    static bool acceptsVersion(qint32 version) { return version == Derived::BlockVersion; }

    ITransformation* clone() override { return new Derived(static_cast<const Derived&>(*this)); }

    // Returns the bytes actually taken from the device, so that a short or
    // lying block never makes the host believe more was read.
    int load(QIODevice* device) override
    {
        if (!isOpenForReading(device))
            return 0;
        BlockReader in(device);
        in.readInt32(); // the size: each version's layout says what follows
        const qint32 version = in.readInt32();
        if (!in.complete() || !Derived::acceptsVersion(version))
            return in.consumed();
        static_cast<Derived*>(this)->readFields(in, version);
        return in.consumed();
    }

    int save(QIODevice* device) override
    {
        if (!isOpenForWriting(device))
            return 0;
        const Derived& self = static_cast<const Derived&>(*this);
        BlockWriter counter(nullptr);
        self.writeFields(counter);
        const qint64 size = 8 + counter.written();
        if (size > INT_MAX)
            return 0;
        BlockWriter out(device);
        out.writeInt32(qint32(size));
        out.writeInt32(Derived::BlockVersion);
        self.writeFields(out);
        return int(size);
    }

    QHash<QString, QString> info() override { return transformationInfo(Derived::Description); }
};

// What a template keeps of a transformation, its images set aside rather
// than written: taking one costs the same whatever the size of a pattern.
struct ParameterSketch
{
    // The block's fields, an image's width and height without its pixels.
    QByteArray fields;
    QVector<QImage> images;
};

template <class Transformation>
ParameterSketch sketchParameters(const Transformation& transformation)
{
    ParameterSketch sketch;
    QBuffer buffer(&sketch.fields);
    buffer.open(QIODevice::WriteOnly);
    BlockWriter out(&buffer, &sketch.images);
    transformation.writeFields(out);
    return sketch;
}

// A value shown on a control without running the control's handler: the
// handler that shows it stores the edit itself.
template <class Control, class Value>
void showQuietly(Control* control, Value value)
{
    const QSignalBlocker quiet(control);
    control->setValue(value);
}

// Two controls that show one value (a slider beside its spin box): the
// handler of either side shows the value on both, quietly, then stores it.
template <class Slider, class Spin>
void showInPair(Slider* slider, Spin* spin, int value)
{
    showQuietly(slider, value);
    showQuietly(spin, value);
}

// The ITransformationWidget side of an editor, mixed in second after QWidget:
//   class XWidget : public QWidget, public TransformationEditor<XWidget, X>
// Editor provides the signal parametersChanged() and loadControls(), which
// sets its controls from mTransformation through their ordinary setters.
//
// Controls whose handlers must not run while another control sets them are
// set under a QSignalBlocker; it is the editors' only way to quieten one.
template <class Editor, class Transformation>
class TransformationEditor : public ITransformationWidget
{
public:
    void setTransformation(ITransformation* transformation) override
    {
        // A transformation of another plug-in is not ours to edit.
        mTransformation = dynamic_cast<Transformation*>(transformation);
        if (!mTransformation)
            return;
        mReported = sketchParameters(*mTransformation).fields;
        static_cast<Editor*>(this)->loadControls();
    }
    ITransformation* transformation() override { return mTransformation; }
    QWidget* widget() override { return static_cast<Editor*>(this); }
    QHash<QString, QString> info() override { return transformationInfo(Transformation::Description); }

protected:
    // How every handler ends: the edit goes into the attached transformation
    // and is reported only when it changed what a template would keep, so an
    // edit that two controls echo to each other is reported once, and
    // showing the values already held reports nothing. With no
    // transformation attached an edit changes nothing and reports nothing.
    // This is the only place an editor reports from.
    //
    // The fields are compared with those of the last report, as the curve
    // editors move a knot in the transformation before they store. Images
    // change only in a write, so they are compared across it and the editor
    // keeps none: the same image is equal at once, another one by its pixels.
    template <class Write>
    void store(Write write)
    {
        if (!mTransformation)
            return;
        const QVector<QImage> imagesBefore = sketchParameters(*mTransformation).images;
        write(*mTransformation);
        ParameterSketch now = sketchParameters(*mTransformation);
        if (now.fields == mReported && now.images == imagesBefore)
            return;
        mReported = std::move(now.fields);
        emit static_cast<Editor*>(this)->parametersChanged();
    }

    // A slider that shows a spin box's value times `scale`, moved by the spin
    // box's handler without running its own, so the coarser slider value
    // never overwrites the spin box. Rounded, not truncated: 0.29 must put the
    // slider at 29, not 28.
    static void followSpinBox(QSlider* slider, double value, double scale)
    {
        showQuietly(slider, int(std::lround(value * scale)));
    }

    Transformation* mTransformation = nullptr;

private:
    // The fields of the last report, or of the transformation as attached.
    QByteArray mReported;
};

} // namespace transformationframe

// The three exports of a plug-in library.
#define KORVA_TRANSFORMATION_PLUGIN(Transformation, Editor)                                                \
    KORVA_TRANSFORMATION_EXPORT ITransformation* getTransformation() { return new Transformation(); }     \
    KORVA_TRANSFORMATION_EXPORT ITransformationWidget* getTransformationWidget()                          \
    {                                                                                                      \
        auto* editor = new Editor();                                                                       \
        transformationframe::capNumberFields(editor);                                                      \
        return editor;                                                                                     \
    }                                                                                                      \
    KORVA_TRANSFORMATION_EXPORT QHash<QString, QString> getTransformationInfo()                           \
    {                                                                                                      \
        return transformationframe::transformationInfo(Transformation::Description);                      \
    }

#endif
