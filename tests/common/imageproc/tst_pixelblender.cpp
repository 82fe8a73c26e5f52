/*
 * Tests the pixel blending functions, which take a source and a destination word and return the
 * blended one. The integer forms must equal a second implementation written here, referenceBlend
 * for the blend modes and referenceOperator for the alpha operators, over edge values and random
 * pairs. The float forms are then held to the integer forms within a few steps. Mode and operator
 * numbers index the library's function tables and also select the case in the references, so both
 * numberings must stay in step.
 */
#include "imageproc/pixelblender.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>

using namespace korvadesk::common::imageproc;

namespace {

// ---- a plain transcription of the integer formulas -------------------------
// Products and quotients are worked out with floor division here, never read
// from the library's tables; a slash is C++ division (toward zero).

int fdiv(long long a, long long b) { return int(std::floor(double(a) / double(b))); }
// 1LL makes the product 64-bit before it is divided. The quotient in double is floored correctly
// at these sizes, as a fraction lies at least 1/255 away from a whole number. P(200, 128) is 25600
// / 255, so 100.
int P(int a, int b) { return fdiv(1LL * a * b, 255); }
// Undoes P, apart from what flooring lost, and gives 0 for a zero divisor: Q(100, 128) is 199, not
// the 200 that P started from.
int Q(int a, int b) { return b == 0 ? 0 : fdiv(1LL * a * 255, b); }
// Rounds toward zero, unlike P, which matters for negative terms: T(-100) is 0, where flooring
// would give -1.
int T(int x) { return x / 255; }

int intensity(const int c[3]) { return int(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]); }

// Hue runs over 0 to 255 with a third of the circle at 85. Pure green has delta 255, so lightness
// is 127 and saturation 255; dc gives 169 for both red and blue, and hue is 169 + 85 - 169 = 85.
// On equal maxima red is tested first, then green.
void toHsl(const int c[3], int& h, int& s, int& l)
{
    const int mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]}), delta = mx - mn;
    l = (mx + mn) / 2;
    if (delta == 0) {
        h = s = 0;
        return;
    }
    // Neither divisor can be 0: delta is positive here, so mx is at least 1 and mx + mn at most
    // 509.
    s = l < 128 ? delta * 255 / (mx + mn) : delta * 255 / (511 - mx - mn);
    auto dc = [&](int v) { return Q((mx - v) / 6 + delta / 2, delta); };
    if (c[0] == mx)
        h = dc(c[2]) - dc(c[1]);
    else if (c[1] == mx)
        h = dc(c[0]) + 85 - dc(c[2]);
    else
        h = dc(c[1]) + 170 - dc(c[0]);
    // Brings hue back onto the circle, whose period is 255: for (255, 0, 255) it is 127 - 169 =
    // -42, stored as 213.
    if (h < 0)
        h += 255;
    else if (h > 255)
        h -= 255;
}

// Gives one channel as a function of hue: rising from t1 to t2 up to 42, t2 up to 127, falling
// back to t1 at 170, and t1 beyond. Callers shift hue by 85 either way, so h comes in between -85
// and 340 and is wrapped once. 255 is not wrapped, but yields t1 just as 0 does.
int hueToChannel(int t1, int t2, int h)
{
    if (h < 0)
        h += 255;
    else if (h >= 256)
        h -= 255;
    if (6 * h < 255)
        return t1 + P(t2 - t1, 6 * h);
    if (2 * h < 255)
        return t2;
    if (3 * h <= 510)
        return t1 + ((170 - h) * 6 * (t2 - t1)) / 255;
    return t1;
}

// The way back from toHsl loses a little. Pure green as (85, 255, 127) gives t2 = 510 * 127 / 255
// = 254 and t1 = 0, so it returns as (0, 254, 0). The reference has to make the same loss as the
// integer forms it checks.
void fromHsl(int h, int s, int l, int c[3])
{
    if (s == 0) {
        c[0] = c[1] = c[2] = l;
        return;
    }
    const int t2 = l < 128 ? ((s + 255) * l) / 255 : l + s - P(l, s);
    const int t1 = 2 * l - t2;
    c[0] = hueToChannel(t1, t2, h + 85);
    c[1] = hueToChannel(t1, t2, h);
    c[2] = hueToChannel(t1, t2, h - 85);
}

void split(unsigned int p, int c[3], int& a)
{
    a = int(p >> 24);
    c[0] = int((p >> 16) & 255);
    c[1] = int((p >> 8) & 255);
    c[2] = int(p & 255);
}

// Inverse of split: alpha in the top byte, then red, green and blue. Nothing is masked, so a
// channel outside 0 to 255 would spill into its neighbours.
unsigned int join(const int c[3], int a)
{
    return (unsigned(a) << 24) | (unsigned(c[0]) << 16) | (unsigned(c[1]) << 8) | unsigned(c[2]);
}

// Works on premultiplied channels. Each mode sets X for the area both pixels cover, R adds what
// only one of them covers, and the sum is divided by the result's alpha. Modes that clear plusR
// already have the single-sided parts in X; dividesItself marks those that divided by ra before
// clamping.
unsigned int referenceBlend(int mode, unsigned int src, unsigned int dst)
{
    int s[3], d[3], sa, da;
    split(src, s, sa);
    split(dst, d, da);
    // Handled ahead of the shortcuts below because it has none: a transparent source still sends
    // the destination through P and Q, which can lower its colour by a step or more.
    if (mode == 0) {
        const int ra = sa + da - P(sa, da);
        if (ra == 0)
            return 0;
        int c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = Q(P(s[i], sa) + P(P(d[i], da), 255 - sa), ra);
        return join(c, ra);
    }
    // The order matters when both pixels are transparent: the destination word is returned, colour
    // bytes included.
    if (sa == 0)
        return dst;
    if (da == 0)
        return src;
    const int ra = sa + da - P(sa, da);
    if (ra == 0)
        return 0;
    // The product of the alphas is the share both pixels cover, so it is the full value X can
    // reach for the overlap. With both opaque, M is 255 and R is 0.
    const int M = P(sa, da);
    int sp[3], dp[3], c[3], hsl[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        sp[i] = P(s[i], sa);
        dp[i] = P(d[i], da);
    }
    const int Is = intensity(s), Id = intensity(d);
    // Hue, saturation and lightness are mixed from the unmultiplied colours: 20 takes hue from the
    // source, 21 saturation, 22 both, 23 lightness. The default case later scales the result by
    // both alphas.
    if (mode >= 20) {
        int hs, ss, ls, hd, sd, ld;
        toHsl(s, hs, ss, ls);
        toHsl(d, hd, sd, ld);
        if (mode == 20)
            fromHsl(hs, sd, ld, hsl);
        else if (mode == 21)
            fromHsl(hd, ss, ld, hsl);
        else if (mode == 22)
            fromHsl(hs, ss, ld, hsl);
        else
            fromHsl(hd, sd, ls, hsl);
    }
    bool dividesItself = false;
    for (int i = 0; i < 3; ++i) {
        const int R = P(sp[i], 255 - da) + P(dp[i], 255 - sa);
        const int S = sp[i], D = dp[i];
        int X = 0;
        bool plusR = true;
        switch (mode) {
        case 1: X = std::min(P(S, da), P(D, sa)); break;
        case 2: X = P(S, D); break;
        case 3:
            // S is a divisor, so 0 is split off; it gives full value only where the destination is
            // at its maximum too. Opaque S 100 and D 200: 55 * 255 / 100 = 140, and 255 - 140
            // leaves 115.
            if (S != 0)
                X = P(255 - std::min(255, (255 - Q(D, da)) * sa / S), M);
            else
                X = D == da ? M : 0;
            break;
        case 4: X = std::max(S + D - M, 0); plusR = false; break;
        case 5: X = Is >= Id ? P(D, sa) : P(S, da); break;
        case 6: X = std::max(P(S, da), P(D, sa)); break;
        case 7: X = S + D - P(S, D); plusR = false; break;
        case 8:
            // S cannot exceed sa, so sa - S is 0 only when they are equal, the case split off
            // here. Opaque S 155 and D 50 give 50 * 255 / 100 = 127.
            if (S != sa)
                X = P(std::min(255, Q(D, da) * sa / (sa - S)), M);
            else
                X = D != 0 ? M : 0;
            break;
        // The division by ra comes before the clamp, so the limit applies to the final channel:
        // opaque 200 + 100 gives 300, cut to 255.
        case 9: X = std::min((S + D) * 255 / ra, 255); plusR = false; dividesItself = true; break;
        case 10: X = Is <= Id ? P(D, sa) : P(S, da); break;
        case 11:
        case 13:
            // The two modes share their formulas and differ in which side picks the branch,
            // destination for 11 and source for 13. Opaque S 200 and D 100 in mode 13: 200 + 400 -
            // 2 * 78 - 255 = 189.
            if (mode == 11 ? 2 * D > da : 2 * S > sa) {
                X = T((sa + 255) * D) + T((da + 255) * S) - 2 * P(S, D) - M;
                plusR = false;
            } else {
                X = 2 * P(S, D);
            }
            break;
        case 12: {
            // The destination's unmultiplied value on a scale of 0 to 1. The int casts below cut
            // toward zero. When 2 * S equals sa the last branch runs, but its factor is 0, so only
            // P(D, sa) remains.
            const double m = Q(D, da) / 255.0;
            if (2 * S < sa)
                X = P(D, sa + int((1 - m) * (2 * S - sa)));
            else if (2 * S > sa && 4 * D <= da)
                X = P(D, sa) + P(da, int((2 * S - sa) * (4 * m * (4 * m + 1) * (m - 1) + 7 * m)));
            else
                X = P(D, sa) + P(da, int((std::sqrt(m) - m) * (2 * S - sa)));
            break;
        }
        case 14:
            // The lower half is case 3 with S doubled, the upper half case 8 with the remainder
            // doubled. Unlike case 3, a zero S gives 0 here even when D equals da.
            if (2 * S <= sa) {
                X = S != 0 ? P(255 - std::min(255, (255 - Q(D, da)) * sa / (2 * S)), M) : 0;
            } else {
                if (S != sa)
                    X = P(std::min(255, Q(D, da) * sa / (2 * (sa - S))), M);
                else
                    X = D != 0 ? M : 0;
            }
            break;
        case 15: {
            // The term is zero or negative, so T's rounding toward zero counts. Opaque S 200 and D
            // 100: t is -55 and v is 245. Each half clamps only at the end it can pass.
            const int t = T((S - sa) * da);
            const int v = (S + t + D) * 255 / ra;
            X = 2 * S > sa ? std::min(v, 255) : std::max(v, 0);
            plusR = false;
            dividesItself = true;
            break;
        }
        case 16:
            plusR = false;
            // With both opaque this holds D between 2 * S - 255 and 2 * S: S 200 lifts D 100 to
            // 145, S 50 lowers D 150 to 100, and a D in between stays.
            if (P(D, sa) < T((2 * S - sa) * da))
                X = T(S * (da + 255)) - M + P(D, 255 - sa);
            else if (P(D, sa) > 2 * P(S, da))
                X = S + P(S, da) + P(D, 255 - sa);
            else
                X = P(S, 255 - da) + D;
            break;
        // Compares the unmultiplied channels, so alpha does not move the threshold: 100 and 155
        // reach 255 and give M, 100 and 154 give 0.
        case 17: X = 255 - d[i] <= s[i] ? M : 0; break;
        case 18: X = S + D - 2 * std::min(P(S, da), P(D, sa)); plusR = false; break;
        case 19: X = P(S, da) + P(D, sa) - 2 * P(S, D); break;
        default: X = P(P(hsl[i], sa), da); break;
        }
        c[i] = plusR ? X + R : X;
        if (c[i] < 0 || c[i] > 255)
            return 0xDEADBEEFu; // never a legal blend: the channel left its range
    }
    if (!dividesItself) {
        for (int i = 0; i < 3; ++i)
            c[i] = Q(c[i], ra);
    }
    return join(c, ra);
}

// The operators fall into groups: 0 and 1 return a word untouched, 4 to 7 keep one side's colour
// and only scale its alpha, and the others mix. 8 and 9 need no final division, because the side
// whose alpha is kept enters unmultiplied where the other leaves room.
unsigned int referenceOperator(int op, unsigned int src, unsigned int dst)
{
    int s[3], d[3], sa, da, c[3];
    split(src, s, sa);
    split(dst, d, da);
    const int ra = sa + da - P(sa, da);
    switch (op) {
    case 0: return src;
    case 1: return dst;
    case 2:
        if (ra == 0)
            return 0;
        for (int i = 0; i < 3; ++i)
            c[i] = Q(P(s[i], sa) + P(P(d[i], da), 255 - sa), ra);
        return join(c, ra);
    case 3:
        if (ra == 0)
            return 0;
        for (int i = 0; i < 3; ++i)
            c[i] = Q(P(d[i], da) + P(P(s[i], sa), 255 - da), ra);
        return join(c, ra);
    case 4: return join(s, P(sa, da));
    case 5: return join(d, P(da, sa));
    case 6: return join(s, P(sa, 255 - da));
    case 7: return join(d, P(da, 255 - sa));
    case 8:
        for (int i = 0; i < 3; ++i)
            c[i] = P(s[i], sa) + P(d[i], 255 - sa);
        return join(c, da);
    case 9:
        for (int i = 0; i < 3; ++i)
            c[i] = P(d[i], da) + P(s[i], 255 - da);
        return join(c, sa);
    case 10: return 0;
    default: {
        // Removes the overlap from both sides. Two opaque pixels leave 255 + 255 - 510 = 0 and so
        // an empty word; alphas 128 and 255 leave 127.
        const int xa = sa + da - 2 * P(sa, da);
        if (xa == 0)
            return 0;
        for (int i = 0; i < 3; ++i)
            c[i] = Q(P(P(s[i], sa), 255 - da) + P(P(d[i], da), 255 - sa), xa);
        return join(c, xa);
    }
    }
}

// Pairs that reach the corners: alphas and colours at and next to 0, 128, 255.
const int kEdgeValues[] = {0, 1, 2, 63, 127, 128, 129, 200, 254, 255};

unsigned int word(int a, int r, int g, int b)
{
    return (unsigned(a) << 24) | (unsigned(r) << 16) | (unsigned(g) << 8) | unsigned(b);
}

// Random words, with alphas drawn from the edge values half of the time.
struct PairSource {
    // A fixed seed repeats the same sequence, so a failing pair turns up again on the next run.
    std::mt19937 rng{20240611};
    unsigned int next()
    {
        const unsigned int v = rng();
        const int alpha = (v & 1) ? kEdgeValues[(v >> 1) % 10] : int(v >> 24);
        return (v & 0x00FFFFFFu) | (unsigned(alpha) << 24);
    }
};

// How far apart two results look: alpha and colour weighed by its alpha
// (premultiplied), since the integer forms lose precision in the colour of
// nearly transparent pixels, where it hardly shows.
int visibleDistance(unsigned int a, unsigned int b)
{
    // For 0x02FF0000 and 0x02000000 the red bytes differ by 255, yet the distance is 255 * 2 / 255
    // = 2.
    const int aa = int(a >> 24), ba = int(b >> 24);
    int worst = std::abs(aa - ba);
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 255) * aa - int((b >> shift) & 255) * ba) / 255);
    return worst;
}

// Compares the raw bytes, alpha included and with no weighting, so it is the stricter measure for
// nearly transparent pixels.
int channelDistance(unsigned int a, unsigned int b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return worst;
}

} // namespace

class PixelBlenderTest : public QObject
{
    Q_OBJECT

private slots:
    void namesAndTables()
    {
        QCOMPARE(QString(blendModeNames[BlendModeNormal]), QString("Normal"));
        QCOMPARE(QString(blendModeNames[BlendModeLinearBurn]), QString("Linear Burn (Subtractive)"));
        QCOMPARE(QString(blendModeNames[BlendModeLinearDodge]), QString("Linear Dodge (Additive)"));
        QCOMPARE(QString(blendModeNames[BlendModeLuminosity]), QString("Luminosity"));
        // Pins table entries to their functions, so that an enumerator and its slot cannot drift
        // apart unnoticed. Slots at both ends are covered, and the first function has to appear in
        // both integer tables.
        QVERIFY(blendFunctionI[BlendModeNormal] == &PixelBlender::sourceOverDestinationI);
        QVERIFY(alphaBlendFunctionI[AlphaBlendSourceOverDestination] == &PixelBlender::sourceOverDestinationI);
        QVERIFY(blendFunctionF[BlendModeHardMix] == &PixelBlender::hardMixF);
        QVERIFY(alphaBlendFunctionF[AlphaBlendSourceXorDestination] == &PixelBlender::sourceXorDestinationF);
        QVERIFY(blendFunctionI[BlendModeLuminosity] == &PixelBlender::luminosityI);
    }

    void integerModesMatchTranscription_data()
    {
        QTest::addColumn<int>("mode");
        for (int m = 0; m < BlendModeCount; ++m)
            QTest::newRow(blendModeNames[m]) << m;
    }

    void integerModesMatchTranscription()
    {
        QFETCH(int, mode);
        // The QtTest macros return from the lambda only, so after a failed pair the loops carry on
        // with the next one.
        auto check = [&](unsigned int s, unsigned int d) {
            const unsigned int expected = referenceBlend(mode, s, d);
            QVERIFY2(expected != 0xDEADBEEFu, qPrintable(QString("channel out of range for %1 %2").arg(s, 8, 16).arg(d, 8, 16)));
            const unsigned int actual = blendFunctionI[mode](s, d);
            if (actual != expected)
                QFAIL(qPrintable(QString("%1 over %2: %3, expected %4").arg(s, 8, 16, QChar('0')).arg(d, 8, 16, QChar('0'))
                                     .arg(actual, 8, 16, QChar('0')).arg(expected, 8, 16, QChar('0'))));
        };
        // Four nested loops over ten values make 10,000 pairs. The three channels are derived
        // differently, so a swapped channel shows.
        for (int sa : kEdgeValues)
            for (int da : kEdgeValues)
                for (int s : kEdgeValues)
                    for (int d : kEdgeValues)
                        check(word(sa, s, 255 - s, s / 2), word(da, d, d / 3, 255 - d));
        PairSource pairs;
        for (int i = 0; i < 200000; ++i) {
            // Drawn in a statement of its own because the order in which arguments are evaluated
            // is not fixed; two next() calls in one argument list could swap the pair.
            const unsigned int s = pairs.next();
            check(s, pairs.next());
        }
    }

    void operatorsMatchTranscription_data()
    {
        QTest::addColumn<int>("op");
        for (int op = 0; op < AlphaBlendModeCount; ++op)
            QTest::newRow(qPrintable(QString::number(op))) << op;
    }

    void operatorsMatchTranscription()
    {
        QFETCH(int, op);
        PairSource pairs;
        for (int sa : kEdgeValues)
            for (int da : kEdgeValues)
                for (int v : kEdgeValues)
                    QCOMPARE(alphaBlendFunctionI[op](word(sa, v, 7, 255 - v), word(da, 255 - v, v, 9)),
                             referenceOperator(op, word(sa, v, 7, 255 - v), word(da, 255 - v, v, 9)));
        for (int i = 0; i < 100000; ++i) {
            const unsigned int s = pairs.next(), d = pairs.next();
            if (alphaBlendFunctionI[op](s, d) != referenceOperator(op, s, d))
                QFAIL(qPrintable(QString("%1 with %2").arg(s, 8, 16).arg(d, 8, 16)));
        }
    }

    void workedExamples_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<unsigned int>("source");
        QTest::addColumn<unsigned int>("destination");
        QTest::addColumn<unsigned int>("expected");
        QTest::addColumn<bool>("floatAgrees"); // false where rounding breaks a tie
        // The loss is intended: 200 at alpha 128 becomes P = 100, then Q = 199, or 0xC7.
        QTest::newRow("normal, transparent source") << 0 << 0x00123456u << 0x80C8C8C8u << 0x80C7C7C7u << true;
        QTest::newRow("normal, both transparent") << 0 << 0x00FFFFFFu << 0x00FFFFFFu << 0u << true;
        QTest::newRow("normal, opaque over opaque") << 0 << 0xFF123456u << 0xFFABCDEFu << 0xFF123456u << true;
        QTest::newRow("multiply by white") << 2 << 0xFFFFFFFFu << 0xFF3A7FC0u << 0xFF3A7FC0u << true;
        QTest::newRow("screen with black") << 7 << 0xFF000000u << 0xFF3A7FC0u << 0xFF3A7FC0u << true;
        QTest::newRow("difference of equals") << 18 << 0xFF3A7FC0u << 0xFF3A7FC0u << 0xFF000000u << true;
        QTest::newRow("hard mix 100+155") << 17 << 0xFF646464u << 0xFF9B9B9Bu << 0xFFFFFFFFu << true;
        QTest::newRow("hard mix 100+154") << 17 << 0xFF646464u << 0xFF9A9A9Au << 0xFF000000u << true;
        QTest::newRow("linear dodge 200+100") << 9 << 0xFFC8C8C8u << 0xFF646464u << 0xFFFFFFFFu << true;
        QTest::newRow("linear burn 100+100") << 4 << 0xFF646464u << 0xFF646464u << 0xFF000000u << true;
        // Pure red and a grey of the same intensity (76): the destination wins.
        QTest::newRow("darker color tie") << 5 << 0xFFFF0000u << 0xFF4C4C4Cu << 0xFF4C4C4Cu << false;
        QTest::newRow("lighter color tie") << 10 << 0xFFFF0000u << 0xFF4C4C4Cu << 0xFF4C4C4Cu << false;
        QTest::newRow("darker color") << 5 << 0xFF101010u << 0xFF4C4C4Cu << 0xFF101010u << true;
        QTest::newRow("lighter color") << 10 << 0xFF101010u << 0xFF4C4C4Cu << 0xFF4C4C4Cu << true;
    }

    void workedExamples()
    {
        QFETCH(int, mode);
        QFETCH(unsigned int, source);
        QFETCH(unsigned int, destination);
        QFETCH(unsigned int, expected);
        QFETCH(bool, floatAgrees);
        QCOMPARE(blendFunctionI[mode](source, destination), expected);
        if (floatAgrees)
            QVERIFY(channelDistance(blendFunctionF[mode](source, destination), expected) <= 1);
    }

    void transparentSidesPassThrough()
    {
        const unsigned int d = 0x7F406080u, s = 0x9A102030u;
        // Starts at 1 because mode 0 recomputes the destination: 0x40 at alpha 0x7F would come
        // back as 62 instead of 64.
        for (int m = 1; m < BlendModeCount; ++m) {
            QCOMPARE(blendFunctionI[m](s & 0x00FFFFFFu, d), d);
            QCOMPARE(blendFunctionI[m](s, d & 0x00FFFFFFu), s);
            QCOMPARE(blendFunctionF[m](s & 0x00FFFFFFu, d), d);
            QCOMPARE(blendFunctionF[m](s, d & 0x00FFFFFFu), s);
        }
    }

    void operatorAlphas()
    {
        for (unsigned int s : {0x00FF8040u, 0x80FF8040u, 0xFFFF8040u}) {
            for (unsigned int d : {0x00102030u, 0x40102030u, 0xFF102030u}) {
                QCOMPARE(PixelBlender::sourceClearDestinationI(s, d), 0u);
                QCOMPARE(PixelBlender::sourceAtopDestinationI(s, d) >> 24, d >> 24);
                QCOMPARE(PixelBlender::destinationAtopSourceI(s, d) >> 24, s >> 24);
                QCOMPARE(PixelBlender::sourceInDestinationI(s, d) & 0x00FFFFFFu, 0x00FF8040u);
            }
        }
        // Alpha drops to 0 but the source's colour bytes stay, so the result is not simply 0.
        QCOMPARE(PixelBlender::sourceInDestinationI(0xFFFF8040u, 0x00102030u), 0x00FF8040u);
        QCOMPARE(PixelBlender::sourceXorDestinationI(0xFF000000u, 0xFF000000u), 0u);
    }

    // The float forms follow the same steps; rounding may move a channel by a
    // step or two, and where a mode branches on a comparison that rounding
    // tips, the other branch's result. Those modes are held to "nearly all".
    void floatModesTrackIntegerModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<int>("steps");
        // Multiplied by the 100,000 pairs in the test, a share of 0.001 lets 100 of them pass the
        // limit, 0.03 lets 3000, and 0.0 none.
        QTest::addColumn<double>("share"); // of pairs allowed further apart than steps
        // Straight sums and products: only rounding.
        for (int m : {0, 4, 7, 9, 15, 18})
            QTest::newRow(blendModeNames[m]) << m << false << 3 << 0.0;
        for (int m : {1, 2, 6, 16, 19})
            QTest::newRow(blendModeNames[m]) << m << false << 4 << 0.0;
        QTest::newRow(blendModeNames[17]) << 17 << false << 4 << 0.001;
        // Ties of intensity that rounding breaks the other way pick the other
        // side's whole colour.
        for (int m : {5, 10})
            QTest::newRow(blendModeNames[m]) << m << false << 4 << 0.005;
        // The doubled products of the integer forms double their truncation.
        for (int m : {11, 12, 13})
            QTest::newRow(blendModeNames[m]) << m << false << 8 << 0.0;
        // Burns and dodges divide by small premultiplied values and so
        // magnify the integer truncation; integer HSL is quantised to 255
        // steps of hue, which tells most at low saturation.
        for (int m : {3, 8, 14, 20, 21, 22, 23})
            QTest::newRow(blendModeNames[m]) << m << false << 8 << 0.03;
        for (int op = 0; op < AlphaBlendModeCount; ++op)
            QTest::newRow(qPrintable(QString("operator %1").arg(op))) << op << true << 3 << 0.0;
    }

    void floatModesTrackIntegerModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, alpha);
        QFETCH(int, steps);
        QFETCH(double, share);
        // The same number means a mode or an operator depending on alpha, so the flag has to
        // choose the pair of tables before indexing.
        const PixelBlendFunction fi = alpha ? alphaBlendFunctionI[mode] : blendFunctionI[mode];
        const PixelBlendFunction ff = alpha ? alphaBlendFunctionF[mode] : blendFunctionF[mode];
        std::mt19937 rng(7);
        const int n = 100000;
        int far = 0;
        for (int i = 0; i < n; ++i) {
            const unsigned int s = rng(), d = rng();
            if (visibleDistance(fi(s, d), ff(s, d)) > steps)
                ++far;
        }
        QVERIFY2(far <= share * n, qPrintable(QString("%1 of %2 pairs more than %3 steps apart").arg(far).arg(n).arg(steps)));
    }
};

QTEST_GUILESS_MAIN(PixelBlenderTest)
#include "tst_pixelblender.moc"
