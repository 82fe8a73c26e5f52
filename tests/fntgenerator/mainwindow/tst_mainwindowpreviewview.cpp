// The preview window's view of glyphs that large effects surround, through
// the real window and the real glow and shadow plug-ins.

#include "mainwindowtesting.h"
#include "testmain.h"
#include "testsupport.h"
#include "widgets/previewwidget.h"

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScrollBar>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace mainwindowtesting;

namespace {

const QString OuterGlowId = QStringLiteral("korvadesk.graphics.transformations.outerglow");
const QString DropShadowId = QStringLiteral("korvadesk.graphics.transformations.dropshadow");

// Little-endian fields, as the plug-ins' blocks are laid out.
struct Block
{
    QByteArray bytes;
    Block& i32(qint32 value)
    {
        const qint32 little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&little), 4);
        return *this;
    }
    Block& u32(quint32 value) { return i32(qint32(value)); }
    Block& f32(float value)
    {
        quint32 bits = 0;
        std::memcpy(&bits, &value, 4);
        return u32(bits);
    }
    Block& u8(quint8 value)
    {
        bytes.append(char(value));
        return *this;
    }
};

// A white outer glow of 250 px: the largest size, opacity 192.
QByteArray glowBlock()
{
    Block block;
    block.i32(48).i32(1).i32(0).u8(255).u8(255).u8(255).i32(2);
    block.f32(0.0f).u32(0xFF000000u).f32(1.0f).u32(0xFFFFFFFFu);
    block.u8(192).i32(0).i32(0).i32(250);
    return block.bytes;
}

// A red drop shadow of size 250 cast 250 px away.
QByteArray shadowBlock()
{
    Block block;
    block.i32(28).i32(1).u8(255).u8(0).u8(0).u8(192).f32(135.0f).i32(250).i32(0).i32(250);
    return block.bytes;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    korvadesk::common::widgets::PreviewWidget* previewWindow() { return window->previewWindow; }

    void addWithBlock(const QString& id, const QByteArray& block)
    {
        QVERIFY(window->fillTransformationsModel.insert(id));
        QBuffer buffer;
        buffer.setData(block);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(window->previewGenerator.fillTransformations.last()->transformation->load(&buffer), block.size());
    }

    // The preview's image once a pass for `text` has shown it.
    QImage renderedPreview(const QString& text)
    {
        window->refreshPreview();
        const bool shown = QTest::qWaitFor(
            [&] {
                return !previewWindow()->getImage().isNull() && !window->previewGenerator.isRunning()
                    && window->previewGenerator.text == text;
            },
            korvatest::kWideTimeoutMs);
        QCoreApplication::processEvents();
        return shown ? previewWindow()->getImage() : QImage();
    }

    // The part of the image in view, in the image's pixels.
    QRect inView()
    {
        QCoreApplication::processEvents();
        const QRect shown = previewWindow()->imageRect();
        return QRect(-shown.topLeft(), previewWindow()->viewport()->size())
            .intersected(QRect(QPoint(0, 0), shown.size()));
    }

    // The glyphs' own pixels: opaque black, which neither the white glow
    // nor the red shadow (at most 192 of alpha) makes.
    static int glyphPixels(const QImage& image, const QRect& area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                count += line[x] == 0xFF000000u;
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        setUpLikeTheProgram();
        loadPluginsFrom(QStringLiteral(KORVA_OUTPUT_DIR "/plugins"));
        QVERIFY(pluginRegistry.contains(OuterGlowId) && pluginRegistry.contains(DropShadowId));
    }
    // The plug-ins' objects go before their code.
    void cleanup() { window.reset(); }
    void cleanupTestCase() { unloadPlugins(); }

    // 200 points with an outside stroke of 40, three outer glows of 250 and
    // a drop shadow of 250: the glyphs lie hundreds of pixels from the
    // strip's corner, yet the window opens on them, at its first-start size
    // and larger. Once the user scrolls, a new setting keeps the view there.
    void previewOpensOnTheGlyphs_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("first-start size") << QSize(500, 100);
        QTest::newRow("larger") << QSize(1000, 400);
    }
    void previewOpensOnTheGlyphs()
    {
        QFETCH(QSize, size);
        QFile::remove(MainWindow::previousRunTemplatePath());
        window.reset(new MainWindow(nullptr));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(QTest::qWaitForWindowExposed(previewWindow()));
        previewWindow()->resize(size);
        child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Ko"));
        child<QDoubleSpinBox>(window.get(), "spinFontSize")->setValue(200);
        child<QDoubleSpinBox>(window.get(), "spinStrokeWidth")->setValue(40);
        child<QComboBox>(window.get(), "comboStrokePosition")->setCurrentIndex(0);
        for (int glow = 0; glow < 3; ++glow)
            addWithBlock(OuterGlowId, glowBlock());
        addWithBlock(DropShadowId, shadowBlock());

        const QImage image = renderedPreview(QStringLiteral("Ko"));
        QVERIFY(!image.isNull());
        // The strip is larger than the window both ways, and its corner
        // holds nothing of the glyphs.
        QVERIFY(image.width() > previewWindow()->width() && image.height() > previewWindow()->height());
        QCOMPARE(glyphPixels(image, QRect(QPoint(0, 0), previewWindow()->viewport()->size())), 0);
        QTRY_VERIFY(previewWindow()->horizontalScrollBar()->isVisibleTo(previewWindow()));
        const QRect view = inView();
        QCOMPARE(view.size(), previewWindow()->viewport()->size());
        // A good part of the view is the glyphs themselves.
        QVERIFY2(glyphPixels(image, view) > view.width() * view.height() / 10,
                 qPrintable(
                     QStringLiteral("%1 of %2").arg(glyphPixels(image, view)).arg(view.width() * view.height())));

        // The user scrolls; the next text is shown where the user left it.
        QScrollBar* const bar = previewWindow()->horizontalScrollBar();
        bar->setValue(bar->value() - 30);
        const QPoint left = inView().topLeft();
        child<QLineEdit>(window.get(), "textPreviewText")->setText(QStringLiteral("Kor"));
        QVERIFY(!renderedPreview(QStringLiteral("Kor")).isNull());
        QCOMPARE(inView().topLeft(), left);
    }
};

KORVA_TEST_MAIN(MainWindowTest)
#include "tst_mainwindowpreviewview.moc"
