/*
 * Drives the editor window: form controls write their values into previewGenerator, whose worker
 * thread renders a glyph set that comes back by signal and becomes the preview image. Both
 * transformation chains live in that generator too, and the list models edit them in place.
 * Writing a font runs a clone of the generator, so later edits do not reach an output under way. A
 * template holds the state of the form; the one saved on closing is loaded again by the
 * constructor. Until the constructor sets `ready`, control slots may store values but no pass
 * starts.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "fntwriter.h"
#include "korva/korvapalette.h"
#include "misc/configurationmanager.h"
#include "widgets/colorbutton.h"
#include "widgets/fontcombobox.h"
#include "widgets/korvawriteoptionsdialog.h"
#include "widgets/palettewidget.h"
#include "widgets/presetmanager.h"
#include "widgets/previewwidget.h"
#include "widgets/widgetfactory.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <memory>

using korvadesk::common::ConfigurationManager;
using korvadesk::common::PresetManager;

namespace {

// Serves twice: as the text when none is stored in the settings, and in previewText() when the
// field has been emptied.
const QString DefaultPreviewText = QStringLiteral("Korva Desk");

// Scroll bars of the editor areas; appended to the pages' own style sheet.
const char ScrollBarStyleSheet[] =
    "QScrollArea > QWidget > QScrollBar { margin: 0px; }\n"
    "QScrollArea > QWidget > QScrollBar::handle { background: rgba(142, 152, 162, 255); border-radius: 4px; }\n"
    "QScrollArea > QWidget > QScrollBar::handle:hover { background: rgba(122, 132, 142, 255); }\n"
    "QScrollArea > QWidget > QScrollBar::add-page:vertical, QScrollArea > QWidget > QScrollBar::sub-page:vertical,\n"
    "QScrollArea > QWidget > QScrollBar::add-page:horizontal, QScrollArea > QWidget > QScrollBar::sub-page:horizontal"
    " { background: transparent; }\n"
    "QScrollArea > QWidget > QScrollBar:vertical { background: transparent; width: 11px; margin: 3px 3px 3px 0px; }\n"
    "QScrollArea > QWidget > QScrollBar::handle:vertical { min-height: 8px; }\n"
    "QScrollArea > QWidget > QScrollBar::add-line:vertical, QScrollArea > QWidget > QScrollBar::sub-line:vertical"
    " { height: 0px; }\n"
    "QScrollArea > QWidget > QScrollBar:horizontal { background: transparent; height: 11px; margin: 0px 3px 3px 3px; }\n"
    "QScrollArea > QWidget > QScrollBar::handle:horizontal { min-width: 8px; }\n"
    "QScrollArea > QWidget > QScrollBar::add-line:horizontal, QScrollArea > QWidget > QScrollBar::sub-line:horizontal"
    " { width: 0px; }\n";

// The widget takes ownership of the effect and holds one at a time, so a second call for the same
// widget replaces the first shadow.
void addDropShadow(QWidget* widget, QPointF offset, qreal blurRadius, QColor color)
{
    auto* effect = new QGraphicsDropShadowEffect();
    effect->setOffset(offset);
    effect->setBlurRadius(blurRadius);
    effect->setColor(color);
    widget->setGraphicsEffect(effect);
}

// Maps the entries of the depth box to bits per pixel: index 1 gives (4 - 1) * 8 = 24. An index
// outside 0 to 3, such as the -1 of a box without selection, counts as 8.
int depthOfIndex(int index)
{
    return index >= 0 && index <= 3 ? (4 - index) * 8 : 8;
}

// The inverse of depthOfIndex(), for a depth read from a template. A depth that is not 32, 24 or
// 16 selects the last entry, 8 bits.
int indexOfDepth(int depth)
{
    switch (depth) {
    case 32: return 0;
    case 24: return 1;
    case 16: return 2;
    default: return 3;
    }
}

// The keys and defaults are given by the callers; each key has to be spelled as saveSettings()
// writes it, or the stored value is not found.
QVariant setting(const char* key, const QVariant& defaultValue)
{
    return ConfigurationManager::instance()->value(QString::fromLatin1(key), defaultValue);
}

} // namespace

// The order of the steps matters. setupUi() creates the form and connects the slots named on_...,
// by name; those named On_... belong to objects made here and are connected by hand. Then come the
// stored settings, the combo box entries, the models and the previous run's template, which needs
// all of them. Last, the form's values are copied into previewGenerator and `ready` opens the way
// for the first pass.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::MainWindow)
    , previewGenerator(this)
{
    // Also where the program's objects reach the executable through an
    // archive, which would drop an unreferenced resource object.
    Q_INIT_RESOURCE(buttonbar);
    std::memcpy(paletteBuffer, korvadesk::common::korva::getKorvaDefaultPalette(), TemplatePaletteSize);

    // From here on every change to a form control runs its slot; nothing
    // renders until `ready`.
    ui->setupUi(this);
    ui->contents->setStyleSheet(ui->contents->styleSheet() + QLatin1String(ScrollBarStyleSheet));

    // Without stored values this asks for a size of 0 by 0, which Qt raises to the minimum size of
    // the window.
    move(setting("mainWindow/x", 0).toInt(), setting("mainWindow/y", 0).toInt());
    resize(setting("mainWindow/width", 0).toInt(), setting("mainWindow/height", 0).toInt());

    ui->splitterFillTransformations->hide();
    ui->splitterStrokeTransformations->hide();
    ui->containerPreview->hide();
    ui->containerGeometry->show();

    previewWindow = korvadesk::common::createPreviewWidget(this);
    // The same kind of widget as the preview window, used here only for its loading icon: it sits
    // in the button bar and setBusy() shows it while a font is written.
    busyIndicator = korvadesk::common::createPreviewWidget(this);
    ui->buttonBarGroup02->insertWidget(1, busyIndicator, 0);

    comboFontFamily = korvadesk::common::createFontComboBox(this);
    connect(comboFontFamily, SIGNAL(currentFontChanged(QFont)), this, SLOT(On_comboFontFamily_currentFontChanged(QFont)));
    ui->layoutComboFontFamily->addWidget(comboFontFamily, 0);

    paletteView = korvadesk::common::createPaletteWidget(this);
    paletteView->setFixedSize(128, 128);
    ui->layoutOutputQualityPalette->insertWidget(0, paletteView);
    paletteView->setPalette(paletteBuffer);

    const QColor background1(setting("previewWindow/backgroundColor1", QStringLiteral("#FFFFFF")).toString());
    const QColor background2(setting("previewWindow/backgroundColor2", QStringLiteral("#CCCCCC")).toString());
    buttonPreviewBackgroundColor1 = korvadesk::common::createColorButton(this);
    connect(buttonPreviewBackgroundColor1, SIGNAL(colorChanged(QColor)), this,
        SLOT(On_buttonPreviewBackgroundColor1_colorChanged(QColor)));
    ui->layoutPreviewBackgroundColors->addWidget(buttonPreviewBackgroundColor1);
    // Setting a colour can run the slot connected above, which hands it to previewWindow, so that
    // window has to exist by now.
    buttonPreviewBackgroundColor1->setColor(background1);
    buttonPreviewBackgroundColor1->hideAlpha();
    buttonPreviewBackgroundColor2 = korvadesk::common::createColorButton(this);
    connect(buttonPreviewBackgroundColor2, SIGNAL(colorChanged(QColor)), this,
        SLOT(On_buttonPreviewBackgroundColor2_colorChanged(QColor)));
    ui->layoutPreviewBackgroundColors->addWidget(buttonPreviewBackgroundColor2);
    buttonPreviewBackgroundColor2->setColor(background2);
    buttonPreviewBackgroundColor2->hideAlpha();
    // The buttons only signal a colour that differs from the one they start
    // with; the preview window must get both colours in any case.
    previewWindow->setBackgroundColor1(background1);
    previewWindow->setBackgroundColor2(background2);

    busyIndicator->hide();
    busyIndicator->setMinimumWidth(56);
    busyIndicator->setBackgroundColor1(Qt::transparent);
    busyIndicator->setBackgroundColor2(Qt::transparent);
    busyIndicator->showLoadingIcon(true);
    busyIndicator->setLoadingIconAlignment(Qt::AlignCenter);
    busyIndicator->setLoadingIconScale(0.5f);

    // A window of its own before it is placed: changing the flags of a
    // placed widget loses the frame from its saved position.
    previewWindow->setWindowFlags(
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
    // Comes before resize(), so that a first run, which asks for 0 by 0, ends at this minimum
    // instead: as wide as the main window's minimum width and 100 high.
    previewWindow->setMinimumSize(minimumWidth(), 100);
    previewWindow->move(setting("previewWindow/x", 0).toInt(), setting("previewWindow/y", 0).toInt());
    previewWindow->resize(setting("previewWindow/width", 0).toInt(), setting("previewWindow/height", 0).toInt());
    previewWindow->setWindowTitle(windowTitle() + QStringLiteral(" - ") + tr("Preview"));
    previewWindow->setLoadingIconAlignment(Qt::AlignRight | Qt::AlignBottom);
    previewWindow->setMargins(8);

    ui->checkPreviewAutoRefreshOnGeometry->setChecked(
        setting("previewWindow/refreshWhenFontOptionsChange", true).toBool());
    ui->checkPreviewAutoRefreshOnFill->setChecked(
        setting("previewWindow/refreshWhenFillTransformationsChange", true).toBool());
    ui->checkPreviewAutoRefreshOnStroke->setChecked(
        setting("previewWindow/refreshWhenStrokeTransformationsChange", true).toBool());
    // A change of this text requests a preview without asking any of the auto-refresh boxes. Here
    // only `ready` keeps it from starting a pass with a generator that is not filled in yet.
    ui->textPreviewText->setText(setting("previewWindow/text", DefaultPreviewText).toString());

    addDropShadow(ui->buttonBar, QPointF(0, 2), 12, QColor(0, 0, 0, 150));
    addDropShadow(ui->buttonBarGroup, QPointF(0.5, 0.5), 3, QColor(255, 255, 255, 128));

    // The index of an entry is used as previewGenerator.strokePosition and is stored in templates,
    // so a changed order would give existing templates another meaning.
    ui->comboStrokePosition->addItem(tr("Outside"));
    ui->comboStrokePosition->addItem(tr("Center"));
    ui->comboStrokePosition->addItem(tr("Inside"));
    ui->comboStrokePosition->setCurrentIndex(1);
    // depthOfIndex() and indexOfDepth() depend on this order. Adding the first entry to an empty
    // box also selects it, so the depth starts at 32 bits and the palette controls are hidden
    // below to match.
    ui->comboOutputQualityDepth->addItem(tr("32 bits"));
    ui->comboOutputQualityDepth->addItem(tr("24 bits"));
    ui->comboOutputQualityDepth->addItem(tr("16 bits"));
    ui->comboOutputQualityDepth->addItem(tr("8 bits"));

    ui->labelOutputQualityPalette->hide();
    paletteView->hide();
    ui->buttonOutputQualityPaletteLoad->hide();
    ui->buttonOutputQualityPaletteReset->hide();

    for (QSplitter* splitter : { ui->splitterFillTransformations, ui->splitterStrokeTransformations }) {
        // With stretch factors 0 and 1, width gained when the window grows goes to the second
        // pane, while the first keeps its size.
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({ 150 });
    }
    addDropShadow(ui->buttonBarGroupFillTransformations, QPointF(0.5, 0.5), 2, QColor(255, 255, 255, 64));
    addDropShadow(ui->buttonBarGroupStrokeTransformations, QPointF(0.5, 0.5), 2, QColor(255, 255, 255, 64));

    if (!pluginRegistry.isEmpty()) {
        // One menu serves both Add buttons. It does not know which of them opened it, so
        // On_menuAddTransformation_triggered() finds the chain from the page button that is
        // checked.
        auto* menuAddTransformation = new QMenu(ui->contents);
        menuAddTransformation->setObjectName(QStringLiteral("menuAddTransformation"));
        QList<QAction*> actions;
        for (const PluginEntry* plugin : qAsConst(pluginRegistry)) {
            auto* action = new QAction(ui->contents);
            // Category and name form a path that addTransformationAction() takes apart into
            // sub-menus, rewriting the text on the way. The id therefore travels in the action's
            // data.
            action->setText(plugin->category + QLatin1String(TransformationCategorySeparator) + plugin->name);
            action->setData(plugin->id);
            actions.append(action);
        }
        buildAddTransformationMenu(menuAddTransformation, actions);
        ui->buttonFillTransformationsAdd->setMenu(menuAddTransformation);
        ui->buttonStrokeTransformationsAdd->setMenu(menuAddTransformation);
        connect(menuAddTransformation, SIGNAL(triggered(QAction*)), this, SLOT(On_menuAddTransformation_triggered(QAction*)));
    }

    // The worker thread emits these signals while the window lives on the GUI thread, so the calls
    // are queued and the slots may touch widgets. Queueing a Fnt* needs the metatype that
    // FntGenerator's constructor registers.
    connect(&previewGenerator, SIGNAL(fntGenerated(Fnt*)), this, SLOT(On_previewGenerator_fntGenerated(Fnt*)));
    connect(&previewGenerator, SIGNAL(fntGenerationAborted()), this, SLOT(On_previewGenerator_fntGenerationAborted()));
    connect(&previewGenerator, SIGNAL(fntGenerationRestarted()), this,
        SLOT(On_previewGenerator_fntGenerationRestarted()));
    connect(&previewGenerator, SIGNAL(started()), this, SLOT(On_previewGenerator_started()));

    // The models work on the generator's own lists, so an edit in a list view is in the chain that
    // the next generate() copies. The worker only sees clones, which is why the lists may change
    // while a pass is running.
    fillTransformationsModel.setTransformationList(&previewGenerator.fillTransformations);
    strokeTransformationsModel.setTransformationList(&previewGenerator.strokeTransformations);
    ui->listFillTransformations->setModel(&fillTransformationsModel);
    ui->listStrokeTransformations->setModel(&strokeTransformationsModel);
    // The selection model is created by setModel(), so these connections have to come after it. A
    // later setModel() would bring a new selection model and leave them on the old one.
    connect(ui->listFillTransformations->selectionModel(), SIGNAL(currentRowChanged(QModelIndex, QModelIndex)), this,
        SLOT(On_listFillTransformations_currentRowChanged(QModelIndex, QModelIndex)));
    connect(ui->listStrokeTransformations->selectionModel(), SIGNAL(currentRowChanged(QModelIndex, QModelIndex)),
        this, SLOT(On_listStrokeTransformations_currentRowChanged(QModelIndex, QModelIndex)));
    connect(&fillTransformationsModel, SIGNAL(itemToggled(QModelIndex)), this,
        SLOT(On_listFillTransformations_itemToggled(QModelIndex)));
    connect(&strokeTransformationsModel, SIGNAL(itemToggled(QModelIndex)), this,
        SLOT(On_listStrokeTransformations_itemToggled(QModelIndex)));

    setEmptyChainLabel(fillPage());
    setEmptyChainLabel(strokePage());

    // The default palette went in first, so a palette that the previous
    // run's template brings back is kept.
    loadTemplate(previousRunTemplatePath());

    // The slots run only for controls whose value changed, so one that still has its initial value
    // has not written it. Without this copy the generator would keep its own starting values
    // there, such as the size of the application font.
    previewGenerator.fontFamily = comboFontFamily->currentFont().family();
    previewGenerator.fontPointSize = ui->spinFontSize->value();
    previewGenerator.fontWeight = ui->checkStyleBold->isChecked() ? QFont::Bold : QFont::Normal;
    previewGenerator.fontStyle = ui->checkStyleItalic->isChecked() ? QFont::StyleItalic : QFont::StyleNormal;
    previewGenerator.strokeWidth = ui->spinStrokeWidth->value();
    previewGenerator.strokePosition = ui->comboStrokePosition->currentIndex();
    // Each group has one bit: numbers 1, uppercase 2, lowercase 4, symbols 8, extended 16. Numbers
    // and lowercase together give 1 | 4 = 5. The same bits are used by the toggle slots and in
    // templates, so all of these places have to change together.
    previewGenerator.characterGroups = (ui->checkOutputCharacterGroupsNumbers->isChecked() ? 1 : 0)
        | (ui->checkOutputCharacterGroupsUppercase->isChecked() ? 2 : 0)
        | (ui->checkOutputCharacterGroupsLowercase->isChecked() ? 4 : 0)
        | (ui->checkOutputCharacterGroupsSymbols->isChecked() ? 8 : 0)
        | (ui->checkOutputCharacterGroupsExtended->isChecked() ? 16 : 0);
    previewGenerator.antialias = ui->checkOutputQualityAntialias->isChecked();

    // The window is still hidden at this point, so refreshPreview() starts the first pass without
    // showing the preview window; showEvent() does that later.
    ready = true;
    refreshPreview();
}

// previewGenerator is a member, so its destructor stops and waits for its pass once this body is
// done. That happens before QWidget's destructor deletes the window's children, so the generator
// has left the child list by then and is not deleted twice.
MainWindow::~MainWindow()
{
    // Frees only the structure of pointers; the widgets it points to are children of the window
    // and go with it.
    delete ui;
    // Aborts and waits for a font output that is still rendering.
    delete generator;
}

// The folder depends on the names main() gives the application, so they have to be set before a
// window is constructed. On a first run there is no such file, and loadTemplate() then returns
// before it changes anything.
QString MainWindow::previousRunTemplatePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QDir::separator()
        + QLatin1String(PreviousRunTemplateName);
}

// Bundles everything in which the two chains differ, so that the methods below are written once
// and take either page. The values follow the member order of ChainPage. The cast is needed
// because this method is const while its callers change the model. The slot is kept as text, to be
// connected when an editor is shown.
MainWindow::ChainPage MainWindow::fillPage() const
{
    return { const_cast<FntGeneratorTransformationsListModel*>(&fillTransformationsModel), ui->listFillTransformations,
        ui->containerFillTransformations, ui->checkPreviewAutoRefreshOnFill, SLOT(On_fillTransformation_changed()),
        tr("There are no fill transformations.") };
}

MainWindow::ChainPage MainWindow::strokePage() const
{
    return { const_cast<FntGeneratorTransformationsListModel*>(&strokeTransformationsModel),
        ui->listStrokeTransformations, ui->containerStrokeTransformations, ui->checkPreviewAutoRefreshOnStroke,
        SLOT(On_strokeTransformation_changed()), tr("There are no stroke transformations.") };
}

// The box is modal and runs its own event loop: the call returns once the user has closed it, and
// queued signals from the generators are delivered meanwhile.
void MainWindow::informUser(const QString& text, const QString& title)
{
    QMessageBox::information(this, title, text, QMessageBox::Ok);
}

// ---------------------------------------------------------------------------
// Font settings and preview

QString MainWindow::previewText() const
{
    const QString text = ui->textPreviewText->text();
    return text.isEmpty() ? DefaultPreviewText : text;
}

int MainWindow::selectedDepth() const
{
    return depthOfIndex(ui->comboOutputQualityDepth->currentIndex());
}

// The one place that starts a preview pass. It can be called for each small change: while a pass
// is active, generate() only replaces the waiting request and has the worker restart, so three
// quick keystrokes end in a preview of the last text. With no character group selected there is
// nothing to render and the image is cleared instead.
void MainWindow::refreshPreview()
{
    if (!ready)
        return;
    // The preview window is brought up only beside a main window that has itself been shown.
    if (previewWindow->isHidden() && !isHidden())
        previewWindow->show();
    if (previewGenerator.characterGroups != 0)
        previewGenerator.generate(previewText());
    else
        previewWindow->setImage(QImage());
}

// Callers store the new value in previewGenerator first. With the box unticked the change is
// therefore not lost: the next refresh, by hand or through another control, includes it.
void MainWindow::refreshOnGeometryChange()
{
    if (ui->checkPreviewAutoRefreshOnGeometry->isChecked())
        refreshPreview();
}

void MainWindow::On_comboFontFamily_currentFontChanged(QFont font)
{
    previewGenerator.fontFamily = font.family();
    refreshOnGeometryChange();
}

void MainWindow::on_spinFontSize_valueChanged(double value)
{
    previewGenerator.fontPointSize = value;
    refreshOnGeometryChange();
}

void MainWindow::on_checkStyleBold_toggled(bool checked)
{
    previewGenerator.fontWeight = checked ? QFont::Bold : QFont::Normal;
    refreshOnGeometryChange();
}

void MainWindow::on_checkStyleItalic_toggled(bool checked)
{
    previewGenerator.fontStyle = checked ? QFont::StyleItalic : QFont::StyleNormal;
    refreshOnGeometryChange();
}

void MainWindow::on_spinStrokeWidth_valueChanged(double value)
{
    previewGenerator.strokeWidth = value;
    refreshOnGeometryChange();
}

void MainWindow::on_comboStrokePosition_currentIndexChanged(int index)
{
    previewGenerator.strokePosition = index;
    refreshOnGeometryChange();
}

// Sets or clears one bit and leaves the others alone: from 5 (numbers and lowercase), unticking
// lowercase gives 5 & ~4 = 1. At 0, refreshPreview() clears the image and startFontOutput()
// refuses to start.
void MainWindow::setCharacterGroup(int bit, bool checked)
{
    if (checked)
        previewGenerator.characterGroups |= bit;
    else
        previewGenerator.characterGroups &= ~bit;
    refreshOnGeometryChange();
}

void MainWindow::on_checkOutputCharacterGroupsNumbers_toggled(bool checked)
{
    setCharacterGroup(1, checked);
}

void MainWindow::on_checkOutputCharacterGroupsUppercase_toggled(bool checked)
{
    setCharacterGroup(2, checked);
}

void MainWindow::on_checkOutputCharacterGroupsLowercase_toggled(bool checked)
{
    setCharacterGroup(4, checked);
}

void MainWindow::on_checkOutputCharacterGroupsSymbols_toggled(bool checked)
{
    setCharacterGroup(8, checked);
}

void MainWindow::on_checkOutputCharacterGroupsExtended_toggled(bool checked)
{
    setCharacterGroup(16, checked);
}

void MainWindow::on_checkOutputQualityAntialias_toggled(bool checked)
{
    previewGenerator.antialias = checked;
    refreshOnGeometryChange();
}

// The depth is not a parameter of the generator; it is applied when a finished glyph set is turned
// into the preview image. That set is deleted right afterwards, so showing another depth takes a
// new pass.
void MainWindow::on_comboOutputQualityDepth_currentIndexChanged(int index)
{
    // Index 3 is the 8 bits entry, the only depth for which the palette controls are shown and a
    // template stores a palette.
    const bool palette = index == 3;
    ui->labelOutputQualityPalette->setVisible(palette);
    // The palette view does not exist yet while the form is set up.
    if (paletteView)
        paletteView->setVisible(palette);
    ui->buttonOutputQualityPaletteLoad->setVisible(palette);
    ui->buttonOutputQualityPaletteReset->setVisible(palette);
    refreshOnGeometryChange();
}

void MainWindow::writePaletteToView()
{
    if (paletteView)
        paletteView->setPalette(paletteBuffer);
}

void MainWindow::on_buttonOutputQualityPaletteLoad_clicked()
{
    const QString fileName = QFileDialog::getOpenFileName(this, tr("Select Palette File"), QString(),
        tr("All Supported Files (*.pal *.map *.fpg *.fnt *.png *.bmp *.pcx *.tga *.act);;Palettes (*.pal);;Images "
           "(*.map *.png *.bmp *.pcx *.tga);;Korva Graphic Collections (*.fpg);;Korva Raster Fonts (*.fnt);;Adobe "
           "Color Tables (*.act);;All files (*.*)"));
    if (fileName.isEmpty())
        return;
    std::unique_ptr<korvadesk::common::korva::KorvaPalette> palette(korvadesk::common::createKorvaPalette());
    if (!palette) {
        informUser(tr("An unexpected error has ocurred."));
        return;
    }
    // paletteBuffer is written only after the load has succeeded, so a file that cannot be read
    // leaves the current palette in use.
    if (!palette->load(fileName, QString())) {
        informUser(tr("The selected file doesn't contains a valid palette."));
        return;
    }
    for (unsigned int i = 0; i < 256; ++i) {
        // An entry packs three components into its low 24 bits, and they are stored highest first:
        // 0xFF8040 becomes the bytes 255, 128, 64. Anything above bit 23 is dropped. The last
        // entry, 255, fills bytes 765 to 767, so the buffer needs 768 bytes.
        const unsigned int entry = palette->entrie(i);
        paletteBuffer[3 * i] = uchar(entry >> 16);
        paletteBuffer[3 * i + 1] = uchar(entry >> 8);
        paletteBuffer[3 * i + 2] = uchar(entry);
    }
    writePaletteToView();
    refreshOnGeometryChange();
}

void MainWindow::on_buttonOutputQualityPaletteReset_clicked()
{
    // Also where the program's objects reach the executable through an
    // archive, which would drop an unreferenced resource object.
    Q_INIT_RESOURCE(buttonbar);
    std::memcpy(paletteBuffer, korvadesk::common::korva::getKorvaDefaultPalette(), TemplatePaletteSize);
    writePaletteToView();
    refreshOnGeometryChange();
}

void MainWindow::on_textPreviewText_textChanged(QString)
{
    refreshPreview();
}

void MainWindow::on_buttonPreviewManualRefresh_clicked()
{
    refreshPreview();
}

void MainWindow::On_buttonPreviewBackgroundColor1_colorChanged(QColor color)
{
    previewWindow->setBackgroundColor1(color);
}

void MainWindow::On_buttonPreviewBackgroundColor2_colorChanged(QColor color)
{
    previewWindow->setBackgroundColor2(color);
}

void MainWindow::On_previewGenerator_started()
{
    previewWindow->showLoadingIcon(true);
}

// A restart goes on in the same thread, so started() is not emitted again; this signal keeps the
// icon on while the replaced pass makes way for the new one.
void MainWindow::On_previewGenerator_fntGenerationRestarted()
{
    previewWindow->showLoadingIcon(true);
}

void MainWindow::On_previewGenerator_fntGenerationAborted()
{
    previewWindow->showLoadingIcon(false);
}

// The worker gives up the glyph set when it emits the signal, so this slot owns it and has to
// delete it. Text, depth and palette are read from the form as it is now, not as it was when the
// pass was requested.
void MainWindow::On_previewGenerator_fntGenerated(Fnt* fnt)
{
    if (fnt) {
        previewWindow->setImage(buildPreviewImage(fnt, previewText(), selectedDepth(), paletteBuffer));
        delete fnt;
    }
    previewWindow->showLoadingIcon(false);
}

// Shows one of the four pages and hides the other three, hiding first so that two pages are not
// laid out together. A new page has to be added to this list, or it stays visible beside the
// others. The casts give the list a single element type, since the pages need not be of one class.
void MainWindow::showPage(QWidget* page)
{
    for (QWidget* other : { static_cast<QWidget*>(ui->containerGeometry),
             static_cast<QWidget*>(ui->splitterFillTransformations),
             static_cast<QWidget*>(ui->splitterStrokeTransformations), static_cast<QWidget*>(ui->containerPreview) }) {
        if (other != page)
            other->setVisible(false);
    }
    page->setVisible(true);
}

void MainWindow::on_buttonGeometry_clicked()
{
    showPage(ui->containerGeometry);
}

void MainWindow::on_buttonFillTransformations_clicked()
{
    showPage(ui->splitterFillTransformations);
}

void MainWindow::on_buttonStrokeTransformations_clicked()
{
    showPage(ui->splitterStrokeTransformations);
}

void MainWindow::on_buttonPreview_clicked()
{
    showPage(ui->containerPreview);
}

// The preview is a top-level window of its own, so it has to be shown along with this one here and
// follow it through minimizing in changeEvent().
void MainWindow::showEvent(QShowEvent* event)
{
    previewWindow->show();
    QWidget::showEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    // This event also comes for maximizing and other changes of state. The preview window is
    // therefore shown again only when the old state was minimized, not after each change.
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            previewWindow->hide();
        else if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)
            previewWindow->show();
    }
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Transformation chains

bool MainWindow::actionTextLessThan(QAction* a, QAction* b)
{
    return a->text().toLower() < b->text().toLower();
}

void MainWindow::buildAddTransformationMenu(QMenu* menu, const QList<QAction*>& actions)
{
    if (!menu)
        return;
    QList<QAction*> sorted = actions;
    // Null entries have to go before the sort, whose comparison dereferences both actions. Sorting
    // by the whole path, without regard to case, puts the plug-ins of a category next to each
    // other; equal texts keep the order they came in.
    sorted.removeAll(nullptr);
    std::stable_sort(sorted.begin(), sorted.end(), actionTextLessThan);
    for (QAction* action : qAsConst(sorted))
        addTransformationAction(menu, action);
}

// Takes one level off the action's path per call. For the parts Effects and Glow, the first call
// shortens the text to Glow, finds or creates the sub-menu Effects and calls itself on that; the
// second call sees a single part and appends the action. Empty parts are skipped, so a missing
// category puts the action at the top level, and a path without any part adds nothing.
void MainWindow::addTransformationAction(QWidget* menu, QAction* action)
{
    if (!menu || !action)
        return;
    const QLatin1String separator(TransformationCategorySeparator);
    const QStringList parts = action->text().split(separator, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    if (parts.size() == 1) {
        action->setText(QString(parts.first()).replace(QLatin1Char('&'), QLatin1String("&&")));
        menu->insertAction(nullptr, action);
        return;
    }
    // A single & in a menu text marks a shortcut key, so it is doubled to be shown. The level is
    // escaped before the search because existing sub-menus carry escaped titles. The rest of the
    // path stays unescaped until its own level is reached, so no & is doubled twice.
    const QString level = QString(parts.first()).replace(QLatin1Char('&'), QLatin1String("&&"));
    action->setText(parts.mid(1).join(separator));
    QMenu* subMenu = nullptr;
    for (QAction* existing : menu->actions()) {
        if (existing->text() == level) {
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
    auto* label = new QLabel(page.emptyText);
    label->setAlignment(Qt::AlignCenter);
    // Deletes the editor shown before, so none outlives its transformation.
    page.container->setWidget(label);
}

void MainWindow::refreshOnChainChange(const ChainPage& page)
{
    if (page.autoRefresh->isChecked())
        refreshPreview();
}

void MainWindow::on_buttonFillTransformationsAdd_clicked()
{
    // With plug-ins loaded the button carries the menu built in the constructor; this message is
    // for the case where there was nothing to build it from.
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
    // The shared menu does not say which button opened it. The fill chain is taken while the fill
    // page's button is checked, and the stroke chain in every other case.
    const ChainPage page = ui->buttonFillTransformations->isChecked() ? fillPage() : strokePage();
    if (!page.model->insert(action->data().toString()))
        return;
    // Selects the new entry, which the model has put last. The change of row runs the
    // currentRowChanged slot, and that opens the entry's editor.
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
    const int row = selected.first().row();
    // The editor goes before its transformation does.
    setEmptyChainLabel(page);
    page.model->removeRows(row, 1);
    if (page.model->rowCount() > 0) {
        // Selects the entry that moved into the freed row, or the last one if the end was removed:
        // taking row 2 of three leaves two rows, and qMin(2, 1) selects row 1.
        const QModelIndex current = page.model->index(qMin(row, page.model->rowCount() - 1), 0);
        page.list->setCurrentIndex(current);
        // Called directly because setCurrentIndex() signals nothing when that row is already the
        // current one, and the empty label would then stay in place of the editor.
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
    // The index still holds the row from before the move, so the entry is now one above or below
    // it: moved up from row 2, it is selected at row 1. Selecting it again lets repeated clicks
    // carry the same entry along.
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

// Puts the editor of one entry into the page's scroll area, which deletes the widget shown there
// before. The editor comes from the plug-in whose id the transformation reports. An index that is
// not valid has row -1, as when the list has no current entry, and is ignored.
void MainWindow::showTransformationEditor(const ChainPage& page, const QModelIndex& current)
{
    const QList<TransformationEntry*>& chain = page.model == &fillTransformationsModel
        ? previewGenerator.fillTransformations
        : previewGenerator.strokeTransformations;
    const int row = current.row();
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
    // An editor without a widget cannot be handed to the scroll area, so it is deleted here.
    if (!widget) {
        delete editor;
        return;
    }
    // The editor works on the transformation in the chain itself, so its changes are in the next
    // pass without being copied back. The signal is connected only afterwards, so that filling in
    // the editor does not request a preview.
    editor->setTransformation(entry->transformation);
    // Signal and slot are matched by name at run time, so the class of the plug-in's widget need
    // not be known here, only that it has a parametersChanged() signal.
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

// ---------------------------------------------------------------------------
// Font output

void MainWindow::setBusy(bool busy)
{
    ui->buttonBarGroup04->setVisible(!busy);
    busyIndicator->setVisible(busy);
}

void MainWindow::on_buttonOutput_clicked()
{
    const QString fileName = QFileDialog::getSaveFileName(
        this, QString(), QString(), tr("Korva Bitmap Fonts (*.fnt);;All files (*.*)"));
    if (fileName.isEmpty())
        return;
    std::unique_ptr<korvadesk::common::widgets::KorvaWriteOptionsDialog> dialog(
        korvadesk::common::createKorvaWriteOptionsDialog(this));
    if (!dialog)
        return;
    dialog->hidePassword();
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The font is written only when the worker has finished, long after this dialog is gone, so
    // the choices are kept in members for On_generator_fntGenerated(). Cancelling either dialog
    // returns before this point and leaves the earlier values alone.
    outputFileName = fileName;
    outputCompress = dialog->isCompressChecked();
    outputEncode = dialog->isEncodeChecked();
    outputPassword = dialog->password();
    setBusy(true);
    startFontOutput();
}

void MainWindow::startFontOutput()
{
    if (!ready)
        return;
    if (previewGenerator.characterGroups == 0) {
        informUser(tr("You must select at least one character group in order to generate a font."));
        setBusy(false);
        return;
    }
    // Deleting an earlier output generator aborts its pass and waits for the thread to end, so
    // this can block briefly. Afterwards there is a single output generator again.
    delete generator;
    // The clone takes the parameters and copies of both chains, so the user can go on editing
    // while it renders. Connections are not part of a clone and have to be made anew for each
    // output.
    generator = previewGenerator.clone();
    connect(generator, SIGNAL(fntGenerated(Fnt*)), this, SLOT(On_generator_fntGenerated(Fnt*)));
    connect(generator, SIGNAL(fntGenerationAborted()), this, SLOT(On_generator_fntGenerationAborted()));
    connect(generator, SIGNAL(fntGenerationRestarted()), this, SLOT(On_generator_fntGenerationRestarted()));
    connect(generator, SIGNAL(started()), this, SLOT(On_generator_started()));
    // The depth is no part of the generator and is noted now, so that changing the box while the
    // font renders does not change the file.
    outputDepth = selectedDepth();
    // This replaces the preview text that the clone took over, so what is typed for the preview
    // has no influence on the font written.
    generator->generate(QString());
}

void MainWindow::On_generator_started()
{
}

// Runs on the GUI thread and owns the glyph set, which is deleted whether or not writing
// succeeded. The busy state ends in both cases.
void MainWindow::On_generator_fntGenerated(Fnt* fnt)
{
    if (fnt) {
        const QString password = outputEncode ? outputPassword : QString();
        // The groups are taken from the clone that rendered the glyphs, because the form may have
        // been changed since the output began.
        const uint groups = uint(generator ? generator->characterGroups : previewGenerator.characterGroups);
        const bool ok = writeFnt(fnt, outputFileName, outputDepth, groups, paletteBuffer, outputCompress, password);
        delete fnt;
        if (!ok)
            informUser(tr("An unexpected error has happen while saving the font to disk."));
    }
    setBusy(false);
}

void MainWindow::On_generator_fntGenerationAborted()
{
    ui->buttonOutput->setEnabled(true);
}

void MainWindow::On_generator_fntGenerationRestarted()
{
    ui->buttonOutput->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Templates and closing

int MainWindow::saveTemplate(const QString& fileName)
{
    // Written beside the target and renamed over it only when complete.
    QSaveFile file(fileName);
    // Returns 1 on success and TemplateCannotOpen for every failure, not only for a file that does
    // not open. Returning without commit() discards what has been written so far, so a failed save
    // leaves the earlier template as it was.
    if (!file.open(QIODevice::WriteOnly))
        return TemplateCannotOpen;

    TemplateSettings settings;
    settings.fontFamily = comboFontFamily->currentFont().family();
    settings.fontPointSize = ui->spinFontSize->value();
    settings.bold = ui->checkStyleBold->isChecked();
    settings.italic = ui->checkStyleItalic->isChecked();
    settings.strokeWidth = ui->spinStrokeWidth->value();
    // A box without selection reports -1, which would turn into 255 in a quint8; qMax() makes it
    // 0.
    settings.strokePosition = quint8(qMax(0, ui->comboStrokePosition->currentIndex()));
    settings.characterGroups = quint8((ui->checkOutputCharacterGroupsNumbers->isChecked() ? 1 : 0)
        | (ui->checkOutputCharacterGroupsUppercase->isChecked() ? 2 : 0)
        | (ui->checkOutputCharacterGroupsLowercase->isChecked() ? 4 : 0)
        | (ui->checkOutputCharacterGroupsSymbols->isChecked() ? 8 : 0)
        | (ui->checkOutputCharacterGroupsExtended->isChecked() ? 16 : 0));
    settings.depth = quint8(selectedDepth());
    settings.antialias = ui->checkOutputQualityAntialias->isChecked();
    // The palette is stored only at 8 bits; loadTemplate() applies the same condition when it
    // copies one back.
    if (settings.depth == 8)
        settings.palette = QByteArray(reinterpret_cast<const char*>(paletteBuffer), TemplatePaletteSize);

    // An entry without transformation has neither id nor parameters: it is
    // left out, and the counts say so, so that the file stays readable.
    const auto storable = [](const QList<TransformationEntry*>& chain) {
        QList<TransformationEntry*> entries;
        for (TransformationEntry* entry : chain) {
            // The counts are written as 16-bit numbers, so entries beyond 65535 are left out; one
            // more would make the count wrap round to 0.
            if (entry && entry->transformation && entries.size() < 0xFFFF)
                entries.append(entry);
        }
        return entries;
    };
    // Both lists are made before anything is written, because the header in front of the entries
    // already holds both counts.
    const QList<TransformationEntry*> fill = storable(previewGenerator.fillTransformations);
    const QList<TransformationEntry*> stroke = storable(previewGenerator.strokeTransformations);
    if (!writeTemplateHeader(&file, settings, quint16(fill.size()), quint16(stroke.size())))
        return TemplateCannotOpen;
    for (const QList<TransformationEntry*>* chain : { &fill, &stroke }) {
        for (TransformationEntry* entry : *chain) {
            const QString id = entry->transformation->info().value(QString::fromLatin1(TransformationInfoKey::Id));
            if (!writeTemplateEntryHead(&file, id, entry->disabled))
                return TemplateCannotOpen;
            // A block that is not what it says it is would make every entry
            // after it unreadable.
            const qint64 start = file.pos();
            const int written = entry->transformation->save(&file);
            // The size that save() returns has to be the distance the file position moved: a
            // transformation that reports 20 but wrote 24 makes the whole save fail, and so does a
            // size below 8.
            if (written < 8 || file.pos() - start != written)
                return TemplateCannotOpen;
        }
    }
    // The rename happens here. commit() also fails if an earlier write did, so an error that went
    // unnoticed until now still keeps the old file.
    return file.commit() ? 1 : TemplateCannotOpen;
}

void MainWindow::loadTemplateEntries(QIODevice* file, const QVector<TemplateEntryRecord>& records,
                                     const ChainPage& page)
{
    // Each record carries the position of its block, so how much one transformation reads does not
    // affect where the next begins. An entry that cannot be used is dropped and the rest still
    // load.
    for (const TemplateEntryRecord& record : records) {
        // Unknown plug-ins are skipped; their blocks are framed by size.
        if (!pluginRegistry.contains(record.id))
            continue;
        auto* entry = new TransformationEntry(record.id);
        if (!entry->transformation || !file->seek(record.blockOffset)) {
            delete entry;
            continue;
        }
        entry->transformation->load(file);
        entry->disabled = record.disabled;
        // On success the entry belongs to the chain; a refused one still belongs to this loop.
        if (!page.model->insert(entry))
            delete entry;
    }
    // Selecting the last entry opens its editor through the currentRowChanged slot, as adding an
    // entry by hand does.
    if (page.model->rowCount() > 0)
        page.list->setCurrentIndex(page.model->index(page.model->rowCount() - 1, 0));
}

// Reads the template's contents before changing anything, so a file that does not open or is not
// understood leaves the form as it was. Returns the error in those cases, otherwise 1, or 2 when
// the template's font family is not installed; callers take only negative values as failures.
int MainWindow::loadTemplate(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return TemplateCannotOpen;
    TemplateContents contents;
    const int read = readTemplate(&file, &contents);
    if (read != TemplateOk)
        return read;

    const TemplateSettings& settings = contents.settings;
    // The -1 values leave size and weight at their defaults, because the size box and the style
    // boxes set below carry them.
    const QFont font(settings.fontFamily, -1, -1, false);
    // A font keeps whatever family it was asked for; only the database
    // knows whether that family is installed.
    const int result = QFontDatabase().hasFamily(settings.fontFamily) ? 1 : 2;
    if (settings.depth == 8) {
        // Copies TemplatePaletteSize bytes, so readTemplate() has to deliver a full palette at
        // depth 8. At other depths the current palette stays.
        std::memcpy(paletteBuffer, settings.palette.constData(), TemplatePaletteSize);
        writePaletteToView();
    }
    // Each control that changes runs its slot, which stores the value in previewGenerator and may
    // request a pass. In an open window these requests replace one another; during construction
    // `ready` holds them back.
    comboFontFamily->setCurrentFont(font);
    ui->spinFontSize->setValue(settings.fontPointSize);
    ui->checkStyleBold->setChecked(settings.bold);
    ui->checkStyleItalic->setChecked(settings.italic);
    ui->spinStrokeWidth->setValue(settings.strokeWidth);
    ui->comboStrokePosition->setCurrentIndex(settings.strokePosition);
    ui->checkOutputCharacterGroupsNumbers->setChecked(settings.characterGroups & 1);
    ui->checkOutputCharacterGroupsUppercase->setChecked(settings.characterGroups & 2);
    ui->checkOutputCharacterGroupsLowercase->setChecked(settings.characterGroups & 4);
    ui->checkOutputCharacterGroupsSymbols->setChecked(settings.characterGroups & 8);
    ui->checkOutputCharacterGroupsExtended->setChecked(settings.characterGroups & 16);
    ui->comboOutputQualityDepth->setCurrentIndex(indexOfDepth(settings.depth));
    ui->checkOutputQualityAntialias->setChecked(settings.antialias);

    const ChainPage fill = fillPage();
    const ChainPage stroke = strokePage();
    // As when a single entry is removed, the editors have to go first, since they work on the
    // transformations that are deleted next.
    setEmptyChainLabel(fill);
    setEmptyChainLabel(stroke);
    fillTransformationsModel.removeRows(0, fillTransformationsModel.rowCount());
    strokeTransformationsModel.removeRows(0, strokeTransformationsModel.rowCount());
    loadTemplateEntries(&file, contents.fillEntries, fill);
    loadTemplateEntries(&file, contents.strokeEntries, stroke);
    return result;
}

void MainWindow::on_buttonSaveTemplate_clicked()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QString(), QString(),
        tr("Korva Fnt Generator Templates (*.krxfnt.template);;All files (*.*)"));
    if (fileName.isEmpty())
        return;
    if (saveTemplate(fileName) < 0)
        informUser(tr("An unexpected error has happen while saving the template to disk."));
}

void MainWindow::on_buttonLoadTemplate_clicked()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), QString(),
        tr("Korva Fnt Generator Templates (*.krxfnt.template);;All files (*.*)"));
    if (fileName.isEmpty())
        return;
    const int result = loadTemplate(fileName);
    // This code is asked for first because it would also match the general test for negative
    // values below.
    if (result == TemplateCannotOpen) {
        informUser(tr("An unexpected error has happen while opening the template from disk."));
    } else if (result < 0) {
        informUser(tr("The selected file has an unknown format."));
    } else if (ui->checkPreviewAutoRefreshOnGeometry->isChecked() || ui->checkPreviewAutoRefreshOnFill->isChecked()
               || ui->checkPreviewAutoRefreshOnStroke->isChecked()) {
        refreshPreview();
    }
}

bool MainWindow::saveSettings()
{
    ConfigurationManager* settings = ConfigurationManager::instance();
    // x() and y() include the window frame while width() and height() do not. This matches move()
    // and resize() in the constructor, so the window does not creep from one run to the next.
    settings->setValue(QStringLiteral("mainWindow/x"), x());
    settings->setValue(QStringLiteral("mainWindow/y"), y());
    settings->setValue(QStringLiteral("mainWindow/width"), width());
    settings->setValue(QStringLiteral("mainWindow/height"), height());
    settings->setValue(QStringLiteral("previewWindow/x"), previewWindow->x());
    settings->setValue(QStringLiteral("previewWindow/y"), previewWindow->y());
    settings->setValue(QStringLiteral("previewWindow/width"), previewWindow->width());
    settings->setValue(QStringLiteral("previewWindow/height"), previewWindow->height());
    settings->setValue(QStringLiteral("previewWindow/text"), ui->textPreviewText->text());
    // name() writes the colour as #RRGGBB without its alpha, which these buttons do not offer
    // anyway.
    settings->setValue(QStringLiteral("previewWindow/backgroundColor1"), buttonPreviewBackgroundColor1->color().name());
    settings->setValue(QStringLiteral("previewWindow/backgroundColor2"), buttonPreviewBackgroundColor2->color().name());
    settings->setValue(QStringLiteral("previewWindow/refreshWhenFontOptionsChange"),
        ui->checkPreviewAutoRefreshOnGeometry->isChecked());
    settings->setValue(QStringLiteral("previewWindow/refreshWhenFillTransformationsChange"),
        ui->checkPreviewAutoRefreshOnFill->isChecked());
    settings->setValue(QStringLiteral("previewWindow/refreshWhenStrokeTransformationsChange"),
        ui->checkPreviewAutoRefreshOnStroke->isChecked());
    return settings->sync();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    // Opening a file for writing does not create its folder, so on a first run the template could
    // not be saved without this.
    QDir().mkpath(dataFolder);
    // Template, settings and presets are all dealt with before a message is shown. A failure in
    // one does not keep the others from being saved, and nothing waits for the user to close a
    // box.
    const bool templateSaved = saveTemplate(previousRunTemplatePath()) > 0;
    const bool settingsSaved = saveSettings();
    PresetManager::instance()->finalize();
    // The window still closes: what was on disk before is kept.
    if (!templateSaved)
        informUser(tr("An unexpected error has happen while saving the template to disk."));
    if (!settingsSaved)
        informUser(tr("An unexpected error has happen while saving the settings to disk."));
    event->accept();
}
