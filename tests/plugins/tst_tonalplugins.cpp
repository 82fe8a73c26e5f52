/*
 * Loads the tonal filter plug-ins, feeds them hand-built parameter blocks and compares the
 * resulting pixels with tables computed here from separate formulas. A typical test builds a block
 * as bytes, passes it with a test image through applyBlock, which creates a fresh transformation,
 * loads the block and applies it, then looks up each input level in a reference table. The
 * data-driven tests pair a _data slot, which fills the rows, with a slot of the same name that
 * fetches them. Literal known points check the reference functions as well as the plug-ins. The
 * plug-ins are loaded once before the first test and stay loaded until the last has run.
 */
#include "filterplugintest.h"

#include "imageproc/pixelcomponents.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace filterplugintest;
using korvadesk::common::imageproc::HSLToRGBI;
using korvadesk::common::imageproc::RGBToHSLI;

namespace {

using Table = std::array<int, 256>;

// One set of levels parameters, as fractions where 1.0 stands for level 255. The defaults give the
// identity table, so a test sets just the fields it wants to change. Output black may lie above
// output white, which inverts the mapping, but input white must differ from input black because
// levelsReference divides by their difference.
struct Levels
{
    float inputBlack = 0.0f, inputWhite = 1.0f, gamma = 1.0f, outputBlack = 0.0f, outputWhite = 1.0f;
};

// Serialises one set as five 32-bit floats, 20 bytes, in the order of the struct's fields. The
// levels block holds four such sets after its two header words (8 + 4 * 20 = 88 bytes), the alpha
// levels block one (8 + 20 = 28). Those totals are the first word of each block.
QByteArray levelsFields(const Levels& l)
{
    return words({floatBits(l.inputBlack), floatBits(l.inputWhite), floatBits(l.gamma), floatBits(l.outputBlack),
                  floatBits(l.outputWhite)});
}

// The levels table as the plug-ins' documentation gives it, step by step.
Table levelsReference(const Levels& l)
{
    Table table{};
    for (int i = 0; i < 256; ++i) {
        const double f = 1.0 / (double(l.inputWhite) - double(l.inputBlack));
        // The value is narrowed to float before it is clamped, so its last digits are those of
        // single precision; dropping the cast could move a result that lies close to a rounding
        // boundary. The clamp must come before pow, because a negative base with a fractional
        // exponent gives NaN.
        const double x = std::clamp(double(float(double(i) / 255.0 * f - double(l.inputBlack) * f)), 0.0, 1.0);
        double y = std::pow(x, 1.0 / double(l.gamma));
        // With output black 1 and output white 0 the factor is -1, so y becomes 1 - y and the
        // table runs backwards.
        y = y * (double(l.outputWhite) - double(l.outputBlack)) + double(l.outputBlack);
        table[size_t(i)] = std::clamp(int(std::round(y * 255.0)), 0, 255);
    }
    return table;
}

// Brightness and contrast, written out from their documentation.
Table brightnessContrastReference(int b, int contrast)
{
    Table table{};
    // Scales contrast from -100..100 to -127..127. At the ends 255 - 2 * 127 leaves 1, so the
    // slope is 255 or 1/255 and the divisor stays above zero.
    const double c = 127.0 * contrast / 100.0;
    for (int i = 0; i < 256; ++i) {
        double v;
        // Brightness goes in before the stretch when contrast is zero or positive, and after the
        // squeeze when it is negative, so the two branches are not interchangeable. For b 20,
        // contrast 50 and level 128: c = 63.5, f = 255 / 128, round(148 * f) = 295, less c * f =
        // 126.5 gives 168.
        if (c >= 0) {
            const double f = 255.0 / (255.0 - 2.0 * c);
            v = std::trunc(std::round((i + b) * f) - c * f);
        } else {
            const double f = (255.0 - 2.0 * -c) / 255.0;
            // The fraction is cut off before brightness is added. For b 20, contrast -50 and level
            // 0: 0 + 63.5 becomes 63, then 83.
            v = std::trunc(std::round(i * f) - c) + b;
        }
        table[size_t(i)] = std::clamp(int(v), 0, 255);
    }
    return table;
}

// 256 x 1: pixel i has red i, green 255 - i, blue 101 i mod 256 and alpha
// 37 i mod 256, so that every channel meets every value once.
QImage ramp()
{
    // ARGB32 is not premultiplied, so a pixel with alpha 0 still carries its full colour and the
    // tests can check that colour. The multipliers 37 and 101 are odd, which makes each product
    // modulo 256 a permutation of 0 to 255; an even one would repeat some values and skip others.
    QImage image(256, 1, QImage::Format_ARGB32);
    auto* row = reinterpret_cast<quint32*>(image.scanLine(0));
    for (quint32 i = 0; i < 256; ++i)
        row[i] = (i * 37 & 0xFF) << 24 | i << 16 | (255 - i) << 8 | (i * 101 & 0xFF);
    return image;
}

// Extracts one 8-bit channel of an ARGB pixel: shift 24 is alpha, 16 red, 8 green and 0 blue. The
// result is an int so that QCOMPARE, which wants both sides of one type, can set it against a
// table entry.
int channel(quint32 pixel, int shift)
{
    return int(pixel >> shift & 0xFF);
}

// Runs one block through a new transformation, so no parameters carry over between calls. It
// returns null when the plug-in can't be created or when loading consumes a different number of
// bytes than the block holds; callers check for that with QVERIFY before using the image.
std::unique_ptr<QImage> applyBlock(const QString& suffix, const QByteArray& block, const QImage& image)
{
    auto transformation = createTransformation(suffix);
    if (!transformation || loadBlock(transformation.get(), block) != block.size())
        return nullptr;
    return applyTo(transformation.get(), image);
}

// Checks the mapping of every colour channel through its table, alpha kept.
void compareColourTables(const QImage& input, const QImage& output, const Table& red, const Table& green,
                         const Table& blue)
{
    // A failing QCOMPARE returns from this helper only: the test is recorded as failed, but the
    // calling slot continues after the call. Only row 0 is compared, which suits the one-row image
    // from ramp.
    QCOMPARE(output.size(), input.size());
    for (int x = 0; x < input.width(); ++x) {
        const quint32 in = pixelAt(input, x, 0);
        const quint32 out = pixelAt(output, x, 0);
        QCOMPARE(channel(out, 24), channel(in, 24));
        QCOMPARE(channel(out, 16), red[size_t(channel(in, 16))]);
        QCOMPARE(channel(out, 8), green[size_t(channel(in, 8))]);
        QCOMPARE(channel(out, 0), blue[size_t(channel(in, 0))]);
    }
}

// Builds the table that applies inner first and outer second. The intermediate result is a whole
// level from 0 to 255, so rounding happens twice, and the inner table's clamp is what keeps the
// index in range.
Table composed(const Table& outer, const Table& inner)
{
    Table table{};
    for (size_t i = 0; i < 256; ++i)
        table[i] = outer[size_t(inner[i])];
    return table;
}

} // namespace

// The tonal plug-ins: their tables against the documented formulas, their
// blocks' clamps and what they keep of each pixel.
class TonalPluginsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these two slots by name, once before the first test and once after the last.
    void initTestCase() { loadFilterPlugins(); }
    void cleanupTestCase() { unloadFilterPlugins(); }

    void levelsMapThroughChannelThenComposite_data()
    {
        // The channel number is the position of the changed set in the block: 1 red, 2 green, 3
        // blue. Position 0 is the composite set, of which the rows vary only the output ends.
        QTest::addColumn<int>("channel");
        QTest::addColumn<float>("inputBlack");
        QTest::addColumn<float>("inputWhite");
        QTest::addColumn<float>("gamma");
        QTest::addColumn<float>("outputBlack");
        QTest::addColumn<float>("outputWhite");
        QTest::addColumn<float>("compositeOutputBlack");
        QTest::addColumn<float>("compositeOutputWhite");
        QTest::newRow("defaults") << 1 << 0.0f << 1.0f << 1.0f << 0.0f << 1.0f << 0.0f << 1.0f;
        QTest::newRow("gamma 2 on red") << 1 << 0.0f << 1.0f << 2.0f << 0.0f << 1.0f << 0.0f << 1.0f;
        QTest::newRow("red inverted") << 1 << 0.0f << 1.0f << 1.0f << 1.0f << 0.0f << 0.0f << 1.0f;
        QTest::newRow("composite inverted") << 1 << 0.0f << 1.0f << 1.0f << 0.0f << 1.0f << 1.0f << 0.0f;
        // Two inversions cancel out, 255 - (255 - i) = i, so this row expects the image back
        // unchanged although both tables are active.
        QTest::newRow("both inverted") << 1 << 0.0f << 1.0f << 1.0f << 1.0f << 0.0f << 1.0f << 0.0f;
        QTest::newRow("green squeezed") << 2 << 0.1f << 0.9f << 0.7f << 0.2f << 0.8f << 0.0f << 1.0f;
        // The input range is 0.008 wide, the smallest gap that the loading tests below keep. It
        // runs from level 76.5 to 78.54, so only levels 77 and 78 fall inside it; lower ones go to
        // output black and higher ones to output white.
        QTest::newRow("blue narrow, gamma 10") << 3 << 0.3f << 0.308f << 10.0f << 0.25f << 0.75f << 0.1f << 0.9f;
        QTest::newRow("blue gamma 0.1") << 3 << 0.0f << 0.6f << 0.1f << 0.0f << 1.0f << 0.0f << 1.0f;
    }
    void levelsMapThroughChannelThenComposite()
    {
        QFETCH(int, channel);
        Levels own;
        QFETCH(float, inputBlack);
        QFETCH(float, inputWhite);
        QFETCH(float, gamma);
        QFETCH(float, outputBlack);
        QFETCH(float, outputWhite);
        own = {inputBlack, inputWhite, gamma, outputBlack, outputWhite};
        Levels composite;
        QFETCH(float, compositeOutputBlack);
        QFETCH(float, compositeOutputWhite);
        composite.outputBlack = compositeOutputBlack;
        composite.outputWhite = compositeOutputWhite;

        QByteArray block = words({88, 1}) + levelsFields(composite);
        // The two channels that are not under test get default sets, so a set applied to the wrong
        // channel shows up as a mismatch there.
        for (int c = 1; c < 4; ++c)
            block += levelsFields(c == channel ? own : Levels());
        const QImage input = ramp();
        const auto output = applyBlock("levels", block, input);
        QVERIFY(output);
        const Table outer = levelsReference(composite);
        const Table identity = levelsReference(Levels());
        // The channel's own table is applied before the composite one. In the narrow blue row,
        // blue 0 first becomes 0.25 * 255, rounded to 64, and the composite then gives (64 / 255 *
        // 0.8 + 0.1) * 255, rounded to 77.
        const Table mapped = composed(outer, levelsReference(own));
        const Table plain = composed(outer, identity);
        compareColourTables(input, *output, channel == 1 ? mapped : plain, channel == 2 ? mapped : plain,
                            channel == 3 ? mapped : plain);

        // The same values drive the alpha plug-in's one table; colour kept.
        const auto alpha = applyBlock("alphalevels", words({28, 1}) + levelsFields(own), input);
        QVERIFY(alpha);
        const Table alphaTable = levelsReference(own);
        for (int x = 0; x < 256; ++x) {
            const quint32 in = pixelAt(input, x, 0);
            const quint32 out = pixelAt(*alpha, x, 0);
            QCOMPARE(out & 0x00FFFFFFu, in & 0x00FFFFFFu);
            QCOMPARE(int(out >> 24), alphaTable[in >> 24]);
        }
    }

    // Points the documentation works out by hand.
    void levelsKnownPoints()
    {
        // 128 / 255 is 0.502, its square root 0.7085, and that times 255 is 180.7, which rounds to
        // 181.
        QCOMPARE(levelsReference({0.0f, 1.0f, 2.0f, 0.0f, 1.0f})[128], 181);
        const QImage input = ramp();
        Levels gammaTwo;
        gammaTwo.gamma = 2.0f;
        // The sets follow the order composite, red, green, blue, so gamma 2 acts on red alone.
        // Column 128 of the ramp has red 128, which makes the column number the input level.
        auto output = applyBlock("levels",
                                 words({88, 1}) + levelsFields({}) + levelsFields(gammaTwo) + levelsFields({})
                                     + levelsFields({}),
                                 input);
        QVERIFY(output);
        QCOMPARE(channel(pixelAt(*output, 128, 0), 16), 181);

        Levels halfBlack;
        halfBlack.inputBlack = 0.5f;
        // Here the changed set is in the composite position and reaches red through it.
        output = applyBlock("levels",
                            words({88, 1}) + levelsFields(halfBlack) + levelsFields({}) + levelsFields({})
                                + levelsFields({}),
                            input);
        QVERIFY(output);
        // 127 / 255 is 0.498, still below the input black of 0.5, so levels up to 127 are clamped
        // to 0. Level 128 would be the first above it.
        for (int i = 0; i <= 127; ++i)
            QCOMPARE(channel(pixelAt(*output, i, 0), 16), 0);
        QCOMPARE(channel(pixelAt(*output, 255, 0), 16), 255);

        Levels inverted;
        inverted.outputBlack = 1.0f;
        inverted.outputWhite = 0.0f;
        output = applyBlock("alphalevels", words({28, 1}) + levelsFields(inverted), input);
        QVERIFY(output);
        for (int i = 0; i < 256; ++i) {
            const quint32 in = pixelAt(input, i, 0);
            QCOMPARE(pixelAt(*output, i, 0), (255 - (in >> 24)) << 24 | (in & 0x00FFFFFFu));
        }
    }

    void brightnessContrastTables_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<int>("contrast");
        // The pairs cover zero, positive and negative contrast, with and without brightness,
        // because the sign of contrast selects the formula. The extreme pairs also push results
        // into the clamp at 0 and 255.
        for (const auto& [b, c] : std::initializer_list<std::pair<int, int>>{{0, 0},
                                                                             {50, 0},
                                                                             {-50, 0},
                                                                             {0, 100},
                                                                             {10, 100},
                                                                             {0, -100},
                                                                             {0, 50},
                                                                             {0, -50},
                                                                             {20, -50},
                                                                             {20, 50},
                                                                             {-30, 75},
                                                                             {100, -100},
                                                                             {-100, 100},
                                                                             {7, 1},
                                                                             {-7, -1}})
            QTest::addRow("B %d, C %d", b, c) << b << c;
    }
    void brightnessContrastTables()
    {
        QFETCH(int, brightness);
        QFETCH(int, contrast);
        const QImage input = ramp();
        // Negative parameters travel as two's complement words: the cast turns -50 into
        // 0xFFFFFFCE, which the plug-in has to read back as a signed number.
        const auto output
            = applyBlock("brightnesscontrast", words({16, 1, quint32(brightness), quint32(contrast)}), input);
        QVERIFY(output);
        const Table table = brightnessContrastReference(brightness, contrast);
        compareColourTables(input, *output, table, table, table);
    }

    void brightnessContrastKnownPoints()
    {
        struct Point
        {
            int b, c, in, out;
        };
        // Each entry is brightness, contrast, input level and expected level. These literals test
        // the reference function itself; without them, a mistake shared by it and the plug-in
        // would go unnoticed. The pairs at 127 and 128 pin the step that contrast 100 creates, and
        // the one-level difference that is left at -100.
        const Point points[]
            = {{50, 0, 0, 50},      {50, 0, 100, 150},   {50, 0, 205, 255},  {0, 100, 127, 0},    {0, 100, 128, 255},
               {10, 100, 117, 0},   {10, 100, 118, 255}, {0, -100, 0, 127},  {0, -100, 127, 127}, {0, -100, 128, 128},
               {0, -100, 255, 128}, {0, 50, 0, 0},       {0, 50, 64, 1},     {0, 50, 128, 128},   {0, 50, 192, 255},
               {0, -50, 0, 63},     {0, -50, 64, 95},    {0, -50, 128, 127}, {0, -50, 192, 159},  {0, -50, 255, 191},
               {20, -50, 0, 83},    {20, -50, 255, 211}, {20, 50, 0, 0},     {20, 50, 128, 168},  {20, 50, 255, 255}};
        for (const Point& p : points)
            QCOMPARE(brightnessContrastReference(p.b, p.c)[size_t(p.in)], p.out);
        const QImage input = ramp();
        const auto output = applyBlock("brightnesscontrast", words({16, 1, 20, 50}), input);
        QVERIFY(output);
        QCOMPARE(channel(pixelAt(*output, 128, 0), 16), 168);
    }

    void hueSaturationFollowsTheHslSteps_data()
    {
        // The six words are the colourise switch, hue, saturation, lightness, colourise hue and
        // colourise saturation. Lightness serves both modes, while the other values matter in one
        // mode only.
        QTest::addColumn<QByteArray>("fields");
        QTest::newRow("defaults: the round trip") << words({0, 0, 0, 0, 30, 25});
        QTest::newRow("hue 90, saturation 40, lightness -20") << words({0, 90, 40, quint32(-20), 30, 25});
        QTest::newRow("hue -180, saturation -60, lightness 70") << words({0, quint32(-180), quint32(-60), 70, 30, 25});
        // Hue is scaled by 128 / 180 in whole numbers, so 1 degree gives 0 and 2 degrees are the
        // first to shift the hue by 1.
        QTest::newRow("hue 1 moves nothing") << words({0, 1, 0, 0, 30, 25});
        QTest::newRow("colourise defaults") << words({1, 0, 0, 0, 30, 25});
        QTest::newRow("colourise 300, 80, lightness -40") << words({1, 0, 0, quint32(-40), 300, 80});
        QTest::newRow("beyond the ranges") << words({0, 1000, 500, quint32(-400), 30, 25});
        QTest::newRow("colourise beyond the ranges") << words({1, 0, 0, 300, quint32(-720), 1000});
    }
    void hueSaturationFollowsTheHslSteps()
    {
        QFETCH(QByteArray, fields);
        auto read = [&fields](int index) { return qFromLittleEndian<qint32>(fields.constData() + 4 * index); };
        const bool colorize = read(0) == 1;
        // Degrees become steps on a hue circle of 256, with 180 degrees as 128 steps. The 64-bit
        // product can't overflow for any 32-bit field, and the division truncates toward zero, so
        // -180 gives exactly -128.
        const qint64 hs = qint64(read(1)) * 128 / 180;
        const double fs = read(2) / 100.0;
        const double fl = read(3) / 100.0;
        // The colourise hue uses another scale, 255 steps for 360 degrees: 30 gives 21. The double
        // modulo brings negative values into 0 to 255, as in -720, which gives -510, then -254,
        // then 2.
        const int colourHue = int(((qint64(read(4)) * 255 / 360) % 256 + 256) % 256);
        const int colourSaturation = std::clamp(int(std::clamp(read(5) * 255 / 100.0, -1.0, 256.0)), 0, 255);
        // Moves a level toward 0 for negative f and toward 255 otherwise, by that fraction of the
        // remaining distance: level 100 with f 0.7 gives 208. The inner clamp keeps the double
        // within what an int can hold before the cast, and the outer one brings -1 and 256 back
        // into range when f lies beyond -1 or 1.
        auto push = [](int level, double f) {
            const double v = f < 0 ? level + f * level : level + f * (255 - level);
            return std::clamp(int(std::clamp(v, -1.0, 256.0)), 0, 255);
        };

        QImage input(64, 64, QImage::Format_ARGB32);
        // Red and green run through the multiples of 4 up to 252 in every combination, with blue
        // and alpha varying alongside, so the image holds greys, black and strongly coloured
        // pixels at many alpha values.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                reinterpret_cast<quint32*>(input.scanLine(y))[x] = quint32((x * 4 + y) & 0xFF) << 24
                    | quint32(x * 4) << 16 | quint32(y * 4) << 8 | quint32((x * y) & 0xFF);
        const auto output = applyBlock("huesaturation", words({32, 1}) + fields, input);
        QVERIFY(output);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const quint32 in = pixelAt(input, x, y);
                int h, s, l, r, g, b;
                // The conversions come from pixelcomponents.h, so what is computed independently
                // here is the steps between them. Their rounding is part of the expected result,
                // and even the default row need not give the input pixels back.
                RGBToHSLI(channel(in, 16), channel(in, 8), channel(in, 0), h, s, l);
                if (colorize) {
                    h = colourHue;
                    s = colourSaturation;
                } else {
                    // Hue wraps where saturation and lightness saturate. A hue of 10 shifted by
                    // -128 is -118, and adding 256 gives 138; a single % would leave it negative.
                    h = int(((h + hs) % 256 + 256) % 256);
                    s = push(s, fs);
                }
                l = push(l, fl);
                HSLToRGBI(h, s, l, r, g, b);
                const quint32 expected = (in & 0xFF000000u) | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
                // The explicit comparison lets the message name the pixel's position and show both
                // values in hexadecimal. QFAIL leaves the slot at the first mismatch.
                if (pixelAt(*output, x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(pixelAt(*output, x, y), 8, 16)
                                         .arg(expected, 8, 16)));
            }
    }

    void hueSaturationKnownResults()
    {
        // A mid-grey, a dark blue, a white and an orange-brown, each with a different alpha. The
        // white has alpha 0, so colour must be processed even where a pixel is fully transparent.
        QImage input = imageFromPixels(4, 1, {0x80808080u, 0xFF102030u, 0x00FFFFFFu, 0x40C08020u});
        // Colourise at the defaults: hue 21, saturation 63 everywhere.
        auto output = applyBlock("huesaturation", words({32, 1, 1, 0, 0, 0, 30, 25}), input);
        QVERIFY(output);
        for (int x = 0; x < 4; ++x) {
            int h, s, l;
            RGBToHSLI(channel(pixelAt(*output, x, 0), 16), channel(pixelAt(*output, x, 0), 8),
                      channel(pixelAt(*output, x, 0), 0), h, s, l);
            int r, g, b;
            int h0, s0, l0;
            const quint32 in = pixelAt(input, x, 0);
            RGBToHSLI(channel(in, 16), channel(in, 8), channel(in, 0), h0, s0, l0);
            // Hue and saturation are replaced while the source lightness is kept, since the
            // lightness field is 0.
            HSLToRGBI(21, 63, l0, r, g, b);
            QCOMPARE(pixelAt(*output, x, 0), (in & 0xFF000000u) | quint32(r) << 16 | quint32(g) << 8 | quint32(b));
        }
        // Saturation 100 turns mid-grey red; -100 makes grey; lightness
        // -100 and 100 give black and white in both modes.
        output = applyBlock("huesaturation", words({32, 1, 0, 0, 100, 0, 30, 25}), input);
        // The grey has hue 0 and saturation 0, which the push raises to 255. Its lightness of 128
        // lies just above the middle of the range, so green and blue end at 2 * 128 - 255 = 1
        // instead of 0.
        QCOMPARE(pixelAt(*output, 0, 0) & 0x00FFFFFFu, 0x00FF0000u | 0x0101u);
        output = applyBlock("huesaturation", words({32, 1, 0, 0, quint32(-100), 0, 30, 25}), input);
        for (int x = 0; x < 4; ++x) {
            const quint32 p = pixelAt(*output, x, 0);
            QCOMPARE(channel(p, 16), channel(p, 8));
            QCOMPARE(channel(p, 8), channel(p, 0));
        }
        // Hue 40 and saturation 20 are set on purpose to values that must not show: at lightness 0
        // or 255 the colour is black or white whatever they are. The masks keep the source alpha
        // in the expected pixels.
        for (quint32 mode : {0u, 1u}) {
            output = applyBlock("huesaturation", words({32, 1, mode, 40, 20, quint32(-100), 30, 25}), input);
            for (int x = 0; x < 4; ++x)
                QCOMPARE(pixelAt(*output, x, 0), pixelAt(input, x, 0) & 0xFF000000u);
            output = applyBlock("huesaturation", words({32, 1, mode, 40, 20, 100, 30, 25}), input);
            for (int x = 0; x < 4; ++x)
                QCOMPARE(pixelAt(*output, x, 0), pixelAt(input, x, 0) | 0x00FFFFFFu);
        }
        // 180 and -180 degrees are the same shift of 128.
        QCOMPARE(*applyBlock("huesaturation", words({32, 1, 0, 180, 0, 0, 30, 25}), input),
                 *applyBlock("huesaturation", words({32, 1, 0, quint32(-180), 0, 0, 30, 25}), input));
    }

    // What load() keeps of hostile or out-of-range fields.
    void blocksAreBroughtIntoRange_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("expected");
        // Expected blocks are compared byte for byte, so a float that is kept or clamped has to
        // match to the last bit.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float infinity = std::numeric_limits<float>::infinity();
        const QByteArray identity = levelsFields({});
        // Input black is capped at 0.992, which leaves room for the gap of 0.008 below 1. White is
        // then raised to at least black + 0.008, here 1.0. The order matters, as white depends on
        // the black already clamped.
        QTest::newRow("levels black 0.999, white 0.5")
            << "levels"
            << words({88, 1}) + levelsFields({0.999f, 0.5f, 1.0f, 0.0f, 1.0f}) + identity + identity + identity
            << words({88, 1}) + levelsFields({0.992f, 1.0f, 1.0f, 0.0f, 1.0f}) + identity + identity + identity;
        QTest::newRow("levels out of range")
            << "levels"
            << words({88, 1}) + identity + levelsFields({-1.0f, 0.4f, 20.0f, -0.5f, 3.0f}) + identity + identity
            << words({88, 1}) + identity + levelsFields({0.0f, 0.4f, 10.0f, 0.0f, 1.0f}) + identity + identity;
        // White 0.2 rises to 0.5 + 0.008 and gamma 0 to its lower limit of 0.1. The output ends
        // stay reversed, because inversion is a valid setting.
        QTest::newRow("levels gamma 0, white below black")
            << "levels"
            << words({88, 1}) + identity + identity + levelsFields({0.5f, 0.2f, 0.0f, 1.0f, 0.0f}) + identity
            << words({88, 1}) + identity + identity + levelsFields({0.5f, 0.508f, 0.1f, 1.0f, 0.0f}) + identity;
        // A non-finite value is replaced by its field's default, not clamped to the nearer limit:
        // infinity as output black gives 0, where a clamp would give 1.
        QTest::newRow("levels non-finite read as defaults")
            << "levels"
            << words({88, 1}) + identity + identity + identity + levelsFields({nan, -infinity, nan, infinity, nan})
            << words({88, 1}) + identity + identity + identity + identity;
        QTest::newRow("alpha levels black 0.999, white 0.5")
            << "alphalevels" << words({28, 1}) + levelsFields({0.999f, 0.5f, 1.0f, 0.0f, 1.0f})
            << words({28, 1}) + levelsFields({0.992f, 1.0f, 1.0f, 0.0f, 1.0f});
        QTest::newRow("alpha levels non-finite")
            << "alphalevels" << words({28, 1}) + levelsFields({infinity, nan, -infinity, nan, infinity})
            << words({28, 1}) + identity;
        QTest::newRow("brightness 250, contrast -300")
            << "brightnesscontrast" << words({16, 1, 250, quint32(-300)}) << words({16, 1, 100, quint32(-100)});
        // 0x80000000 and 0x7FFFFFFF are the smallest and largest signed 32-bit values, so each
        // must land on the limit of its own sign.
        QTest::newRow("brightness extremes")
            << "brightnesscontrast" << words({16, 1, 0x80000000u, 0x7FFFFFFFu}) << words({16, 1, quint32(-100), 100});
        QTest::newRow("colorize 2") << "huesaturation" << words({32, 1, 2, 1, 2, 3, 4, 5})
                                    << words({32, 1, 0, 1, 2, 3, 4, 5});
        // A switch value of -1 becomes 0, as 2 does in the row before. The other five fields are
        // saved as they were read, so their limits take effect when the filter is applied, which
        // the rows beyond the ranges cover above.
        QTest::newRow("colorize -1, values kept as read")
            << "huesaturation" << words({32, 1, quint32(-1), 999, quint32(-999), 500, 4000, quint32(-7)})
            << words({32, 1, 0, 999, quint32(-999), 500, 4000, quint32(-7)});
    }
    void blocksAreBroughtIntoRange()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, expected);
        // One transformation is loaded, saved and applied in turn, so the saved block shows what
        // loading kept. A correction of values must not change the number of bytes reported as
        // read.
        auto transformation = createTransformation(suffix);
        QCOMPARE(loadBlock(transformation.get(), block), expected.size());
        QCOMPARE(savedBlock(transformation.get()), expected);
        // The table follows the loaded values at once.
        QVERIFY(applyTo(transformation.get(), ramp()));
    }

    // A brightness and contrast loaded past the range map as the clamped
    // values do.
    void loadedValuesRebuildTheTable()
    {
        const QImage input = ramp();
        const auto clamped = applyBlock("brightnesscontrast", words({16, 1, 250, quint32(-300)}), input);
        const auto direct = applyBlock("brightnesscontrast", words({16, 1, 100, quint32(-100)}), input);
        QVERIFY(clamped && direct);
        QCOMPARE(*clamped, *direct);
        // Two equal images could still both be wrong, so the clamped one is also checked against
        // the reference: levels up to 127 map to 227 and the rest to 228.
        const Table table = brightnessContrastReference(100, -100);
        compareColourTables(input, *clamped, table, table, table);

        // A version-2 block leaves the table as it was.
        auto transformation = createTransformation("levels");
        Levels inverted;
        inverted.outputBlack = 1.0f;
        inverted.outputWhite = 0.0f;
        // The block has its full length, but loading stops after the two header words, 8 bytes,
        // once the version is not 1. The inverted composite set would be plain to see if it were
        // taken; a new levels transformation is the identity, so the image must come back
        // unchanged.
        QCOMPARE(loadBlock(transformation.get(),
                           words({88, 2}) + levelsFields(inverted) + levelsFields({}) + levelsFields({})
                               + levelsFields({})),
                 8);
        QCOMPARE(*applyTo(transformation.get(), input), input);
    }
};

// QTEST_MAIN supplies main() and runs the slots of the class. The moc output has to be included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TonalPluginsTest)
#include "tst_tonalplugins.moc"
