/*
 * Shows a preset collection in a list inside a small window that closes when it is deactivated,
 * with a context menu for its commands. initialize() builds the list, menus and connections and
 * has to run before the pop-up is shown or closed. Files are read in two steps, first staged and
 * then appended, so that the user can be asked about the existing rows in between. Size and view
 * mode are written to the settings on closing and read again on each show, and hidden pop-ups of
 * the same settings group take over the new size at once.
 */
#include "widgets/presetpopup.h"

#include "widgets/filefailuretext.h"
#include "misc/configurationmanager.h"
#include "widgets/filedialogs.h"
#include "widgets/presetcollectionmodel.h"
#include "widgets/presetfolderwatcher.h"
#include "widgets/popupplacement.h"
#include "widgets/presetitemdelegate.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace korvadesk {
namespace common {
namespace widgets {

// Every live pop-up, so that one closing can hand its size to the hidden
// ones of its kind before their owners place them.
static QList<PresetPopUp*>& livePopUps()
{
    // Built on first use, so it exists for the first pop-up constructed. The pointers are not
    // owned; the constructor adds each one and the destructor takes it out, so none outlives its
    // pop-up.
    static QList<PresetPopUp*> popUps;
    return popUps;
}

// Keeps the pop-up open while a command's dialogs are up, and the wait
// cursor on while files are read or written; both end with the scope.
class PresetCommandScope
{
public:
    explicit PresetCommandScope(PresetPopUp* popUp)
        : mPopUp(popUp)
    {
        mPopUp->mCloseOnDeactivation = false;
    }
    // Sets the flag to true instead of restoring an earlier value, so scopes must not be nested:
    // the end of the inner one would let the pop-up close under the outer command's next dialog.
    ~PresetCommandScope() { mPopUp->mCloseOnDeactivation = true; }

private:
    PresetPopUp* mPopUp;
};

class WaitCursor
{
public:
    explicit WaitCursor(QWidget* widget)
        : mWidget(widget)
    {
        mWidget->setCursor(Qt::WaitCursor);
    }
    ~WaitCursor() { mWidget->unsetCursor(); }

private:
    QWidget* mWidget;
};

PresetPopUp::PresetPopUp(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setMinimumSize(256, 128);
    livePopUps().append(this);
}

PresetPopUp::~PresetPopUp()
{
    livePopUps().removeAll(this);
}

QListView* PresetPopUp::listView() const
{
    return mListView;
}

PresetItemDelegate* PresetPopUp::itemDelegate() const
{
    return mItemDelegate;
}

QMenu* PresetPopUp::contextMenu() const
{
    return mContextMenu;
}

QMenu* PresetPopUp::presetFolderMenu() const
{
    return mPresetFolderMenu;
}

QString PresetPopUp::presetFolder() const
{
    return mPresetFolder;
}

void PresetPopUp::addKindMenuEntries(QMenu*)
{
}

// Called by initialize() before the kind's menu entries are added, and again on each show; this
// default restores nothing.
void PresetPopUp::restoreKindSettings()
{
}

void PresetPopUp::saveKindSettings()
{
}

// The order matters: the folder slot needs the folder menu and its entry, and applyViewMode needs
// the delegate and the five view actions, so both are called only near the end. The view does not
// take over the delegate or the model, which must therefore stay alive as long as the list uses
// them.
void PresetPopUp::initialize(PresetItemDelegate* delegate, PresetCollectionModel* model)
{
    mModel = model;
    mListView = new QListView(this);
    mListView->setObjectName(QStringLiteral("mListView"));
    mItemDelegate = delegate;
    mListView->setItemDelegate(mItemDelegate);
    mListView->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mListView);

    mListView->setModel(mModel);
    mListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mListView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    mListView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    mListView->setSelectionRectVisible(true);
    mListView->setDragEnabled(true);
    mListView->setAcceptDrops(true);
    mListView->setDropIndicatorShown(true);
    mListView->setDragDropMode(QAbstractItemView::InternalMove);
    mListView->setResizeMode(QListView::Adjust);
    mListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mListView, &QWidget::customContextMenuRequested, this, &PresetPopUp::requestContextMenu);

    // No separator is put between the two parts, so presetFolderName() has to begin with one. The
    // path is cleaned because the folder slot compares it with the cleaned folder that the watcher
    // reports.
    mPresetFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() + presetFolderName());
    PresetFolderWatcher* watcher = PresetFolderWatcher::instance();
    watcher->watchFolder(mPresetFolder);
    connect(watcher, &PresetFolderWatcher::folderChanged, this, &PresetPopUp::on_presetWatcher_directoryChanged);

    const int mode = savedViewMode();
    restoreKindSettings();

    mContextMenu = new QMenu(this);
    auto* viewGroup = new QActionGroup(this);
    viewGroup->setExclusive(true);
    const Text viewTexts[5] = {ShowTextOnlyText, ShowSmallIconsText, ShowLargeIconsText, ShowSmallListText,
                               ShowLargeListText};
    void (PresetPopUp::*viewSlots[5])(bool) = {
        &PresetPopUp::on_mAction_showTextOnly_triggered, &PresetPopUp::on_mAction_showSmallIcons_triggered,
        &PresetPopUp::on_mAction_showLargeIcons_triggered, &PresetPopUp::on_mAction_showSmallList_triggered,
        &PresetPopUp::on_mAction_showLargeList_triggered};
    // The two arrays and the ViewMode values run in the same order, and applyViewMode indexes
    // mViewActions by mode; a new mode has to go in at the same place in each.
    for (int i = 0; i < 5; ++i) {
        QAction* action = mContextMenu->addAction(text(viewTexts[i]));
        action->setCheckable(true);
        action->setChecked(i == mode);
        viewGroup->addAction(action);
        connect(action, &QAction::triggered, this, viewSlots[i]);
        mViewActions[i] = action;
    }
    mContextMenu->addSeparator();
    addKindMenuEntries(mContextMenu);

    // The commands take no argument, so a lambda drops the `checked` value that triggered carries.
    // The action is returned so that the commands on a selection can be collected and hidden when
    // nothing is selected.
    const auto addCommand = [this](Text label, void (PresetPopUp::*command)()) {
        QAction* action = mContextMenu->addAction(text(label));
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        return action;
    };
    addCommand(ResetText, &PresetPopUp::resetPresets);
    addCommand(LoadText, &PresetPopUp::loadPresets);
    addCommand(SaveAllText, &PresetPopUp::saveAllPresets);
    addCommand(DeleteAllText, &PresetPopUp::deleteAllPresets);
    mContextMenu->addSeparator();
    mSelectionActions.append(addCommand(RenameSelectedText, &PresetPopUp::renameSelectedPresets));
    mSelectionActions.append(addCommand(SaveSelectedText, &PresetPopUp::saveSelectedPresets));
    mSelectionActions.append(addCommand(DeleteSelectedText, &PresetPopUp::deleteSelectedPresets));
    mContextMenu->addSeparator();
    mPresetFolderMenu = new QMenu(text(PresetFolderText), this);
    mPresetFolderEntry = mContextMenu->addMenu(mPresetFolderMenu);
    connect(mPresetFolderMenu, &QMenu::triggered, this, &PresetPopUp::on_mPresetFolderMenu_triggered);

    connect(mListView, &QAbstractItemView::activated, this, &PresetPopUp::on_mListView_activated);
    // Has to follow setModel, which gives the list a new selection model; a connection made
    // earlier would miss its changes.
    connect(mListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PresetPopUp::on_mListView_selectionChanged);
    connect(mModel, &QAbstractItemModel::rowsInserted, this, &PresetPopUp::on_mListView_rowsRemovedOrInserted);
    connect(mModel, &QAbstractItemModel::rowsRemoved, this, &PresetPopUp::on_mListView_rowsRemovedOrInserted);

    if (mModel->rowCount() > 0)
        mListView->setCurrentIndex(mModel->index(0, 0));

    // Lets the list's clicks and context menu through.
    mEmptyHint = new QLabel(text(EmptyCollectionText), mListView->viewport());
    mEmptyHint->setObjectName(QStringLiteral("mEmptyHint"));
    mEmptyHint->setAlignment(Qt::AlignCenter);
    mEmptyHint->setWordWrap(true);
    mEmptyHint->setMargin(8);
    mEmptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    mListView->viewport()->installEventFilter(this);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(mModel, signal, this, &PresetPopUp::showEmptyHint);
    connect(mModel, &QAbstractItemModel::modelReset, this, &PresetPopUp::showEmptyHint);
    showEmptyHint();

    applyViewMode(mode);
    on_presetWatcher_directoryChanged(mPresetFolder);

    // Sized now, so that an owner that places the pop-up by its frame
    // before the first show already sees the size it will have.
    resizeToSavedSize();
}

int PresetPopUp::savedViewMode() const
{
    const int mode = ConfigurationManager::instance()
                         ->value(settingsGroup() + QStringLiteral("/viewMode"), int(PresetItemDelegate::SmallIcons))
                         .toInt();
    // A stored value outside the enum, such as 7, falls back to small icons, so the result can be
    // used as an index into the five view actions.
    return mode >= 0 && mode <= 4 ? mode : int(PresetItemDelegate::SmallIcons);
}

void PresetPopUp::applyViewMode(int mode)
{
    const bool grid = mode == PresetItemDelegate::SmallIcons || mode == PresetItemDelegate::LargeIcons;
    mListView->setWrapping(grid);
    mListView->setFlow(grid ? QListView::LeftToRight : QListView::TopToBottom);
    mItemDelegate->setViewMode(static_cast<PresetItemDelegate::ViewMode>(mode));
    // setChecked does not emit triggered, so ticking the action here does not call back into the
    // slots that lead to this method.
    if (mode >= 0 && mode <= 4)
        mViewActions[mode]->setChecked(true);
}

void PresetPopUp::on_mAction_showTextOnly_triggered(bool checked)
{
    if (checked)
        applyViewMode(PresetItemDelegate::TextOnly);
}

void PresetPopUp::on_mAction_showSmallIcons_triggered(bool checked)
{
    if (checked)
        applyViewMode(PresetItemDelegate::SmallIcons);
}

void PresetPopUp::on_mAction_showLargeIcons_triggered(bool checked)
{
    if (checked)
        applyViewMode(PresetItemDelegate::LargeIcons);
}

void PresetPopUp::on_mAction_showSmallList_triggered(bool checked)
{
    if (checked)
        applyViewMode(PresetItemDelegate::SmallList);
}

void PresetPopUp::on_mAction_showLargeList_triggered(bool checked)
{
    if (checked)
        applyViewMode(PresetItemDelegate::LargeList);
}

void PresetPopUp::on_mListView_activated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    activateItem(index);
}

void PresetPopUp::on_mListView_selectionChanged(const QItemSelection&, const QItemSelection&)
{
}

void PresetPopUp::on_mListView_rowsRemovedOrInserted(const QModelIndex&, int, int)
{
}

// The menu goes where the pointer is on the screen. Just after the pop-up
// opens, its own idea of its place may still be the one it asked for rather
// than the one the window manager gave it; the click's screen position is
// the pointer's own.
void PresetPopUp::requestContextMenu(const QPoint& pos)
{
    QWidget* viewport = mListView->viewport();
    // Uses the origin that eventFilter noted from the context menu event: a click at (30, 40) in
    // the viewport and (530, 440) on the screen gives (500, 400), and adding `pos` leads back to
    // the click. It is dropped after one use, as the pop-up may move before the next request.
    const QPoint viewportOrigin = mClickedViewportOrigin.value_or(viewport->mapToGlobal(QPoint(0, 0)));
    mClickedViewportOrigin.reset();
    const QModelIndex index = mListView->indexAt(pos);
    const QPoint global = viewportOrigin + pos;
    if (index.isValid()) {
        const bool selected = mListView->selectionModel()->hasSelection();
        for (QAction* action : qAsConst(mSelectionActions))
            action->setVisible(selected);
        // With nothing selected the menu opens at the list's top left corner instead:
        // viewport->pos() is the viewport's offset inside the list, so an origin of (501, 401)
        // less (1, 1) gives (500, 400).
        mContextMenu->popup(selected ? global : viewportOrigin - viewport->pos());
    } else {
        mListView->clearSelection();
        for (QAction* action : qAsConst(mSelectionActions))
            action->setVisible(false);
        mContextMenu->popup(global);
    }
}

void PresetPopUp::showEmptyHint()
{
    // The hint is in no layout, so its size is set by hand, here and on each viewport resize in
    // eventFilter.
    mEmptyHint->setGeometry(mListView->viewport()->rect());
    mEmptyHint->setVisible(mModel->rowCount() == 0);
}

// This filter sits on both the list and its viewport. The viewport's events are only looked at and
// then passed on, while the list's key presses and releases are used up here by returning true.
bool PresetPopUp::eventFilter(QObject* watched, QEvent* event)
{
    if (mEmptyHint && watched == mListView->viewport() && event->type() == QEvent::Resize)
        mEmptyHint->setGeometry(mListView->viewport()->rect());
    if (watched == mListView->viewport() && event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        mClickedViewportOrigin = request->globalPos() - request->pos();
    }
    if (watched != mListView || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QWidget::eventFilter(watched, event);

    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Control) {
        mCtrlHeld = event->type() == QEvent::KeyPress;
        return true;
    }
    if (event->type() == QEvent::KeyRelease)
        return true;
    if (key->key() == Qt::Key_Delete)
        deleteSelectedPresets();
    else if (key->key() == Qt::Key_F2)
        renameSelectedPresets();
    else if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier))
        mListView->selectAll();
    // The list gets no key at all: no keyboard navigation or activation.
    return true;
}

void PresetPopUp::resizeToSavedSize()
{
    const QString group = settingsGroup();
    ConfigurationManager* settings = ConfigurationManager::instance();
    const int height = settings->value(group + QStringLiteral("/height"), 0).toInt();
    const int width = settings->value(group + QStringLiteral("/width"), 0).toInt();
    // With nothing stored this asks for 0 x 0, and the minimum size from the constructor makes it
    // 256 x 128.
    resize(width, height);
}

void PresetPopUp::keepOnScreen()
{
    // screenAt returns null when the pop-up's corner lies on no screen; the parent's screen is
    // then used, and the primary one when there is no parent.
    QScreen* screen = QGuiApplication::screenAt(pos());
    if (!screen && parentWidget())
        screen = parentWidget()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    keepPopUpOnScreen(this, screen);
}

bool PresetPopUp::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        // A command's dialog deactivates the pop-up as well, and PresetCommandScope keeps the flag
        // false meanwhile. close() sends the Close event handled below, so the settings are stored
        // on this way out too.
        if (mCloseOnDeactivation) {
            close();
            return true;
        }
        break;
    case QEvent::Close: {
        const QString group = settingsGroup();
        ConfigurationManager* settings = ConfigurationManager::instance();
        settings->setValue(group + QStringLiteral("/width"), width());
        settings->setValue(group + QStringLiteral("/height"), height());
        settings->setValue(group + QStringLiteral("/viewMode"), int(mItemDelegate->viewMode()));
        saveKindSettings();
        // The key's release may reach another window once this one is gone, and the flag would
        // then stay set until the next press and release.
        mCtrlHeld = false;
        for (PresetPopUp* other : qAsConst(livePopUps())) {
            if (other != this && !other->isVisible() && other->settingsGroup() == group)
                other->resize(size());
        }
        break;
    }
    case QEvent::Show:
        // Read again because another pop-up of the group may have stored new values since
        // initialize(). keepOnScreen comes last, once the size is settled.
        resizeToSavedSize();
        restoreKindSettings();
        applyViewMode(savedViewMode());
        keepOnScreen();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool PresetPopUp::askQuestion(const QString& text)
{
    // No is the default button, so Enter declines; closing the box without an answer counts as No
    // too.
    return QMessageBox::question(this, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void PresetPopUp::showFileListWarning(const QString& text, const QStringList& paths)
{
    QStringList escaped;
    // The box shows rich text, so a file name with an ampersand or angle brackets would otherwise
    // be read as markup and shown wrongly or in part. The message is escaped for the same reason.
    for (const QString& path : paths)
        escaped.append(path.toHtmlEscaped());
    QMessageBox box(QMessageBox::Warning, QString(),
                    text.toHtmlEscaped() + QStringLiteral("<ul><li>") + escaped.join(QStringLiteral("</li><li>"))
                        + QStringLiteral("</li></ul>"),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void PresetPopUp::appendStagedAskingToClear()
{
    if (stagedCount() == 0)
        return;
    const int rows = mModel->rowCount();
    // Yes clears the old rows first and No keeps them; the staged presets are added either way.
    if (rows > 0 && askQuestion(text(ClearQuestionText)))
        mModel->removeRows(0, rows);
    appendStaged();
}

void PresetPopUp::on_presetWatcher_directoryChanged(const QString& dir)
{
    if (QDir::cleanPath(dir) != mPresetFolder)
        return;
    const QDir folder(dir);
    const QStringList files = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The menu is rebuilt from scratch on each change. Files whose header check gives 0 are left
    // out, and the entry in the context menu is hidden when none remain.
    mPresetFolderMenu->clear();
    for (const QString& file : files) {
        const QString path = folder.path() + QDir::separator() + file;
        if (checkPresetHeader(path) == 0)
            continue;
        // baseName() stops at the first dot, so a file warm.sky.ext is listed as warm; the full
        // path goes along as the action's data.
        QAction* action = mPresetFolderMenu->addAction(QFileInfo(file).baseName());
        action->setData(path);
    }
    mPresetFolderEntry->setVisible(!mPresetFolderMenu->actions().isEmpty());
}

void PresetPopUp::on_mPresetFolderMenu_triggered(QAction* action)
{
    PresetCommandScope scope(this);
    // Copied first, because a folder change reported while a dialog is up clears this menu and
    // deletes its actions.
    const QString path = action->data().toString();
    // What is staged belongs to one command: it is cleared before, so that nothing older is
    // appended, and again after, so that it is not kept.
    clearStaged();
    bool loaded;
    {
        WaitCursor wait(this);
        loaded = stageFile(path);
    }
    if (loaded)
        appendStagedAskingToClear();
    else
        showFileFailure(this, fileFailureMessage(text(InvalidFileText), path, QString()));
    clearStaged();
}

void PresetPopUp::resetPresets()
{
    PresetCommandScope scope(this);
    const int rows = mModel->rowCount();
    // With rows present the question comes before anything is removed; an empty list is refilled
    // without asking.
    if (rows > 0 && !askQuestion(text(ResetQuestionText)))
        return;
    mModel->removeRows(0, rows);
    clearStaged();
    if (stageFile(userFilePath()))
        appendStaged();
    clearStaged();
}

void PresetPopUp::loadPresets()
{
    PresetCommandScope scope(this);
    const QStringList paths
        = askForFiles(this, {FileQuestion::OpenSeveral, fileKind(), loadFilters().join(QStringLiteral(";;"))}).paths;
    if (paths.isEmpty())
        return;
    QStringList failed;
    clearStaged();
    {
        WaitCursor wait(this);
        for (const QString& path : paths) {
            if (!stageFile(path))
                failed.append(path);
        }
    }
    // True when at least one file was read: with 3 chosen and 1 failed, 1 < 3 holds, so the folder
    // is remembered, and the warning at the end names the one that failed.
    if (failed.size() < paths.size())
        misc::rememberFolder(fileKind(), paths.first());
    appendStagedAskingToClear();
    clearStaged();
    if (!failed.isEmpty())
        showFileListWarning(text(InvalidFilesText), failed);
}

QString PresetPopUp::fileFromSaveDialog(int* format)
{
    // There has to be at least one filter, since the first entry supplies the default suffix.
    // Callers take an empty returned path as no choice and write nothing.
    const QList<QPair<QString, int>> filters = saveFilters();
    QStringList entries;
    for (const auto& filter : filters)
        entries.append(filter.first);
    // A name without a suffix gets the chosen entry's, and under "All
    // Files" the Korva one, which is what that entry writes.
    const FileAnswer answer = askForFiles(this,
                                          {FileQuestion::Save, fileKind(), entries.join(QStringLiteral(";;")),
                                           filterEntrySuffix(entries.first())});
    // The format follows the chosen entry, not the typed suffix; an entry
    // that names no format of its own writes the Korva one.
    *format = 1;
    for (const auto& filter : filters) {
        if (filter.first == answer.filter) {
            *format = filter.second;
            break;
        }
    }
    return answer.path();
}

void PresetPopUp::reportSave(bool written, const QString& path, int error)
{
    if (written)
        misc::rememberFolder(fileKind(), path);
    else
        showFileFailure(this, fileFailureMessage(text(WriteFailedText), path, error));
}

void PresetPopUp::saveAllPresets()
{
    PresetCommandScope scope(this);
    int format = 1;
    const QString path = fileFromSaveDialog(&format);
    if (path.isEmpty())
        return;
    bool written;
    int error = 0;
    {
        WaitCursor wait(this);
        written = saveRows(path, format, nullptr, &error);
    }
    reportSave(written, path, error);
}

QList<int> PresetPopUp::selectedRowList() const
{
    // The rows come in the selection's own order, not sorted; deleteSelectedPresets sorts them
    // itself because it needs them ascending.
    QList<int> rows;
    const QModelIndexList selected = mListView->selectionModel()->selectedRows(0);
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    return rows;
}

void PresetPopUp::saveSelectedPresets()
{
    PresetCommandScope scope(this);
    int format = 1;
    const QString path = fileFromSaveDialog(&format);
    if (path.isEmpty())
        return;
    const QList<int> rows = selectedRowList();
    bool written;
    int error = 0;
    {
        WaitCursor wait(this);
        written = saveRows(path, format, &rows, &error);
    }
    reportSave(written, path, error);
}

void PresetPopUp::deleteAllPresets()
{
    PresetCommandScope scope(this);
    const int rows = mModel->rowCount();
    if (rows == 0)
        return;
    if (askQuestion(text(DeleteAllQuestionText)))
        mModel->removeRows(0, rows);
}

void PresetPopUp::deleteSelectedPresets()
{
    PresetCommandScope scope(this);
    if (!mListView->selectionModel()->hasSelection())
        return;
    if (!askQuestion(text(DeleteSelectedQuestionText)))
        return;
    // Selection ranges may come in any order and may touch or overlap, and
    // they change as rows go. The rows are therefore taken once, sorted,
    // and removed as contiguous blocks from the bottom up, so that no
    // removal moves a block still to be removed.
    QList<int> rows = selectedRowList();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // For selected rows 7, 2 and 3 the sorted list is 2, 3, 7: the first pass removes row 7 alone,
    // the second walks `start` back from 3 to 2 and calls removeRows(2, 2), and `end` then becomes
    // -1 and ends the loop.
    int end = rows.size() - 1;
    while (end >= 0) {
        int start = end;
        while (start > 0 && rows.at(start - 1) == rows.at(start) - 1)
            --start;
        mModel->removeRows(rows.at(start), end - start + 1);
        end = start - 1;
    }
}

void PresetPopUp::renameSelectedPresets()
{
    PresetCommandScope scope(this);
    if (!mListView->selectionModel()->hasSelection())
        return;
    // The dialogs run an event loop in which rows may move or go; persistent indexes follow such
    // changes, plain ones would not.
    QList<QPersistentModelIndex> indexes;
    const QModelIndexList selected = mListView->selectionModel()->selectedRows(0);
    for (const QModelIndex& index : selected)
        indexes.append(index);
    for (const QPersistentModelIndex& index : qAsConst(indexes)) {
        if (!index.isValid())
            continue;
        const QString name = index.data(PresetCollectionModel::NameRole).toString();
        const QString description = index.data(PresetCollectionModel::DescriptionRole).toString();
        bool ok = false;
        QString newName = QInputDialog::getText(this, QString(), text(NewNameLabelText), QLineEdit::Normal, name, &ok);
        // Cancelling keeps the old name and goes on to the description instead of leaving the
        // command; cancelling that in turn keeps the old description and goes on to the next item.
        if (!ok || newName.isNull())
            newName = name;
        ok = false;
        QString newDescription = QInputDialog::getText(this, QString(), text(NewDescriptionLabelText),
                                                       QLineEdit::Normal, description, &ok);
        if (!ok || newDescription.isNull())
            newDescription = description;
        // Checked again because the item may have been removed while the two dialogs were up.
        if (!index.isValid())
            continue;
        QMap<int, QVariant> roles;
        roles.insert(PresetCollectionModel::NameRole, newName);
        roles.insert(PresetCollectionModel::DescriptionRole, newDescription);
        mModel->setItemData(index, roles);
    }
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
