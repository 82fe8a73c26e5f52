#ifndef ITRANSFORMATION_H
#define ITRANSFORMATION_H

#include <QHash>
#include <QString>
#include <QtGlobal>

class QIODevice;
class QImage;
class QPointF;
class QRect;

// One image effect with its parameters, made by a plug-in library and owned
// by the host. The host only reaches a plug-in's classes through these
// virtual operations, so their order and signatures are the binary contract
// between the program and every plug-in: append, never reorder.
class ITransformation
{
public:
    virtual ~ITransformation() {}

    // A new object of the same class with equal parameters; the caller owns it.
    virtual ITransformation* clone() = 0;

    // Returns a new ARGB32 image (owned by the caller) or null when the input
    // is null, not QImage::Format_ARGB32 or cannot be worked on. The input is
    // never changed. `offset` holds the glyph anchor in the input's
    // coordinates; a transformation that adds a margin or shifts the image
    // moves it so that it names the same point in the result.
    // Runs on generator threads: keep no state outside the object and the
    // arguments.
    virtual QImage* apply(QImage* image, const QRect* rect, QPointF* offset) = 0;

    // Reads one parameter block (u32 size, u32 version, parameters) from the
    // current position. 0 when the device is null, closed or not opened
    // exactly ReadOnly or ReadWrite (compare openMode() without Unbuffered,
    // which QBuffer always adds); 8 when the version is unknown (the
    // parameters are kept); otherwise the bytes consumed.
    virtual int load(QIODevice* device) = 0;

    // Writes one parameter block; 0 when the device is null, closed or not
    // opened exactly WriteOnly or ReadWrite (Unbuffered aside), otherwise the
    // block size.
    virtual int save(QIODevice* device) = 0;

    // The same information hash as the library's getTransformationInfo.
    virtual QHash<QString, QString> info() = 0;
};

class ITransformationWidget;

// Keys of the information hash, in the order every plug-in fills them.
namespace TransformationInfoKey {
constexpr char Id[] = "id";
constexpr char Version[] = "version";
constexpr char Name[] = "name";
constexpr char Description[] = "description";
constexpr char Category[] = "category";
constexpr char Author[] = "author";
constexpr char Copyright[] = "copyright";
constexpr char Url[] = "url";
}

// Levels of the "category" menu path are separated by this text, outermost
// first, e.g. "Pixel Transformations||Opacity".
constexpr char TransformationCategorySeparator[] = "||";

// The three functions every plug-in library exports with C linkage. The
// host resolves them by these names.
typedef ITransformation* (*GetTransformationFunction)();
typedef ITransformationWidget* (*GetTransformationWidgetFunction)();
typedef QHash<QString, QString> (*GetTransformationInfoFunction)();

// Plug-ins are built with hidden visibility: their three entry points must
// be declared with this to be found by name.
#define KORVA_TRANSFORMATION_EXPORT extern "C" Q_DECL_EXPORT

#endif
