#ifndef KORVADESK_COMMON_KORVA_KORVAIMAGE_H
#define KORVADESK_COMMON_KORVA_KORVAIMAGE_H

#include "korvadesk_common_global.h"
#include "misc/imageloadlimits.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>

namespace korvadesk {
namespace common {
namespace korva {

// An image of the Korva tool family: a QImage (Indexed8, RGB16, RGB888 or
// ARGB32, sides at most 32768) with a code, a description and numbered
// control points. Empty until a create or load succeeds; code, description
// and control points can be set only while it holds an image.
class KORVADESK_COMMON_EXPORT KorvaImage
{
public:
    // Same numbers as ImageLoader_TypeEnum.
    enum KorvaImage_FileTypeEnum : int {
        KorvaImage_Unknown = 0,
        KorvaImage_Map = 1,
        KorvaImage_Png = 2,
        KorvaImage_Bmp = 3,
        KorvaImage_Jpeg = 4,
        KorvaImage_Tga = 5,
        KorvaImage_Pcx = 6
    };

    KorvaImage();
    explicit KorvaImage(const QImage& image);
    KorvaImage(unsigned int width, unsigned int height, unsigned int depth, bool alpha, unsigned int fill);
    KorvaImage(const QString& path, const QString& password);
    ~KorvaImage();

    bool create(const QImage& image);
    // depth 8 Indexed8, 16 RGB16, 32 ARGB32 (alpha) or RGB888 (no alpha).
    bool create(unsigned int width, unsigned int height, unsigned int depth, bool alpha, unsigned int fill);
    // Any image file, told by content; a failed load changes nothing.
    bool load(const QString& path, const QString& password);
    // The same within a caller's limits, telling why a file did not load.
    misc::ImageLoader_LoadOutcome load(const QString& path, const QString& password,
                                       const misc::ImageLoader_Limits& limits);
    // option is the writer's: for MAP, above 0 asks for a compressed file.
    bool save(const QString& path, int option, const QString& password, KorvaImage_FileTypeEnum type) const;
    bool destroy();

    QImage* image();
    unsigned int code() const;
    bool setCode(unsigned int code);
    QString description() const;
    bool setDescription(const QString& description);
    QHash<unsigned int, QPoint>* getControlPointCollection();
    QPoint getControlPoint(unsigned int index) const;
    bool setControlPoint(unsigned int index, int x, int y);

private:
    unsigned int mCode = 0;
    QString mDescription;
    QHash<unsigned int, QPoint> mControlPoints;
    QImage mImage;
};

} // namespace korva

// A new empty image; the caller owns it.
KORVADESK_COMMON_EXPORT korva::KorvaImage* createKorvaImage();

} // namespace common
} // namespace korvadesk

#endif
