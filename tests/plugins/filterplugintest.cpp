/*
 * Gives the filter plug-in tests one way to create plug-in objects, build parameter blocks and run
 * a filter on an image. Objects come from the registry, so loadFilterPlugins() has to run before
 * one is created. Expected blocks are put together here byte by byte, independently of the
 * plug-ins' own save(), so that a test can compare the two or feed them to loadBlock(). Images are
 * handled as 32-bit words throughout.
 */
#include "filterplugintest.h"

#include "engine/pluginregistry.h"
#include "widgets/imagebutton.h"

#include <QBuffer>
#include <QDir>
#include <QtEndian>

#include <cstring>

namespace filterplugintest {

QString pluginFolder()
{
    return QStringLiteral(KORVA_OUTPUT_DIR "/plugins");
}

void loadFilterPlugins()
{
    loadPluginsFrom(pluginFolder());
}

void unloadFilterPlugins()
{
    unloadPlugins();
}

QString pluginId(const QString& suffix)
{
    return QStringLiteral("korvadesk.graphics.transformations.") + suffix;
}

QString pluginPath(const QString& suffix)
{
    return QDir(pluginFolder()).filePath(QStringLiteral("libkorvadesk.graphics.transformations.%1.so").arg(suffix));
}

std::unique_ptr<ITransformation> createTransformation(const QString& suffix)
{
    // A suffix without an entry in the registry gives a null result here and in createEditor(),
    // which the caller has to check.
    PluginEntry* entry = pluginRegistry.value(pluginId(suffix));
    return std::unique_ptr<ITransformation>(entry ? entry->createTransformation() : nullptr);
}

ITransformationWidget* createEditor(const QString& suffix)
{
    PluginEntry* entry = pluginRegistry.value(pluginId(suffix));
    return entry ? entry->createTransformationWidget() : nullptr;
}

QByteArray words(std::initializer_list<quint32> values)
{
    QByteArray bytes;
    for (quint32 value : values) {
        uchar word[4];
        qToLittleEndian(value, word);
        // The length is given because a word may contain zero bytes, at which an append of a C
        // string would stop.
        bytes.append(reinterpret_cast<const char*>(word), 4);
    }
    return bytes;
}

quint32 floatBits(float value)
{
    quint32 bits;
    // Copies the bit pattern, where a cast would convert the number: 1.0f becomes 0x3F800000 and
    // not 1.
    std::memcpy(&bits, &value, 4);
    return bits;
}

QByteArray glowBlock(const GlowFields& fields, bool inner)
{
    QByteArray body = words({fields.fillType});
    // The colour takes three single bytes without padding, so the words after it are not aligned
    // to four.
    body.append(char(fields.red)).append(char(fields.green)).append(char(fields.blue));
    body.append(words({quint32(fields.stops.size())}));
    for (const auto& stop : fields.stops)
        body.append(words({floatBits(stop.first), stop.second}));
    body.append(char(fields.opacity));
    body.append(words({fields.technique}));
    if (inner)
        body.append(words({fields.source}));
    body.append(words({fields.spread, fields.size}));
    // The size counts the whole block, including the two header words. With the default fields the
    // body has 40 bytes for the outer glow and 44 for the inner, so the sizes are 48 and 52.
    return words({quint32(8 + body.size()), 1}) + body;
}

GlowFields otherGlowFields()
{
    GlowFields fields;
    fields.fillType = 1;
    fields.red = 10;
    fields.green = 200;
    fields.blue = 30;
    fields.stops = {{0.0f, 0xFF112233u}, {0.4f, 0x80FF0000u}, {1.0f, 0xFFFFFFFFu}};
    fields.opacity = 77;
    fields.technique = 1;
    fields.source = 1;
    fields.spread = 35;
    fields.size = 12;
    return fields;
}

namespace {
// Red, green, blue and a fourth byte as one little-endian word.
quint32 colourBytes(QRgb colour, int fourth)
{
    // QRgb keeps blue in its lowest byte, so the channels are reordered to put red first in the
    // block. Red 10, green 200, blue 30 and a fourth byte of 77 give 0x4D1EC80A, stored as 0A C8
    // 1E 4D. The colour's own alpha is ignored.
    return quint32(qRed(colour)) | quint32(qGreen(colour)) << 8 | quint32(qBlue(colour)) << 16 | quint32(fourth) << 24;
}
} // namespace

QByteArray shadowBlock(QRgb colour, int opacity, float angle, int distance, int spread, int size)
{
    return words(
        {28, 1, colourBytes(colour, opacity), floatBits(angle), quint32(distance), quint32(spread), quint32(size)});
}

QByteArray satinBlock(int blendMode, QRgb colour, int opacity, float angle, int distance, int size, int invert)
{
    return words({32, 1, quint32(blendMode), colourBytes(colour, opacity), floatBits(angle), quint32(distance),
                  quint32(size), quint32(invert)});
}

QByteArray savedBlock(ITransformation* transformation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    const int size = transformation->save(&buffer);
    // On a mismatch a text takes the block's place, so a comparison with an expected block fails
    // and shows the reason.
    return size == bytes.size() ? bytes : QByteArray("save() returned a size other than it wrote");
}

int loadBlock(ITransformation* transformation, const QByteArray& block, qint64* position)
{
    QByteArray bytes = block;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const int consumed = transformation->load(&buffer);
    // The position is reported apart from load()'s own count, so a test can notice when the two
    // disagree.
    if (position)
        *position = buffer.pos();
    return consumed;
}

bool patternButtonLimits(const QString& suffix, int* largestSide, qint64* largestPixelCount)
{
    ITransformationWidget* editor = createEditor(suffix);
    const auto* button = editor->widget()->findChild<korvadesk::common::widgets::ImageButton*>();
    // The limits are copied out before the widget is deleted, since the button goes with it.
    // Without a button both outputs keep the values they had.
    if (button) {
        *largestSide = button->largestImageSide();
        *largestPixelCount = button->largestImagePixelCount();
    }
    delete editor->widget();
    return button;
}

QImage codedPattern(const QSize& size)
{
    QImage pattern(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(pattern.scanLine(y));
        // The shifts bind tighter than the XORs, and the products wrap at 32 bits. At (1, 0) the
        // word is 0x9E3779B1 ^ 0x01000000 = 0x9F3779B1; the sum x + y alters only the alpha byte.
        for (int x = 0; x < size.width(); ++x)
            row[x] = quint32(x) * 2654435761u ^ quint32(y) * 40503u ^ quint32(x + y) << 24;
    }
    return pattern;
}

std::unique_ptr<QImage> applyTo(ITransformation* transformation, const QImage& image, QPointF* offset)
{
    // apply() takes a pointer it may write through. The copy shares its pixels until then, so the
    // caller's image stays unchanged.
    QImage input = image;
    QPointF anchor;
    const QRect rect = input.rect();
    return std::unique_ptr<QImage>(transformation->apply(&input, &rect, offset ? offset : &anchor));
}

QImage imageFromPixels(int width, int height, std::initializer_list<quint32> pixels)
{
    QImage image(width, height, QImage::Format_ARGB32);
    auto it = pixels.begin();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        // A list that is too short leaves the remaining pixels at 0, fully transparent; surplus
        // values are ignored.
        for (int x = 0; x < width; ++x)
            row[x] = it != pixels.end() ? *it++ : 0u;
    }
    return image;
}

quint32 pixelAt(const QImage& image, int x, int y)
{
    // Valid only for images with 32 bits per pixel, and x is not checked against the width.
    return reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
}

} // namespace filterplugintest
