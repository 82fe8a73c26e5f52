/*
 * Draws a picture on the face of a tool button and lets a click replace it from a file. The
 * picture arrives through setImage() or through onClicked(), which asks for a path, checks the
 * file, loads it within the stored limits and either reports a failure or stores the result. Both
 * ways keep it as ARGB32 and emit imageChanged(). paintEvent() then layers the style's button, the
 * checkerboard, the picture and an outline, using the fit and tile flags to place the picture.
 */
#include "widgets/imagebutton.h"

#include "korva/korvaimage.h"
#include "misc/inputlimits.h"
#include "misc/regularfile.h"
#include "widgets/checkerboard.h"
#include "widgets/filedialogs.h"
#include "widgets/filefailuretext.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QStyleOptionToolButton>

#include <new>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// Every image the button hands out is ARGB32, whatever it was given.
QImage asArgb32(const QImage& image)
{
    // A null image goes through unchanged, so the button can hold no picture at all.
    if (image.isNull() || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

const int kInnerMargin = 5;

// Shared by the file question and rememberFolder(), so that both refer to the same kind of file.
constexpr misc::FileKind kImageFiles{"images"};

} // namespace

// The tile is built from the two colour members, so they must stay declared before it in the
// class: members are initialized in declaration order.
ImageButton::ImageButton(QWidget* parent)
    : QToolButton(parent)
    , mBackgroundColor1(defaultBackgroundColor1())
    , mBackgroundColor2(defaultBackgroundColor2())
    , mBackgroundTile(createCheckerboardTile(mBackgroundColor1, mBackgroundColor2))
    , mImage(asArgb32(QImage(QStringLiteral(":/misc/default-pattern"))))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumHeight(32);
    connect(this, &ImageButton::clicked, this, &ImageButton::onClicked);
}

ImageButton::~ImageButton() = default;

QColor ImageButton::backgroundColor1() const { return mBackgroundColor1; }
QColor ImageButton::backgroundColor2() const { return mBackgroundColor2; }
QImage ImageButton::image() const { return mImage; }
bool ImageButton::fitIn() const { return mFitIn; }
bool ImageButton::isTiled() const { return mTiled; }
int ImageButton::largestImageSide() const
{
    return mLargestImageSide;
}
qint64 ImageButton::largestImagePixelCount() const
{
    return mLargestImagePixelCount;
}

void ImageButton::setImageLimits(int largestSide, qint64 largestPixelCount)
{
    // Negative bounds are stored as 0, because onClicked() casts them to unsigned types, where -1
    // would become a huge limit.
    mLargestImageSide = qMax(0, largestSide);
    mLargestImagePixelCount = qMax<qint64>(0, largestPixelCount);
}

void ImageButton::setBackgroundColor1(const QColor& color)
{
    if (color == mBackgroundColor1)
        return;
    mBackgroundColor1 = color;
    mBackgroundTile = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    repaint();
}

void ImageButton::setBackgroundColor2(const QColor& color)
{
    if (color == mBackgroundColor2)
        return;
    mBackgroundColor2 = color;
    mBackgroundTile = createCheckerboardTile(mBackgroundColor1, mBackgroundColor2);
    repaint();
}

// Emits imageChanged() on every call, even for the image already shown, unlike the other setters,
// which return early when nothing changes.
void ImageButton::setImage(const QImage& image)
{
    mImage = asArgb32(image);
    repaint();
    emit imageChanged(mImage);
}

void ImageButton::setFitIn(bool fitIn)
{
    if (fitIn == mFitIn)
        return;
    mFitIn = fitIn;
    repaint();
}

void ImageButton::setTiled(bool tiled)
{
    if (tiled == mTiled)
        return;
    mTiled = tiled;
    repaint();
}

// Until the last step every failure returns with the old image in place and no signal sent.
void ImageButton::onClicked()
{
    const FileQuestion
        question(FileQuestion::OpenOne, kImageFiles,
                 tr("All Supported Files (*.map *.png *.bmp *jpg *.pcx *.tga);;Korva Images (*.map);;Portable "
                    "Network Graphics (*.png);;Windows Bitmaps (*.bmp);;Joint Photographic Experts Group "
                    "(*.jpg);;ZSoft PC Paintbrush (*.pcx);;Truevision TARGA (*.tga);;All files (*)"),
                 QString(), tr("Select Image File"));
    const QString path = askForFiles(this, question).path();
    if (path.isEmpty())
        return;

    // A file that cannot even be opened is not a matter of its format.
    // Nor is a FIFO, a device or a folder in its place, nor a file larger than
    // any image.
    QFile file;
    int error = 0;
    if (!misc::openRegularFile(path, misc::kMaxImageFileBytes, &file, &error)) {
        showFileFailure(this,
                        fileFailureMessage(tr("The selected file could not be opened."), path,
                                           misc::regularFileFailureReason(error)));
        return;
    }
    file.close();

    // The size is checked against the limits from the file's header, before
    // the picture is decoded: a small file may claim a huge one.
    misc::ImageLoader_Limits limits;
    limits.largestSide = uint32_t(mLargestImageSide);
    limits.largestPixelCount = uint64_t(mLargestImagePixelCount);
    korva::KorvaImage loaded;
    misc::ImageLoader_LoadOutcome outcome;
    QImage converted;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both decoding and conversion may run out of memory. Catching that here turns it into an
    // ordinary outcome and lets the code go on to restore the cursor, which would otherwise stay a
    // wait cursor.
    try {
        outcome = loaded.load(path, QString(), limits);
        if (outcome.result == misc::ImageLoader_Loaded)
            converted = asArgb32(*loaded.image());
    } catch (const std::bad_alloc&) {
        outcome.result = misc::ImageLoader_OutOfMemory;
    }
    QApplication::restoreOverrideCursor();
    if (outcome.result == misc::ImageLoader_Unreadable) {
        showFileFailure(this, fileFailureMessage(tr("The selected file has an unsupported format."), path, QString()));
        return;
    }
    // An image of its own, even one too large to use or cut short: the folder
    // holds images.
    misc::rememberFolder(kImageFiles, path);
    // Stays empty as long as the image is acceptable; any text set below stops the change.
    QString refusal;
    if (outcome.result == misc::ImageLoader_Damaged) {
        refusal = tr("The selected file is damaged or incomplete.");
    } else if (outcome.result == misc::ImageLoader_TooLarge) {
        // The longer side decides: with a limit of 4000, an image of 5000 x 100 is refused for its
        // side of 5000, however few pixels it has.
        if (mLargestImageSide > 0 && qMax(outcome.width, outcome.height) > uint32_t(mLargestImageSide))
            refusal = tr("The selected image is too large: %1 x %2 pixels. Its sides may be at most %L3 pixels long.")
                          .arg(outcome.width)
                          .arg(outcome.height)
                          .arg(mLargestImageSide);
        else
            refusal = tr("The selected image is too large: %1 x %2 pixels. It may have at most %L3 pixels.")
                          .arg(outcome.width)
                          .arg(outcome.height)
                          .arg(mLargestImagePixelCount);
    } else if (outcome.result == misc::ImageLoader_OutOfMemory || converted.isNull()) {
        // A null image after a successful load counts as lack of memory too, since QImage returns
        // a null image when a conversion cannot allocate its pixels.
        refusal = tr("There is not enough memory to use the selected image.");
    }
    if (!refusal.isEmpty()) {
        showFileFailure(this, fileFailureMessage(refusal, path, QString()));
        return;
    }
    // The image is already ARGB32, so it is stored directly. update() only queues the painting, so
    // listeners hear of the new image before it is drawn, whereas setImage() paints first.
    mImage = converted;
    update();
    emit imageChanged(mImage);
}

void ImageButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    QStyleOptionToolButton option;
    initStyleOption(&option);
    QRect face = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    if (popupMode() == QToolButton::MenuButtonPopup) {
        const QRect menu = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        // QRect's right edge is inclusive, so this leaves one free pixel column between the face
        // and the menu arrow's part.
        face.setRight(menu.left() - 2);
    }
    const QRect inner(face.left() + kInnerMargin, face.top() + kInnerMargin, face.width() - 2 * kInnerMargin,
                      face.height() - 2 * kInnerMargin);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;

    // Starts the checkerboard at the corner of the inner area instead of the widget's corner.
    painter.setBrushOrigin(inner.topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(mBackgroundTile));
    painter.drawRoundedRect(inner, 1, 1, Qt::AbsoluteSize);

    // 64-bit values keep the products below from overflowing: 50000 * 50000 is 2.5 billion, more
    // than a 32-bit int holds.
    const qint64 wi = mImage.width();
    const qint64 hi = mImage.height();
    const qint64 wr = inner.width();
    const qint64 hr = inner.height();
    qint64 drawnWidth = wi;
    qint64 drawnHeight = hi;
    // Negative for an image larger than the area: 100 pixels in 60 give -20, so the same amount is
    // cut off on both sides.
    qint64 dx = (wr - wi) / 2;
    qint64 dy = (hr - hi) / 2;
    // Only an image larger than the face is shrunk; none is ever enlarged.
    if (mFitIn && wi > 0 && hi > 0 && (wi > wr || hi > hr)) {
        // The height the image would have at full width; if that is too tall, the height is fitted
        // instead. In an area of 50 x 40, a 200 x 100 image gives h = 25 and is drawn 50 x 25,
        // while a 100 x 200 image gives h = 100 and is drawn 20 x 40.
        const qint64 h = hi * wr / wi;
        if (h > hr) {
            drawnWidth = wi * hr / hi;
            drawnHeight = hr;
            dx = (wr - drawnWidth) / 2;
            dy = 0;
        } else {
            drawnWidth = wr;
            drawnHeight = h;
            dx = 0;
            dy = (hr - h) / 2;
        }
    }

    // A null image, or one shrunk below a pixel, shows the checkerboard alone.
    if (drawnWidth > 0 && drawnHeight > 0) {
        // A textured brush repeats without end. The clip cuts it down to one copy; without the
        // clip the copies fill the whole inner area, aligned with the centred one.
        const QPoint origin(inner.x() + int(dx), inner.y() + int(dy));
        if (!mTiled)
            painter.setClipRect(QRect(origin, QSize(int(drawnWidth), int(drawnHeight))));
        QBrush brush(mImage);
        // One factor serves both axes to keep the proportions; it is 1 when nothing was shrunk.
        const qreal scale = qreal(drawnWidth) / qreal(wi);
        brush.setTransform(QTransform::fromScale(scale, scale));
        painter.setBrushOrigin(origin);
        painter.setBrush(brush);
        painter.drawRoundedRect(inner, 1, 1, Qt::AbsoluteSize);
        // The outline below must run round the whole inner area, not just the part covered by a
        // single copy.
        painter.setClipping(false);
    }

    painter.setPen(QColor(0, 0, 0, 128));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, 1, 1, Qt::AbsoluteSize);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
