/*
 * Tests the arithmetic on pixel components: packing, premultiplying, intensity and the HSL and HSV
 * conversions, in integer and float form. Integer results are held to exact values, since
 * truncation decides their last step, while the float round trips through HSL and HSV are allowed
 * a tolerance. The reference functions recompute the integer HSL conversions without the lookup
 * tables, and one exhaustive test runs them beside the tested functions over all 2^24 inputs. The
 * tables are checked separately, entry by entry, against their formulas.
 */
#include "imageproc/pixelcomponents.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace korvadesk::common::imageproc;

namespace {

// Plain transcriptions of the integer HSL conversions, with every product and
// quotient worked out here rather than read from the tables.
int floorDiv(int a, int b) { return int(std::floor(double(a) / double(b))); }

// All three results lie in 0 to 255, with 255 as a full turn of hue. Channels that tie for the
// maximum are resolved in the order red, green, blue: magenta (255, 0, 255) takes the red branch,
// gets 127 - 169 = -42 and wraps to 213.
void referenceRgbToHsl(int r, int g, int b, int& h, int& s, int& l)
{
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
    l = (mx + mn) / 2;
    // Greys must leave here, because delta is the divisor in dc, and for black the saturation
    // divisor would be zero too.
    if (delta == 0) {
        h = s = 0;
        return;
    }
    s = l < 128 ? delta * 255 / (mx + mn) : delta * 255 / (511 - mx - mn);
    // The inner divisions truncate before the scaling, so their order is part of the result: for
    // pure red, dc(g) is (42 + 127) * 255 / 255 = 169.
    auto dc = [&](int c) { return floorDiv(((mx - c) / 6 + delta / 2) * 255, delta); };
    if (r == mx)
        h = dc(b) - dc(g);
    else if (g == mx)
        h = dc(r) + 85 - dc(b);
    else
        h = dc(g) + 170 - dc(r);
    if (h < 0)
        h += 255;
    else if (h > 255)
        h -= 255;
}

// Follows one channel around the hue circle: a rise from t1, a plateau at t2, a fall, then a floor
// at t1. The bounds are written as products so that no quotient is rounded; the rise ends at h =
// 42, the plateau at 127 and the fall at 170.
int referenceHueToRgb(int t1, int t2, int h)
{
    // The caller shifts a hue of 0 to 255 by 85 either way, so h lies in -85 to 340 and one
    // correction is enough. 255 itself is kept, and 256 becomes 1.
    if (h < 0)
        h += 255;
    else if (h >= 256)
        h -= 255;
    if (6 * h < 255)
        return t1 + floorDiv((t2 - t1) * 6 * h, 255);
    if (2 * h < 255)
        return t2;
    if (3 * h <= 510)
        return t1 + ((170 - h) * 6 * (t2 - t1)) / 255;
    return t1;
}

void referenceHslToRgb(int h, int s, int l, int& r, int& g, int& b)
{
    if (s == 0) {
        r = g = b = l;
        return;
    }
    // t2 is the upper level and t1 its mirror image below l. For (0, 255, 127), t2 is 510 * 127 /
    // 255 = 254 and t1 is 0, which is why pure red comes back as 254.
    const int t2 = l < 128 ? ((s + 255) * l) / 255 : l + s - floorDiv(l * s, 255);
    const int t1 = 2 * l - t2;
    r = referenceHueToRgb(t1, t2, h + 85);
    g = referenceHueToRgb(t1, t2, h);
    b = referenceHueToRgb(t1, t2, h - 85);
}

} // namespace

// Qt Test runs each slot once, or once per row where a slot of the same name ending in _data
// supplies a table.
class PixelComponentsTest : public QObject
{
    Q_OBJECT

private slots:
    void lookUpTablesMatchTheirFormulas()
    {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                // The first operand is the high byte of the index. The order matters for mLUT2, a
                // quotient whose column for divisor 0 holds 0.
                const int i = a * 256 + b;
                QCOMPARE(int(mLUT1[i]), floorDiv(a * b, 255));
                QCOMPARE(int(mLUT2[i]), b == 0 ? 0 : floorDiv(a * 255, b));
                QCOMPARE(int(mLUT3[i]), a + b - floorDiv(a * b, 255));
            }
        }
        // 255 * 255 / 1 is the largest quotient, so the entries of this table need more than eight
        // bits.
        QCOMPARE(int(mLUT2[255 * 256 + 1]), 65025);
    }

    void splitAndJoin()
    {
        QCOMPARE(joinComponentsI(255, 0, 0, 255), 0xFFFF0000u);
        int r, g, b, a;
        splitComponentsI(0x80FF0000u, r, g, b, a);
        QCOMPARE(QVector<int>({r, g, b, a}), QVector<int>({255, 0, 0, 128}));
        // No masking: an out-of-range component spills into its neighbour.
        QCOMPARE(joinComponentsI(0, 256, 0, 0), 0x00010000u);

        float fr, fg, fb, fa;
        splitComponentsF(0xFF000000u, fr, fg, fb, fa);
        QCOMPARE(QVector<float>({fr, fg, fb, fa}), QVector<float>({0.0f, 0.0f, 0.0f, 1.0f}));
        // 0.5 * 255 = 127.5 is cut to 127 (0x7F), not rounded up to 0x80.
        QCOMPARE(joinComponentsF(0.5f, 0.5f, 0.5f, 1.0f), 0xFF7F7F7Fu);
        // Every byte survives a float round trip.
        for (unsigned int v = 0; v < 256; ++v) {
            // Each channel takes all 256 byte values as v runs, since 255 - v and v ^ 0x5A only
            // reorder the range.
            const unsigned int p = (v << 24) | ((255 - v) << 16) | (v << 8) | (v ^ 0x5A);
            splitComponentsF(p, fr, fg, fb, fa);
            QCOMPARE(joinComponentsF(fr, fg, fb, fa), p);
        }
    }

    void premultiplyAndDivideBack()
    {
        int r = 200, g = 0, b = 255;
        premultiplyI(r, g, b, 128);
        QCOMPARE(QVector<int>({r, g, b}), QVector<int>({100, 0, 128}));
        r = 100;
        g = 128;
        b = 7;
        // 100 * 255 / 128 = 199.2 is cut to 199, so the 200 premultiplied above does not come
        // back: the integer round trip loses precision.
        postmultiplyI(r, g, b, 128);
        QCOMPARE(QVector<int>({r, g, b}), QVector<int>({199, 255, 13}));
        // Zero alpha has no quotient and must give zeros.
        postmultiplyI(r, g, b, 0);
        QCOMPARE(QVector<int>({r, g, b}), QVector<int>({0, 0, 0}));

        // These values and their products are exact in binary, so the round trip needs no
        // tolerance.
        float fr = 0.5f, fg = 1.0f, fb = 0.25f;
        premultiplyF(fr, fg, fb, 0.5f);
        postmultiplyF(fr, fg, fb, 0.5f);
        QCOMPARE(QVector<float>({fr, fg, fb}), QVector<float>({0.5f, 1.0f, 0.25f}));
    }

    void intensity_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("expected");
        QTest::newRow("white") << 255 << 255;
        QTest::newRow("128 comes out one low") << 128 << 127;
        QTest::newRow("1 comes out as 0") << 1 << 0;
        QTest::newRow("black") << 0 << 0;
    }

    void intensity()
    {
        QFETCH(int, level);
        QFETCH(int, expected);
        QCOMPARE(pixelIntensityI(level, level, level), expected);
        // This check and the next do not depend on the row. The float weights must add up to 1
        // within 1e-6.
        QCOMPARE(pixelIntensityI(255, 0, 0), 76);
        QVERIFY(std::abs(pixelIntensityF(1.0f, 1.0f, 1.0f) - 1.0f) < 1e-6f);
    }

    void rgbToHslI_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("l");
        QTest::newRow("red") << 255 << 0 << 0 << 0 << 255 << 127;
        QTest::newRow("green") << 0 << 255 << 0 << 85 << 255 << 127;
        QTest::newRow("blue") << 0 << 0 << 255 << 170 << 255 << 127;
        QTest::newRow("grey") << 77 << 77 << 77 << 0 << 0 << 77;
        QTest::newRow("white") << 255 << 255 << 255 << 0 << 0 << 255;
        // Lightness at or above 128 divides by 511 - max - min, not 510.
        QTest::newRow("light pink") << 255 << 128 << 128 << 0 << 253 << 191;
    }

    void rgbToHslI()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        int h, s, l;
        RGBToHSLI(r, g, b, h, s, l);
        QTEST(h, "h");
        QTEST(s, "s");
        QTEST(l, "l");
    }

    void hslToRgbI()
    {
        int r, g, b;
        HSLToRGBI(0, 255, 127, r, g, b);
        QCOMPARE(QVector<int>({r, g, b}), QVector<int>({254, 0, 0}));
        // Without saturation the hue must have no effect, and each channel equals the lightness.
        for (int h : {0, 17, 128, 255}) {
            HSLToRGBI(h, 0, 93, r, g, b);
            QCOMPARE(QVector<int>({r, g, b}), QVector<int>({93, 93, 93}));
        }
        HSLToRGBI(40, 200, 0, r, g, b);
        QCOMPARE(QVector<int>({r, g, b}), QVector<int>({0, 0, 0}));
        // At either end of the lightness range t1 and t2 meet: here t2 = 255 + 200 - 200 = 255 and
        // t1 = 510 - 255 = 255.
        HSLToRGBI(40, 200, 255, r, g, b);
        QCOMPARE(QVector<int>({r, g, b}), QVector<int>({255, 255, 255}));
        // The hue segment function returns a whole value as a float.
        QCOMPARE(HueToRGBI(0, 254, 85), 254.0f);
        // 256 wraps to 1, which lies on the rise: 1440 / 255 is cut to 5, giving 15.
        QCOMPARE(HueToRGBI(10, 250, 256), float(10 + (240 * 6 * 1) / 255));
    }

    // Every colour, and every HSL triple, against the plain transcription.
    void integerHslMatchesTranscriptionEverywhere()
    {
        for (int r = 0; r < 256; ++r) {
            for (int g = 0; g < 256; ++g) {
                for (int b = 0; b < 256; ++b) {
                    int h, s, l, eh, es, el;
                    RGBToHSLI(r, g, b, h, s, l);
                    referenceRgbToHsl(r, g, b, eh, es, el);
                    // The loop counters serve as r, g, b here and as h, s, l below. With plain
                    // comparisons, a message is built only on a mismatch.
                    if (h != eh || s != es || l != el)
                        QFAIL(qPrintable(QString("RGBToHSLI(%1, %2, %3)").arg(r).arg(g).arg(b)));
                    int rr, rg, rb, er, eg, eb;
                    HSLToRGBI(r, g, b, rr, rg, rb);
                    referenceHslToRgb(r, g, b, er, eg, eb);
                    if (rr != er || rg != eg || rb != eb)
                        QFAIL(qPrintable(QString("HSLToRGBI(%1, %2, %3)").arg(r).arg(g).arg(b)));
                }
            }
        }
    }

    void floatHueConstants()
    {
        float h, s, l;
        RGBToHSLF(0.0f, 1.0f, 0.0f, h, s, l);
        // HSL places green at 0.333, HSV below at a true third. The relative tolerance QCOMPARE
        // gives floats is tight enough to tell the two apart.
        QCOMPARE(h, 0.333f);
        QCOMPARE(s, 1.0f);
        QCOMPARE(l, 0.5f);
        RGBToHSLF(0.0f, 0.0f, 1.0f, h, s, l);
        QCOMPARE(h, 0.666f);
        float v;
        RGBToHSVF(0.0f, 1.0f, 0.0f, h, s, v);
        QCOMPARE(h, 1.0f / 3.0f);
        QCOMPARE(v, 1.0f);
        RGBToHSVF(0.2f, 0.2f, 0.2f, h, s, v);
        QCOMPARE(QVector<float>({h, s, v}), QVector<float>({0.0f, 0.0f, 0.2f}));
    }

    void floatHslRoundTrip()
    {
        float r, g, b;
        HSLToRGBF(0.333f, 1.0f, 0.5f, r, g, b);
        QVERIFY(std::abs(r) < 1e-6f && std::abs(g - 1.0f) < 1e-6f && std::abs(b) < 1e-6f);
        HSLToRGBF(0.9f, 0.0f, 0.3f, r, g, b);
        QCOMPARE(QVector<float>({r, g, b}), QVector<float>({0.3f, 0.3f, 0.3f}));
        // The hue offsets 0.333 and 0.666 are not thirds, so a colour comes
        // back only within about two steps.
        for (int i = 0; i < 4096; ++i) {
            // The multipliers are odd, so each channel meets every byte value within 256
            // consecutive steps.
            const float cr = float((i * 37) % 256) / 255.0f, cg = float((i * 101) % 256) / 255.0f,
                        cb = float((i * 13) % 256) / 255.0f;
            float h, s, l, br, bg, bb;
            RGBToHSLF(cr, cg, cb, h, s, l);
            HSLToRGBF(h, s, l, br, bg, bb);
            // 8e-3 is just above 2 / 255 = 0.00784.
            QVERIFY2(std::abs(br - cr) < 8e-3f && std::abs(bg - cg) < 8e-3f && std::abs(bb - cb) < 8e-3f,
                     qPrintable(QString("HSL %1 %2 %3").arg(cr).arg(cg).arg(cb)));
            float v;
            RGBToHSVF(cr, cg, cb, h, s, v);
            HSVToRGBF(h, s, v, br, bg, bb);
            // HSV works with true thirds, so only float rounding remains and the bound can be much
            // tighter.
            QVERIFY2(std::abs(br - cr) < 1e-5f && std::abs(bg - cg) < 1e-5f && std::abs(bb - cb) < 1e-5f,
                     qPrintable(QString("HSV %1 %2 %3").arg(cr).arg(cg).arg(cb)));
        }
    }

    void hsvFullTurnIsRed()
    {
        float r, g, b;
        // A hue of 1 must act as hue 0, with red at full value and the other two at (1 - 0.25) *
        // 0.8 = 0.6.
        HSVToRGBF(1.0f, 0.25f, 0.8f, r, g, b);
        QCOMPARE(r, 0.8f);
        QCOMPARE(g, float((1.0 - 0.25) * 0.8f));
        QCOMPARE(b, g);
        HSVToRGBF(0.5f, 0.0f, 0.4f, r, g, b);
        QCOMPARE(QVector<float>({r, g, b}), QVector<float>({0.4f, 0.4f, 0.4f}));
    }
};

QTEST_GUILESS_MAIN(PixelComponentsTest)
#include "tst_pixelcomponents.moc"
