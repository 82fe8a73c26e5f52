// The geometry page: font, stroke, character-group and quality settings, the
// palette of 8-bit output, and the one mapping between the form and the
// settings that templates, output runs and the preview generator take.

#include "ui_mainwindow.h"
#include "window/installedfamily.h"
#include "window/mainwindow.h"

#include "fileloaders/imageloader.h"
#include "korva/korvapalette.h"
#include "misc/inputlimits.h"
#include "misc/regularfile.h"
#include "widgets/filedialogs.h"
#include "widgets/filefailuretext.h"
#include "widgets/fontcombobox.h"
#include "widgets/palettewidget.h"
#include "widgets/widgetfactory.h"

#include <QFile>

#include <cstring>
#include <memory>
#include <new>

namespace {

// What is wrong with a file that yields no palette, as far as can be told
// without the readers: that it cannot be read or is empty, that it is an
// image of true colours, else that none of them found a palette in it.
QString paletteProblem(const QString& fileName)
{
    using namespace korvadesk::common::misc;
    using korvadesk::common::fileloaders::ImageLoader;
    // Palettes are read from images and fonts too: theirs is the limit.
    QFile file;
    int error = 0;
    if (!openRegularFile(fileName, kMaxImageFileBytes, &file, &error))
        return regularFileFailureReason(error);
    if (file.size() == 0)
        return MainWindow::tr("the file is empty");
    // An image's palette is the one its colours are indexed into; the
    // image readers give every indexed image's.
    if (ImageLoader::getImageTypeFromHeader(QFile::encodeName(fileName).constData())
        != korvadesk::common::fileloaders::ImageLoader_Unknown)
        return MainWindow::tr("the image has no palette of its own; only an indexed-colour image has one");
    return MainWindow::tr("no palette found in it");
}

// Combo-box indexes 0..3 are 32, 24, 16 and 8 bits.
int indexOfDepth(int depth)
{
    switch (depth) {
    case 32:
        return 0;
    case 24:
        return 1;
    case 16:
        return 2;
    default:
        return 3;
    }
}

int depthOfIndex(int index)
{
    return index >= 0 && index <= 3 ? 32 - 8 * index : 8;
}

} // namespace

QVector<QPair<QCheckBox*, int>> MainWindow::characterGroupBoxes() const
{
    return {{ui->checkOutputCharacterGroupsNumbers, 1},
            {ui->checkOutputCharacterGroupsUppercase, 2},
            {ui->checkOutputCharacterGroupsLowercase, 4},
            {ui->checkOutputCharacterGroupsSymbols, 8},
            {ui->checkOutputCharacterGroupsExtended, 16}};
}

int MainWindow::selectedDepth() const
{
    return depthOfIndex(ui->comboOutputQualityDepth->currentIndex());
}

TemplateSettings MainWindow::formSettings() const
{
    TemplateSettings settings;
    settings.fontFamily = comboFontFamily->currentFont().family();
    settings.fontPointSize = ui->spinFontSize->value();
    settings.bold = ui->checkStyleBold->isChecked();
    settings.italic = ui->checkStyleItalic->isChecked();
    settings.strokeWidth = ui->spinStrokeWidth->value();
    settings.strokePosition = quint8(qMax(0, ui->comboStrokePosition->currentIndex()));
    settings.characterGroups = 0;
    for (const auto& box : characterGroupBoxes()) {
        if (box.first->isChecked())
            settings.characterGroups |= quint8(box.second);
    }
    settings.depth = quint8(selectedDepth());
    settings.antialias = ui->checkOutputQualityAntialias->isChecked();
    settings.palette = QByteArray(reinterpret_cast<const char*>(paletteBuffer), TemplatePaletteSize);
    return settings;
}

// The controls' slots carry every value on into the preview generator.
void MainWindow::applyFormSettings(const TemplateSettings& settings)
{
    if (settings.palette.size() == TemplatePaletteSize) {
        std::memcpy(paletteBuffer, settings.palette.constData(), TemplatePaletteSize);
        writePaletteToView();
    }
    comboFontFamily->setCurrentFont(QFont(settings.fontFamily, -1, -1, false));
    takeShownFontFamily();
    ui->spinFontSize->setValue(settings.fontPointSize);
    ui->checkStyleBold->setChecked(settings.bold);
    ui->checkStyleItalic->setChecked(settings.italic);
    ui->spinStrokeWidth->setValue(settings.strokeWidth);
    ui->comboStrokePosition->setCurrentIndex(settings.strokePosition);
    for (const auto& box : characterGroupBoxes())
        box.first->setChecked(settings.characterGroups & box.second);
    ui->comboOutputQualityDepth->setCurrentIndex(indexOfDepth(settings.depth));
    ui->checkOutputQualityAntialias->setChecked(settings.antialias);
}

// The font box shows the installed family that stands for the one it was
// given ("Sans Serif" shows as "DejaVu Sans", a missing family as the
// system's substitute), but keeps the given name in its current font, and
// choosing the shown item changes nothing. The shown family becomes the
// current font, and through the box's signal the generator's family, so
// that what is rendered and stored is what the user sees.
void MainWindow::takeShownFontFamily()
{
    const QString shown = comboFontFamily->currentText();
    if (!shown.isEmpty() && shown != comboFontFamily->currentFont().family())
        comboFontFamily->setCurrentFont(QFont(shown, -1, -1, false));
}

// A family typed into the box is taken as it is, installed or not, and
// rendered in whatever the system puts in its place. Rebuilding the list
// drops the typed entry and shows the stand-in, as for a template's family.
void MainWindow::replaceMissingFamily()
{
    const QString asked = comboFontFamily->currentFont().family();
    if (asked.isEmpty() || isFamilyInstalled(asked))
        return;
    comboFontFamily->setWritingSystem(comboFontFamily->writingSystem());
    takeShownFontFamily();
    const QString standIn = comboFontFamily->currentFont().family();
    if (standIn != asked)
        informUser(familyNotInstalledMessage(asked, standIn, false));
}

QString MainWindow::familyNotInstalledMessage(const QString& asked, const QString& standIn, bool ofTemplate)
{
    return (ofTemplate ? tr("The font family \"%1\" of the template is not installed; \"%2\" is used in its place.")
                       : tr("The font family \"%1\" is not installed; \"%2\" is used in its place."))
        .arg(asked, standIn);
}

// Construction changes the form before the slots may render; the generator
// takes the final values at once (its thread has not started yet).
void MainWindow::copyFormToGenerator()
{
    // At a first start no template has given the box a family.
    takeShownFontFamily();
    const TemplateSettings settings = formSettings();
    previewGenerator.fontFamily = settings.fontFamily;
    previewGenerator.fontPointSize = settings.fontPointSize;
    previewGenerator.fontWeight = settings.bold ? QFont::Bold : QFont::Normal;
    previewGenerator.fontStyle = settings.italic ? QFont::StyleItalic : QFont::StyleNormal;
    previewGenerator.strokeWidth = settings.strokeWidth;
    previewGenerator.strokePosition = settings.strokePosition;
    previewGenerator.characterGroups = settings.characterGroups;
    previewGenerator.antialias = settings.antialias;
}

void MainWindow::refreshOnGeometryChange()
{
    previewSettingsChanged();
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
    showStrokeWidthNote();
    refreshOnGeometryChange();
}

void MainWindow::on_comboStrokePosition_currentIndexChanged(int index)
{
    previewGenerator.strokePosition = index;
    refreshOnGeometryChange();
}

void MainWindow::setCharacterGroup(int bit, bool checked)
{
    if (checked)
        previewGenerator.characterGroups |= bit;
    else
        previewGenerator.characterGroups &= ~bit;
    explainLeftOutCharacters();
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

void MainWindow::on_comboOutputQualityDepth_currentIndexChanged(int index)
{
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
    using korvadesk::common::widgets::FileQuestion;
    const QString fileName
        = korvadesk::common::widgets::askForFiles(
              this,
              {FileQuestion::OpenOne, windowfiles::kPalettes,
               tr("All Supported Files (*.pal *.map *.fpg *.fnt *.png *.bmp *.pcx *.tga *.act);;Palettes "
                  "(*.pal);;Images (*.map *.png *.bmp *.pcx *.tga);;Korva Graphic Collections (*.fpg);;Korva "
                  "Raster Fonts (*.fnt);;Adobe Color Tables (*.act);;All files (*)"),
               QString(), tr("Select Palette File")})
              .path();
    if (fileName.isEmpty())
        return;
    std::unique_ptr<korvadesk::common::korva::KorvaPalette> palette(korvadesk::common::createKorvaPalette());
    if (!palette) {
        informUser(tr("An unexpected error has ocurred."));
        return;
    }
    bool loaded = false;
    try {
        loaded = palette->load(fileName, QString());
    } catch (const std::bad_alloc&) {
        korvadesk::common::widgets::showFileFailure(this, notEnoughMemoryMessage());
        return;
    }
    if (!loaded) {
        korvadesk::common::widgets::showFileFailure(
            this,
            korvadesk::common::widgets::fileFailureMessage(tr("The selected file doesn't contains a valid palette."),
                                                           fileName, paletteProblem(fileName)));
        return;
    }
    korvadesk::common::misc::rememberFolder(windowfiles::kPalettes, fileName);
    for (unsigned int i = 0; i < 256; ++i) {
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
    std::memcpy(paletteBuffer, korvadesk::common::korva::getKorvaDefaultPalette(), TemplatePaletteSize);
    writePaletteToView();
    refreshOnGeometryChange();
}
