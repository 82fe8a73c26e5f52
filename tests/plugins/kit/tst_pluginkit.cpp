/*
 * Checks the frame and helpers that plug-ins build on, from parameter blocks and fill placement to
 * blending, look-up tables and the guard around exceptions. SampleTransformation plays the
 * plug-in; saveOf and loadFrom run its save and load over a buffer in memory, so that tests can
 * compare whole blocks byte for byte. Expected values are worked out apart from the code under
 * test: littleEndian spells out the stored words and placedByHand redoes the placement's algebra.
 * Each test builds its own objects and shares no state with the others.
 */
#include "blockfields.h"
#include "channellevels.h"
#include "compositing.h"
#include "fillplacement.h"
#include "hostileload.h"
#include "ownedobject.h"
#include "transformationframe.h"

#include "imageproc/pixelblender.h"
#include "testmain.h"

#include <QBuffer>
#include <QtTest>

#include <opencv2/core.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace transformationframe;
using namespace korvadesk::common;

namespace {

// Shifts pick the bytes, so the low byte comes first whatever the machine's own order: 0x80112233
// becomes 33 22 11 80.
QByteArray littleEndian(std::initializer_list<quint32> words)
{
    QByteArray bytes;
    for (quint32 word : words) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((word >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// Copies the representation instead of converting the number: 2.0f gives 0x40000000, not 2. NaN
// and the infinities pass through as well.
quint32 bitsOf(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// A transformation with one field of every variable kind, to drive the
// frame's load and save as a plug-in would.
class SampleTransformation : public TransformationBase<SampleTransformation>
{
public:
    static constexpr TransformationDescription Description{"sample", "Sample", "A sample", "Tests"};
    // Second word of a saved block. The tests write this 3 literally into their blocks and take 4
    // as an unknown version, so a change here has to reach them too.
    static constexpr qint32 BlockVersion = 3;

    QImage* apply(QImage*, const QRect*, QPointF*) override { return nullptr; }
    // Reads into locals and assigns the members after complete() has agreed, so a block that ends
    // early leaves the transformation as it was. The order of the reads is the block's layout and
    // has to match writeFields.
    void readFields(BlockReader& in, qint32)
    {
        const float level = in.readFiniteFloat32(1.5f);
        const QGradientStops stops = in.readStops();
        const qint32 width = in.readInt32();
        const qint32 height = in.readInt32();
        const QImage pattern = in.readPixels(width, height);
        if (!in.complete())
            return;
        mLevel = level;
        mStops = stops;
        mPattern = pattern;
    }
    void writeFields(BlockWriter& out) const
    {
        out.writeFloat32(mLevel);
        out.writeStops(mStops);
        out.writeImage(mPattern);
    }

    float mLevel = 1.5f;
    QGradientStops mStops{{0.0, Qt::black}, {1.0, Qt::white}};
    // Six pixels, 24 bytes in a block. They are uninitialised until filled, so a test that expects
    // a given pixel calls fill first.
    QImage mPattern = QImage(3, 2, QImage::Format_ARGB32);
};

// Takes the bytes by value because QBuffer needs an array it may modify. Returns load's own count,
// while position receives where the device really stands, so that one can be checked against the
// other.
int loadFrom(ITransformation& t, QByteArray bytes, qint64* position = nullptr)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const int read = t.load(&buffer);
    if (position)
        *position = buffer.pos();
    return read;
}

// If save reports a size other than the number of bytes written, a text comes back in place of the
// block and the caller's comparison fails.
QByteArray saveOf(ITransformation& t)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const int size = t.save(&buffer);
    return size == bytes.size() ? bytes : QByteArray("size mismatch");
}

// Where a fill point lands under the placement, the operations taken in
// the order in which the menu names them (first acts first), each written
// out as plain matrix algebra on screen coordinates (y down).
QPointF placedByHand(const FillPlacement& p, QPointF point)
{
    auto scale = [&](QPointF q) { return QPointF(q.x() * p.scale.x() / 100, q.y() * p.scale.y() / 100); };
    // Both coordinates come from the unsheared point; feeding the new x into y would add a product
    // of the two shears.
    auto shear
        = [&](QPointF q) { return QPointF(q.x() + p.shear.x() / 100 * q.y(), q.y() + p.shear.y() / 100 * q.x()); };
    auto rotate = [&](QPointF q) {
        // Counter-clockwise on screen by the rotation.
        const double a = -double(p.rotation) * M_PI / 180;
        return QPointF(q.x() * std::cos(a) - q.y() * std::sin(a), q.x() * std::sin(a) + q.y() * std::cos(a));
    };
    using Step = std::function<QPointF(QPointF)>;
    // Row p.order lists its steps with the first to act on the left. With scale 150/80 and shear
    // 20/-10, scale then shear takes (1, 0) to (1.5, -0.15), but shear then scale to (1.5, -0.08).
    // The index is unchecked, so p.order has to be 0 to 5.
    const std::vector<std::vector<Step>> acting
        = {{scale, shear, rotate}, {shear, scale, rotate}, {scale, rotate, shear},
           {rotate, scale, shear}, {shear, rotate, scale}, {rotate, shear, scale}};
    for (const Step& step : acting[size_t(p.order)])
        point = step(point);
    return point;
}

} // namespace

class PluginKitTest : public QObject
{
    Q_OBJECT

private slots:
    void blockRoundTripAndSizes()
    {
        SampleTransformation t;
        t.mPattern.fill(0x80112233u);
        const QByteArray block = saveOf(t);
        // Header 8, level 4, stop count 4, two stops of 8, width and height 8, six pixels of 4: 64
        // bytes. The header's first word holds this whole size, itself included.
        QCOMPARE(block.size(), 8 + 4 + 4 + 2 * 8 + 8 + 3 * 2 * 4);
        QCOMPARE(block.left(8), littleEndian({quint32(block.size()), 3}));

        SampleTransformation copy;
        // Level and stops are moved off their defaults, so equal blocks afterwards show that load
        // set them.
        copy.mLevel = 9.0f;
        copy.mStops.clear();
        qint64 position = 0;
        QCOMPARE(loadFrom(copy, block, &position), block.size());
        QCOMPARE(position, qint64(block.size()));
        QCOMPARE(saveOf(copy), block);
        QCOMPARE(copy.mPattern.pixel(2, 1), 0x80112233u);
    }

    void unknownVersionAndDevices()
    {
        SampleTransformation t;
        // Of an unknown version just the 8 bytes of the header are consumed, and the level keeps
        // its default.
        QCOMPARE(loadFrom(t, littleEndian({20, 4, 0, 0, 0})), 8);
        QCOMPARE(t.mLevel, 1.5f);

        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The device differs from the one in saveOf by the Truncate flag; here save has to write
        // nothing and return 0.
        QCOMPARE(t.save(&buffer), 0);
        QVERIFY(bytes.isEmpty());
        QCOMPARE(t.load(nullptr), 0);
    }

    // Counts and sizes that the bytes left cannot hold are refused at once,
    // allocate nothing and keep every parameter; load reports what it read.
    void hostileBlocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("consumed");
        // Differs from the default of 1.5, so a load that kept the level before failing further on
        // would change the saved block.
        const quint32 one = bitsOf(2.0f);
        // Consumed are the header (8), the level (4) and the count (4). The two words left could
        // hold a single stop. The 0 in the size field does not keep the fields from being read.
        QTest::newRow("stops 0xFFFFFFFF") << littleEndian({0, 3, one, 0xFFFFFFFFu, 0, 0}) << 16;
        QTest::newRow("stops 0x7FFFFFFF") << littleEndian({0, 3, one, 0x7FFFFFFFu, 0, 0}) << 16;
        QTest::newRow("pattern 32767 square") << littleEndian({0, 3, one, 0, 32767, 32767, 0}) << 24;
        // As a signed number the width is -1. Reading ends after the two sizes, at 8 + 4 + 4 + 8 =
        // 24.
        QTest::newRow("pattern negative") << littleEndian({0, 3, one, 0, 0xFFFFFFFFu, 2, 0}) << 24;
        // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so a check of the product has to be
        // done in a wider type.
        QTest::newRow("pattern beyond cap") << littleEndian({0, 3, one, 0, 65536, 65536}) << 24;
        // Two pixels need 8 bytes and 4 are left; those are not consumed either.
        QTest::newRow("pixels cut short") << littleEndian({0, 3, one, 0, 1, 2, 0x11}) << 24;
        QTest::newRow("size field only") << littleEndian({0}) << 4;
    }
    void hostileBlocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(int, consumed);
        SampleTransformation t;
        const QByteArray before = saveOf(t);
        // Makes a check to be run later. The inner lambda copies bytes and read, which are
        // parameters gone by then, and refers to t and before, which live as long as the test.
        const auto loads = [&](const QByteArray& bytes, int read) {
            return [&, bytes, read] {
                qint64 position = 0;
                return loadFrom(t, bytes, &position) == read && position == read && saveOf(t) == before;
            };
        };
        const QString fault = korvatest::checkHostileLoad(loads(block, consumed), loads(before, before.size()));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void nonFiniteFloatsBecomeDefaults()
    {
        // Without a device the writer still counts the bytes.
        BlockWriter counter(nullptr);
        counter.writeFloat32(1.0f);
        QCOMPARE(counter.written(), qint64(4));

        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
            // The first word feeds the single float, the other two a point with a bad x. Each
            // coordinate falls back by itself: default (5, 6) and stored y 3 give (5, 3).
            QByteArray bytes = littleEndian({bitsOf(bad), bitsOf(bad), bitsOf(3.0f)});
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            BlockReader in(&buffer);
            QCOMPARE(in.readFiniteFloat32(7.0f), 7.0f);
            QCOMPARE(in.readPoint(QPointF(5, 6)), QPointF(5, 3));
            // A replaced value is not a failed read.
            QVERIFY(in.complete());
        }
    }

    void ownedObjectsCopyDeeply()
    {
        OwnedGradient gradient;
        gradient->setAngle(33.0);
        OwnedGradient gradientCopy(gradient);
        QVERIFY(gradientCopy.get() != gradient.get());
        QCOMPARE(gradientCopy->angle(), 33.0);
        // Two holders sharing one gradient would agree on 33 above, but not after this change.
        gradient->setAngle(1.0);
        QCOMPARE(gradientCopy->angle(), 33.0);

        OwnedCurve cubic(createCubicSplineInterpolator());
        cubic->setKnots({QPointF(0, 0), QPointF(0.5, 0.8), QPointF(1, 1)});
        OwnedCurve curveCopy(cubic);
        QVERIFY(curveCopy.get() != cubic.get());
        QVERIFY(dynamic_cast<interpolation::CubicSplineInterpolator*>(curveCopy.get()));
        QCOMPARE(curveCopy->knots(), cubic->knots());
        QCOMPARE(curveCopy->f(0.25), cubic->f(0.25));
        OwnedCurve nearest(createNearestNeighborSplineInterpolator());
        // Assignment replaces the held object, its kind included, instead of copying knots into
        // the nearest-neighbour curve.
        nearest = curveCopy;
        QVERIFY(dynamic_cast<interpolation::CubicSplineInterpolator*>(nearest.get()));
    }

    void colouringAndOpacity()
    {
        QImage image(4, 1, QImage::Format_ARGB32);
        const quint32 alphas[4] = {0, 1, 128, 255};
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, 0, alphas[x] << 24 | 0x123456);
        QImage coloured = image;
        // The colour is replaced even where alpha is 0, and the alphas 0, 1, 128 and 255 become 0,
        // 0, 64 and 128.
        colorize(coloured, qRgb(200, 100, 50), 128);
        QImage scaled = image;
        scaleAlpha(scaled, 300); // clamped to 255
        for (int x = 0; x < 4; ++x) {
            const quint32 expected = alphas[x] * 128 / 255; // floor(a * b / 255)
            QCOMPARE(coloured.pixel(x, 0), expected << 24 | 0xC86432u);
            QCOMPARE(scaled.pixel(x, 0), image.pixel(x, 0));
        }
    }

    void blendKeepsTheGlyphsAlpha()
    {
        QImage glyph(3, 1, QImage::Format_ARGB32);
        glyph.setPixel(0, 0, 0x00FF0000u);
        glyph.setPixel(1, 0, 0x80336699u);
        glyph.setPixel(2, 0, 0xFF000000u);
        for (int mode : {0, 2, 18, 23, 99, -4}) {
            QImage fill(3, 1, QImage::Format_ARGB32);
            fill.fill(0xC0204080u);
            QVERIFY(blendFillKeepingAlpha(fill, glyph, mode, 128));
            // Modes outside the table are clamped: 99 blends as 23 and -4 as 0.
            const int used = std::clamp(mode, 0, 23);
            // The opacity goes into the fill's alpha before the blend: 192 * 128 / 255 = 96. The
            // fill's colour stays unscaled.
            const quint32 scaledFill = (0xC0u * 128 / 255) << 24 | 0x204080u;
            for (int x = 0; x < 3; ++x) {
                const quint32 s = glyph.pixel(x, 0);
                QCOMPARE(fill.pixel(x, 0) >> 24, s >> 24);
                QCOMPARE(fill.pixel(x, 0) & 0xFFFFFFu, imageproc::blendFunctionI[used](scaledFill, s) & 0xFFFFFFu);
            }
        }
        QImage other(2, 1, QImage::Format_ARGB32);
        QVERIFY(!blendFillKeepingAlpha(other, glyph, 0, 255));
    }

    void lookUpTables()
    {
        LookUpTable table;
        // Inverts each level, so 0x10, 0x20, 0x30 become 0xEF, 0xDF, 0xCF. The entries are opaque,
        // yet the pixel's alpha of 0x40 has to survive, as the RGB channels alone are mapped.
        for (quint32 i = 0; i < 256; ++i)
            table[i] = 0xFF000000u | (255 - i) * 0x010101u;
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, 0x40102030u);
        image.setPixel(1, 0, 0xFFFFFFFFu);
        std::unique_ptr<QImage> mapped(mapThroughTable(image, table, imageproc::ImageChannelsRGB));
        QVERIFY(mapped);
        QCOMPARE(mapped->pixel(0, 0), 0x40EFDFCFu);
        QCOMPARE(mapped->pixel(1, 0), 0xFF000000u);
    }

    // The glow's look-up row: start at the right, so entry x holds the
    // colour at (255.5 - x) / 256 of a black-to-white gradient.
    void gradientRowRunsBetweenItsPoints()
    {
        const QImage row
            = gradientRow({{0.0, Qt::black}, {1.0, Qt::white}, {1.5, Qt::red}}, QPointF(256, 0), QPointF(0, 0));
        QCOMPARE(row.size(), QSize(256, 1));
        for (int x : {0, 64, 128, 255}) {
            // Entry 0 expects 255, entry 128 expects 127 and entry 255 expects 0; one level of
            // rounding is allowed below.
            const int expected = int(std::lround((255.5 - x) / 256 * 255));
            QVERIFY2(std::abs(qRed(row.pixel(x, 0)) - expected) <= 1, qPrintable(QString::number(x)));
            QCOMPARE(qAlpha(row.pixel(x, 0)), 255);
        }
    }

    void placementOrders_data()
    {
        QTest::addColumn<int>("order");
        for (int order = 0; order < 6; ++order)
            QTest::newRow(qPrintable(QString::number(order))) << order;
    }
    void placementOrders()
    {
        QFETCH(int, order);
        FillPlacement p;
        // Unequal scales, a shear and a slanted rotation do not commute, so operations taken in a
        // wrong order show in the mapped points.
        p.rotation = 30.0f;
        p.scale = QPointF(150, 80);
        p.shear = QPointF(20, -10);
        p.order = order;
        const QTransform transform = fillTransform(p);
        for (QPointF point : {QPointF(1, 0), QPointF(0, 1), QPointF(3, -2)}) {
            const QPointF got = transform.map(point);
            const QPointF expected = placedByHand(p, point);
            QVERIFY2(std::abs(got.x() - expected.x()) < 1e-9 && std::abs(got.y() - expected.y()) < 1e-9,
                     qPrintable(QStringLiteral("order %1").arg(order)));
        }
        // The pattern is centred on its middle (integer halves) before the
        // order's operations act.
        const QTransform centred = patternTransform(p, QSize(13, 12));
        // 13 / 2 is 6 in integers, so (6, 6) and not (6.5, 6) lands on the fill's origin.
        QCOMPARE(centred.map(QPointF(6, 6)), transform.map(QPointF(0, 0)));
        // An order outside 0 to 5 gives the identity. placedByHand has no row for it, so the
        // transform is checked directly.
        p.order = 7;
        QVERIFY(fillTransform(p).isIdentity());
    }

    void fillOriginTruncates()
    {
        // Truncation goes towards zero: -0.9 gives 0, where rounding down would give -1. A null
        // offset adds nothing.
        QCOMPARE(fillOrigin(nullptr, QPointF(0.9, -0.9)), QPoint(0, 0));
        const QPointF offset(3.0, 4.0);
        // The sum is truncated, not its parts: 4 - 2.5 = 1.5 gives 1, while 4 and -2 would give 2.
        QCOMPARE(fillOrigin(&offset, QPointF(1.5, -2.5)), QPoint(4, 1));
        // NaN becomes 0 and a huge value stops at 2^24; a plain conversion of either to int would
        // be undefined.
        QCOMPARE(fillOrigin(nullptr, QPointF(std::nan(""), 1e30)), QPoint(0, 1 << 24));
    }

    // Four byte-sized values packed all, red, green, blue from the high
    // byte down; each reachable by its channel.
    void channelLevelsPackAndAddressChannels()
    {
        ChannelLevels levels{1, 200, 2, 3, 4};
        levels.at(ChannelLevels::Green) = 30;
        QCOMPARE(levels.value(ChannelLevels::All), 200);
        QCOMPARE(levels.value(ChannelLevels::Red), 2);
        QCOMPARE(levels.value(ChannelLevels::Green), 30);
        QCOMPARE(levels.value(ChannelLevels::Blue), 4);

        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        BlockWriter writer(&out);
        levels.write(writer);
        // 200, 2, 30 and 4 pack to C8 02 1E 04, which the little-endian word stores as 04 1E 02
        // C8.
        QCOMPARE(bytes, littleEndian({1, 0xC8021E04u}));

        for (quint32 mode : {1u, 2u, 0xFFFFFFFFu}) {
            QByteArray stored = littleEndian({mode, 0x05060708u});
            QBuffer in(&stored);
            in.open(QIODevice::ReadOnly);
            BlockReader reader(&in);
            ChannelLevels read{0, 0, 0, 0, 0};
            read.read(reader);
            // A stored mode other than 1 is read as 0.
            QCOMPARE(read.mode, mode == 1 ? 1 : 0);
            QCOMPARE(QList<int>({read.all, read.red, read.green, read.blue}), QList<int>({5, 6, 7, 8}));
        }
    }

    void guardTurnsExceptionsIntoNull()
    {
        QVERIFY(!guarded([]() -> QImage* { throw std::bad_alloc(); }));
        QVERIFY(!guarded(
            []() -> QImage* { throw cv::Exception(cv::Error::StsError, "refused", "step", __FILE__, __LINE__); }));
        // Without an exception the pointer passes through, and the caller owns the image.
        QImage* image = guarded([] { return new QImage(1, 1, QImage::Format_ARGB32); });
        QVERIFY(image);
        delete image;
    }
};

KORVA_TEST_MAIN(PluginKitTest)
#include "tst_pluginkit.moc"
