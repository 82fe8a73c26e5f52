/*
 * Holds the painted shadow to two standards: the pixels Qt's own blur effect gives for the same
 * widget, and the behaviour of a sibling that trails its caster. The pixel test grabs one scene
 * three times, with the effect, bare and with the shadow, and compares the pictures channel by
 * channel. The behaviour test takes a single caster through moving, hiding, raising, reparenting
 * and deletion, each step starting from the state the last one left.
 */
#include "widgets/dropshadow.h"

#include <QGraphicsDropShadowEffect>
#include <QPointer>
#include <QtTest>

#include "testmain.h"

using korvadesk::common::widgets::DropShadow;

namespace {

// A child widget paints its Window colour only with auto fill on. The palette is a copy, so it has
// to be set back.
QWidget* coloured(QWidget* parent, const QColor& color)
{
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    return widget;
}

// One fixed 32-bit format lets largestDifference read every scan line as QRgb values.
QImage grabOf(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The worst single channel at any pixel, not a sum: (120, 130, 140) against (110, 128, 140) counts
// as 10. The loops run over a's size, so b must be at least as large.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = qMax(largest, qAbs(qRed(p[x]) - qRed(q[x])));
            largest = qMax(largest, qAbs(qGreen(p[x]) - qGreen(q[x])));
            largest = qMax(largest, qAbs(qBlue(p[x]) - qBlue(q[x])));
        }
    }
    return largest;
}

} // namespace

class DropShadowTest : public QObject
{
    Q_OBJECT

private slots:
    // The painted shadow looks like the one Qt's own blur effect draws for
    // the same widget: the same reach, offset, softness and colour.
    void looksLikeTheBlurEffect_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QColor>("color");
        QTest::newRow("bar") << QSize(160, 40) << QPointF(0, 2) << qreal(12) << QColor(0, 0, 0, 150);
        QTest::newRow("dial") << QSize(64, 64) << QPointF(0, 2) << qreal(8) << QColor(0, 0, 0, 128);
        QTest::newRow("light edge") << QSize(60, 30) << QPointF(0.5, 0.5) << qreal(3) << QColor(255, 255, 255, 128);
        QTest::newRow("faint edge") << QSize(40, 20) << QPointF(0.5, 0.5) << qreal(2) << QColor(255, 255, 255, 64);
    }
    void looksLikeTheBlurEffect()
    {
        QFETCH(QSize, size);
        QFETCH(QPointF, offset);
        QFETCH(qreal, radius);
        QFETCH(QColor, color);
        QWidget* scene = coloured(nullptr, QColor(120, 130, 140));
        // Leaves 40 pixels on each side of the caster, so the shadow is not cut off by the scene's
        // edge.
        scene->resize(size + QSize(80, 80));
        QWidget* caster = coloured(scene, QColor(40, 90, 200));
        caster->setGeometry(QRect(QPoint(40, 40), size));
        auto* effect = new QGraphicsDropShadowEffect;
        effect->setOffset(offset);
        effect->setBlurRadius(radius);
        effect->setColor(color);
        caster->setGraphicsEffect(effect);
        const QImage blurred = grabOf(scene);
        // Clearing the effect also deletes it, so the blurred picture has to be taken before this.
        caster->setGraphicsEffect(nullptr);
        const QImage bare = grabOf(scene);
        new DropShadow(caster, offset, radius, color);
        const QImage painted = grabOf(scene);
        // The effect's shadow is there to be matched.
        QVERIFY(largestDifference(blurred, bare) > color.alpha() / 4);
        // The check above makes the effect differ from the bare scene by more than 16 even at
        // alpha 64, so a shadow that painted nothing could not pass this limit of 6.
        QVERIFY2(largestDifference(painted, blurred) <= 6,
                 qPrintable(QString::number(largestDifference(painted, blurred))));
        delete scene;
    }

    // A sibling right under the caster, a margin larger, that goes where the
    // caster goes and lets the pointer through to what lies behind it.
    void followsItsCaster()
    {
        QWidget scene;
        scene.resize(300, 200);
        auto* behind = new QWidget(&scene);
        behind->setGeometry(scene.rect());
        auto* caster = new QWidget(&scene);
        caster->setGeometry(50, 40, 100, 30);
        QPointer<DropShadow> shadow = new DropShadow(caster, QPointF(0, 2), 12, QColor(0, 0, 0, 150));
        const int margin = shadow->margin();
        QVERIFY(margin >= 14); // the blur's reach past the offset
        // Children are listed in stacking order, lowest first, so the shadow's index must be
        // exactly one less than the caster's.
        auto underCaster = [&] {
            return shadow->parentWidget() == caster->parentWidget()
                && scene.children().indexOf(shadow) + 1 == scene.children().indexOf(caster);
        };
        QCOMPARE(shadow->parentWidget(), &scene);
        QVERIFY(underCaster());
        QCOMPARE(shadow->geometry(), caster->geometry().adjusted(-margin, -margin, margin, margin));
        QCOMPARE(shadow->focusPolicy(), Qt::NoFocus);
        scene.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene));
        QVERIFY(shadow->isVisible());
        QVERIFY(!shadow->shadowImage().isNull());
        // The point 5 pixels below the caster lies inside the shadow's margin; childAt finds the
        // widget behind only if the shadow is transparent to the mouse.
        QCOMPARE(scene.childAt(caster->geometry().bottomLeft() + QPoint(0, 5)), behind);

        caster->move(70, 60);
        caster->resize(120, 40);
        QCOMPARE(shadow->geometry(), caster->geometry().adjusted(-margin, -margin, margin, margin));
        caster->hide();
        QVERIFY(!shadow->isVisible());
        caster->show();
        QVERIFY(shadow->isVisible());
        behind->raise();
        caster->raise();
        QVERIFY(underCaster());

        auto* other = new QWidget(&scene);
        other->setGeometry(scene.rect());
        other->show();
        // setParent hides a widget, hence the show() after it.
        caster->setParent(other);
        caster->show();
        QCOMPARE(shadow->parentWidget(), other);
        QVERIFY(shadow->isVisible());
        // A window throws none of its own; given a parent again it does.
        caster->setParent(nullptr);
        QVERIFY(!shadow->isVisible());
        caster->setParent(&scene);
        caster->show();
        QVERIFY(underCaster());
        QVERIFY(shadow->isVisible());

        delete caster;
        // The shadow may be deleted a little later than its caster, but it must not stay visible
        // until then.
        QVERIFY(shadow.isNull() || !shadow->isVisible());
        QTRY_VERIFY(shadow.isNull());
    }
};

KORVA_TEST_MAIN(DropShadowTest)
#include "tst_dropshadow.moc"
