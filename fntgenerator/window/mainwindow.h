#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "engine/fntgenerator.h"
#include "files/outputrun.h"
#include "files/templatefile.h"
#include "misc/atomicfile.h"
#include "window/filekinds.h"
#include "window/fntgeneratortransformationslistmodel.h"
#include "window/mainwindowsettings.h"
#include "window/programinstance.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPoint>
#include <QVector>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListView;
class QProgressBar;
class QStatusBar;
class QMenu;
class QScrollArea;
class QCheckBox;
class QShortcut;

namespace Ui {
class MainWindow;
}

namespace korvadesk {
namespace common {
namespace widgets {
class ColorButton;
class FontComboBox;
class PaletteWidget;
class PreviewWidget;
} // namespace widgets
} // namespace common
} // namespace korvadesk

// The program's window: font settings, the two transformation chains of the
// preview generator, the preview window, font output and templates.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Renders the preview text again (or clears the preview when no
    // character group is chosen). Idle until construction has finished.
    void refreshPreview();

    // Done; CannotOpen when the file could not be made, CannotWrite when
    // writing it or putting it in place failed; either way an existing file
    // is kept, with the system's error number in `error` when one is given
    // (0 when a transformation could not store its parameters).
    TemplateResult saveTemplate(const QString& fileName, int* error = nullptr);
    // Done; DoneWithOtherFamily when the stored family is not installed;
    // CannotOpen, BadMagic, BadVersion or Corrupt, with what is wrong with
    // the file in `problem` when given; NoMemory when memory ran out (the
    // chains may then be read in part).
    // On any other failure nothing of the window has changed.
    // The form then shows, and the generator and the next template take, the
    // installed family that the font box shows for the stored one, which
    // goes to `storedFamily`.
    TemplateResult loadTemplate(const QString& fileName, QString* storedFamily = nullptr, QString* problem = nullptr);

    // Where the state of the last run is kept between runs.
    static QString previousRunTemplatePath();

    // The session ends (a logout, a termination signal): the window closes
    // as by its close button, without asking anything first. Dialogs still
    // open are closed, a running write is stopped and leaves no temporary,
    // and the settings and the previous-run template are saved as the
    // window closes. From here on nothing waits for an answer: what would
    // have been said in a message box (a save that failed) goes to stderr
    // and is said again at the next start. Called again while that goes on,
    // it does nothing.
    void endSession();

    // A paint of one of the program's windows was skipped for want of
    // memory: the user is told, once, as soon as the paint is over.
    void paintRefused();

    // Once the window has closed: waits up to `milliseconds` for a preview
    // pass that it told to stop; false when one still runs.
    bool passesEnded(int milliseconds);

    // The add-transformation menu: the actions' texts are "||"-separated menu
    // paths, sorted case-insensitively and nested into sub-menus.
    static void buildAddTransformationMenu(QMenu* menu, const QList<QAction*>& actions);
    static void addTransformationAction(QWidget* menu, QAction* action);
    static bool actionTextLessThan(QAction* a, QAction* b);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_buttonOutputQualityPaletteLoad_clicked();
    void on_buttonOutputQualityPaletteReset_clicked();
    void on_checkStyleItalic_toggled(bool checked);
    void on_checkStyleBold_toggled(bool checked);
    void on_textPreviewText_textChanged(QString text);
    void on_buttonStrokeTransformationsMoveDown_clicked();
    void on_buttonStrokeTransformationsMoveUp_clicked();
    void on_buttonStrokeTransformationsRemove_clicked();
    void on_buttonStrokeTransformationsAdd_clicked();
    void on_buttonFillTransformationsAdd_clicked();
    void on_buttonFillTransformationsMoveDown_clicked();
    void on_buttonFillTransformationsMoveUp_clicked();
    void on_buttonFillTransformationsRemove_clicked();
    void On_comboFontFamily_currentFontChanged(QFont font);
    void on_buttonPreviewManualRefresh_clicked();
    void on_checkOutputQualityAntialias_toggled(bool checked);
    void on_checkOutputCharacterGroupsExtended_toggled(bool checked);
    void on_checkOutputCharacterGroupsSymbols_toggled(bool checked);
    void on_checkOutputCharacterGroupsLowercase_toggled(bool checked);
    void on_checkOutputCharacterGroupsUppercase_toggled(bool checked);
    void on_checkOutputCharacterGroupsNumbers_toggled(bool checked);
    void on_comboStrokePosition_currentIndexChanged(int index);
    void on_spinStrokeWidth_valueChanged(double value);
    void on_spinFontSize_valueChanged(double value);
    void on_comboOutputQualityDepth_currentIndexChanged(int index);
    void On_buttonPreviewBackgroundColor2_colorChanged(QColor color);
    void On_buttonPreviewBackgroundColor1_colorChanged(QColor color);
    void on_buttonSaveTemplate_clicked();
    void on_buttonLoadTemplate_clicked();
    void on_buttonOutput_clicked();
    void on_buttonPreview_clicked();
    void on_buttonStrokeTransformations_clicked();
    void on_buttonFillTransformations_clicked();
    void on_buttonGeometry_clicked();
    void On_menuAddTransformation_triggered(QAction* action);
    void On_fillTransformation_changed();
    void On_listFillTransformations_currentRowChanged(QModelIndex current, QModelIndex previous);
    void On_strokeTransformation_changed();
    void On_listStrokeTransformations_currentRowChanged(QModelIndex current, QModelIndex previous);
    void On_listFillTransformations_itemToggled(QModelIndex index);
    void On_listStrokeTransformations_itemToggled(QModelIndex index);
    void On_previewGenerator_started();
    void On_previewGenerator_fntGenerated(Fnt* fnt);
    void On_previewGenerator_fntGenerationAborted();
    void On_previewGenerator_fntGenerationRestarted();
    void On_previewGenerator_fntGenerationFailed(const QString& cause, GenerationFailureKind kind);
    void On_outputRun_glyphsDone(int done, int total);
    void On_outputRun_finished();

private:
    friend class MainWindowTest;

    // One of the two chain pages.
    struct ChainPage
    {
        FntGeneratorTransformationsListModel* model;
        QListView* list;
        QScrollArea* container;
        QCheckBox* autoRefresh;
        const char* changedSlot;
        QString emptyText;
    };
    ChainPage fillPage() const;
    ChainPage strokePage() const;

    // Construction, one step each, in the order the constructor runs them.
    void setUpForm();
    void createSharedWidgets(const MainWindowSettings& settings);
    QSize firstStartSize();
    void setUpBusyIndicator();
    void setUpOutputStatus();
    void showSettingsProblem(const QString& problem);
    void setUpPreviewWindow(const MainWindowSettings& settings);
    void restorePreviewOptions(const MainWindowSettings& settings);
    void addButtonBarShadows();
    void fillComboBoxes();
    void hidePaletteControls();
    void setUpChainPages();
    // The chain lists' panes for the window's width (every name whole where
    // the width allows).
    void sizeChainLists();
    void createAddTransformationMenu();
    void connectPreviewGenerator();
    void bindChainModels();
    void copyFormToGenerator();
    void setUpGuidance();
    void setUpKeyboard();

    // The form's font settings, depth and palette; the one mapping each way.
    TemplateSettings formSettings() const;
    void applyFormSettings(const TemplateSettings& settings);
    void takeShownFontFamily();
    // A family given that is not installed is rendered in a stand-in: the
    // box shows the stand-in and the user is told which.
    void replaceMissingFamily();
    static QString familyNotInstalledMessage(const QString& asked, const QString& standIn, bool ofTemplate);
    // The header and both chains' entries; false at the first failed write.
    bool writeTemplateChains(QIODevice* file) const;
    QVector<QPair<QCheckBox*, int>> characterGroupBoxes() const;
    MainWindowSettings windowSettings() const;

    void showPage(QWidget* page);
    void setCharacterGroup(int bit, bool checked);
    void refreshOnGeometryChange();
    void refreshOnChainChange(const ChainPage& page);
    // Every change of what the preview renders passes here, whether or not
    // it renders the preview again.
    void previewSettingsChanged();
    QString previewText() const;
    QString previewBlankReason() const;
    void explainLeftOutCharacters();
    void showStrokeWidthNote();
    int selectedDepth() const;
    void setEmptyChainLabel(const ChainPage& page);
    void removeSelectedTransformation(const ChainPage& page);
    void moveSelectedTransformation(const ChainPage& page, bool up);
    void showTransformationEditor(const ChainPage& page, const QModelIndex& current);
    void loadTemplateEntries(QIODevice* file, const QVector<TemplateEntryRecord>& records, const ChainPage& page);
    TemplateResult loadTemplateFile(const QString& fileName, QString* storedFamily, QString* problem);
    void writePaletteToView();
    void setBusy(bool busy);
    // How the run ended, on the status line.
    void showOutputEnd();
    // A status-line text with the output file's name in place of %1,
    // the name shortened in its middle where the whole line would not fit
    // (or, for the text that `wraps` beside the bar, the name alone).
    QString outputStatusMessage(const QString& text, bool wraps) const;
    int outputLineWidth() const;
    // Why the run ended without a file, for a message box; empty when it
    // was stopped.
    QString outputFailureMessage() const;
    // Says that a group is needed when none is; false then.
    bool characterGroupChosen();
    // Says why an output run would fail when the preview already showed
    // it for the current settings; false then.
    bool previewAllowsOutput();
    // While a run renders, from the wheel, Escape or the close question:
    // the run stops, and nothing is written.
    void stopFontOutput();
    // Closing during a run asks whether to stop the write or to wait for
    // it; true while the window must stay open.
    bool outputHoldsClose();
    // The text beside the output run's progress: what is being written, and
    // whether the window waits for it to close.
    void showOutputStatusText();
    // The form's depth and palette as they stand, written compressed and not
    // coded: what a run takes at its start, so that changes to the form
    // during the run do not reach its file.
    OutputOptions formOutputOptions() const;
    // Starts the run that writes the font to `fileName` with `options`, into
    // `target` when it was reserved already.
    void startFontOutput(const QString& fileName, const OutputOptions& options,
                         std::unique_ptr<korvadesk::common::misc::AtomicFile> target = nullptr);
    // The output file's temporary file; null, after telling the user why,
    // when it cannot be made.
    std::unique_ptr<korvadesk::common::misc::AtomicFile> reserveOutputTarget(const QString& fileName);
    // Leaves the busy state, says how the run ended, and closes the window
    // when the user asked for that during the run.
    void endFontOutput(const QString& failure);
    bool outputActive() const;
    // An information box; while the session ends, a line on stderr.
    void informUser(const QString& text, const QString& title = QString());
    // A warning in a message box; while the session ends, where nobody
    // would answer one, on stderr and in the note for the next start.
    void tellFailure(const QString& message);
    // Leaves what went wrong as the session ended for the next start.
    void leaveSessionEndNote();
    // Closes the dialogs and pop-ups still open, before the settings are
    // written at closing.
    void closeOtherWindows();
    // For a file the window reads or writes on its own thread when memory
    // is refused on the way: the file on disk is as it was.
    static QString notEnoughMemoryMessage();
    static QString previewTooLargeMessage();
    // Shows why the preview could not be made in its place, and keeps it
    // in previewFailure when the settings are those of the failed pass.
    void showPreviewFailure(GenerationFailureKind kind, const QString& cause);
    static QString previewNoMemoryMessage();

    Ui::MainWindow* ui;
    korvadesk::common::widgets::FontComboBox* comboFontFamily = nullptr;
    korvadesk::common::widgets::PaletteWidget* paletteView = nullptr;
    korvadesk::common::widgets::ColorButton* buttonPreviewBackgroundColor1 = nullptr;
    korvadesk::common::widgets::ColorButton* buttonPreviewBackgroundColor2 = nullptr;
    korvadesk::common::widgets::PreviewWidget* previewWindow = nullptr;
    korvadesk::common::widgets::PreviewWidget* busyIndicator = nullptr;
    // Below the pages while a font is being written: what is written and the
    // glyphs done so far.
    QStatusBar* outputStatus = nullptr;
    QLabel* outputStatusText = nullptr;
    QProgressBar* outputProgress = nullptr;
    // Escape while a run renders.
    QShortcut* outputStopKey = nullptr;
    // Under the preview text: its characters that the preview leaves out.
    QLabel* labelPreviewTextLeftOut = nullptr;
    // On the stroke page while the stroke has no width.
    QLabel* labelStrokeWidthZero = nullptr;
    uchar paletteBuffer[TemplatePaletteSize];
    bool ready = false;
    // Declared before the generator whose chains they show: the generator
    // goes first, and the models never read the chains on destruction.
    FntGeneratorTransformationsListModel fillTransformationsModel;
    FntGeneratorTransformationsListModel strokeTransformationsModel;
    FntGenerator previewGenerator;
    // The current or last font output; kept until the next one.
    std::unique_ptr<OutputRun> outputRun;
    // Why the preview could not be made for the current settings: kind
    // None while it could, or while no pass for them has ended yet. Any
    // change of the settings, the chains or the preview text clears it; a
    // pass asked for with the current settings sets it when it fails.
    GenerationFailure previewFailure;
    // The pass asked for last has the current settings: no change has come
    // since, and its failure is theirs.
    bool previewPassCurrent = false;
    // The user closed the window during a run: it closes once the font is
    // written.
    bool closeAfterOutput = false;
    // The session is ending: the window closes as soon as a running write
    // has stopped.
    bool sessionEnding = false;
    // What the session's end would have shown in message boxes.
    QStringList sessionEndReport;
    bool paintRefusalTold = false;
    // Held while the window lives: a second program started meanwhile opens
    // its windows beside this one's.
    std::unique_ptr<ProgramInstance> programInstance;
    // How far this program's windows are moved from the places in the
    // settings: none for the first program.
    QPoint windowShift;
};

#endif
