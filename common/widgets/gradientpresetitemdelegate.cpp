/*
 * Paints the thumbnails of gradient presets from the data roles of a model index. thumbnailSide()
 * gives the square's size per view mode, and paintThumbnail() fills the square it is handed in one
 * of two ways, chosen by the geometry flag and the stored type. Without geometry the stops run
 * along a fixed diagonal; with it, angle, distance and focal distance are read, limited to the
 * square and turned into a linear, radial or conical Qt gradient.
 */
#include "widgets/gradientpresetitemdelegate.h"

#include "korva/korvagradient.h"
#include "widgets/korvagradientcollectionmodel.h"

#include <QPainter>
#include <QtMath>

#include <cmath>

namespace korvadesk {
namespace common {
namespace widgets {

using korva::KorvaGradient;
using Model = KorvaGradientCollectionModel;

GradientPresetItemDelegate::GradientPresetItemDelegate(QObject* parent)
    : PresetItemDelegate(parent)
{
}

bool GradientPresetItemDelegate::displayGradientGeometry() const
{
    return mDisplayGradientGeometry;
}

void GradientPresetItemDelegate::setDisplayGradientGeometry(bool v)
{
    mDisplayGradientGeometry = v;
    // An invalid index stands for the items in general. Attached views lay themselves out again
    // and so repaint, although the thumbnail size itself does not depend on the flag.
    emit sizeHintChanged(QModelIndex());
}

int GradientPresetItemDelegate::thumbnailSide(int mode) const
{
    switch (mode) {
    case LargeIcons: return 68;
    case SmallList: return 20;
    default: return 36;
    }
}

// A value read from a file may be anything; the painter must not see NaN.
static double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

void GradientPresetItemDelegate::paintThumbnail(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const QGradientStops stops = KorvaGradient::stringToStops(index.data(Model::StopsRole).toString());
    const int side = rect.width();
    const int x0 = rect.left();
    const int y0 = rect.top();
    const int type = index.data(Model::TypeRole).toInt();

    if (!mDisplayGradientGeometry || type < 0 || type > 2) {
        // The gradient covers the middle half of the diagonal, and the default pad spread fills
        // both corners with the end colours. With a side of 36, q is 9 and the line runs from
        // offset 9 to offset 27.
        const int q = side / 4;
        QLinearGradient gradient(x0 + q, y0 + q, x0 + 3 * q, y0 + 3 * q);
        gradient.setStops(stops);
        painter->fillRect(rect, QBrush(gradient));
        return;
    }

    const double angle = finiteOrZero(index.data(Model::AngleRole).toDouble());
    double distance = finiteOrZero(index.data(Model::DistanceRole).toDouble());
    double focal = finiteOrZero(index.data(Model::FocalDistanceRole).toDouble());
    const int half = side / 2;
    const double cx = x0 + half;
    const double cy = y0 + half;
    // Focal distance shrinks by the same factor as distance, which keeps its relative place. With
    // a side of 68, half is 34, so distance 100 and focal 50 become 34 and 17. The divisor is
    // greater than half here and therefore not zero.
    if (distance > half) {
        focal = focal * half / distance;
        distance = half;
    }
    const double r = angle * 3.1415926536 / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);

    QGradient gradient;
    if (type == 0) {
        // Angles count counterclockwise while y grows downwards on screen, so the sine is
        // subtracted. The line is centred on the square: at 90 degrees and distance 20 it runs
        // from cy + 10 up to cy - 10.
        const QPointF start(cx - distance / 2 * c, cy + distance / 2 * s);
        gradient = QLinearGradient(start, start + QPointF(distance * c, -distance * s));
    } else if (type == 1) {
        gradient = QRadialGradient(QPointF(cx, cy), distance, QPointF(cx + focal * c, cy - focal * s));
    } else {
        // QConicalGradient takes degrees, so it gets the angle itself and not r.
        gradient = QConicalGradient(QPointF(cx, cy), angle);
    }
    const int spread = index.data(Model::SpreadRole).toInt();
    // A number outside 0 to 2 falls back to padding instead of being cast to a spread that this
    // code does not expect.
    gradient.setSpread(spread >= 0 && spread <= 2 ? static_cast<QGradient::Spread>(spread) : QGradient::PadSpread);
    gradient.setStops(stops);
    painter->fillRect(rect, QBrush(gradient));
}

QString GradientPresetItemDelegate::unnamedText() const
{
    return tr("Unnamed");
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
