// The main window's construction, destruction and what its parts share.
// The handlers live beside it by concern: mainwindow_form.cpp (font
// settings, palette, form <-> settings), mainwindow_preview.cpp (preview
// window and pages), mainwindow_chains.cpp (transformation chains),
// mainwindow_output.cpp (font output) and mainwindow_templates.cpp
// (templates and closing).

#include "window/mainwindow.h"
#include "ui_mainwindow.h"
#include "window/pagewidths.h"
#include "window/sessionendreport.h"
#include "window/stylesheetrules.h"
#include "window/windowplacement.h"

#include "korva/korvapalette.h"
#include "widgets/colorbutton.h"
#include "widgets/dropshadow.h"
#include "widgets/filedialogs.h"
#include "widgets/filefailuretext.h"
#include "widgets/fontcombobox.h"
#include "widgets/palettewidget.h"
#include "widgets/presetmanager.h"
#include "widgets/previewwidget.h"
#include "widgets/widgetfactory.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <cstring>

namespace {

// Scroll bars of the pages' scroll areas; appended to the pages' own style
// sheet. The bars of a scroll area sit in a container widget of their own,
// hence the middle step of the selector.
const char ScrollBarStyleSheet[]
    = "QScrollArea > QWidget > QScrollBar { margin: 0px; }\n"
      "QScrollArea > QWidget > QScrollBar::handle { background: rgba(142, 152, 162, 255); border-radius: 4px; }\n"
      "QScrollArea > QWidget > QScrollBar::handle:hover { background: rgba(122, 132, 142, 255); }\n"
      "QScrollArea > QWidget > QScrollBar::add-page:vertical, QScrollArea > QWidget > QScrollBar::sub-page:vertical,\n"
      "QScrollArea > QWidget > QScrollBar::add-page:horizontal, QScrollArea > QWidget > QScrollBar::sub-page:horizontal"
      " { background: transparent; }\n"
      "QScrollArea > QWidget > QScrollBar:vertical { background: transparent; width: 11px; margin: 3px 3px 3px 0px; }\n"
      "QScrollArea > QWidget > QScrollBar::handle:vertical { min-height: 8px; }\n"
      "QScrollArea > QWidget > QScrollBar::add-line:vertical, QScrollArea > QWidget > QScrollBar::sub-line:vertical"
      " { height: 0px; }\n"
      "QScrollArea > QWidget > QScrollBar:horizontal { background: transparent; height: 11px; margin: 0px 3px 3px 3px; "
      "}\n"
      "QScrollArea > QWidget > QScrollBar::handle:horizontal { min-width: 8px; }\n"
      "QScrollArea > QWidget > QScrollBar::add-line:horizontal, QScrollArea > QWidget > QScrollBar::sub-line:horizontal"
      " { width: 0px; }\n";

// How far each further program running with the same settings moves its
// windows, down and to the right: the title bars of those before stay in
// sight.
constexpr int ProgramCascadeStep = 32;

using korvadesk::common::widgets::ColorButton;
using korvadesk::common::widgets::DropShadow;

// A group that paints nothing itself throws the shadow of its framed parts,
// so that the bar behind it lights their lower edges.
void addPartsShadow(QWidget* group, const QList<QWidget*>& parts, qreal cornerRadius, qreal blurRadius, QColor color)
{
    new DropShadow(group, QPointF(0.5, 0.5), blurRadius, color, DropShadow::roundedParts(group, parts, cornerRadius));
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), ui(new Ui::MainWindow), previewGenerator(this)
{
    // Also where the program's objects reach the executable through an
    // archive, which would drop an unreferenced resource object.
    Q_INIT_RESOURCE(buttonbar);
    // Before the previous run's template, which may bring its own palette.
    std::memcpy(paletteBuffer, korvadesk::common::korva::getKorvaDefaultPalette(), TemplatePaletteSize);

    const MainWindowSettings settings = MainWindowSettings::read();
    programInstance = std::make_unique<ProgramInstance>(MainWindowSettings::fileName());
    windowShift = QPoint(1, 1) * (ProgramCascadeStep * programInstance->number());
    // The palette of the last run, which a template keeps only at 8 bits.
    if (settings.palette.size() == TemplatePaletteSize)
        std::memcpy(paletteBuffer, settings.palette.constData(), TemplatePaletteSize);
    setUpForm();
    createSharedWidgets(settings);
    setUpBusyIndicator();
    setUpOutputStatus();
    // The colour buttons have read the user's presets by now.
    QStringList readProblems = korvadesk::common::PresetManager::instance()->readProblems();
    if (!settings.readProblem.isEmpty())
        readProblems.prepend(settings.readProblem);
    const QString unsavedAtLastEnd = sessionendreport::takeNote();
    if (!unsavedAtLastEnd.isEmpty())
        readProblems.prepend(
            tr("When the program was last ended from outside (a logout, a kill): %1").arg(unsavedAtLastEnd));
    showSettingsProblem(readProblems.join(QLatin1Char('\n')));
    placeOnScreen(this, settings.mainWindowPosition,
                  settings.mainWindowSize.isEmpty() ? firstStartSize() : settings.mainWindowSize, windowShift);
    setUpPreviewWindow(settings);
    restorePreviewOptions(settings);
    addButtonBarShadows();
    fillComboBoxes();
    hidePaletteControls();
    setUpChainPages();
    createAddTransformationMenu();
    connectPreviewGenerator();
    bindChainModels();
    setUpGuidance();
    setUpKeyboard();
    loadTemplate(previousRunTemplatePath());
    copyFormToGenerator();

    ready = true;
    refreshPreview();
}

MainWindow::~MainWindow()
{
    delete ui;
    // Stops a font output that is still rendering or writing, and waits
    // for it; its temporary file goes.
    outputRun.reset();
}

// From here on every change to a form control runs its slot; nothing renders
// until `ready`.
void MainWindow::setUpForm()
{
    ui->setupUi(this);
    appendStyleSheet(ui->contents, QLatin1String(ScrollBarStyleSheet));
    ui->splitterFillTransformations->hide();
    ui->splitterStrokeTransformations->hide();
    ui->containerPreview->hide();
    ui->containerGeometry->show();
}

// The shared library's widgets, placed into the form's empty layouts.
void MainWindow::createSharedWidgets(const MainWindowSettings& settings)
{
    previewWindow = korvadesk::common::createPreviewWidget(this);
    busyIndicator = korvadesk::common::createPreviewWidget(this);
    ui->buttonBarGroup02->insertWidget(1, busyIndicator, 0);

    comboFontFamily = korvadesk::common::createFontComboBox(this);
    connect(comboFontFamily, &QFontComboBox::currentFontChanged, this,
            &MainWindow::On_comboFontFamily_currentFontChanged);
    ui->layoutComboFontFamily->addWidget(comboFontFamily, 0);

    paletteView = korvadesk::common::createPaletteWidget(this);
    paletteView->setFixedSize(128, 128);
    ui->layoutOutputQualityPalette->insertWidget(0, paletteView);
    paletteView->setPalette(paletteBuffer);

    const QColor background1(settings.backgroundColor1);
    const QColor background2(settings.backgroundColor2);
    buttonPreviewBackgroundColor1 = korvadesk::common::createColorButton(this);
    connect(buttonPreviewBackgroundColor1, &ColorButton::colorChanged, this,
            &MainWindow::On_buttonPreviewBackgroundColor1_colorChanged);
    ui->layoutPreviewBackgroundColors->addWidget(buttonPreviewBackgroundColor1);
    buttonPreviewBackgroundColor1->setColor(background1);
    buttonPreviewBackgroundColor1->hideAlpha();
    buttonPreviewBackgroundColor2 = korvadesk::common::createColorButton(this);
    connect(buttonPreviewBackgroundColor2, &ColorButton::colorChanged, this,
            &MainWindow::On_buttonPreviewBackgroundColor2_colorChanged);
    ui->layoutPreviewBackgroundColors->addWidget(buttonPreviewBackgroundColor2);
    buttonPreviewBackgroundColor2->setColor(background2);
    buttonPreviewBackgroundColor2->hideAlpha();
    // The buttons only signal a colour that differs from the one they start
    // with; the preview window must get both colours in any case.
    previewWindow->setBackgroundColor1(background1);
    previewWindow->setBackgroundColor2(background2);
}

// Large enough for every page without a scroll bar: the font options page,
// and the chain pages
// with every name and any plug-in's editor whole; the screen bounds it when
// the window is placed. Every page needs this width: a first start keeps it
// where the preview window would take it.
QSize MainWindow::firstStartSize()
{
    ensurePolished();
    const QSize page = currentSizeHint(ui->containerGeometryWidget);
    const QSize editor = largestEditorSize(ui->containerFillTransformations->viewport());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int chainPage = chainListWidthForNames(ui->listFillTransformations)
        + ui->splitterFillTransformations->handleWidth() + editor.width() + scrollBar;
    return QSize(qMax(page.width() + scrollBar, chainPage),
                 ui->buttonBar->sizeHint().height() + qMax(page.height(), editor.height()))
        .expandedTo(minimumSize());
}

// Stands in for the output button's group while a font is being written.
void MainWindow::setUpBusyIndicator()
{
    busyIndicator->hide();
    busyIndicator->setMinimumWidth(56);
    busyIndicator->setBackgroundColor1(Qt::transparent);
    busyIndicator->setBackgroundColor2(Qt::transparent);
    busyIndicator->showLoadingIcon(true);
    busyIndicator->setLoadingIconAlignment(Qt::AlignCenter);
    busyIndicator->setLoadingIconScale(0.5f);
}

void MainWindow::setUpPreviewWindow(const MainWindowSettings& settings)
{
    // A window of its own before it is placed: changing the flags of a
    // placed widget loses the frame from its saved position.
    previewWindow->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                  | Qt::CustomizeWindowHint);
    previewWindow->setMinimumSize(minimumWidth(), 100);
    if (settings.previewWindowPlaceStored) {
        placeOnScreen(previewWindow, settings.previewWindowPosition, settings.previewWindowSize, windowShift);
    } else {
        // The first start: beside the main window rather than hidden
        // behind it, else below it. The main window keeps the width its
        // pages need and gives way in height only, down to the form's
        // minimum; where it is fitted to a narrower screen, the chain lists
        // take the width the pages are laid out for.
        previewWindow->resize(settings.previewWindowSize);
        placeBeside(previewWindow, this, settings.mainWindowSize.isEmpty(), [this] { sizeChainLists(); });
    }
    previewWindow->setWindowTitle(windowTitle() + QStringLiteral(" - ") + tr("Preview"));
    previewWindow->setLoadingIconAlignment(Qt::AlignRight | Qt::AlignBottom);
    previewWindow->setMargins(8);
    // A large font's strip is wider than any window: all of it stays
    // reachable, pixel for pixel.
    previewWindow->setScrollable(true);
}

void MainWindow::restorePreviewOptions(const MainWindowSettings& settings)
{
    ui->checkPreviewAutoRefreshOnGeometry->setChecked(settings.refreshOnFontOptions);
    ui->checkPreviewAutoRefreshOnFill->setChecked(settings.refreshOnFillTransformations);
    ui->checkPreviewAutoRefreshOnStroke->setChecked(settings.refreshOnStrokeTransformations);
    ui->textPreviewText->setText(settings.previewText);
}

void MainWindow::addButtonBarShadows()
{
    new DropShadow(ui->buttonBar, QPointF(0, 2), 12, QColor(0, 0, 0, 150));
    addPartsShadow(ui->buttonBarGroup, {ui->buttonBarGroup01, ui->buttonBarGroup03, ui->buttonBarGroup04}, 5, 3,
                   QColor(255, 255, 255, 128));
}

// The item index is the value: stroke position 0..2, depth (4 - index) x 8.
void MainWindow::fillComboBoxes()
{
    ui->comboStrokePosition->addItem(tr("Outside"));
    ui->comboStrokePosition->addItem(tr("Center"));
    ui->comboStrokePosition->addItem(tr("Inside"));
    ui->comboStrokePosition->setCurrentIndex(1);
    ui->comboOutputQualityDepth->addItem(tr("32 bits"));
    ui->comboOutputQualityDepth->addItem(tr("24 bits"));
    ui->comboOutputQualityDepth->addItem(tr("16 bits"));
    ui->comboOutputQualityDepth->addItem(tr("8 bits"));
}

// Shown only while 8-bit output is chosen.
void MainWindow::hidePaletteControls()
{
    ui->labelOutputQualityPalette->hide();
    paletteView->hide();
    ui->buttonOutputQualityPaletteLoad->hide();
    ui->buttonOutputQualityPaletteReset->hide();
}

void MainWindow::setUpChainPages()
{
    for (QSplitter* splitter : {ui->splitterFillTransformations, ui->splitterStrokeTransformations}) {
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
    }
    sizeChainLists();
    for (QWidget* group : {ui->buttonBarGroupFillTransformations, ui->buttonBarGroupStrokeTransformations})
        addPartsShadow(group, group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly), 2, 2,
                       QColor(255, 255, 255, 64));
}

void MainWindow::sizeChainLists()
{
    const int listPane
        = chainListPaneWidth(chainListWidthForNames(ui->listFillTransformations), width(), minimumWidth());
    for (QSplitter* splitter : {ui->splitterFillTransformations, ui->splitterStrokeTransformations})
        splitter->setSizes({listPane});
}

// One action per plug-in, nested by category; without plug-ins no menu.
void MainWindow::createAddTransformationMenu()
{
    if (pluginRegistry.isEmpty())
        return;
    auto* menuAddTransformation = new QMenu(ui->contents);
    menuAddTransformation->setObjectName(QStringLiteral("menuAddTransformation"));
    QList<QAction*> actions;
    for (const PluginEntry* plugin : qAsConst(pluginRegistry)) {
        auto* action = new QAction(ui->contents);
        action->setText(plugin->category + QLatin1String(TransformationCategorySeparator) + plugin->name);
        action->setData(plugin->id);
        actions.append(action);
    }
    buildAddTransformationMenu(menuAddTransformation, actions);
    ui->buttonFillTransformationsAdd->setMenu(menuAddTransformation);
    ui->buttonStrokeTransformationsAdd->setMenu(menuAddTransformation);
    connect(menuAddTransformation, &QMenu::triggered, this, &MainWindow::On_menuAddTransformation_triggered);
}

void MainWindow::connectPreviewGenerator()
{
    connect(&previewGenerator, &FntGenerator::fntGenerated, this, &MainWindow::On_previewGenerator_fntGenerated);
    connect(&previewGenerator, &FntGenerator::fntGenerationAborted, this,
            &MainWindow::On_previewGenerator_fntGenerationAborted);
    connect(&previewGenerator, &FntGenerator::fntGenerationRestarted, this,
            &MainWindow::On_previewGenerator_fntGenerationRestarted);
    connect(&previewGenerator, &FntGenerator::started, this, &MainWindow::On_previewGenerator_started);
    connect(&previewGenerator, &FntGenerator::fntGenerationFailed, this,
            &MainWindow::On_previewGenerator_fntGenerationFailed);
}

void MainWindow::bindChainModels()
{
    fillTransformationsModel.setTransformationList(&previewGenerator.fillTransformations);
    strokeTransformationsModel.setTransformationList(&previewGenerator.strokeTransformations);
    ui->listFillTransformations->setModel(&fillTransformationsModel);
    ui->listStrokeTransformations->setModel(&strokeTransformationsModel);
    connect(ui->listFillTransformations->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::On_listFillTransformations_currentRowChanged);
    connect(ui->listStrokeTransformations->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::On_listStrokeTransformations_currentRowChanged);
    connect(&fillTransformationsModel, &FntGeneratorTransformationsListModel::itemToggled, this,
            &MainWindow::On_listFillTransformations_itemToggled);
    connect(&strokeTransformationsModel, &FntGeneratorTransformationsListModel::itemToggled, this,
            &MainWindow::On_listStrokeTransformations_itemToggled);
    setEmptyChainLabel(fillPage());
    setEmptyChainLabel(strokePage());
}

QString MainWindow::previousRunTemplatePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QDir::separator()
        + QLatin1String(PreviousRunTemplateName);
}

MainWindow::ChainPage MainWindow::fillPage() const
{
    return {const_cast<FntGeneratorTransformationsListModel*>(&fillTransformationsModel),
            ui->listFillTransformations,
            ui->containerFillTransformations,
            ui->checkPreviewAutoRefreshOnFill,
            SLOT(On_fillTransformation_changed()),
            tr("There are no fill transformations.")};
}

MainWindow::ChainPage MainWindow::strokePage() const
{
    return {const_cast<FntGeneratorTransformationsListModel*>(&strokeTransformationsModel),
            ui->listStrokeTransformations,
            ui->containerStrokeTransformations,
            ui->checkPreviewAutoRefreshOnStroke,
            SLOT(On_strokeTransformation_changed()),
            tr("There are no stroke transformations.")};
}

// Once, on the status line until the first font is written: a message box
// before the window is up would stand alone on the screen.
void MainWindow::showSettingsProblem(const QString& problem)
{
    if (problem.isEmpty())
        return;
    outputProgress->hide();
    outputStatusText->setText(problem);
    outputStatus->show();
}

void MainWindow::informUser(const QString& text, const QString& title)
{
    // A session manager waits a while for the process to go, then ends it:
    // a box opened now would hold the saves, and nobody would answer it.
    if (sessionEnding) {
        sessionendreport::print(text);
        return;
    }
    QMessageBox::information(this, title, text, QMessageBox::Ok);
}

void MainWindow::tellFailure(const QString& message)
{
    if (!sessionEnding)
        korvadesk::common::widgets::showFileFailure(this, message);
    // Also when the session ended while the box was open: it went unread.
    if (sessionEnding) {
        sessionEndReport << message;
        sessionendreport::print(message);
    }
}

void MainWindow::paintRefused()
{
    if (paintRefusalTold)
        return;
    paintRefusalTold = true;
    // Never from inside the paint: the box runs an event loop of its own.
    QTimer::singleShot(0, this, [this] { informUser(notEnoughMemoryMessage()); });
}

QString MainWindow::notEnoughMemoryMessage()
{
    return tr("There is not enough memory for this; nothing was changed on disk. Close other programs and try "
              "again.");
}
