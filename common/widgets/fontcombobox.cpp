#include "widgets/fontcombobox.h"
#include "widgets/familylistdelegate.h"
#include "widgets/popupplacement.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QtMath>

namespace korvadesk {
namespace common {
namespace widgets {

namespace {

// The list's delegate paints an icon, a gap, the family's name in a font
// half as large again as the list's (the family's own where it lists Latin)
// and, for some scripts, a sample of them after it; its size hint measures
// the name alone, in the list's font so enlarged. So the entry is painted as
// the list paints it, onto a transparent canvas, and measured from the edge
// it starts at to its last painted column: the left one, or the right one
// right to left, where the delegate lays the entry out from the right.
int paintedWidth(QAbstractItemView* list, const QModelIndex& index, const QStyleOptionViewItem& option, QImage* canvas)
{
    canvas->fill(Qt::transparent);
    {
        QPainter painter(canvas);
        list->itemDelegate(index)->paint(&painter, option, index);
    }
    const bool fromRight = option.direction == Qt::RightToLeft;
    const int width = canvas->width();
    int reach = 0;
    for (int y = 0; y < canvas->height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas->constScanLine(y));
        for (int column = width - 1; column >= reach; --column) {
            if (qAlpha(line[fromRight ? width - 1 - column : column]) != 0) {
                reach = column + 1;
                break;
            }
        }
    }
    return qCeil(reach / canvas->devicePixelRatioF());
}

} // namespace

FontComboBox::FontComboBox(QWidget* parent) : QFontComboBox(parent)
{
    // The box's own delegate stays the view's: the box keeps its writing
    // system there.
    view()->setItemDelegateForColumn(modelColumn(), new FamilyListDelegate(this));
    connect(view()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (view()->isVisible())
            fitEntriesInView();
    });
}

bool FontComboBox::event(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (auto* list = qobject_cast<QListView*>(view()))
            list->window()->setFixedWidth(width());
    }
    // QFontComboBox would widen the list to five thirds of the box on a
    // resize, whatever its entries take.
    return QComboBox::event(event);
}

void FontComboBox::showPopup()
{
    QAbstractItemView* list = view();
    QWidget* popUp = list->window();
    QScreen* screen = this->screen();
    mWidestPopUp = screen ? screen->availableGeometry().width() : QWIDGETSIZE_MAX;
    // Around the entries: the margin item views leave after a text (a
    // painted width ends at the last glyph's ink, not at its advance), the
    // pop-up's frame and margins, the list's frame and its scroll bar,
    // which it has when it holds more entries than it shows at once.
    mAroundEntries = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    mAroundEntries += popUp->width() - popUp->contentsRect().width() + 2 * list->frameWidth();
    if (popUp->layout()) {
        const QMargins margins = popUp->layout()->contentsMargins();
        mAroundEntries += margins.left() + margins.right();
    }
    if (list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && count() > maxVisibleItems())
        mAroundEntries += list->verticalScrollBar()->sizeHint().width();
    popUp->setFixedWidth(qMax(1, qMin(mWidestPopUp, width())));
    // Which entries the list shows is known once the box has placed it.
    QFontComboBox::showPopup();
    fitEntriesInView();
}

void FontComboBox::fitEntriesInView()
{
    QAbstractItemView* list = view();
    const int limit = mWidestPopUp - mAroundEntries;
    const QModelIndex top = list->indexAt(QPoint(0, 0));
    if (limit <= 0 || !top.isValid())
        return;
    const QModelIndex bottom = list->indexAt(QPoint(0, list->viewport()->height() - 1));
    const int last = bottom.isValid() ? bottom.row() : model()->rowCount(rootModelIndex()) - 1;
    const int wanted = qMin(mWidestPopUp, widestEntry(top.row(), last, limit) + mAroundEntries);
    QWidget* popUp = list->window();
    if (wanted > popUp->width())
        popUp->setFixedWidth(wanted);
    // The box places the list under itself as wide as it was then; a wider
    // one may pass the screen's edge.
    keepPopUpOnScreen(popUp, screen());
}

int FontComboBox::widestEntry(int first, int last, int limit)
{
    QAbstractItemView* list = view();
    const qreal ratio = list->devicePixelRatioF();
    const auto measuredFor = std::make_tuple(list->font().key(), ratio, list->logicalDpiX(), list->logicalDpiY(),
                                             int(writingSystem()), limit);
    if (measuredFor != mMeasuredFor) {
        mEntryWidths.clear();
        mMeasuredFor = measuredFor;
    }

    QStyleOptionViewItem option;
    option.initFrom(list);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.font = list->font();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = list;
    QImage canvas;
    int widest = -1;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootModelIndex());
        const QString family = index.data().toString();
        auto known = mEntryWidths.constFind(family);
        if (known == mEntryWidths.constEnd()) {
            const int height = qMax(1, list->itemDelegate(index)->sizeHint(option, index).height());
            if (canvas.isNull() || canvas.height() < qCeil(height * ratio)) {
                canvas = QImage(qCeil(limit * ratio), qCeil(height * ratio), QImage::Format_ARGB32_Premultiplied);
                canvas.setDevicePixelRatio(ratio);
                // Point sizes become pixels as on the list's own screen.
                canvas.setDotsPerMeterX(qRound(list->logicalDpiX() / 0.0254));
                canvas.setDotsPerMeterY(qRound(list->logicalDpiY() / 0.0254));
            }
            option.rect = QRect(0, 0, limit, height);
            known = mEntryWidths.insert(family, paintedWidth(list, index, option, &canvas));
        }
        widest = qMax(widest, *known);
    }
    return widest;
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
