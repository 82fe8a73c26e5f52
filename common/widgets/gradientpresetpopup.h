#ifndef KORVADESK_COMMON_WIDGETS_GRADIENTPRESETPOPUP_H
#define KORVADESK_COMMON_WIDGETS_GRADIENTPRESETPOPUP_H

#include "korva/korvagradientcollection.h"
#include "widgets/presetpopup.h"

namespace korvadesk {
namespace common {
namespace widgets {

// Owners connect to the signal by the string "gradientSelected(KorvaGradient)", so the
// signal names the type without its namespace.
using korva::KorvaGradient;

class GradientPresetItemDelegate;
class KorvaGradientCollectionModel;

// The pop-up of the user's gradient presets that gradient buttons and
// picker dialogs open. An item activated with Ctrl held hands over its
// geometry too; otherwise only its stops count.
class KORVADESK_COMMON_EXPORT GradientPresetPopUp : public PresetPopUp
{
    Q_OBJECT

public:
    explicit GradientPresetPopUp(QWidget* parent = nullptr);

signals:
    void gradientSelected(const KorvaGradient& grd);

public slots:
    void on_GradientPresetListView_customContextMenuRequested(const QPoint& pos);
    void on_mAction_displayGradientGeometry_triggered(bool checked = false);
    void on_mAction_resetGradients_triggered(bool checked = false);
    void on_mAction_loadGradients_triggered(bool checked = false);
    void on_mAction_saveAllGradients_triggered(bool checked = false);
    void on_mAction_saveSelectedGradients_triggered(bool checked = false);
    void on_mAction_deleteAllGradients_triggered(bool checked = false);
    void on_mAction_deleteSelectedGradients_triggered(bool checked = false);
    void on_mAction_renameSelectedGradients_triggered(bool checked = false);

protected:
    QString text(Text id) const override;
    QString settingsGroup() const override;
    QString presetFolderName() const override;
    misc::FileKind fileKind() const override;
    int checkPresetHeader(const QString& path) const override;
    bool stageFile(const QString& path) override;
    int stagedCount() const override;
    void appendStaged() override;
    void clearStaged() override;
    bool saveRows(const QString& path, int format, const QList<int>* rows, int* error) override;
    QString userFilePath() const override;
    QStringList loadFilters() const override;
    QList<QPair<QString, int>> saveFilters() const override;
    void activateItem(const QModelIndex& index) override;
    void addKindMenuEntries(QMenu* menu) override;
    void restoreKindSettings() override;
    void saveKindSettings() override;

private:
    GradientPresetItemDelegate* gradientDelegate() const;

    KorvaGradientCollectionModel* mModel;
    QAction* mDisplayGeometryAction = nullptr;
    korva::KorvaGradientCollection mStaged;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
