// Template files (".krxfnt.template") and what the window keeps when it
// closes: the previous run's template, the settings and the preset
// collections.

#include "ui_mainwindow.h"
#include "window/installedfamily.h"
#include "window/mainwindow.h"
#include "window/sessionendreport.h"
#include "window/windowplacement.h"

#include "korva/korvafileio.h"
#include "misc/atomicfile.h"
#include "misc/atomicfiledevice.h"
#include "misc/regularfile.h"
#include "widgets/colorbutton.h"
#include "widgets/filedialogs.h"
#include "widgets/filefailuretext.h"
#include "widgets/fontcombobox.h"
#include "widgets/presetmanager.h"
#include "widgets/previewwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>

#include <cerrno>
#include <new>
#include <cstring>
#include <memory>

using korvadesk::common::PresetManager;
using korvadesk::common::misc::rememberFolder;
using korvadesk::common::widgets::askForFiles;
using korvadesk::common::widgets::fileFailureDetails;
using korvadesk::common::widgets::fileFailureMessage;
using korvadesk::common::widgets::FileQuestion;
using korvadesk::common::widgets::showFileFailure;

namespace {

const char TemplateFilter[]
    = QT_TRANSLATE_NOOP("MainWindow", "Korva Fnt Generator Templates (*.krxfnt.template);;All files (*)");

// An entry without transformation has neither id nor parameters: it is left
// out, and the counts say so, so that the file stays readable.
QList<TransformationEntry*> storableEntries(const QList<TransformationEntry*>& chain)
{
    QList<TransformationEntry*> entries;
    for (TransformationEntry* entry : chain) {
        if (entry && entry->transformation && entries.size() < MaximumChainLength)
            entries.append(entry);
    }
    return entries;
}

// A template asked for where a font file was given is the likely mix-up.
bool isKorvaFont(const QString& fileName)
{
    using namespace korvadesk::common;
    std::unique_ptr<korva::KorvaFileIO> io(createKorvaFileIO());
    if (!io)
        return false;
    io->setFileName(fileName);
    unsigned char magic[korva::korvaMarkerSize] = {};
    if (korva::openKorvaFileForReading(*io, QString(), false, magic) != korva::KorvaOpenResult::Opened)
        return false;
    io->close();
    return std::memcmp(magic, "fnt\x1a", 4) == 0;
}

} // namespace

TemplateResult MainWindow::saveTemplate(const QString& fileName, int* error)
{
    using korvadesk::common::misc::AtomicFile;
    using korvadesk::common::misc::AtomicFileDevice;
    if (error)
        *error = 0;
    // Streamed to the temporary file, then put in place all or nothing: a
    // full disk leaves the file as it was, and patterns of hundreds of
    // megabytes need no second copy in memory (nor overflow one). Memory
    // refused on the way leaves it as it was too: the temporary file goes
    // with its owner.
    try {
        AtomicFile out(fileName);
        AtomicFileDevice file(&out);
        const bool opened = out.isOpen();
        if (!opened || !writeTemplateChains(&file) || !out.commit()) {
            out.cancel();
            if (error)
                *error = out.error();
            return opened ? TemplateResult::CannotWrite : TemplateResult::CannotOpen;
        }
    } catch (const std::bad_alloc&) {
        if (error)
            *error = ENOMEM;
        return TemplateResult::CannotWrite;
    }
    return TemplateResult::Done;
}

bool MainWindow::writeTemplateChains(QIODevice* file) const
{
    const QList<TransformationEntry*> fill = storableEntries(previewGenerator.fillTransformations);
    const QList<TransformationEntry*> stroke = storableEntries(previewGenerator.strokeTransformations);
    // The family as the font box lists it: with its foundry ("C059 [urw]")
    // where more than one foundry installs it, so that the same font comes
    // back. Asked for elsewhere, that name gets the family from whichever
    // foundry provides it there, as the plain name would.
    if (!file->isOpen() || !writeTemplateHeader(file, formSettings(), quint16(fill.size()), quint16(stroke.size())))
        return false;
    for (const QList<TransformationEntry*>* chain : {&fill, &stroke}) {
        for (TransformationEntry* entry : *chain) {
            const QString id = entry->transformation->info().value(QString::fromLatin1(TransformationInfoKey::Id));
            if (!writeTemplateEntryHead(file, id, entry->disabled))
                return false;
            // A block that is not what it says it is would make every entry
            // after it unreadable.
            const qint64 start = file->pos();
            const int written = entry->transformation->save(file);
            if (written < 8 || file->pos() - start != written)
                return false;
        }
    }
    return true;
}

void MainWindow::loadTemplateEntries(QIODevice* file, const QVector<TemplateEntryRecord>& records,
                                     const ChainPage& page)
{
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
        if (!page.model->insert(entry))
            delete entry;
    }
    if (page.model->rowCount() > 0)
        page.list->setCurrentIndex(page.model->index(page.model->rowCount() - 1, 0));
}

TemplateResult MainWindow::loadTemplate(const QString& fileName, QString* storedFamily, QString* problem)
{
    // Called from the window's own handlers: nothing may leave it.
    try {
        return loadTemplateFile(fileName, storedFamily, problem);
    } catch (const std::bad_alloc&) {
        return TemplateResult::NoMemory;
    }
}

TemplateResult MainWindow::loadTemplateFile(const QString& fileName, QString* storedFamily, QString* problem)
{
    QString unused;
    if (!problem)
        problem = &unused;
    QFile file;
    int error = 0;
    if (!korvadesk::common::misc::openRegularFile(fileName, MaximumTemplateFileBytes, &file, &error)) {
        *problem = korvadesk::common::misc::regularFileFailureReason(error);
        return TemplateResult::CannotOpen;
    }
    TemplateContents contents;
    const TemplateResult read = readTemplate(&file, &contents, problem);
    if (read == TemplateResult::BadMagic && isKorvaFont(fileName))
        *problem = tr("a font file, not a template");
    if (read != TemplateResult::Done)
        return read;

    // A font keeps whatever family it was asked for; only the database
    // knows whether that family is installed.
    const TemplateResult result = isFamilyInstalled(contents.settings.fontFamily)
        ? TemplateResult::Done
        : TemplateResult::DoneWithOtherFamily;
    if (storedFamily)
        *storedFamily = contents.settings.fontFamily;
    applyFormSettings(contents.settings);

    // The chains change without the handlers of an edit.
    previewSettingsChanged();
    const ChainPage fill = fillPage();
    const ChainPage stroke = strokePage();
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
    const QString fileName = askForFiles(this,
                                         {FileQuestion::Save, windowfiles::kTemplates, tr(TemplateFilter),
                                          QStringLiteral("krxfnt.template")})
                                 .path();
    if (fileName.isEmpty())
        return;
    // Whatever failed, the old file stays. A target that cannot be made (a
    // folder gone, a name refused) is a known cause; the unexpected error is
    // kept for what no one could foresee.
    int error = 0;
    const TemplateResult saved = saveTemplate(fileName, &error);
    if (saved != TemplateResult::Done) {
        if (saved == TemplateResult::CannotOpen)
            showFileFailure(this, fileFailureMessage(tr("The template file cannot be created."), fileName, error));
        else
            showFileFailure(this,
                            fileFailureMessage(tr("An unexpected error has happen while saving the template to disk."),
                                               fileName, error));
        return;
    }
    rememberFolder(windowfiles::kTemplates, fileName);
}

void MainWindow::on_buttonLoadTemplate_clicked()
{
    const QString fileName
        = askForFiles(this, {FileQuestion::OpenOne, windowfiles::kTemplates, tr(TemplateFilter)}).path();
    if (fileName.isEmpty())
        return;
    QString storedFamily;
    QString problem;
    const TemplateResult result = loadTemplate(fileName, &storedFamily, &problem);
    if (result == TemplateResult::NoMemory) {
        showFileFailure(this, notEnoughMemoryMessage());
        return;
    }
    if (result != TemplateResult::Done && result != TemplateResult::DoneWithOtherFamily) {
        const QString sentence = result == TemplateResult::CannotOpen
            ? tr("An unexpected error has happen while opening the template from disk.")
            : tr("The selected file has an unknown format.");
        showFileFailure(this, fileFailureMessage(sentence, fileName, problem));
        return;
    }
    rememberFolder(windowfiles::kTemplates, fileName);
    if (ui->checkPreviewAutoRefreshOnGeometry->isChecked() || ui->checkPreviewAutoRefreshOnFill->isChecked()
        || ui->checkPreviewAutoRefreshOnStroke->isChecked()) {
        refreshPreview();
    }
    const QString shownFamily = comboFontFamily->currentFont().family();
    if (result == TemplateResult::DoneWithOtherFamily && shownFamily != storedFamily) {
        informUser(familyNotInstalledMessage(storedFamily, shownFamily, true));
    }
}

MainWindowSettings MainWindow::windowSettings() const
{
    MainWindowSettings settings;
    const FramePlace mainWindowPlace = placeToSave(this);
    const FramePlace previewWindowPlace = placeToSave(previewWindow);
    settings.mainWindowPosition = mainWindowPlace.corner;
    settings.mainWindowSize = mainWindowPlace.size;
    settings.previewWindowPosition = previewWindowPlace.corner;
    settings.previewWindowSize = previewWindowPlace.size;
    settings.previewText = ui->textPreviewText->text();
    settings.backgroundColor1 = buttonPreviewBackgroundColor1->color().name();
    settings.backgroundColor2 = buttonPreviewBackgroundColor2->color().name();
    settings.refreshOnFontOptions = ui->checkPreviewAutoRefreshOnGeometry->isChecked();
    settings.refreshOnFillTransformations = ui->checkPreviewAutoRefreshOnFill->isChecked();
    settings.refreshOnStrokeTransformations = ui->checkPreviewAutoRefreshOnStroke->isChecked();
    settings.palette = QByteArray(reinterpret_cast<const char*>(paletteBuffer), TemplatePaletteSize);
    return settings;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (outputHoldsClose()) {
        event->ignore();
        return;
    }
    closeOtherWindows();
    // Everything is tried; what fails keeps its file from before, unless
    // the rename put someone else's file or link in its place.
    QStringList unsaved;
    bool replaced = false;
    const auto noteUnsaved = [&](const QString& what, const QString& path, int error) {
        replaced = replaced || error == korvadesk::common::misc::ReplacedTargetError;
        unsaved << what.arg(fileFailureDetails(path, error));
    };
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DataLocation));
    int error = 0;
    if (saveTemplate(previousRunTemplatePath(), &error) != TemplateResult::Done)
        noteUnsaved(tr("the font settings and transformations for the next start (%1)"), previousRunTemplatePath(),
                    error);
    QString leftOut;
    if (!windowSettings().write(&error))
        noteUnsaved(tr("the window settings (%1)"), MainWindowSettings::fileName(), error);
    else
        leftOut = MainWindowSettings::writeProblem();
    try {
        for (const PresetManager::UnsavedFile& presets : PresetManager::instance()->finalize())
            noteUnsaved(tr("the presets (%1)"), presets.path, presets.error);
    } catch (const std::bad_alloc&) {
        unsaved << tr("the presets (%1)").arg(notEnoughMemoryMessage());
    }
    QStringList report;
    if (!unsaved.isEmpty()) {
        const QString sentence = replaced
            ? tr("Not everything could be saved to disk:")
            : tr("Not everything could be saved to disk; the files from before are kept:");
        report << sentence + QStringLiteral("\n\n") + unsaved.join(QLatin1Char('\n'));
    }
    if (!leftOut.isEmpty())
        report << leftOut;
    if (!report.isEmpty())
        tellFailure(report.join(QStringLiteral("\n\n")));
    if (sessionEnding)
        leaveSessionEndNote();
    // The preview of a heavy chain may be in the middle of a long step: it
    // starts giving up now, while the window goes.
    previewGenerator.requestStop();
    event->accept();
}

// The close handler's own path, so that nothing is saved twice or in another
// order: a write is stopped as by its Stop Writing, and the close that its
// end brings (endFontOutput) is the one that saves.
void MainWindow::endSession()
{
    if (sessionEnding || !isVisible())
        return;
    sessionEnding = true;
    // A dialog's own event loop (the close question among them) returns
    // first; what opened it finds the window closing.
    closeOtherWindows();
    stopFontOutput();
    close();
}

void MainWindow::leaveSessionEndNote()
{
    if (sessionEndReport.isEmpty())
        return;
    int error = 0;
    if (!sessionendreport::leaveNote(sessionEndReport.join(QStringLiteral("\n\n")), &error))
        sessionendreport::print(tr("This could not be kept to be said at the next start (%1).")
                                    .arg(fileFailureDetails(sessionendreport::noteFileName(), error)));
    sessionEndReport.clear();
}

// A picker open when the program is told to quit keeps its place as it
// closes: then it is written with the rest. Its destructor may never run,
// since main() does not wait long for a pass that cannot stop.
void MainWindow::closeOtherWindows()
{
    QList<QPointer<QWidget>> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget != previewWindow && widget->isVisible())
            open << widget;
    }
    for (const QPointer<QWidget>& widget : qAsConst(open)) {
        if (widget)
            widget->close();
    }
}

bool MainWindow::passesEnded(int milliseconds)
{
    previewGenerator.requestStop();
    return previewGenerator.waitUntilEnded(milliseconds);
}
