/*
 * Paints single colour and gradient presets into images, without a view, and checks chosen pixels
 * and the size hints. initTestCase fills one collection per kind and hands it to its model; the
 * tests then address presets by row number, so the order in which they are appended matters. A
 * rendering test builds a style option with optionFor, passes it to render, and compares pixels
 * exactly where a colour is painted solid, or through near where colours are blended. Each test
 * makes its own delegate, so view mode and geometry display do not carry over.
 */
#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"
#include "widgets/colorpresetitemdelegate.h"
#include "widgets/gradientpresetitemdelegate.h"
#include "widgets/korvacolorcollectionmodel.h"
#include "widgets/korvagradientcollectionmodel.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "testmain.h"

using namespace korvadesk::common;
using korva::KorvaColor;
using korva::KorvaColorCollection;
using korva::KorvaGradient;
using korva::KorvaGradientCollection;
using widgets::ColorPresetItemDelegate;
using widgets::GradientPresetItemDelegate;
using widgets::KorvaColorCollectionModel;
using widgets::KorvaGradientCollectionModel;
using widgets::PresetItemDelegate;

// Fixed, fully saturated colours keep the expected pixels independent of the desktop theme and
// make blends easy to work out.
static QPalette testPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// No view fills in the option here, so the font metrics are set by hand; sizeHints computes its
// expected heights from the same metrics. The rectangle should start at (0, 0), because render
// uses only its size for the image.
static QStyleOptionViewItem optionFor(const QRect& rect, QStyle::State extra = QStyle::State_None,
                                      const QLocale& locale = QLocale::c())
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = QStyle::State_Enabled | QStyle::State_Active | extra;
    option.palette = testPalette();
    option.fontMetrics = QFontMetrics(option.font);
    option.locale = locale;
    return option;
}

static QImage render(const QStyledItemDelegate& delegate, const QModelIndex& index, const QStyleOptionViewItem& option)
{
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    // Magenta is in none of the expected colours, so a pixel the delegate leaves unpainted fails
    // its check instead of passing for background.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// Where a ring of the frame lies over a known colour, it shows that colour
// with black or white at half strength laid over it.
static bool near(QRgb actual, QRgb expected, int tolerance = 2)
{
    // The tolerance allows for rounding in each colour channel, but alpha has to match exactly.
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance && qAlpha(actual) == qAlpha(expected);
}

class PresetDelegatesTest : public QObject
{
    Q_OBJECT

private:
    // The collections are declared ahead of their models and so are destroyed after them.
    KorvaGradientCollection mGradients;
    KorvaGradientCollectionModel mGradientModel;
    KorvaColorCollection mColors;
    KorvaColorCollectionModel mColorModel;

private slots:
    void initTestCase()
    {
        KorvaGradient named;
        named.setName(QStringLiteral("Named"));
        named.setDescription(QStringLiteral("with a description"));
        // Two equal stops make the thumbnail solid red whatever the gradient's geometry, so the
        // frame's blends over it can be worked out exactly.
        named.setStops({{0.0, QColor(255, 0, 0)}, {1.0, QColor(255, 0, 0)}});
        KorvaGradient radial;
        radial.setType(KorvaGradient::Radial);
        // Twice 18, the half side of the 36 pixel thumbnail in a 40 pixel item; geometryDisplay
        // relies on this being too large to fit.
        radial.setDistance(36.0);
        radial.setFocalDistance(0.0);
        radial.setStops({{0.0, QColor(0, 0, 0)}, {1.0, QColor(255, 255, 255)}});
        // A copy that differs only in type, so any difference between rows 1 and 2 in
        // geometryDisplay comes from the type alone.
        KorvaGradient linear = radial;
        linear.setType(KorvaGradient::Linear);
        mGradients.gradients() << named << radial << linear;
        mGradientModel.setGradientCollection(&mGradients);

        KorvaColor solid;
        solid.setName(QStringLiteral("Named"));
        solid.setDescription(QStringLiteral("with a description"));
        solid.setColor(QColor(0, 128, 0));
        KorvaColor halfClear;
        halfClear.setColor(QColor(255, 0, 0, 128));
        mColors.colors() << solid << halfClear;
        mColorModel.setColorCollection(&mColors);
    }

    void sizeHints_data()
    {
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("fixedSize");
        QTest::newRow("gradient small icons") << true << 1 << QSize(40, 40);
        QTest::newRow("gradient large icons") << true << 2 << QSize(72, 72);
        QTest::newRow("color small icons") << false << 1 << QSize(24, 24);
        QTest::newRow("color large icons") << false << 2 << QSize(40, 40);
        // A default QSize() is invalid, which sends sizeHints to the heights computed from the
        // font.
        QTest::newRow("gradient text") << true << 0 << QSize();
        QTest::newRow("gradient small list") << true << 3 << QSize();
        QTest::newRow("color large list") << false << 4 << QSize();
        // QSize(-1, -1) equals the default QSize(), so it is the mode above 4, not the size, that
        // makes the test expect it as the delegate's answer.
        QTest::newRow("unknown mode") << true << 7 << QSize(-1, -1);
    }

    void sizeHints()
    {
        QFETCH(bool, gradient);
        QFETCH(int, mode);
        QFETCH(QSize, fixedSize);
        GradientPresetItemDelegate gradientDelegate;
        ColorPresetItemDelegate colorDelegate;
        PresetItemDelegate& delegate = gradient ? static_cast<PresetItemDelegate&>(gradientDelegate) : colorDelegate;
        QSignalSpy sizeHintChanged(&delegate, &QAbstractItemDelegate::sizeHintChanged);
        delegate.setViewMode(static_cast<PresetItemDelegate::ViewMode>(mode));
        QCOMPARE(sizeHintChanged.count(), 1);
        // An invalid index ties the change to no single row, as a new view mode affects them all.
        QVERIFY(!sizeHintChanged.at(0).at(0).value<QModelIndex>().isValid());

        // Row 0 is named with a description, row 1 unnamed without one.
        const QModelIndex described = gradient ? mGradientModel.index(0, 0) : mColorModel.index(0, 0);
        const QModelIndex unnamed = gradient ? mGradientModel.index(1, 0) : mColorModel.index(1, 0);
        // The width of 300 must come back in text and list modes; the height of 10 must not
        // influence the result.
        const QStyleOptionViewItem option = optionFor(QRect(0, 0, 300, 10));
        const QFontMetrics& metrics = option.fontMetrics;
        const int unnamedHeight = metrics.boundingRect(QStringLiteral("<Unnamed>")).height();
        const int describedHeight = metrics.boundingRect(QStringLiteral("Named")).height()
            + metrics.boundingRect(QStringLiteral("with a description")).height();

        if (fixedSize.isValid() || mode > 4) {
            QCOMPARE(delegate.sizeHint(option, described), fixedSize);
        } else if (mode == 0) {
            QCOMPARE(delegate.sizeHint(option, unnamed), QSize(300, unnamedHeight + 5));
        } else {
            // The taller of thumbnail and text decides the height: beside a 20 pixel thumbnail,
            // text 15 high gives 20 + 5 = 25, and text 30 high gives 35.
            const int side = mode == 3 ? 20 : 36;
            QCOMPARE(delegate.sizeHint(option, unnamed), QSize(300, qMax(side, unnamedHeight) + 5));
            QCOMPARE(delegate.sizeHint(option, described), QSize(300, qMax(side, describedHeight) + 5));
        }
    }

    // In a 40 pixel item the thumbnail covers pixels 2 to 37. Half-strength black over red gives
    // (127, 0, 0) for the outer ring, half-strength white gives (255, 127, 127) for the inner one.
    void iconFrameRingsAndSelectionBorder()
    {
        GradientPresetItemDelegate delegate;
        const QModelIndex red = mGradientModel.index(0, 0);
        const QImage plain = render(delegate, red, optionFor(QRect(0, 0, 40, 40)));
        // Margin in the background, then the outer ring, the inner ring and
        // the solid red thumbnail, up to its last pixel at 37.
        QCOMPARE(plain.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(plain.pixel(1, 20), qRgb(255, 255, 255));
        QVERIFY(near(plain.pixel(2, 20), qRgb(127, 0, 0)));
        QVERIFY(near(plain.pixel(3, 20), qRgb(255, 127, 127)));
        QCOMPARE(plain.pixel(20, 20), qRgb(255, 0, 0));
        QVERIFY(near(plain.pixel(36, 20), qRgb(255, 127, 127)));
        QVERIFY(near(plain.pixel(37, 37), qRgb(127, 0, 0)));
        QCOMPARE(plain.pixel(38, 38), qRgb(255, 255, 255));

        // Selection recolours the margin only; the centre of the thumbnail must stay untinted.
        const QImage selected = render(delegate, red, optionFor(QRect(0, 0, 40, 40), QStyle::State_Selected));
        QCOMPARE(selected.pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(selected.pixel(1, 39), qRgb(0, 0, 255));
        QCOMPARE(selected.pixel(20, 20), qRgb(255, 0, 0));

        // The mouse-over background is the highlight at half strength.
        const QImage hovered = render(delegate, red, optionFor(QRect(0, 0, 40, 40), QStyle::State_MouseOver));
        QVERIFY(near(hovered.pixel(0, 0), qRgb(127, 127, 255)));
    }

    void colorSwatchShowsCheckerboardThroughAlpha()
    {
        ColorPresetItemDelegate delegate;
        const QImage image = render(delegate, mColorModel.index(1, 0), optionFor(QRect(0, 0, 24, 24)));
        // Thumbnail at (2, 2), 20 pixels; its squares start at its corner:
        // white at (4..7, 4..7) of the thumbnail, grey at (8..11, 4..7).
        const QRgb overWhite = image.pixel(2 + 5, 2 + 5);
        const QRgb overGrey = image.pixel(2 + 9, 2 + 5);
        QVERIFY(near(overWhite, qRgb(255, 127, 127)));
        // Red at alpha 128 over a grey of 204 gives about 128 + 204 * 127 / 255 = 229 in red and
        // 102 in green and blue.
        QVERIFY(near(overGrey, qRgb(229, 102, 102)));
        // The outer ring at thumbnail position (0, 10) lies on a white square, so (255, 127, 127)
        // is halved to (127, 63, 63). Two blends round one after the other, hence the wider
        // tolerance.
        QVERIFY(near(image.pixel(2, 12), qRgb(127, 63, 63), 3));

        const QImage solid = render(delegate, mColorModel.index(0, 0), optionFor(QRect(0, 0, 24, 24)));
        QCOMPARE(solid.pixel(12, 12), qRgb(0, 128, 0));
    }

    void geometryDisplay()
    {
        GradientPresetItemDelegate delegate;
        const QRect item(0, 0, 40, 40);
        const QImage radialPlain = render(delegate, mGradientModel.index(1, 0), optionFor(item));
        const QImage linearPlain = render(delegate, mGradientModel.index(2, 0), optionFor(item));
        // Without the geometry display every gradient is the same diagonal.
        QCOMPARE(radialPlain, linearPlain);

        // The spy starts after the plain renderings, so it counts only the switch of the geometry
        // display.
        QSignalSpy sizeHintChanged(&delegate, &QAbstractItemDelegate::sizeHintChanged);
        delegate.setDisplayGradientGeometry(true);
        QCOMPARE(sizeHintChanged.count(), 1);
        QVERIFY(delegate.displayGradientGeometry());

        // A radius of twice the half side is drawn with the half side: black
        // at the centre, almost white just inside the edge, white beyond.
        const QImage radial = render(delegate, mGradientModel.index(1, 0), optionFor(item));
        const QPoint centre(2 + 18, 2 + 18);
        QVERIFY(qRed(radial.pixel(centre)) < 20);
        // At 16 of 18 pixels the ramp has reached about 226. With the stored radius of 36 it would
        // be about 113, or 184 under the inner ring's white, and fail.
        QVERIFY(qRed(radial.pixel(centre + QPoint(16, 0))) > 215);
        // This pixel is 14 columns and 14 rows from the centre, about 19.8 pixels away and so past
        // the radius of 18, yet inside both rings.
        QCOMPARE(radial.pixel(6, 6), qRgb(255, 255, 255));
        QVERIFY(radial != linearPlain);
    }

    void listModeTextAndSeparator()
    {
        ColorPresetItemDelegate delegate;
        delegate.setViewMode(PresetItemDelegate::SmallList);
        const QStyleOptionViewItem option = optionFor(QRect(0, 0, 200, 40));
        const QImage image = render(delegate, mColorModel.index(0, 0), option);
        // The separator is the text colour at alpha 32 over the background.
        QVERIFY(near(image.pixel(0, 39), qRgb(223, 223, 223)));
        QVERIFY(near(image.pixel(199, 39), qRgb(223, 223, 223)));
        // Thumbnail vertically centred: (40 - 4 - 20) / 2 = 8 below the margin.
        QVERIFY(near(image.pixel(2, 10), qRgb(0, 64, 0)));
        QCOMPARE(image.pixel(2, 9), qRgb(255, 255, 255));

        // Text starts right of the thumbnail, at 2 + 20 + 4.
        bool textLeftOfStart = false;
        bool textAfterStart = false;
        // Rows 2 to 37 leave out the separator in row 39.
        for (int y = 2; y < 38; ++y) {
            for (int x = 0; x < 200; ++x) {
                // Skips the thumbnail's columns, since its green has no red and would count as
                // text.
                if (x >= 2 && x < 22)
                    continue;
                if (qRed(image.pixel(x, y)) < 128) {
                    textLeftOfStart |= x < 26;
                    textAfterStart |= x >= 26;
                }
            }
        }
        // Without this check an item with no text at all would pass the next one.
        QVERIFY(textAfterStart);
        QVERIFY(!textLeftOfStart);
    }

    // Only the option's locale differs between the two renderings; its direction keeps the
    // default, so the alignment has to follow the locale.
    void rightToLeftAlignsRight()
    {
        GradientPresetItemDelegate delegate;
        delegate.setViewMode(PresetItemDelegate::TextOnly);
        const QRect item(0, 0, 300, 30);
        // Returns the first and last column holding dark pixels, or -1 for both when nothing was
        // drawn, which fails the checks below.
        const auto inkColumns = [&](const QLocale& locale) {
            const QImage image
                = render(delegate, mGradientModel.index(0, 0), optionFor(item, QStyle::State_None, locale));
            int first = -1;
            int last = -1;
            for (int x = 0; x < 300; ++x) {
                for (int y = 0; y < 28; ++y) {
                    if (qRed(image.pixel(x, y)) < 100) {
                        if (first < 0)
                            first = x;
                        last = x;
                        break;
                    }
                }
            }
            return qMakePair(first, last);
        };
        const auto leftToRight = inkColumns(QLocale::c());
        const auto rightToLeft = inkColumns(QLocale(QLocale::Arabic));
        QVERIFY(leftToRight.first >= 2 && leftToRight.first < 10);
        QVERIFY(rightToLeft.second > 290);
        // Ink starting past the middle shows that the text was moved to the right, not merely
        // stretched to reach it.
        QVERIFY(rightToLeft.first > 150);
    }

    void longNamesAreElided()
    {
        KorvaColorCollection colors;
        KorvaColor color;
        // 200 wide letters cannot fit in 120 pixels at any usual font size, so the name has to be
        // shortened.
        color.setName(QString(200, QLatin1Char('W')));
        colors.colors() << color;
        KorvaColorCollectionModel model;
        model.setColorCollection(&colors);
        ColorPresetItemDelegate delegate;
        delegate.setViewMode(PresetItemDelegate::LargeList);
        const QStyleOptionViewItem option = optionFor(QRect(0, 0, 120, 44));
        // The hint keeps to the offered width and does not grow with the name.
        QCOMPARE(delegate.sizeHint(option, model.index(0, 0)).width(), 120);
        const QImage image = render(delegate, model.index(0, 0), option);
        // The right margin stays clear of ink.
        for (int y = 0; y < 40; ++y) {
            QVERIFY(qRed(image.pixel(118, y)) > 200);
            QVERIFY(qRed(image.pixel(119, y)) > 200);
        }
    }
};

KORVA_TEST_MAIN(PresetDelegatesTest)
#include "tst_presetdelegates.moc"
