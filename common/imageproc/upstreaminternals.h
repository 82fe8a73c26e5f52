#ifndef KORVADESK_IMAGEPROC_UPSTREAMINTERNALS_H
#define KORVADESK_IMAGEPROC_UPSTREAMINTERNALS_H

// What this project relies on from inside Qt, OpenCV and glibc, beyond their
// documented interfaces, each checked against the versions below. This is
// the one list: code that repeats or counts on such behaviour takes its
// values from here, and each entry names that code. Another minor version of
// Qt or OpenCV is refused here, to be checked again first.

#include <QtGlobal>
#include <opencv2/core/version.hpp>

#include <cstddef>
#include <cstdint>

#if QT_VERSION < QT_VERSION_CHECK(5, 15, 0) || QT_VERSION >= QT_VERSION_CHECK(5, 16, 0)
#error "Built against a Qt other than 5.15: check the internals listed in imageproc/upstreaminternals.h first"
#endif
#if CV_VERSION_MAJOR != 4
#error "Built against an OpenCV other than 4: check the internals listed in imageproc/upstreaminternals.h first"
#endif

namespace korvadesk {
namespace common {
namespace imageproc {

// Qt (QImage::convertToFormat, QImage::smoothScaled and the conversions
// behind them): images of this many bytes and more are cut into pieces for
// the global thread pool, and the caller waits there. Inside the generator's
// lanes that nests threads, and when the system refuses the pool a thread
// the wait never ends: such work is done in smaller pieces, each of which
// stays on the calling thread (the stroke's reduction, stroke.cpp).
constexpr qint64 QtImagePoolThreshold = 128 * 1024;

// Qt's raster paint engine: QPainter::drawImage under a pure translation
// blits at whole pixels, rounding the position; a world transform with a
// projective term (m13) this small takes it through the transformed path,
// bilinearly sampled under SmoothPixmapTransform, so that a fractional shift
// gives soft edges while no pixel moves measurably. The light shift of the
// shadows and the satin (plugins/frame/lightshift.cpp).
constexpr double QtTransformedPathTerm = 1e-9;

// Qt's raster paint engine on a Format_ARGB32 canvas blends in 16 bits per
// channel (processTextureSpansGeneric64, fetchTransformedBilinear64_uint32
// and _uint64 of qdrawhelper.cpp). Along the transformed path it samples a
// Format_ARGB32 image by premultiplying the four pixels around each sample
// anew, and a Format_RGBA64_Premultiplied one as it stands; the two
// samplers are otherwise the same code, except that the first floors a
// sample position and the second truncates and subtracts one below zero,
// which differs at negative whole positions only. The premultiplication
// differs by routine: QRgba64::premultiplied rounds c x a / 65535 and
// keeps opaque pixels, convertARGBToRGBA64PM_sse4 and _avx2 take the high
// half of the product plus its top bit except where a whole vector is
// opaque, and the SSE4.1 one rounds its last pixels; where all agree for
// every pixel of an image, it may be premultiplied once beforehand
// (plugins/frame/lightshift.cpp).

// Qt's INI format (readIniFile, iniUnescapedKey, iniUnescapedStringList and
// stringToVariant of qsettings.cpp), which the settings reader repeats so
// that no user file reaches Qt's reader and its "@Variant" loads
// (misc/settingstext.cpp): "[General]" in any case holds the keys without
// a group and "[%General]" the group "General"; in sections and keys "\"
// stands for "/" and %XX or %UXXXX for a character code, other bytes are
// Latin-1; ";" at a line's start is a comment and outside quotes ends the
// line; a newline inside quotes or after "\" continues it; values take C
// escapes, \x and octal codes of any length kept to 16 bits; unquoted
// commas make a list, the spaces around each item dropped; a UTF-8
// byte-order mark makes the values UTF-8, else they are Latin-1; "@@"
// starts a text with one "@", a single "@" names a serialised type. Qt's
// INI writer (writeIniFile, iniEscapedKey, iniEscapedString and
// iniEscapedStringList, repeated in misc/settingstext.cpp so that it can
// keep to the reader's limits) writes the keys without a group under
// "[General]" and the group "General", in any case, under "[%General]";
// sections in order with a blank line between them, one key a line; keys
// escaped as above with %XX in capitals; values quoted when they hold ";",
// "," or "=" or begin or end with a space, C escapes, \x codes in small
// letters for control characters, for every character from 0x7F on and
// for hexadecimal digits right after such a code; list items joined by
// ", ". A text holding NUL Qt writes as "@String(...)", which the reader
// leaves out; the writer here escapes the NUL instead.
constexpr char QtIniUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char QtIniGeneralSection[] = "general";

// Qt's QLockFile (tryLock_sys and getLockInfo of qlockfile_unix.cpp and
// qlockfile.cpp): a lock that is there already is opened through any link
// and read whole, to learn its owner's process number, program and machine
// (the five lines that lockFileContents writes); a lock whose owner is gone
// is removed. The instance lock checks the kind and size of a lock it finds
// first (fntgenerator/window/programinstance.cpp, the size in
// misc/inputlimits.h).

// Qt's QFontComboBox::setWritingSystem (_q_updateModel of qfontcombobox.cpp)
// rebuilds the family list from the font database on every call, with the
// writing system the box already has as well, and makes current the item of
// the family the current font resolves to (QFontInfo), else the first: a
// typed family that is not installed leaves the list and its stand-in is
// shown. The main window's handling of a missing family
// (fntgenerator/window/mainwindow_form.cpp, replaceMissingFamily) calls it
// for that alone; there is no value to take from here.

// Qt's widget painting (QWidgetRepaintManager::paintAndFlush of
// qwidgetrepaintmanager.cpp, QWidgetPrivate::drawWidget and sendPaintEvent
// of qwidget.cpp, QBackingStore of qbackingstore.cpp, and the backing stores
// of the offscreen and xcb platforms): a window's image is made by
// QBackingStore::resize, which paintAndFlush calls before it paints only
// when the window's size differs from QBackingStore::size(), the size last
// asked for, kept also when the image could not be made. Such an image is a
// null QImage (QOffscreenBackingStore's own, QXcbBackingStoreImage's around
// memory it could not get), which QBackingStore::paintDevice() gives without
// a paint engine, and at the same size it stays null: every later paint
// finds the sizes equal. drawWidget still sends every widget in the region
// its paint event, to paint through a painter that could not begin (nothing
// redirects it to the image). Each widget's paint event goes through
// QApplication::notify on its own (sendPaintEvent), as each resize event
// does: a std::bad_alloc out of a paint or resize handler unwinds there
// through QWidget::event and QApplicationPrivate::notify_helper only, which
// hold nothing for these events, and Qt's painting or resizing then goes on
// as after a handler that returned. QtGui and QtWidgets are built without
// exceptions, so what an update request (QWidget::event,
// QWidgetPrivate::syncBackingStore) lets out, which can only come from Qt's
// own painting, the handlers' having been caught at their own deliveries,
// unwinds through paintAndFlush and drawWidget without undoing anything they
// had begun: the region being painted is no longer marked dirty,
// QBackingStore::endPaint is not called, a painter begun there is not ended.
// The program's application delivers no paint without a paint engine, has
// the next paint of such a window resize its backing store and so try the
// image again, and catches the bad_alloc in notify
// (fntgenerator/platform/paintguardedapplication.cpp).

// Qt's QFontComboBox (QFontComboBox::event and QFontFamilyDelegate of
// qfontcombobox.cpp): on a resize, event gives the pop-up of a list view the
// fixed width of five thirds of the box's, at most the width available on
// the list's screen, and does nothing else before QComboBox::event, which
// the program's family box calls instead. The delegate's paint enlarges the
// option's font to QFontInfo's point size times 3 / 2 (integer) and lays the
// entry out from the edge the option's direction starts at: the icon of a
// smoothly scalable or of a bitmap family, 4 pixels, the name, in the
// family's own font where the family lists Latin (writingSystemForFont),
// else in the enlarged font, drawn lower, by its tight bounds, where that
// font's ascent passes the row's height, and, where the box has a writing
// system or writingSystemForFont picks one for the family (one the system's
// language favours, or the last it lists; for a family that lists Latin too,
// only a script beyond Cyrillic that it lists with few others), after the
// advance of the name and two spaces a sample of that system in the family's
// own font. Its sizeHint is the advance of the name in the enlarged font and
// that font's height: no icon, gap or sample, nor the family's font. So the
// box measures an entry by painting it as the list does, from the edge it
// starts at to its last ink (widgets/fontcombobox.cpp).

// Qt's spin boxes (QSpinBoxValidator::validate of qabstractspinbox.cpp,
// QSpinBoxPrivate::validateAndInterpret and
// QDoubleSpinBoxPrivate::validateAndInterpret of qspinbox.cpp): the
// validator a spin box puts on its line edit, a direct child of the box,
// takes the special-value text as it is, else puts the prefix before a text
// that does not begin with it (the cursor moving with it) and the suffix
// after one that does not end with it, and asks the box's validate. That
// reads what lies between prefix and suffix, the spaces around it dropped,
// in the box's locale, group separators included; where the locale's reading
// refuses them, a box whose range reaches 1000 reads the number without
// them, and a box of decimals whose range does not calls the text Invalid. A
// number in the range is Acceptable. When minimum and maximum differ, one
// past the maximum and not below zero, or below zero and past the minimum,
// is Invalid, as no further digit brings it back, and one between zero and
// the range Intermediate; when they are equal, every other number is
// Invalid. A box of whole numbers whose minimum is not below zero calls any
// text that begins with "-" Invalid, "-0" too; a box of decimals one with
// more decimals than it shows. An empty text is Intermediate where minimum
// and maximum differ, and so is a lone sign: "+" where the maximum is not
// below zero, "-" where the minimum is below zero (in a box of decimals not
// above it, and either sign also before a decimal point, or that point
// alone). The validator's fixup, the box's, drops the group separators (a
// box of whole numbers only where it does not show them); the line edit asks
// for it only at its own focus out, which the box passes on after it has
// read the text itself, fixup included, and before it shows its value anew.
// The number fields' cap takes that validator's place on the line edit,
// repeats its first steps, and reads a number as the box does, group
// separators among the digits included; it leaves the fixup out
// (widgets/numberfieldcap.h).

// Qt's QFontComboBox (QFontFamilyDelegate of qfontcombobox.cpp) keeps its
// writing system in the delegate it sets as its view's own and reads it
// from there, so the font box leaves that delegate in place and gives the
// list's column its own, which hands every entry but a symbol font's to
// Qt's (widgets/familylistdelegate.cpp). Qt's delegate draws a family's name
// in that family's font whenever the family lists Latin among its writing
// systems (writingSystemForFont), symbol fonts included; it lays an entry
// out as the symbol entry repeats: the icon named below, aligned as the
// option says, 4 pixels, the name in the option's font at QFontInfo's
// point size times 3 / 2 (integer), the advance of the name and two
// spaces, the sample. Each entry's font is a copy of the option's font
// with the family replaced; QFontDatabase::load takes a font's family list
// (which a widget's font gets from resolving against its parent's) before
// its family, and asks the platform for the fallbacks of each new family
// it loads so, every family tested against every installed one: the
// list's delegate hands Qt's an option whose font lists no families.
constexpr char QtFontListScalableIcon[] = ":/qt-project.org/styles/commonstyle/images/fonttruetype-16.png";
constexpr char QtFontListBitmapIcon[] = ":/qt-project.org/styles/commonstyle/images/fontbitmap-16.png";

// OpenCV's bit-exact 8-bit GaussianBlur (getGaussianKernelBitExact and the
// fixed-point row and column filters of smooth.simd.hpp): the kernel in
// software floating point, taps of this many fraction bits whose sum is
// exactly one, integer sums that round once at the end (gaussianblur.cpp).
constexpr int OpenCvGaussianFractionBits = 8;

// OpenCV's precise Euclidean distance transform (trueDistTrans of
// distransform.cpp): a column without a zero gives this squared distance,
// and the row pass bounds its parabolas' intersections with it
// (distancetransform.cpp).
constexpr float OpenCvDistanceInfinity = 1e15f;

// OpenCV's normalised box filter (cv::blur, box_filter.simd.hpp) of 8-bit
// images: up to this many pixels in the box it sums in 32-bit integers and
// scales each sum once by 1 / pixels taken in single precision, rounding to
// nearest even; beyond it it sums in doubles, which round differently. The
// box blur's average (plugins/frame/boxaverage.cpp).
constexpr std::int64_t OpenCvBoxIntegerSumPixels = std::int64_t(1) << 23;

// The same filter scales a row's sums in vector steps of this many values
// (eight 16-bit lanes), single precision as above; the values a row leaves
// after its last whole step it scales in double precision, the sum times
// 1 / pixels rounded to nearest even, which gives the other byte where the
// quotient lies within a float's rounding of a half level (seen from radius
// 88 on). With four channels that is the last pixel of a row of odd width.
// Found by experiment against cv::blur of 4.6 as Debian builds it, the step
// the same with AVX2 and without (OPENCV_CPU_DISABLE=AVX2). The box blur's
// average (plugins/frame/boxaverage.cpp).
constexpr int OpenCvBoxScaleStepValues = 8;

// glibc's malloc (HEAP_MAX_SIZE of arena.c): the heap it gives a thread that
// meets a busy one reserves twice the largest mapping threshold at once,
// 64 MB where pointers have 64 bits and 1 MB otherwise (the generator's
// address-space budget, fntgenerator/platform/threadmemory.cpp).
constexpr std::size_t GlibcThreadHeapBytes = sizeof(void*) == 8 ? std::size_t(64) << 20 : std::size_t(1) << 20;

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
