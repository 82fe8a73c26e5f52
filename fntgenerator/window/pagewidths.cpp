/*
 * Measures the registered plug-ins' editors and names to find the room the pages need. The widest
 * name, with frame and scroll bar added, gives the list's width, which the pane width then limits
 * to what the window can spare. Nothing is cached, so each call measures anew.
 */
#include "window/pagewidths.h"

#include "engine/pluginregistry.h"

#include <QLayout>
#include <QListView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <memory>

QSize largestEditorSize(QWidget* container)
{
    QSize largest(0, 0);
    for (PluginEntry* plugin : qAsConst(pluginRegistry)) {
        ITransformationWidget* editor = plugin->createTransformationWidget();
        if (!editor)
            continue;
        // The widget is the editor's owner, as in the page's scroll area.
        std::unique_ptr<QWidget> widget(editor->widget());
        // Without a widget nothing else owns the editor, so it is deleted here.
        if (!widget) {
            delete editor;
            continue;
        }
        // The parent comes before polishing, so that the container's style sheet counts in the
        // hint.
        widget->setParent(container);
        widget->ensurePolished();
        // Width and height grow separately: 200x50 and 100x90 give 200x90.
        largest = largest.expandedTo(widget->minimumSizeHint());
    }
    return largest;
}

QSize currentSizeHint(QWidget* page)
{
    for (QWidget* child : page->findChildren<QWidget*>())
        child->updateGeometry();
    for (QLayout* layout : page->findChildren<QLayout*>())
        layout->invalidate();
    if (QLayout* layout = page->layout())
        layout->invalidate();
    return page->sizeHint();
}

int widestChainNameWidth(const QListView* list)
{
    QStyleOptionViewItem row;
    row.initFrom(list);
    row.font = list->font();
    row.fontMetrics = list->fontMetrics();
    row.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    row.checkState = Qt::Checked;
    row.decorationSize = QSize();
    int widest = 0;
    for (const PluginEntry* plugin : qAsConst(pluginRegistry)) {
        row.text = plugin->name;
        widest = qMax(widest, list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), list).width());
    }
    return widest;
}

namespace {

constexpr int DesignedListWidth = 150;

} // namespace

int chainListWidthForNames(const QListView* list)
{
    // Room for the list's frame and a scroll bar besides the names.
    const int around = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    return qMax(DesignedListWidth, widestChainNameWidth(list) + around);
}

int chainListPaneWidth(int forNames, int windowWidth, int windowMinimumWidth)
{
    // With 220 for the names and a minimum of 800, a window of 840 gives 190, one of 900 the full
    // 220.
    return qBound(DesignedListWidth, forNames, DesignedListWidth + windowWidth - windowMinimumWidth);
}
