/*
 * Drives an image-picking button through its setters and its real dialogs, and checks the signal,
 * the stored image and the painted pixels. A fresh window, button and receiver surround each test.
 * A click returns only after the file dialog has closed, so the answer to that dialog is queued
 * before the click, and the answer to a following message box is queued from inside the first
 * answer. Painting is checked with images whose pixels encode their own coordinates, so a grab
 * tells which source pixel landed where.
 */
#include "widgets/imagebutton.h"
#include "widgets/widgetfactory.h"

#include "paintcounter.h"
#include "pngchunks.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QtTest>

#include "testmain.h"
#include "testsupport.h"

#include <functional>
#include <memory>

namespace kc = korvadesk::common;
using kc::widgets::ImageButton;

// Receives imageChanged the way the pattern plug-ins do: by signature string.
class ImageReceiver : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival, so the size tells how often the signal came and last() what came
    // most recently.
    QList<QImage> images;

public slots:
    void onImage(const QImage& image) { images << image; }
};

namespace {

// Tells where the button draws: its face shrunk by 5 on every side.
class ProbeButton : public ImageButton
{
public:
    using ImageButton::ImageButton;

    QRect innerRect()
    {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The style decides how much of the button is face, so the rectangle is asked for instead
        // of being computed from the widget's size.
        const QRect face = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
        return face.adjusted(5, 5, -5, -5);
    }
};

// Pixel (x, y) of a coded image carries x in red and y in green.
QImage codedImage(int width, int height)
{
    // qRgb() keeps the low 8 bits of a channel, so coordinates repeat from 256 on; tests that read
    // them back use smaller images. The pixels are opaque, so no background shows through.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x, y, 200);
    }
    return image;
}

// The first three quarters of a picture of noise as Qt's own writer stores
// it in `format`: its header whole, its data cut short.
QByteArray cutShortImage(const char* format)
{
    // Noise hardly compresses, which keeps the pixel data far larger than the header, so a cut at
    // three quarters falls in the data.
    QImage image(64, 64, QImage::Format_RGB32);
    // A fixed seed gives the same picture in each run.
    quint32 state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Unsigned overflow wraps modulo 2^32, which this generator relies on.
            state = state * 1103515245u + 12345u;
            // Takes the upper 24 bits of the state as the colour; the low bits of such a generator
            // repeat after short periods.
            line[x] = 0xFF000000u | (state >> 8);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.left(bytes.size() * 3 / 4);
}

// Holds for the button's default colours only, #FFFFFF and #CCCCCC. The match is exact, so it must
// not be used on pixels where image and background blend.
bool isCheckerboard(QRgb c)
{
    return c == qRgb(255, 255, 255) || c == qRgb(204, 204, 204);
}

// Blue is 200 throughout a coded image, so scaling, which mixes neighbours, leaves it at 200. The
// default checkerboard has blue 255 or 204 and cannot be mistaken for it.
bool isImage(QRgb c)
{
    return qBlue(c) == 200;
}

// Runs `act` on the next modal window once it is up (a file dialog or a
// message box opened by the button).
void onModal(std::function<void(QWidget*)> act)
{
    // The timer fires inside the dialog's own event loop, and is set again every 20 ms until a
    // modal window exists. Queue an action only if a window will follow, or it will act on one
    // opened by a later test. The shared pointer lets the lambda be copied and keeps its object
    // alive until the action has run; a retry makes a new one before the old one goes.
    QTimer::singleShot(20, [act, expected = std::make_shared<korvatest::ExpectedMessageBoxes>()]() {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else
            onModal(act);
    });
}

// An empty path cancels the dialog. `afterAccept` runs once the dialog has accepted the path but
// before the button's code gets control back, which lets a test change the file or the process
// between choosing and loading.
void chooseFile(const QString& path, std::function<void()> afterAccept = nullptr)
{
    onModal([path, afterAccept](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // On failure QVERIFY returns from this lambda only; the test function that clicked the
        // button goes on.
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Image File"));
        QVERIFY(dialog->nameFilters().first().startsWith("All Supported Files (*.map *.png *.bmp *jpg *.pcx *.tga)"));
        QCOMPARE(dialog->nameFilters().size(), 8);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // As typed by the user: selectFile() leaves a focused name field alone.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        // accept() is protected in QFileDialog, so it is called by name. The direct connection
        // completes it before the next line looks at the dialog.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        // The dialog stays open if it does not take the name, for instance because the file does
        // not exist, so callers must create the file first.
        QVERIFY(!dialog->isVisible());
        if (afterAccept)
            afterAccept();
    });
}

// The pattern plug-ins' limits.
constexpr int kPatternSide = 32767;
// 67,108,864 pixels. A picture of 32767 x 32767 has 1,073,676,289, so it passes the side limit and
// fails this one. The cast keeps the count in 64 bits.
constexpr qint64 kPatternPixels = qint64(1) << 26;

// The head of a 1-bit grey PNG of the given size: what a reader sees before
// it inflates a byte.
QByteArray pngHead(quint32 width, quint32 height)
{
    using korvatest::bigEndian32;
    using korvatest::pngChunk;
    // No pixel data and no closing chunk follow, so a reader that went on to decode would fail and
    // could not report the size as the reason.
    return korvatest::pngSignature()
        + pngChunk("IHDR", bigEndian32(width) + bigEndian32(height) + QByteArray::fromHex("0100000000"))
        + pngChunk("IDAT", QByteArray::fromHex("7801"));
}

// Answers the next message box, keeping its text.
void answerMessage(QString* shown)
{
    // `shown` is written later, from the event loop, so the caller's string must live until the
    // box is answered. Callers wait for the text before they return.
    onModal([shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        *shown = box->text();
        // Clicked last, since the click closes the box and its text has to be copied first.
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

// Qt Test runs a slot once per row of the `_data` slot of the same name, with init() and cleanup()
// around each row.
class ImageButtonTest : public QObject
{
    Q_OBJECT

private:
    QWidget* mWindow = nullptr;
    // A child of mWindow, deleted along with it.
    ProbeButton* mButton = nullptr;
    // Has no parent, so cleanup() deletes it separately.
    ImageReceiver* mReceiver = nullptr;

    // A button whose inner rectangle is 60 x 40.
    QRect placeButton()
    {
        mButton->setGeometry(0, 0, 70, 50);
        const QRect inner = mButton->innerRect();
        // Adds what the first try lacked. If a 70 x 50 button has an inner rectangle of 56 x 38,
        // it becomes 70 + 60 - 56 = 74 wide and 50 + 40 - 38 = 52 high. This works as long as the
        // style's margins do not depend on the size.
        mButton->setGeometry(0, 0, 70 + 60 - inner.width(), 50 + 40 - inner.height());
        return mButton->innerRect();
    }

    QImage grab() { return mButton->grab().toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    void init()
    {
        mWindow = new QWidget;
        mWindow->resize(200, 100);
        mButton = new ProbeButton(mWindow);
        mWindow->show();
        // A hidden widget ignores repaint requests, so counting paints needs a window that is
        // really exposed.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        mReceiver = new ImageReceiver;
        // String connections are matched at run time in normalized form, where `const QImage&` is
        // written QImage. A mismatch still compiles and gives only a false connection, hence the
        // check.
        QVERIFY(connect(mButton, SIGNAL(imageChanged(QImage)), mReceiver, SLOT(onImage(QImage))));
    }

    void cleanup()
    {
        delete mWindow;
        delete mReceiver;
    }

    void construction()
    {
        ImageButton* made = kc::createImageButton(mWindow);
        QCOMPARE(made->parent(), mWindow);
        QCOMPARE(made->image().size(), QSize(13, 12));
        // Deleting a child takes it out of its parent's list, so cleanup() does not delete it
        // again.
        delete made;
        QCOMPARE(mButton->parent(), mWindow);
        QCOMPARE(mButton->backgroundColor1(), QColor("#FFFFFF"));
        QCOMPARE(mButton->backgroundColor2(), QColor("#CCCCCC"));
        QCOMPARE(mButton->image().size(), QSize(13, 12));
        QCOMPARE(mButton->image().format(), QImage::Format_ARGB32);
        QVERIFY(mButton->image().hasAlphaChannel());
        QVERIFY(!mButton->fitIn());
        QVERIFY(!mButton->isTiled());
        QCOMPARE(mButton->minimumHeight(), 32);
        QCOMPARE(mButton->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(mButton->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        QLibrary library(QStringLiteral(KORVA_OUTPUT_DIR "/libkorvadesk.common.so"));
        // The mangled name includes the namespace and the parameter type, so this fails if the
        // factory is renamed, takes other arguments or is no longer exported.
        QVERIFY(library.resolve("_ZN9korvadesk6common17createImageButtonEP7QWidget"));
        // Users who connect by string depend on these exact signatures; indexOfSlot() gives -1 for
        // one that is missing.
        for (const char* slot : {"setBackgroundColor1(QColor)", "setBackgroundColor2(QColor)", "setImage(QImage)",
                                 "setFitIn(bool)", "setTiled(bool)", "onClicked()"})
            QVERIFY2(mButton->metaObject()->indexOfSlot(slot) >= 0, slot);
    }

    void setImageAlwaysReports()
    {
        const QImage image = codedImage(8, 8);
        mButton->setImage(image);
        // The same image again still counts as news, unlike the other setters, which ignore an
        // unchanged value.
        mButton->setImage(image);
        QCOMPARE(mReceiver->images.size(), 2);
        QCOMPARE(mReceiver->images.last(), image);
        // Whatever comes in, ARGB32 goes out.
        mButton->setImage(image.convertToFormat(QImage::Format_RGB888));
        QCOMPARE(mReceiver->images.last().format(), QImage::Format_ARGB32);
        // RGB888 has no alpha, but the coded image is opaque, so the pixel survives the round trip
        // whole.
        QCOMPARE(mButton->image().pixel(3, 4), image.pixel(3, 4));
    }

    void settersRepaintOnChange()
    {
        PaintCounter paints(mButton);
        // These three values are the defaults, so nothing changes and nothing may be painted.
        mButton->setBackgroundColor1(QColor("#FFFFFF"));
        mButton->setFitIn(false);
        mButton->setTiled(false);
        QCOMPARE(paints.count, 0);
        mButton->setBackgroundColor2(QColor(255, 0, 0));
        mButton->setFitIn(true);
        mButton->setTiled(true);
        // No event loop runs between the three setters, so each has to paint at once. Posted
        // updates would be merged and not yet counted here.
        QCOMPARE(paints.count, 3);
        QVERIFY(mButton->fitIn() && mButton->isTiled());
        QCOMPARE(mButton->backgroundColor2(), QColor(255, 0, 0));
        // A null image leaves the checkerboard uncovered for the pixel checks.
        mButton->setImage(QImage());
        const QRect inner = placeButton();
        // The new checkerboard: colour 1 in the top-left square of the tile.
        const QImage shot = grab();
        QCOMPARE(shot.pixel(inner.x() + 3, inner.y() + 3), qRgb(255, 255, 255));
        // Offsets 3 and 11 lie in neighbouring squares of one row, so the two colours must differ.
        QCOMPARE(shot.pixel(inner.x() + 11, inner.y() + 3), qRgb(255, 0, 0));
    }

    void placement_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fitIn");
        QTest::addColumn<QRect>("drawn");
        // The smaller of 60/100 and 40/50 is the scale: 0.6 gives 60 x 30, centred at y = (40 -
        // 30) / 2 = 5.
        QTest::newRow("fitted, wide") << QSize(100, 50) << true << QRect(0, 5, 60, 30);
        // Here the height decides: 40/80 = 0.5 gives 10 x 40, at x = (60 - 10) / 2 = 25.
        QTest::newRow("fitted, tall") << QSize(20, 80) << true << QRect(25, 0, 10, 40);
        // Centring at full size gives a negative origin, (60 - 100) / 2 = -20 and (40 - 50) / 2 =
        // -5, and the overhang is cut off.
        QTest::newRow("not fitted, cropped") << QSize(100, 50) << false << QRect(-20, -5, 100, 50);
        // The scale stops at 1. The odd remainder is rounded down: (60 - 13) / 2 = 23.
        QTest::newRow("small, never enlarged") << QSize(13, 12) << true << QRect(23, 14, 13, 12);
        QTest::newRow("small, not fitted") << QSize(13, 12) << false << QRect(23, 14, 13, 12);
    }

    void placement()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fitIn);
        QFETCH(QRect, drawn);
        const QRect inner = placeButton();
        // The expected rectangles in the rows hold only for this inner size.
        QCOMPARE(inner.size(), QSize(60, 40));
        mButton->setFitIn(fitIn);
        mButton->setImage(codedImage(size.width(), size.height()));
        const QImage shot = grab();
        // One factor serves both axes because the proportions are kept.
        const double scale = double(drawn.width()) / size.width();
        // Inside R, away from the outline, every pixel is the image's or the
        // checkerboard's, and the image's pixels come from the right place.
        for (int y = 2; y < 38; ++y) {
            for (int x = 2; x < 58; ++x) {
                const QRgb c = shot.pixel(inner.x() + x, inner.y() + y);
                // Pixels within one of the image's border belong to neither set and go unchecked,
                // since smooth scaling may blend them with the background.
                const bool inside = drawn.adjusted(1, 1, -1, -1).contains(x, y);
                const bool outside = !drawn.adjusted(-1, -1, 1, 1).contains(x, y);
                if (inside) {
                    QVERIFY2(isImage(c), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    // Undoes the placement to find the source column: at scale 0.6 and origin 0, x
                    // = 30 should show red 50. The tolerance is one target pixel in source units
                    // plus one for rounding, about 2.7 here.
                    QVERIFY(qAbs(qRed(c) - (x - drawn.x()) / scale) <= 1 / scale + 1);
                    QVERIFY(qAbs(qGreen(c) - (y - drawn.y()) / scale) <= 1 / scale + 1);
                } else if (outside) {
                    QVERIFY2(isCheckerboard(c), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                }
            }
        }
    }

    void tiledRepeatsFromTheCentredOrigin()
    {
        const QRect inner = placeButton();
        mButton->setTiled(true);
        mButton->setImage(codedImage(13, 12));
        const QImage shot = grab();
        // The copy at (23, 14) repeats every 13 x 12 pixels over all of R.
        for (int y = 2; y < 38; ++y) {
            for (int x = 2; x < 58; ++x) {
                const QRgb c = shot.pixel(inner.x() + x, inner.y() + y);
                // % keeps the sign of a negative operand in C++, so 13 is added before the second
                // %. For x = 2, -21 % 13 = -8, and -8 + 13 = 5.
                QCOMPARE(qRed(c), ((x - 23) % 13 + 13) % 13);
                QCOMPARE(qGreen(c), ((y - 14) % 12 + 12) % 12);
            }
        }
    }

    void degenerateImages()
    {
        placeButton();
        mButton->setImage(QImage());
        // Nothing is compared; painting a null image just has to get through.
        grab();
        // Shrunk below a pixel in one direction: only the checkerboard.
        mButton->setFitIn(true);
        // Fitting 4000 into 60 scales by 0.015, so the height of 1 becomes 0.015 pixel.
        mButton->setImage(codedImage(4000, 1));
        const QImage shot = grab();
        const QRect inner = mButton->innerRect();
        QVERIFY(isCheckerboard(shot.pixel(inner.center())));
        // The minimum height of 32 still applies, but 5 off both sides of a face at most 8 wide
        // leaves no width to draw in.
        mButton->resize(8, 8);
        grab();
        // One signal for each setImage() call, the null image included; resizing and painting add
        // none.
        QCOMPARE(mReceiver->images.size(), 2);
    }

    void cancellingChangesNothing()
    {
        chooseFile(QString());
        QTest::mouseClick(mButton, Qt::LeftButton);
        QVERIFY(mReceiver->images.isEmpty());
        QCOMPARE(mButton->image().size(), QSize(13, 12));
    }

    // The next dialog starts in the folder of the picture chosen last, and
    // a cancelled one leaves that folder as it was.
    void opensInTheLastFolder()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("last.png");
        QVERIFY(codedImage(5, 4).save(path, "PNG"));
        chooseFile(path);
        QTest::mouseClick(mButton, Qt::LeftButton);
        QCOMPARE(mReceiver->images.size(), 1);
        // The first round cancels, so the second shows that cancelling did not move the folder.
        for (int i = 0; i < 2; ++i) {
            QString started;
            onModal([&started](QWidget* modal) {
                // Canonical paths are compared because the temporary folder may be reached through
                // a symbolic link.
                started = qobject_cast<QFileDialog*>(modal)->directory().canonicalPath();
                qobject_cast<QDialog*>(modal)->reject();
            });
            QTest::mouseClick(mButton, Qt::LeftButton);
            QCOMPARE(started, QDir(folder.path()).canonicalPath());
        }
    }

    void loadsTheChosenFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "pattern.png" << QByteArray("PNG");
        QTest::newRow("bmp") << "pattern.bmp" << QByteArray("BMP");
        // PNG data under a .tga name: the loader has to go by the content and not by the
        // extension.
        QTest::newRow("told by content") << "pattern.tga" << QByteArray("PNG");
        QTest::newRow("non-ASCII name") << QString::fromUtf8("Müster 模様.png") << QByteArray("PNG");
    }

    void loadsTheChosenFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        const QString path = QDir(QDir::tempPath()).filePath(name);
        const QImage image = codedImage(21, 17);
        QVERIFY(image.save(path, format.constData()));
        chooseFile(path);
        QTest::mouseClick(mButton, Qt::LeftButton);
        QCOMPARE(mReceiver->images.size(), 1);
        QCOMPARE(mButton->image().format(), QImage::Format_ARGB32);
        QCOMPARE(mButton->image().size(), QSize(21, 17));
        // The last pixel, at the bottom right, shows that the whole picture was read.
        QCOMPARE(mButton->image().pixel(20, 16), image.pixel(20, 16));
        QCOMPARE(mReceiver->images.first(), mButton->image());
    }

    void failedLoadsTellTheUser_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("message");
        // The sentence, then the file (and the system's reason).
        QTest::newRow("not an image") << QByteArray("hello, this is text") << false
                                      << "The selected file has an unsupported format.\n\n%1";
        // The length is given because the data contains zero bytes, where a plain C string would
        // end.
        QTest::newRow("png cut in its header") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false
                                               << "The selected file has an unsupported format.\n\n%1";
        QTest::newRow("png cut in its data")
            << cutShortImage("PNG") << false << "The selected file is damaged or incomplete.\n\n%1";
        QTest::newRow("jpeg cut in its data")
            << cutShortImage("JPEG") << false << "The selected file is damaged or incomplete.\n\n%1";
        // The content does not matter; the file only has to exist until the dialog has accepted
        // it.
        QTest::newRow("gone before loading")
            << QByteArray("x") << true << "The selected file could not be opened.\n\n%1: No such file or directory";
    }

    void failedLoadsTellTheUser()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, removed);
        QFETCH(QString, message);
        const QString path = QDir(QDir::tempPath()).filePath("broken.png");
        message = message.arg(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QImage before = mButton->image();
        QString shown;
        // Hides the function of the same name within this test, and also checks that OK is the
        // only button.
        auto answerMessage = [&shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            shown = box->text();
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            box->button(QMessageBox::Ok)->click();
        };
        chooseFile(path, [removed, path, answerMessage]() {
            if (removed)
                QFile::remove(path);
            // Queued only now that the file dialog is hidden. Earlier, the action would find the
            // file dialog as the active modal window and fail its cast.
            onModal(answerMessage);
        });
        QTest::mouseClick(mButton, Qt::LeftButton);
        // The message box may come up after the click has returned, so the text is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(shown, message, korvatest::kWideTimeoutMs);
        QVERIFY(mReceiver->images.isEmpty());
        QCOMPARE(mButton->image(), before);
    }

    // Pictures past the limits a user of the button sets are refused when
    // chosen, before anything is stored or announced; at the limits, or
    // with no limits, they are taken.
    void limitsRefuseLargerPictures_data()
    {
        QTest::addColumn<int>("largestSide");
        QTest::addColumn<qint64>("largestPixels");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("no limits") << 0 << qint64(0) << QSize(40, 30) << QString();
        // Both limits are inclusive: the longer side is 40, and 40 * 30 = 1200.
        QTest::newRow("at both limits") << 40 << qint64(1200) << QSize(40, 30) << QString();
        QTest::newRow("one pixel too wide") << 40 << qint64(0) << QSize(41, 2)
                                            << "The selected image is too large: 41 x 2 pixels. Its sides may be at "
                                               "most 40 pixels long.";
        // 2 * 41 = 82 pixels is far below 5000, so only the side can be the reason.
        QTest::newRow("one pixel too high") << 40 << qint64(5000) << QSize(2, 41)
                                            << "The selected image is too large: 2 x 41 pixels. Its sides may be at "
                                               "most 40 pixels long.";
        // Both sides are allowed, and the count exceeds the limit by a single pixel.
        QTest::newRow("one row too many") << 40 << qint64(1199) << QSize(40, 30)
                                          << "The selected image is too large: 40 x 30 pixels. It may have at most "
                                             "1,199 pixels.";
    }

    void limitsRefuseLargerPictures()
    {
        QFETCH(int, largestSide);
        QFETCH(qint64, largestPixels);
        QFETCH(QSize, size);
        QFETCH(QString, message);
        const QLocale previous;
        // The message groups digits by the default locale, so it is fixed to get "1,199" on any
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // A failing check returns early; the guard puts the locale back on that path too.
        const auto restoreLocale = qScopeGuard([previous] { QLocale::setDefault(previous); });
        mButton->setImageLimits(largestSide, largestPixels);
        QCOMPARE(mButton->largestImageSide(), largestSide);
        QCOMPARE(mButton->largestImagePixelCount(), largestPixels);
        const QString path = QDir(QDir::tempPath()).filePath("large.png");
        QVERIFY(codedImage(size.width(), size.height()).save(path, "PNG"));
        const QImage before = mButton->image();
        QString shown;
        chooseFile(path, [&shown, message]() {
            // No box is expected, and an action left waiting would answer a window of a later
            // test.
            if (message.isEmpty())
                return;
            onModal([&shown](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            });
        });
        QTest::mouseClick(mButton, Qt::LeftButton);
        if (message.isEmpty()) {
            // Needs no waiting: a picture that is taken has been announced by the time the click
            // returns.
            QCOMPARE(mReceiver->images.size(), 1);
            QCOMPARE(mButton->image().size(), size);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(shown, message + QStringLiteral("\n\n") + path, korvatest::kWideTimeoutMs);
        QVERIFY(mReceiver->images.isEmpty());
        QCOMPARE(mButton->image(), before);
    }

    // A small file that claims a huge picture is refused by its header with
    // the size message: before, the pattern plug-ins' 130 KB PNG of 32767 x
    // 32767 held the window for half a minute and 1 GB while it decoded.
    void hugeClaimRefusedFromTheHeader()
    {
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        const auto restoreLocale = qScopeGuard([previous] { QLocale::setDefault(previous); });
        mButton->setImageLimits(kPatternSide, kPatternPixels);
        const QString path = QDir(QDir::tempPath()).filePath("huge.png");
        // Both sides equal the side limit and pass it, so the refusal has to come from the pixel
        // count.
        QVERIFY(korvatest::writeFile(path, pngHead(32767, 32767)));
        const QImage before = mButton->image();
        QString shown;
        chooseFile(path, [&shown]() { answerMessage(&shown); });
        QTest::mouseClick(mButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(shown,
                                  QStringLiteral("The selected image is too large: 32767 x 32767 pixels. It may have "
                                                 "at most 67,108,864 pixels.\n\n")
                                      + path,
                                  korvatest::kWideTimeoutMs);
        QVERIFY(mReceiver->images.isEmpty());
        QCOMPARE(mButton->image(), before);
    }

    // A picture within the limits whose pixels find no memory is refused
    // for that reason, not as a file of an unsupported format: 8192 x 8192
    // pixels of one byte each, loaded with 40 MB of address space left.
    void wantOfMemoryIsTold()
    {
        // The variable marks the child process; without this skip the child could start a child of
        // its own.
        if (qEnvironmentVariableIsSet("KORVA_IMAGEBUTTON_MEMORY"))
            QSKIP("the parent process of memoryPhase");
        if (korvatest::kSanitized)
            QSKIP("the sanitizers' shadow memory does not fit an address-space limit");
        const QString path = QDir(QDir::tempPath()).filePath("large.png");
        // 8192 * 8192 = 67,108,864 is exactly kPatternPixels, so the limits let it through. At one
        // bit per pixel it takes 8 MB here, but 64 MB at a byte per pixel, more than the 40 MB
        // left to the child.
        QImage image(8192, 8192, QImage::Format_Mono);
        image.fill(0);
        QVERIFY(image.save(path, "PNG"));
        // Frees the pixels before the child process starts.
        image = QImage();
        QByteArray output;
        QVERIFY2(korvatest::runInChildProcess("memoryPhase", "KORVA_IMAGEBUTTON_MEMORY", path, &output),
                 output.constData());
    }

    void memoryPhase()
    {
        const QString path = qEnvironmentVariable("KORVA_IMAGEBUTTON_MEMORY");
        if (path.isEmpty())
            QSKIP("runs in the process of wantOfMemoryIsTold");
        mButton->setImageLimits(kPatternSide, kPatternPixels);
        QString shown;
        bool limited = false;
        chooseFile(path, [&shown, &limited]() {
            const qint64 used = korvatest::addressSpaceBytes();
            // Measured and limited only after the dialog has closed, so the dialog's own memory is
            // already counted in `used`. Nothing lifts the limit again, which is why this needs a
            // process of its own. If the measurement gives nothing, `limited` stays false.
            limited = used > 0 && korvatest::limitAddressSpace(used + (qint64(40) << 20));
            answerMessage(&shown);
        });
        QTest::mouseClick(mButton, Qt::LeftButton);
        // Without the limit the picture would simply load, so a limit that could not be set counts
        // as a failure.
        QVERIFY(limited);
        QTRY_COMPARE_WITH_TIMEOUT(shown,
                                  QStringLiteral("There is not enough memory to use the selected image.\n\n") + path,
                                  korvatest::kWideTimeoutMs);
        QVERIFY(mReceiver->images.isEmpty());
    }
};

KORVA_TEST_MAIN(ImageButtonTest)
#include "tst_imagebutton.moc"
