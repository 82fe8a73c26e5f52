/*
 * Builds the bytes of a stroke parameter block from plain fields that a test sets beforehand.
 * bytes() writes the fields in their stored order and puts a header with the resulting size in
 * front, so the size stays right however many stops or pixels there are. The counts can be
 * overridden on their own to make blocks whose words contradict their contents. everyFieldSet
 * gives a filled-in block to start from.
 */
#ifndef STROKEBLOCK_H
#define STROKEBLOCK_H

#include <QByteArray>
#include <QImage>
#include <QVector>

#include <climits>
#include <cstring>

// The stroke plug-in's parameter block written field by field from its
// layout, so that tests can make any block, well-formed or not, without the
// plug-in's own writer.
struct StrokeBlock
{
    struct Stop
    {
        float position;
        quint32 rgba;
    };

    float strokeSize = 2.0f;
    qint32 position = 0;
    qint32 fillType = 0;
    quint8 red = 0, green = 0, blue = 0;
    qint32 gradientType = 0;
    qint32 spread = 0;
    QVector<Stop> stops = {{0.0f, 0xFF000000u}, {1.0f, 0xFFFFFFFFu}};
    qint32 stopCount = INT_MIN; // written in place of stops.size() when set
    float angle = 0.0f, distance = 30.0f, focalDistance = 0.0f;
    QImage pattern; // ARGB32
    qint32 width = INT_MIN, height = INT_MIN; // written in place of the pattern's size when set
    float translationX = 0.0f, translationY = 0.0f, rotation = 0.0f;
    float scaleX = 100.0f, scaleY = 100.0f, shearX = 0.0f, shearY = 0.0f;
    qint32 order = 0;
    quint8 opacity = 255;

    // The order of the calls is the layout: each word goes out low byte first, and the colour and
    // the opacity take single bytes without padding. The default block has 96 bytes of fields, 104
    // with the header.
    QByteArray bytes() const
    {
        QByteArray fields;
        auto word = [&fields](quint32 value) {
            for (int i = 0; i < 4; ++i)
                fields.append(char((value >> (8 * i)) & 0xFF));
        };
        auto real = [&word](float value) {
            quint32 bits;
            std::memcpy(&bits, &value, 4);
            word(bits);
        };
        real(strokeSize);
        word(quint32(position));
        word(quint32(fillType));
        fields.append(char(red)).append(char(green)).append(char(blue));
        word(quint32(gradientType));
        word(quint32(spread));
        // An override changes this word alone; the loop below still writes the stops that exist.
        // The pattern's width and height work the same way.
        word(quint32(stopCount != INT_MIN ? stopCount : stops.size()));
        for (const Stop& stop : stops) {
            real(stop.position);
            word(stop.rgba);
        }
        real(angle);
        real(distance);
        real(focalDistance);
        word(quint32(width != INT_MIN ? width : pattern.width()));
        word(quint32(height != INT_MIN ? height : pattern.height()));
        // A null pattern has size 0 x 0, so it adds no pixels after its two size words.
        for (int y = 0; y < pattern.height(); ++y)
            for (int x = 0; x < pattern.width(); ++x)
                word(pattern.pixel(x, y));
        for (float value : {translationX, translationY, rotation, scaleX, scaleY, shearX, shearY})
            real(value);
        word(quint32(order));
        fields.append(char(opacity));

        QByteArray block;
        // The size counts the header's own 8 bytes; the second word is the version.
        const quint32 header[2] = {quint32(fields.size() + 8), 1u};
        for (quint32 value : header)
            for (int i = 0; i < 4; ++i)
                block.append(char((value >> (8 * i)) & 0xFF));
        return block + fields;
    }
};

// A block that differs from the default in every field.
inline StrokeBlock everyFieldSet()
{
    StrokeBlock b;
    b.strokeSize = 7.25f;
    b.position = 2;
    b.fillType = 1;
    b.red = 10, b.green = 200, b.blue = 77;
    b.gradientType = 1;
    b.spread = 2;
    b.stops = {{0.0f, 0xFF102030u}, {0.25f, 0x80FF0000u}, {1.0f, 0x00FFFFFFu}};
    b.angle = 45.0f, b.distance = 12.5f, b.focalDistance = 3.0f;
    b.pattern = QImage(3, 2, QImage::Format_ARGB32);
    // Fills row by row with six different values, so that swapped rows or columns show: i = 4 sets
    // (1, 1) to 0x55AB0054.
    for (int i = 0; i < 6; ++i)
        b.pattern.setPixel(i % 3, i / 3, 0x11223344u * quint32(i + 1));
    b.translationX = 3.5f, b.translationY = -2.25f, b.rotation = 30.0f;
    b.scaleX = 150.0f, b.scaleY = 80.0f, b.shearX = 20.0f, b.shearY = -10.0f;
    b.order = 4;
    b.opacity = 128;
    return b;
}

#endif
