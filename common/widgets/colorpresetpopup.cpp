/*
 * Supplies the colour-specific part of a preset pop-up whose shared behaviour sits in PresetPopUp:
 * wording, file filters, file access and the model, which comes from PresetManager. Loaded colours
 * take two steps: stageFile() collects them in mStaged, and appendStaged() passes them to the
 * model and empties the stage again. Saving reads the model's collection directly and does not
 * touch the stage. The menu slots just forward to the base class, while activating an item closes
 * the pop-up and then emits its colour.
 */
#include "widgets/colorpresetpopup.h"

#include "fileloaders/colorloader.h"
#include "widgets/colorpresetitemdelegate.h"
#include "widgets/korvacolorcollectionmodel.h"
#include "widgets/presetfiles.h"
#include "widgets/presetmanager.h"

namespace korvadesk {
namespace common {
namespace widgets {

using fileloaders::ColorLoader;
using korva::KorvaColor;
using korva::KorvaColorCollection;

ColorPresetPopUp::ColorPresetPopUp(QWidget* parent)
    : PresetPopUp(parent)
    , mModel(PresetManager::instance()->colorPresetModel())
{
    // Owners may connect across threads or by signature string.
    qRegisterMetaType<KorvaColor>("KorvaColor");
    // Called here rather than from the base constructor, where virtual calls would not yet reach
    // this class's overrides such as text(). mModel is set by then, and the delegate is owned by
    // the pop-up as its parent.
    initialize(new ColorPresetItemDelegate(this), mModel);
}

QString ColorPresetPopUp::text(Text id) const
{
    // The switch has no default, so a compiler that checks enum switches can point out a Text
    // value added without wording. Such an id would end at the empty string below.
    switch (id) {
    case ShowTextOnlyText: return tr("Show Text Only");
    case ShowSmallIconsText: return tr("Show Small Thumbnails");
    case ShowLargeIconsText: return tr("Show Large Thumbnails");
    case ShowSmallListText: return tr("Show Small List");
    case ShowLargeListText: return tr("Show Large List");
    case ResetText: return tr("Reset Colors");
    case LoadText: return tr("Load Colors...");
    case SaveAllText: return tr("Save Colors...");
    case DeleteAllText: return tr("Delete All Colors");
    case RenameSelectedText: return tr("Rename Selected Colors...");
    case SaveSelectedText: return tr("Save Selected Colors...");
    case DeleteSelectedText: return tr("Delete Selected Colors");
    case PresetFolderText: return tr("Preset Folder");
    case ResetQuestionText: return tr("Are you sure you want to reset the colors?");
    case DeleteAllQuestionText: return tr("Do you really want to delete all the colors?");
    case DeleteSelectedQuestionText: return tr("Do you really want to delete the selected colors?");
    case NewNameLabelText: return tr("Please insert a new name for the color.");
    case NewDescriptionLabelText: return tr("Please insert a new description for the color.");
    case ClearQuestionText: return tr("Would you like to clear the collection before appending the new colors?");
    case InvalidFileText: return tr("This file has an invalid format or doesn't contain valid colors:");
    case InvalidFilesText: return tr("The following files have an invalid format or don't contain valid colors:");
    case WriteFailedText: return tr("The colors could not be written to this file:");
    case EmptyCollectionText:
        return tr("There are no colors yet. Right-click here and choose a collection under Preset Folder.");
    }
    return QString();
}

QString ColorPresetPopUp::settingsGroup() const
{
    return QStringLiteral("ColorPresetPopUp");
}

QString ColorPresetPopUp::presetFolderName() const
{
    return QStringLiteral("/presets/colors");
}

misc::FileKind ColorPresetPopUp::fileKind() const
{
    return misc::FileKind("color presets");
}

int ColorPresetPopUp::checkPresetHeader(const QString& path) const
{
    return ColorLoader::checkHeader(path);
}

bool ColorPresetPopUp::stageFile(const QString& path)
{
    // Fills the stage only; the model stays as it is until appendStaged(), so a staged batch can
    // still be dropped with clearStaged().
    return gatherPresetFile(path, mStaged);
}

int ColorPresetPopUp::stagedCount() const
{
    return mStaged.colors().size();
}

void ColorPresetPopUp::appendStaged()
{
    // Append before clearing: the other way round, an empty collection would reach the model.
    // Clearing afterwards keeps the same colours from being appended twice.
    mModel->appendColors(mStaged);
    clearStaged();
}

void ColorPresetPopUp::clearStaged()
{
    mStaged = KorvaColorCollection();
}

bool ColorPresetPopUp::saveRows(const QString& path, int format, const QList<int>* rows, int* error)
{
    KorvaColorCollection* user = mModel->colorCollection();
    // Without a collection the && stops before savePresetRows(), so the result is false and *error
    // keeps whatever the caller put there.
    return user && savePresetRows(path, format, *user, rows, error);
}

QString ColorPresetPopUp::userFilePath() const
{
    return PresetManager::userColorsPath();
}

QStringList ColorPresetPopUp::loadFilters() const
{
    return {tr("All Supported Files") + QStringLiteral(" (*.krxclr *.pal *.map *.fpg *.fnt *.act *.aco *.ase *.gpl)"),
            tr("Korva Color Collections") + QStringLiteral(" (*.krxclr)"),
            tr("Korva Palettes") + QStringLiteral(" (*.pal *.map *.fpg *.fnt)"),
            tr("Windows Palettes") + QStringLiteral(" (*.pal)"),
            tr("Paint Shop Pro Palettes") + QStringLiteral(" (*.pal)"),
            tr("Adobe Color Swatches") + QStringLiteral(" (*.aco)"),
            tr("Adobe Swatch Exchange") + QStringLiteral(" (*.ase)"),
            tr("Gimp Palettes") + QStringLiteral(" (*.gpl)"),
            tr("All Files") + QStringLiteral(" (*)")};
}

QList<QPair<QString, int>> ColorPresetPopUp::saveFilters() const
{
    // The number beside each filter tells formats apart that the extension cannot: *.pal stands
    // for 2, 4 or 3 depending on the filter chosen. The numbers do not follow the list order, so
    // do not derive one from a position.
    return {{tr("Korva Color Collections") + QStringLiteral(" (*.krxclr)"), 1},
            {tr("Korva Palettes") + QStringLiteral(" (*.pal)"), 2},
            {tr("Windows Palettes") + QStringLiteral(" (*.pal)"), 4},
            {tr("Paint Shop Pro Palettes") + QStringLiteral(" (*.pal)"), 3},
            {tr("Adobe Color Table") + QStringLiteral(" (*.act)"), 5},
            {tr("Adobe Color Swatches") + QStringLiteral(" (*.aco)"), 6},
            {tr("Adobe Swatch Exchange") + QStringLiteral(" (*.ase)"), 7},
            {tr("Gimp Palettes") + QStringLiteral(" (*.gpl)"), 8},
            {tr("All Files") + QStringLiteral(" (*)"), 1}};
}

void ColorPresetPopUp::activateItem(const QModelIndex& index)
{
    // The colour goes into a local before close(), so the signal does not depend on the index once
    // the pop-up has closed.
    KorvaColor color;
    color.setColor(index.data(KorvaColorCollectionModel::ColorRole).value<QColor>());
    close();
    emit colorSelected(color);
}

// The slot names have the on_object_signal form that QMetaObject::connectSlotsByName() matches as
// text at run time. Renaming one still compiles but can silently lose such a connection.
void ColorPresetPopUp::on_ColorPresetListView_customContextMenuRequested(const QPoint& pos)
{
    requestContextMenu(pos);
}

void ColorPresetPopUp::on_mAction_resetColors_triggered(bool)
{
    resetPresets();
}

void ColorPresetPopUp::on_mAction_loadColors_triggered(bool)
{
    loadPresets();
}

void ColorPresetPopUp::on_mAction_saveAllColors_triggered(bool)
{
    saveAllPresets();
}

void ColorPresetPopUp::on_mAction_saveSelectedColors_triggered(bool)
{
    saveSelectedPresets();
}

void ColorPresetPopUp::on_mAction_deleteAllColors_triggered(bool)
{
    deleteAllPresets();
}

void ColorPresetPopUp::on_mAction_deleteSelectedColors_triggered(bool)
{
    deleteSelectedPresets();
}

void ColorPresetPopUp::on_mAction_renameSelectedColors_triggered(bool)
{
    renameSelectedPresets();
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
