#include "lightshift.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <cstdio>
#include <random>

using namespace transformationframe;

namespace {

enum class Pixels {
    Black, // a shadow's caster: black at every alpha
    BlackInside, // the same with a transparent edge of two pixels
    Alike, // colours every routine of Qt premultiplies alike
    Any, // colours some routine premultiplies otherwise
};

QImage pixels(Pixels kind, QSize size, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            int alpha = byte(random);
            if (alpha < 40)
                alpha = 0;
            else if (alpha > 215)
                alpha = 255;
            switch (kind) {
            case Pixels::Black:
                row[x] = qRgba(0, 0, 0, alpha);
                break;
            case Pixels::BlackInside: {
                const bool edge = x < 2 || y < 2 || x >= size.width() - 2 || y >= size.height() - 2;
                row[x] = qRgba(0, 0, 0, edge ? 0 : alpha);
                break;
            }
            case Pixels::Alike: {
                // Opaque with channels of 0 or from 128; or transparent.
                const auto channel = [&] { return byte(random) < 64 ? 0 : 128 + byte(random) / 2; };
                row[x] = alpha < 128 ? qRgba(byte(random), byte(random), byte(random), 0)
                                     : qRgba(channel(), channel(), channel(), 255);
                break;
            }
            case Pixels::Any:
                row[x] = qRgba(byte(random), byte(random), byte(random), alpha);
                break;
            }
        }
    }
    return image;
}

struct DrawCase
{
    const char* name;
    Pixels kind;
    QSize image;
    QSize canvas;
    QPointF shift; // the painter's sub-pixel translation
    QPointF at; // where the image is drawn under it
    QPainter::CompositionMode mode;
    bool filledCanvas; // else transparent
    int fast; // 1: the wide way must be taken, 0: must not, -1: either
    qreal canvasRatio = 1.0; // the canvas's device pixel ratio
};

const DrawCase kCases[] = {
    // A drop shadow's caster at the default light, over a clear canvas.
    {"caster",
     Pixels::Black,
     {40, 30},
     {48, 38},
     {1.4142135623730951, 1.4142135623730951},
     {0, 0},
     QPainter::CompositionMode_SourceOver,
     false,
     1},
    {"caster with an edge",
     Pixels::BlackInside,
     {40, 30},
     {48, 38},
     {2.7, 3.2},
     {0.25, 0.5},
     QPainter::CompositionMode_SourceOver,
     true,
     1},
    // The inner shadow's flat layer and the satin's two copies.
    {"layer, Source",
     Pixels::Black,
     {33, 21},
     {25, 15},
     {-3.3, -2.9},
     {0, 0},
     QPainter::CompositionMode_Source,
     true,
     1},
    {"satin, Xor", Pixels::Black, {20, 20}, {16, 16}, {-1.75, 2.125}, {0, 0}, QPainter::CompositionMode_Xor, true, 1},
    {"colours alike",
     Pixels::Alike,
     {31, 17},
     {40, 40},
     {5.6, -0.3},
     {1, 2},
     QPainter::CompositionMode_SourceOver,
     true,
     1},
    {"multiply", Pixels::Black, {17, 23}, {30, 30}, {0.9, 0.1}, {3, 3}, QPainter::CompositionMode_Multiply, true, 1},
    // Whole and nearly whole shifts: Qt's samples then fall just short of
    // whole positions.
    {"whole shift", Pixels::Black, {30, 30}, {36, 36}, {3, 2}, {0, 0}, QPainter::CompositionMode_SourceOver, true, -1},
    {"no shift", Pixels::Black, {30, 30}, {30, 30}, {0, 0}, {0, 0}, QPainter::CompositionMode_Source, true, -1},
    {"nearly whole",
     Pixels::Black,
     {30, 30},
     {36, 36},
     {2 + 1e-9, 1 - 1e-12},
     {0, 0},
     QPainter::CompositionMode_SourceOver,
     true,
     -1},
    {"half and 1/65536",
     Pixels::Black,
     {30, 30},
     {36, 36},
     {0.5 - 1.0 / 65536, 1.5 + 1.0 / 65536},
     {0, 0},
     QPainter::CompositionMode_SourceOver,
     true,
     -1},
    // Lines beyond Qt's buffer of 2048 pixels, rows beyond its batch of 256
    // spans, and a canvas that cuts the image on every side.
    {"wider than a buffer",
     Pixels::Black,
     {2100, 3},
     {2110, 6},
     {4.3, 0.7},
     {0, 0},
     QPainter::CompositionMode_SourceOver,
     true,
     1},
    {"taller than a batch",
     Pixels::Black,
     {7, 700},
     {12, 704},
     {0.6, 2.2},
     {0, 0},
     QPainter::CompositionMode_Source,
     true,
     1},
    {"cut on every side",
     Pixels::Black,
     {50, 50},
     {30, 30},
     {-10.4, -9.8},
     {0, 0},
     QPainter::CompositionMode_SourceOver,
     true,
     1},
    {"one pixel", Pixels::Black, {1, 1}, {4, 4}, {1.5, 1.25}, {0, 0}, QPainter::CompositionMode_SourceOver, true, 1},
    // Colours that Qt's routines premultiply apart keep Qt's own draw.
    {"any colours", Pixels::Any, {40, 30}, {48, 38}, {1.3, 2.6}, {0, 0}, QPainter::CompositionMode_SourceOver, true, 0},
    // A canvas of device pixel ratio 2: its size in device pixels is not
    // the painter's, so Qt's own draw is kept.
    {"high-density canvas",
     Pixels::Black,
     {40, 30},
     {96, 76},
     {1.3, 2.6},
     {0, 0},
     QPainter::CompositionMode_SourceOver,
     true,
     0,
     2.0},
};

QImage canvas(const DrawCase& draw, unsigned seed)
{
    if (draw.filledCanvas)
        return pixels(Pixels::Any, draw.canvas, seed);
    QImage clear(draw.canvas, QImage::Format_ARGB32);
    clear.fill(0);
    return clear;
}

// Every case drawn both ways in this process, under the routines Qt picked
// for it; what differs is printed. The number of faults is the exit code.
int compareDraws()
{
    int faults = 0;
    unsigned seed = 1;
    for (const DrawCase& draw : kCases) {
        for (int variant = 0; variant < 3; ++variant, ++seed) {
            const QImage image = pixels(draw.kind, draw.image, seed);
            QImage expected = canvas(draw, seed + 1000);
            expected.setDevicePixelRatio(draw.canvasRatio);
            QImage actual = expected.copy();
            const QTransform shift = subPixelTranslation(draw.shift.x() + variant * 0.37, draw.shift.y());
            bool fast = false;
            for (QImage* target : {&expected, &actual}) {
                QPainter painter(target);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                painter.setCompositionMode(draw.mode);
                painter.setWorldTransform(shift);
                if (target == &expected)
                    painter.drawImage(draw.at, image);
                else
                    fast = drawShifted(painter, draw.at, image);
            }
            if (actual != expected) {
                std::printf("%s (%d): the bytes differ\n", draw.name, variant);
                ++faults;
            }
            if (draw.fast >= 0 && fast != (draw.fast == 1)) {
                std::printf("%s (%d): drawn the %s way\n", draw.name, variant, fast ? "wide" : "plain");
                ++faults;
            }
        }
    }
    std::fflush(stdout);
    return faults;
}

} // namespace

class LightShiftTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt picks its pixel routines once for a process: each set it has runs
    // in a child of its own, against Qt's own drawImage.
    void drawsQtsOwnBytes_data()
    {
        QTest::addColumn<QString>("disabled");
        QTest::newRow("every routine") << QString();
        QTest::newRow("AVX2") << QStringLiteral("avx512f");
        QTest::newRow("SSE4.1") << QStringLiteral("avx512f avx2");
        QTest::newRow("SSE2") << QStringLiteral("avx512f avx2 avx sse4.2 sse4.1 ssse3 sse3");
    }

    void drawsQtsOwnBytes()
    {
        QFETCH(QString, disabled);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_NO_CPU_FEATURE"), disabled);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--compare-draws")});
        QVERIFY(child.waitForFinished(korvatest::kWideTimeoutMs));
        const QByteArray faults = child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, faults.constData());
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--compare-draws") == 0) {
        QGuiApplication app(argc, argv);
        return compareDraws();
    }
    QGuiApplication app(argc, argv);
    LightShiftTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lightshift.moc"
