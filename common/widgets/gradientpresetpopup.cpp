/*
 * Supplies the gradient-specific half of a preset pop-up whose general work lies in PresetPopUp.
 * The base class reaches it through overrides for texts, file filters, staging, saving and
 * settings, while the public slots lead back into the base class. Loaded files collect in mStaged
 * until they are appended to the model obtained from PresetManager. Activating an item builds a
 * KorvaGradient from the model's roles, closes the pop-up and emits the result. The geometry
 * display setting lives in the delegate, and the menu action and the stored configuration follow
 * it.
 */
#include "widgets/gradientpresetpopup.h"

#include "fileloaders/gradientloader.h"
#include "misc/configurationmanager.h"
#include "widgets/gradientpresetitemdelegate.h"
#include "widgets/korvagradientcollectionmodel.h"
#include "widgets/presetfiles.h"
#include "widgets/presetmanager.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

namespace korvadesk {
namespace common {
namespace widgets {

using fileloaders::GradientLoader;
using korva::KorvaGradient;
using korva::KorvaGradientCollection;

// Restoring and saving share this key; with nothing stored under it, the geometry display starts
// switched off.
static const char displayGeometryKey[] = "GradientPresetPopUp/displayGeometry";

GradientPresetPopUp::GradientPresetPopUp(QWidget* parent)
    : PresetPopUp(parent)
    , mModel(PresetManager::instance()->gradientPresetModel())
{
    // Owners may connect across threads or by signature string.
    qRegisterMetaType<KorvaGradient>("KorvaGradient");
    // This runs in the derived constructor's body because virtual calls made during the base
    // constructor would not reach the overrides below. The delegate is a child of the pop-up and
    // is deleted with it.
    initialize(new GradientPresetItemDelegate(this), mModel);
}

// The cast is unchecked. It relies on mItemDelegate being the GradientPresetItemDelegate that the
// constructor passed to initialize(), so a different delegate type there would break the users of
// this method.
GradientPresetItemDelegate* GradientPresetPopUp::gradientDelegate() const
{
    return static_cast<GradientPresetItemDelegate*>(mItemDelegate);
}

QString GradientPresetPopUp::text(Text id) const
{
    switch (id) {
    case ShowTextOnlyText: return tr("Show Text Only");
    case ShowSmallIconsText: return tr("Show Small Thumbnails");
    case ShowLargeIconsText: return tr("Show Large Thumbnails");
    case ShowSmallListText: return tr("Show Small List");
    case ShowLargeListText: return tr("Show Large List");
    case ResetText: return tr("Reset Gradients");
    case LoadText: return tr("Load Gradients...");
    case SaveAllText: return tr("Save Gradients...");
    case DeleteAllText: return tr("Delete All Gradients");
    case RenameSelectedText: return tr("Rename Selected Gradients...");
    case SaveSelectedText: return tr("Save Selected Gradients...");
    case DeleteSelectedText: return tr("Delete Selected Gradients");
    case PresetFolderText: return tr("Preset Folder");
    case ResetQuestionText: return tr("Are you sure you want to reset the gradients?");
    case DeleteAllQuestionText: return tr("Do you really want to delete all the gradients?");
    case DeleteSelectedQuestionText: return tr("Do you really want to delete the selected gradients?");
    case NewNameLabelText: return tr("Please insert a new name for the gradient.");
    case NewDescriptionLabelText: return tr("Please insert a new description for the gradient.");
    case ClearQuestionText: return tr("Would you like to clear the collection before appending the new gradients?");
    case InvalidFileText: return tr("This file has an invalid format or doesn't contain valid gradients:");
    case InvalidFilesText: return tr("The following files have an invalid format or don't contain valid gradients:");
    case WriteFailedText: return tr("The gradients could not be written to this file:");
    case EmptyCollectionText:
        return tr("There are no gradients yet. Right-click here and choose a collection under Preset Folder.");
    }
    // The switch has no default label, so compilers can warn when a Text value lacks a case. A
    // value without one yields a null string.
    return QString();
}

QString GradientPresetPopUp::settingsGroup() const
{
    return QStringLiteral("GradientPresetPopUp");
}

QString GradientPresetPopUp::presetFolderName() const
{
    return QStringLiteral("/presets/gradients");
}

misc::FileKind GradientPresetPopUp::fileKind() const
{
    return misc::FileKind("gradient presets");
}

int GradientPresetPopUp::checkPresetHeader(const QString& path) const
{
    return GradientLoader::checkHeader(path);
}

// The same mStaged is passed for every file and is not emptied here. A batch ends with
// appendStaged() or clearStaged(); a new one should start only after either of them.
bool GradientPresetPopUp::stageFile(const QString& path)
{
    return gatherPresetFile(path, mStaged);
}

int GradientPresetPopUp::stagedCount() const
{
    return mStaged.gradients().size();
}

void GradientPresetPopUp::appendStaged()
{
    mModel->appendGradients(mStaged);
    // Clearing comes after the append, since the model reads mStaged. Without it, the next batch
    // would bring these gradients along a second time.
    clearStaged();
}

void GradientPresetPopUp::clearStaged()
{
    mStaged = KorvaGradientCollection();
}

// Saves from the model's collection. When the model has none, the result is false and
// savePresetRows() is not called, so this method leaves *error as the caller set it.
bool GradientPresetPopUp::saveRows(const QString& path, int format, const QList<int>* rows, int* error)
{
    KorvaGradientCollection* user = mModel->gradientCollection();
    return user && savePresetRows(path, format, *user, rows, error);
}

QString GradientPresetPopUp::userFilePath() const
{
    return PresetManager::userGradientsPath();
}

QStringList GradientPresetPopUp::loadFilters() const
{
    return {tr("All Supported Files") + QStringLiteral(" (*.krxgrd *.ggr *.grd *.PspGradient)"),
            tr("Korva Gradients") + QStringLiteral(" (*.krxgrd)"),
            tr("Gimp Gradients") + QStringLiteral(" (*.ggr)"),
            tr("Photoshop Gradients") + QStringLiteral(" (*.grd)"),
            tr("Paint Shop Pro Gradients") + QStringLiteral(" (*.PspGradient)"),
            tr("All Files") + QStringLiteral(" (*)")};
}

QList<QPair<QString, int>> GradientPresetPopUp::saveFilters() const
{
    // The number belongs to the format and not to the place in the list: Photoshop stands fourth
    // but carries 6. The last entry repeats 1, so choosing all files means the same format as
    // Korva Gradients.
    return {{tr("Korva Gradients") + QStringLiteral(" (*.krxgrd)"), 1},
            {tr("Gimp Gradients") + QStringLiteral(" (*.ggr)"), 2},
            {tr("Gimp Gradients (Zipped)") + QStringLiteral(" (*.ggr.zip)"), 3},
            {tr("Photoshop Gradients") + QStringLiteral(" (*.grd)"), 6},
            {tr("Paint Shop Pro Gradients") + QStringLiteral(" (*.PspGradient)"), 4},
            {tr("Paint Shop Pro Gradients (Zipped)") + QStringLiteral(" (*.PspGradient.zip)"), 5},
            {tr("All Files") + QStringLiteral(" (*)"), 1}};
}

// Copies the item's values into a local gradient before closing, so the signal depends neither on
// the index nor on the pop-up still being open.
void GradientPresetPopUp::activateItem(const QModelIndex& index)
{
    using Model = KorvaGradientCollectionModel;
    // Ctrl may have gone down before the list had the focus; the modifier
    // state of the activating click tells it as well.
    const bool withGeometry = mCtrlHeld || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    KorvaGradient gradient;
    if (withGeometry) {
        gradient.setName(index.data(Model::NameRole).toString());
        gradient.setDescription(index.data(Model::DescriptionRole).toString());
        gradient.setType(static_cast<KorvaGradient::Type>(index.data(Model::TypeRole).toInt()));
        gradient.setSpreadBehaviour(static_cast<KorvaGradient::SpreadBehaviour>(index.data(Model::SpreadRole).toInt()));
        gradient.setAngle(index.data(Model::AngleRole).toDouble());
        gradient.setDistance(index.data(Model::DistanceRole).toDouble());
        gradient.setFocalDistance(index.data(Model::FocalDistanceRole).toDouble());
    }
    // The stops are handed over in both cases. Without Ctrl, the name, description, type and other
    // geometry fields keep what the KorvaGradient constructor gave them, and the hasGeometry flag
    // tells receivers which case they have.
    gradient.setStops(KorvaGradient::stringToStops(index.data(Model::StopsRole).toString()));
    gradient.setHasGeometry(withGeometry);
    close();
    emit gradientSelected(gradient);
}

void GradientPresetPopUp::addKindMenuEntries(QMenu* menu)
{
    mDisplayGeometryAction = menu->addAction(tr("Display Gradient Geometry"));
    mDisplayGeometryAction->setCheckable(true);
    // The check mark is taken from the delegate, so the menu is right even when the settings were
    // restored before it was built.
    mDisplayGeometryAction->setChecked(gradientDelegate()->displayGradientGeometry());
    // triggered() fires on a user's choice but not on setChecked(), so restoring the settings does
    // not run this slot.
    connect(mDisplayGeometryAction, &QAction::triggered, this,
            &GradientPresetPopUp::on_mAction_displayGradientGeometry_triggered);
    menu->addSeparator();
}

void GradientPresetPopUp::restoreKindSettings()
{
    const bool display = ConfigurationManager::instance()->value(displayGeometryKey, false).toBool();
    gradientDelegate()->setDisplayGradientGeometry(display);
    // The action is null until addKindMenuEntries() has run. The delegate already holds the value
    // by then, and the action picks it up when it is created.
    if (mDisplayGeometryAction)
        mDisplayGeometryAction->setChecked(display);
}

void GradientPresetPopUp::saveKindSettings()
{
    // The delegate is the source here, not the action, so saving works without a menu.
    ConfigurationManager::instance()->setValue(displayGeometryKey, gradientDelegate()->displayGradientGeometry());
}

void GradientPresetPopUp::on_GradientPresetListView_customContextMenuRequested(const QPoint& pos)
{
    // From here on the slots are public entry points that forward to PresetPopUp, except for the
    // geometry switch. Those with an unnamed bool ignore the checked state that
    // QAction::triggered() delivers.
    requestContextMenu(pos);
}

void GradientPresetPopUp::on_mAction_displayGradientGeometry_triggered(bool checked)
{
    // Setting the delegate makes the views lay out again, so an unchanged value is not passed on.
    if (checked != gradientDelegate()->displayGradientGeometry())
        gradientDelegate()->setDisplayGradientGeometry(checked);
}

void GradientPresetPopUp::on_mAction_resetGradients_triggered(bool)
{
    resetPresets();
}

void GradientPresetPopUp::on_mAction_loadGradients_triggered(bool)
{
    loadPresets();
}

void GradientPresetPopUp::on_mAction_saveAllGradients_triggered(bool)
{
    saveAllPresets();
}

void GradientPresetPopUp::on_mAction_saveSelectedGradients_triggered(bool)
{
    saveSelectedPresets();
}

void GradientPresetPopUp::on_mAction_deleteAllGradients_triggered(bool)
{
    deleteAllPresets();
}

void GradientPresetPopUp::on_mAction_deleteSelectedGradients_triggered(bool)
{
    deleteSelectedPresets();
}

void GradientPresetPopUp::on_mAction_renameSelectedGradients_triggered(bool)
{
    renameSelectedPresets();
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
