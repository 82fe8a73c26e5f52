#ifndef KORVADESK_COMMON_WIDGETS_PRESETPOPUP_H
#define KORVADESK_COMMON_WIDGETS_PRESETPOPUP_H

#include "korvadesk_common_global.h"
#include "misc/lastfolders.h"

#include <QItemSelection>
#include <QList>
#include <QPair>
#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QListView;
class QMenu;

namespace korvadesk {
namespace common {
namespace widgets {

class PresetCollectionModel;
class PresetItemDelegate;

// The frame that the gradient and colour preset pop-ups share: the list over
// the preset manager's model, the context menu with view modes, collection
// commands and the preset-folder submenu, key handling, closing on
// deactivation and the saved size and view. A subclass supplies its texts,
// its collection type and what an activated item hands to the owner.
class KORVADESK_COMMON_EXPORT PresetPopUp : public QWidget
{
    Q_OBJECT

public:
    ~PresetPopUp() override;

    QListView* listView() const;
    PresetItemDelegate* itemDelegate() const;
    QMenu* contextMenu() const;
    QMenu* presetFolderMenu() const;
    // The folder whose preset files the submenu offers.
    QString presetFolder() const;

public slots:
    void on_mAction_showTextOnly_triggered(bool checked = false);
    void on_mAction_showSmallIcons_triggered(bool checked = false);
    void on_mAction_showLargeIcons_triggered(bool checked = false);
    void on_mAction_showSmallList_triggered(bool checked = false);
    void on_mAction_showLargeList_triggered(bool checked = false);
    void on_mListView_activated(const QModelIndex& index);
    void on_mListView_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void on_mListView_rowsRemovedOrInserted(const QModelIndex& parent, int start, int end);
    void on_presetWatcher_directoryChanged(const QString& dir);
    void on_mPresetFolderMenu_triggered(QAction* action);

protected:
    // Texts that differ between the kinds by their item word and context.
    enum Text {
        ShowTextOnlyText,
        ShowSmallIconsText,
        ShowLargeIconsText,
        ShowSmallListText,
        ShowLargeListText,
        ResetText,
        LoadText,
        SaveAllText,
        DeleteAllText,
        RenameSelectedText,
        SaveSelectedText,
        DeleteSelectedText,
        PresetFolderText,
        ResetQuestionText,
        DeleteAllQuestionText,
        DeleteSelectedQuestionText,
        NewNameLabelText,
        NewDescriptionLabelText,
        ClearQuestionText,
        InvalidFileText,
        InvalidFilesText,
        WriteFailedText,
        EmptyCollectionText
    };

    explicit PresetPopUp(QWidget* parent);

    // Builds the list, menu and settings; called once by the subclass's
    // constructor, since it needs the subclass's answers.
    void initialize(PresetItemDelegate* delegate, PresetCollectionModel* model);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void requestContextMenu(const QPoint& pos);
    void resetPresets();
    void loadPresets();
    void saveAllPresets();
    void saveSelectedPresets();
    void deleteAllPresets();
    void deleteSelectedPresets();
    void renameSelectedPresets();

    virtual QString text(Text id) const = 0;
    // Group of the settings keys, the class name without namespace.
    virtual QString settingsGroup() const = 0;
    // The preset folder below the program's folder, e.g. "/presets/colors".
    virtual QString presetFolderName() const = 0;
    // Whose last folder the load and save dialogs start in.
    virtual misc::FileKind fileKind() const = 0;
    virtual int checkPresetHeader(const QString& path) const = 0;
    // Reads one file into a collection of its own and, when it loads, adds
    // its items to the staged ones; false when no reader accepts the file.
    virtual bool stageFile(const QString& path) = 0;
    virtual int stagedCount() const = 0;
    // Appends the staged items to the model in one insertion and unstages.
    virtual void appendStaged() = 0;
    virtual void clearStaged() = 0;
    // Writes the given rows of the user's collection (all when `rows` is
    // null) in the given format; on failure `error` holds the system's
    // error number, or 0.
    virtual bool saveRows(const QString& path, int format, const QList<int>* rows, int* error) = 0;
    virtual QString userFilePath() const = 0;
    virtual QStringList loadFilters() const = 0;
    // Save filter entries with the format each selects, in dialog order.
    virtual QList<QPair<QString, int>> saveFilters() const = 0;
    // Builds the item's value, closes the pop-up and hands it on.
    virtual void activateItem(const QModelIndex& index) = 0;
    // Entries of the context menu between the view modes and the commands.
    virtual void addKindMenuEntries(QMenu* menu);
    virtual void restoreKindSettings();
    virtual void saveKindSettings();

    int savedViewMode() const;
    void applyViewMode(int mode);

    QListView* mListView = nullptr;
    PresetItemDelegate* mItemDelegate = nullptr;
    // While set the pop-up closes itself when its window loses activation;
    // cleared while one of its own dialogs is open.
    bool mCloseOnDeactivation = true;
    QMenu* mPresetFolderMenu = nullptr;
    QMenu* mContextMenu = nullptr;
    bool mCtrlHeld = false;

private:
    friend class PresetCommandScope;

    bool askQuestion(const QString& text);
    void showFileListWarning(const QString& text, const QStringList& paths);
    QString fileFromSaveDialog(int* format);
    // Keeps the folder of a written file, or tells why it was not written.
    void reportSave(bool written, const QString& path, int error);
    QList<int> selectedRowList() const;
    void appendStagedAskingToClear();
    void keepOnScreen();
    void resizeToSavedSize();
    void showEmptyHint();

    PresetCollectionModel* mModel = nullptr;
    QAction* mViewActions[5] = {};
    QList<QAction*> mSelectionActions;
    QAction* mPresetFolderEntry = nullptr;
    QString mPresetFolder;
    // Over the empty list: where presets come from.
    QLabel* mEmptyHint = nullptr;
    // Where the list's viewport lies on the screen, as the click that asks
    // for the context menu tells it; set until the menu is placed.
    std::optional<QPoint> mClickedViewportOrigin;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
