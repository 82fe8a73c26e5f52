// The fill and stroke pages: adding, removing, moving and switching off
// transformations, their editors and the add-transformation menu.

#include "ui_mainwindow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <algorithm>

// Builds the nested menu of transformations and carries out edits to either chain, with both pages
// served by the same helpers. A slot picks its page as a ChainPage, and the helper works through
// that page's model, list and container. Edits that succeed end in refreshOnChainChange(), which
// notes the change and may render the preview. A transformation's editor lives in the page's
// container and must be replaced before its transformation is removed.
bool MainWindow::actionTextLessThan(QAction* a, QAction* b)
{
    return a->text().toLower() < b->text().toLower();
}

// Works on a copy of the list, so the caller's order stays, but the actions themselves are shared
// and their texts are rewritten.
void MainWindow::buildAddTransformationMenu(QMenu* menu, const QList<QAction*>& actions)
{
    if (!menu)
        return;
    QList<QAction*> sorted = actions;
    // Null entries must go before the sort, because the comparison dereferences both actions.
    sorted.removeAll(nullptr);
    // Sorting takes the whole paths, before they are cut, and a sub-menu is placed where its first
    // member comes. Texts that differ only in case keep their given order.
    std::stable_sort(sorted.begin(), sorted.end(), actionTextLessThan);
    for (QAction* action : qAsConst(sorted))
        addTransformationAction(menu, action);
}

// Takes one path level per call and recurses with the rest: "Blur||Soft" finds or makes the
// sub-menu "Blur", and the action, now named "Soft", is appended there. The action's text ends as
// its last level, so the full path can't be read from it afterwards.
void MainWindow::addTransformationAction(QWidget* menu, QAction* action)
{
    if (!menu || !action)
        return;
    const QLatin1String separator(TransformationCategorySeparator);
    // Empty levels are dropped, so "Blur||||Soft" equals "Blur||Soft"; a text with no other level
    // adds nothing.
    const QStringList parts = action->text().split(separator, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    if (parts.size() == 1) {
        // Qt reads a single & in a menu text as a shortcut mark; doubled, it shows as the
        // character.
        action->setText(QString(parts.first()).replace(QLatin1Char('&'), QLatin1String("&&")));
        menu->insertAction(nullptr, action);
        return;
    }
    // Escaped like the titles of existing sub-menus, so the comparison below matches. The
    // remaining levels stay unescaped here, since the recursion escapes them in turn.
    const QString level = QString(parts.first()).replace(QLatin1Char('&'), QLatin1String("&&"));
    action->setText(parts.mid(1).join(separator));
    // Only a sub-menu of that name counts: a plug-in whose name equals a
    // category level is a plain action of the same text, and passing over
    // it must not open a second sub-menu for every later member.
    QMenu* subMenu = nullptr;
    for (QAction* existing : menu->actions()) {
        if (existing->menu() && existing->text() == level) {
            subMenu = existing->menu();
            break;
        }
    }
    if (!subMenu) {
        // Sub-menus can only hang from a menu; anything else takes the
        // action flat.
        auto* parentMenu = qobject_cast<QMenu*>(menu);
        if (!parentMenu) {
            menu->insertAction(nullptr, action);
            return;
        }
        subMenu = parentMenu->addMenu(level);
    }
    addTransformationAction(subMenu, action);
}

void MainWindow::setEmptyChainLabel(const ChainPage& page)
{
    auto* label = new QLabel(page.emptyText + QLatin1Char('\n')
                             + tr("Add one with the \"+\" button at the top left of this page."));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Deletes the editor shown before, so none outlives its transformation.
    page.container->setWidget(label);
}

void MainWindow::refreshOnChainChange(const ChainPage& page)
{
    // Runs even without auto refresh, since the settings have changed whether or not a new preview
    // follows.
    previewSettingsChanged();
    if (page.autoRefresh->isChecked())
        refreshPreview();
}

void MainWindow::on_buttonFillTransformationsAdd_clicked()
{
    if (pluginRegistry.isEmpty())
        informUser(tr("There are no transformation plugins loaded."), windowTitle());
}

void MainWindow::on_buttonStrokeTransformationsAdd_clicked()
{
    on_buttonFillTransformationsAdd_clicked();
}

void MainWindow::On_menuAddTransformation_triggered(QAction* action)
{
    if (!action)
        return;
    // One menu serves both pages; the checked fill button decides which chain receives the
    // transformation.
    const ChainPage page = ui->buttonFillTransformations->isChecked() ? fillPage() : strokePage();
    if (!page.model->insert(action->data().toString()))
        return;
    page.list->setCurrentIndex(page.model->index(page.model->rowCount() - 1, 0));
    refreshOnChainChange(page);
}

void MainWindow::removeSelectedTransformation(const ChainPage& page)
{
    if (page.model->rowCount() == 0 || !page.list->selectionModel()->hasSelection())
        return;
    const QModelIndexList selected = page.list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // Read before the removal, after which the selected index no longer stands for this entry.
    const int row = selected.first().row();
    // The editor goes before its transformation does.
    setEmptyChainLabel(page);
    page.model->removeRows(row, 1);
    if (page.model->rowCount() > 0) {
        // Selects the entry that moved into the gap, or the new last one: removing row 2 of 3
        // leaves two rows, and qMin(2, 1) gives row 1.
        const QModelIndex current = page.model->index(qMin(row, page.model->rowCount() - 1), 0);
        page.list->setCurrentIndex(current);
        // Called directly because setCurrentIndex() signals nothing when that row is already
        // current, and the empty-chain label would stay.
        showTransformationEditor(page, current);
    }
    refreshOnChainChange(page);
}

void MainWindow::moveSelectedTransformation(const ChainPage& page, bool up)
{
    if (page.model->rowCount() == 0 || !page.list->selectionModel()->hasSelection())
        return;
    const QModelIndexList selected = page.list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex index = selected.first();
    if (!(up ? page.model->moveUp(index) : page.model->moveDown(index)))
        return;
    // The index still holds the row from before the move, so row 2 moved up is selected at row 1,
    // and moved down at row 3.
    page.list->setCurrentIndex(page.model->index(index.row() + (up ? -1 : 1), 0));
    refreshOnChainChange(page);
}

void MainWindow::on_buttonFillTransformationsRemove_clicked()
{
    removeSelectedTransformation(fillPage());
}

void MainWindow::on_buttonStrokeTransformationsRemove_clicked()
{
    removeSelectedTransformation(strokePage());
}

void MainWindow::on_buttonFillTransformationsMoveUp_clicked()
{
    moveSelectedTransformation(fillPage(), true);
}

void MainWindow::on_buttonFillTransformationsMoveDown_clicked()
{
    moveSelectedTransformation(fillPage(), false);
}

void MainWindow::on_buttonStrokeTransformationsMoveUp_clicked()
{
    moveSelectedTransformation(strokePage(), true);
}

void MainWindow::on_buttonStrokeTransformationsMoveDown_clicked()
{
    moveSelectedTransformation(strokePage(), false);
}

// Each early return leaves the container's present widget in place; only the last step replaces
// it.
void MainWindow::showTransformationEditor(const ChainPage& page, const QModelIndex& current)
{
    // The page's model address tells which chain its rows refer to.
    const QList<TransformationEntry*>& chain = page.model == &fillTransformationsModel
        ? previewGenerator.fillTransformations
        : previewGenerator.strokeTransformations;
    const int row = current.row();
    // An invalid index, as when no row is current, has row -1 and stops here.
    if (row < 0 || row >= chain.size())
        return;
    TransformationEntry* entry = chain.at(row);
    if (!entry || !entry->transformation)
        return;
    PluginEntry* plugin
        = pluginRegistry.value(entry->transformation->info().value(QString::fromLatin1(TransformationInfoKey::Id)));
    if (!plugin)
        return;
    ITransformationWidget* editor = plugin->createTransformationWidget();
    if (!editor)
        return;
    QWidget* widget = editor->widget();
    if (!widget) {
        // Without a widget there is nothing for the container to own, so the editor is deleted
        // here.
        delete editor;
        return;
    }
    // Set before the connection below, so signals sent while the editor takes its values don't
    // count as changes to the chain.
    editor->setTransformation(entry->transformation);
    // Each plug-in declares parametersChanged() in its own editor class,
    // which the host never sees: the plug-in contract names the signal by its
    // signature, so this one connection is made by signature.
    connect(widget, SIGNAL(parametersChanged()), this, page.changedSlot);
    page.container->setWidget(widget);
}

void MainWindow::On_listFillTransformations_currentRowChanged(QModelIndex current, QModelIndex)
{
    showTransformationEditor(fillPage(), current);
}

void MainWindow::On_listStrokeTransformations_currentRowChanged(QModelIndex current, QModelIndex)
{
    showTransformationEditor(strokePage(), current);
}

// Switching an entry on or off changes the rendering but not the selection, so the editor stays.
void MainWindow::On_listFillTransformations_itemToggled(QModelIndex)
{
    refreshOnChainChange(fillPage());
}

void MainWindow::On_listStrokeTransformations_itemToggled(QModelIndex)
{
    refreshOnChainChange(strokePage());
}

void MainWindow::On_fillTransformation_changed()
{
    refreshOnChainChange(fillPage());
}

void MainWindow::On_strokeTransformation_changed()
{
    refreshOnChainChange(strokePage());
}
