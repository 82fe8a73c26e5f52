#ifndef FILTERPLUGINTEST_H
#define FILTERPLUGINTEST_H

#include "plugin/itransformation.h"
#include "plugin/itransformationwidget.h"

#include <QByteArray>
#include <QImage>
#include <QPair>
#include <QPointF>
#include <QRgb>
#include <QString>
#include <QVector>

#include <initializer_list>
#include <memory>

// Shared helpers of the filter plug-in tests: the plug-ins come from the
// build's plugins folder through the program's registry, and parameters are
// set and read only through their blocks, as the host does.
namespace filterplugintest {

// Folder of the built plug-ins.
QString pluginFolder();
// Fills the registry from pluginFolder().
void loadFilterPlugins();
void unloadFilterPlugins();

QString pluginId(const QString& suffix);
// Path of the library built for the suffix.
QString pluginPath(const QString& suffix);

std::unique_ptr<ITransformation> createTransformation(const QString& suffix);
// An editor without parent; the caller deletes it through widget().
ITransformationWidget* createEditor(const QString& suffix);

// Little-endian 32-bit words, as a parameter block holds them.
QByteArray words(std::initializer_list<quint32> values);
quint32 floatBits(float value);

// The fields of an inner or outer glow block (the outer glow has no
// source), with the defaults of both plug-ins.
struct GlowFields
{
    quint32 fillType = 0;
    quint8 red = 0, green = 0, blue = 0;
    QVector<QPair<float, quint32>> stops{{0.0f, 0xFF000000u}, {1.0f, 0xFFFFFFFFu}};
    quint8 opacity = 192;
    quint32 technique = 0;
    quint32 source = 0;
    quint32 spread = 0;
    quint32 size = 2;
};
// The block laid out field by field: size, version 1, fill type, the three
// colour bytes, the stop count and stops, the opacity byte, technique,
// source (inner only), spread and size.
QByteArray glowBlock(const GlowFields& fields, bool inner);
// Every glow field away from its default: gradient fill, three stops,
// precise, from the centre, spread 35, size 12.
GlowFields otherGlowFields();
// The 28-byte block of the inner and the drop shadow.
QByteArray shadowBlock(QRgb colour, int opacity, float angle, int distance, int spread, int size);
// The 32-byte block of the satin.
QByteArray satinBlock(int blendMode, QRgb colour, int opacity, float angle, int distance, int size, int invert);

// The block that save() writes into a fresh ReadWrite buffer.
QByteArray savedBlock(ITransformation* transformation);
// Loads the bytes from a ReadOnly buffer; the result of load() and, through
// `position`, how far it read.
int loadBlock(ITransformation* transformation, const QByteArray& block, qint64* position = nullptr);

// The limits that the pattern button of the plug-in's editor puts on the
// pictures a user chooses; false when the editor has no such button.
bool patternButtonLimits(const QString& suffix, int* largestSide, qint64* largestPixelCount);

// A pattern whose every pixel differs from its neighbours, alpha included.
QImage codedPattern(const QSize& size);

// apply() with the host's null rectangle; the result is owned by the caller.
std::unique_ptr<QImage> applyTo(ITransformation* transformation, const QImage& image, QPointF* offset = nullptr);

// An ARGB32 image from rows of 0xAARRGGBB words.
QImage imageFromPixels(int width, int height, std::initializer_list<quint32> pixels);
quint32 pixelAt(const QImage& image, int x, int y);

} // namespace filterplugintest

#endif
