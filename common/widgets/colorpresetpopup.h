#ifndef KORVADESK_COMMON_WIDGETS_COLORPRESETPOPUP_H
#define KORVADESK_COMMON_WIDGETS_COLORPRESETPOPUP_H

#include "korva/korvacolorcollection.h"
#include "widgets/presetpopup.h"

namespace korvadesk {
namespace common {
namespace widgets {

// Owners connect to the signal by the string "colorSelected(KorvaColor)", so the
// signal names the type without its namespace.
using korva::KorvaColor;

class KorvaColorCollectionModel;

// The pop-up of the user's colour presets that colour buttons and picker
// dialogs open; an activated item hands over its colour.
class KORVADESK_COMMON_EXPORT ColorPresetPopUp : public PresetPopUp
{
    Q_OBJECT

public:
    explicit ColorPresetPopUp(QWidget* parent = nullptr);

signals:
    void colorSelected(const KorvaColor& clr);

public slots:
    void on_ColorPresetListView_customContextMenuRequested(const QPoint& pos);
    void on_mAction_resetColors_triggered(bool checked = false);
    void on_mAction_loadColors_triggered(bool checked = false);
    void on_mAction_saveAllColors_triggered(bool checked = false);
    void on_mAction_saveSelectedColors_triggered(bool checked = false);
    void on_mAction_deleteAllColors_triggered(bool checked = false);
    void on_mAction_deleteSelectedColors_triggered(bool checked = false);
    void on_mAction_renameSelectedColors_triggered(bool checked = false);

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

private:
    KorvaColorCollectionModel* mModel;
    korva::KorvaColorCollection mStaged;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
