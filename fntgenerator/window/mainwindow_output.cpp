// "Generate Font...": a clone of the preview generator renders every glyph
// of the chosen groups, and the window writes them as a ".fnt" file.

#include "ui_mainwindow.h"
#include "window/mainwindow.h"

#include "files/fntwriter.h"
#include "misc/atomicfile.h"
#include "misc/lastfolders.h"
#include "widgets/filedialogs.h"
#include "widgets/filefailuretext.h"
#include "widgets/korvawriteoptionsdialog.h"
#include "widgets/previewwidget.h"
#include "widgets/widgetfactory.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>

#include <functional>
#include <memory>

using korvadesk::common::misc::AtomicFile;
using korvadesk::common::widgets::fileFailureMessage;
using korvadesk::common::widgets::showFileFailure;

namespace {

// How long the status line confirms a written font, in milliseconds.
constexpr int FontWrittenMessageTime = 15000;

QString fontNotRenderedMessage()
{
    return MainWindow::tr("The font was not written: not every glyph could be rendered. There may not be enough "
                          "memory for this font size, stroke width and these transformations.");
}

QString fontNotSavedSentence()
{
    return MainWindow::tr("An unexpected error has happen while saving the font to disk.");
}

// Runs `action` when the widget is clicked with the left button.
class ClickFilter : public QObject
{
public:
    ClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), mAction(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            mAction();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mAction;
};

} // namespace

// A run of a large font with wide styles takes tens of seconds: the bar
// tells how far it is. It sits below the pages, where it has the window's
// width, rather than in the button bar, which has no room at the window's
// smallest width.
void MainWindow::setUpOutputStatus()
{
    outputStatus = new QStatusBar(this);
    outputStatus->setObjectName(QStringLiteral("outputStatus"));
    outputStatus->setSizeGripEnabled(false);
    outputStatusText = new QLabel(outputStatus);
    outputStatusText->setObjectName(QStringLiteral("outputStatusText"));
    outputStatusText->setWordWrap(true); // a long file name at the window's smallest width
    outputProgress = new QProgressBar(outputStatus);
    outputProgress->setObjectName(QStringLiteral("outputProgress"));
    outputProgress->setFormat(tr("%v of %m glyphs"));
    // Room for the longest count, which the style would otherwise wrap.
    const QString longest = outputProgress->format()
                                .replace(QLatin1String("%v"), QLatin1String("000"))
                                .replace(QLatin1String("%m"), QLatin1String("000"));
    outputProgress->setMinimumWidth(outputProgress->fontMetrics().horizontalAdvance(longest) + 40);
    outputStatus->addWidget(outputStatusText, 1);
    outputStatus->addPermanentWidget(outputProgress);
    ui->mainLayout->addWidget(outputStatus, 0);
    outputStatus->hide();
    connect(outputStatus, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty() && !outputRunning)
            outputStatus->hide();
    });

    // A run of a heavy chain takes minutes: the wheel that stands for the
    // output button, and Escape, stop it.
    busyIndicator->setToolTip(tr("Writing the font. Click here or press Esc to stop."));
    busyIndicator->setCursor(Qt::PointingHandCursor);
    busyIndicator->installEventFilter(new ClickFilter(busyIndicator, [this] { stopFontOutput(); }));
    outputStopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    outputStopKey->setContext(Qt::WindowShortcut);
    outputStopKey->setEnabled(false);
    connect(outputStopKey, &QShortcut::activated, this, &MainWindow::stopFontOutput);
}

void MainWindow::setBusy(bool busy)
{
    ui->buttonBarGroup04->setVisible(!busy);
    busyIndicator->setVisible(busy);
    outputStopKey->setEnabled(busy);
    outputStatus->clearMessage();
    outputProgress->setVisible(busy);
    outputStatus->setVisible(busy);
}

// Nothing else confirms that the file is there: the status line says so
// for a while, then goes.
void MainWindow::showFontWritten(int glyphs)
{
    const QString text = tr("%1 written: %2 glyphs, %3")
                             .arg(QFileInfo(outputFileName).fileName())
                             .arg(glyphs)
                             .arg(locale().formattedDataSize(QFileInfo(outputFileName).size()));
    outputProgress->hide();
    outputStatus->show();
    outputStatus->showMessage(text, FontWrittenMessageTime);
}

bool MainWindow::characterGroupChosen()
{
    if (previewGenerator.characterGroups != 0)
        return true;
    informUser(tr("You must select at least one character group in order to generate a font."));
    return false;
}

// A glyph that the preview's chains enlarged beyond the bound is among the
// font's glyphs too, and would fail the run only after minutes.
bool MainWindow::previewAllowsOutput()
{
    if (previewFailure.kind != GenerationFailureKind::GlyphTooLarge)
        return true;
    informUser(previewFailure.message);
    return false;
}

void MainWindow::showOutputStatusText()
{
    const QString name = QFileInfo(outputFileName).fileName();
    outputStatusText->setText(closeAfterOutput
                                  ? tr("The font is being written to %1; the window closes when it is done.").arg(name)
                                  : tr("Writing the font to %1").arg(name));
    outputStatusText->setToolTip(QDir::toNativeSeparators(outputFileName));
}

void MainWindow::on_buttonOutput_clicked()
{
    // Before the file and the write options are asked for, not after.
    if (!characterGroupChosen() || !previewAllowsOutput())
        return;
    using korvadesk::common::widgets::FileQuestion;
    const QString fileName = korvadesk::common::widgets::askForFiles(this,
                                                                     {FileQuestion::Save, windowfiles::kFonts,
                                                                      tr("Korva Bitmap Fonts (*.fnt);;All files (*)"),
                                                                      QStringLiteral("fnt")})
                                 .path();
    if (fileName.isEmpty())
        return;
    // Before the options are asked: a file that cannot be written is told
    // at once.
    std::unique_ptr<AtomicFile> target = reserveOutputTarget(fileName);
    if (!target)
        return;
    std::unique_ptr<korvadesk::common::widgets::KorvaWriteOptionsDialog> dialog(
        korvadesk::common::createKorvaWriteOptionsDialog(this));
    if (!dialog)
        return;
    dialog->hidePassword();
    if (dialog->exec() != QDialog::Accepted)
        return;
    outputFileName = fileName;
    outputTarget = std::move(target);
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
    // The preview may have failed while the dialogs were open.
    if (!characterGroupChosen() || !previewAllowsOutput()) {
        outputTarget.reset();
        setBusy(false);
        return;
    }
    if (!outputTarget)
        outputTarget = reserveOutputTarget(outputFileName);
    if (!outputTarget) {
        setBusy(false);
        return;
    }
    delete generator;
    generator = previewGenerator.clone();
    connect(generator, &FntGenerator::fntGenerated, this, &MainWindow::On_generator_fntGenerated);
    connect(generator, &FntGenerator::fntGenerationAborted, this, &MainWindow::On_generator_fntGenerationAborted);
    connect(generator, &FntGenerator::fntGenerationRestarted, this, &MainWindow::On_generator_fntGenerationRestarted);
    connect(generator, &FntGenerator::fntGenerationFailed, this, &MainWindow::On_generator_fntGenerationFailed);
    connect(generator, &FntGenerator::glyphsDone, this, &MainWindow::On_generator_glyphsDone);
    // Everything the file is made of is taken now, so that changes to the
    // form during the run do not reach it.
    const TemplateSettings settings = formSettings();
    outputDepth = settings.depth;
    outputPalette = settings.palette;
    outputRunning = true;
    outputStopRequested = false;
    // The bar would repaint at once; here it waits for the event loop like
    // the rest of the window.
    outputProgress->setUpdatesEnabled(false);
    outputProgress->setRange(0, FntGenerator::passGlyphCount(QString(), generator->characterGroups));
    outputProgress->setValue(0);
    outputProgress->setUpdatesEnabled(true);
    showOutputStatusText();
    // Each glyph is converted (and packed) for the file on the lane that renders it.
    generator->dataFormat = FntDataFormat{outputDepth, outputPalette, outputCompress, outputLargestDataEnd};
    generator->generate(QString());
}

std::unique_ptr<AtomicFile> MainWindow::reserveOutputTarget(const QString& fileName)
{
    auto target = std::make_unique<AtomicFile>(fileName);
    if (target->isOpen())
        return target;
    showFileFailure(this, fileFailureMessage(fontNotSavedSentence(), fileName, target->error()));
    return nullptr;
}

void MainWindow::endFontOutput(const QString& failure)
{
    // A run that failed or was stopped leaves the target as it was.
    if (outputTarget)
        outputTarget->cancel();
    outputTarget.reset();
    outputRunning = false;
    setBusy(false);
    if (outputStopRequested) {
        outputStopRequested = false;
        showFontStopped();
    } else if (!failure.isEmpty()) {
        showFileFailure(this, failure);
    }
    if (closeAfterOutput)
        close();
}

void MainWindow::stopFontOutput()
{
    if (!outputRunning || outputStopRequested || !generator)
        return;
    outputStopRequested = true;
    // The lanes give up within a glyph's step; the abort that ends the run
    // arrives as for any other.
    generator->requestStop();
    outputStatusText->setText(tr("Stopping the write of %1...").arg(QFileInfo(outputFileName).fileName()));
}

void MainWindow::showFontStopped()
{
    const QString text
        = tr("The write of %1 was stopped; nothing was written.").arg(QFileInfo(outputFileName).fileName());
    outputProgress->hide();
    outputStatus->show();
    outputStatus->showMessage(text, FontWrittenMessageTime);
}

// The font being rendered would be lost with the window: the user chooses
// between stopping it, which closes the window at once, and waiting for it,
// the busy indicator showing until then.
bool MainWindow::outputHoldsClose()
{
    if (!outputRunning)
        return false;
    if (outputStopRequested) {
        closeAfterOutput = true;
        return true;
    }
    QMessageBox question(QMessageBox::Question, QString(),
                         tr("The font is being written to %1. Stop writing it, or wait until it is written and then "
                            "close the window?")
                             .arg(QFileInfo(outputFileName).fileName()),
                         QMessageBox::NoButton, this);
    QPushButton* stop = question.addButton(tr("Stop Writing"), QMessageBox::DestructiveRole);
    QPushButton* wait = question.addButton(tr("Wait"), QMessageBox::AcceptRole);
    question.setDefaultButton(wait);
    question.setEscapeButton(wait);
    question.exec();
    // The run may have ended while the question was open: the window then
    // closes as usual.
    if (!outputRunning)
        return false;
    closeAfterOutput = true;
    if (question.clickedButton() == stop)
        stopFontOutput();
    else
        showOutputStatusText();
    return true;
}

void MainWindow::On_generator_fntGenerated(Fnt* fnt)
{
    QString failure = fontNotRenderedMessage();
    // A set finished just as the user stopped the run is not written either.
    if (fnt && outputTarget && !outputStopRequested) {
        const QString password = outputEncode ? outputPassword : QString();
        const uint groups = uint(generator ? generator->characterGroups : previewGenerator.characterGroups);
        int error = 0;
        QString problem;
        const bool ok = writeFnt(fnt, *outputTarget, outputDepth, groups,
                                 reinterpret_cast<const uchar*>(outputPalette.constData()), outputCompress, password,
                                 &error, &problem);
        const int glyphs = writtenGlyphCount(*fnt);
        failure = ok            ? QString()
            : problem.isEmpty() ? fileFailureMessage(fontNotSavedSentence(), outputFileName, error)
                                : fileFailureMessage(fontNotSavedSentence(), outputFileName, problem);
        if (ok) {
            korvadesk::common::misc::rememberFolder(windowfiles::kFonts, outputFileName);
            delete fnt;
            endFontOutput(QString());
            showFontWritten(glyphs);
            return;
        }
    }
    delete fnt;
    endFontOutput(failure);
}

// The output generator is never restarted and only aborted by its own
// destruction, so an abort means that a glyph could not be made.
void MainWindow::On_generator_fntGenerationAborted()
{
    On_generator_fntGenerationFailed(fontNotRenderedMessage(), GenerationFailureKind::StepFailed);
}

void MainWindow::On_generator_fntGenerationFailed(const QString& cause, GenerationFailureKind kind)
{
    ui->buttonOutput->setEnabled(true);
    if (!outputRunning)
        return;
    // A font beyond what its file can address is a failure to save it.
    endFontOutput(kind == GenerationFailureKind::FileTooLarge
                      ? fileFailureMessage(fontNotSavedSentence(), outputFileName, cause)
                      : cause);
}

void MainWindow::On_generator_fntGenerationRestarted()
{
    ui->buttonOutput->setEnabled(true);
}

void MainWindow::On_generator_glyphsDone(int done, int total)
{
    if (!outputRunning)
        return;
    outputProgress->setMaximum(total);
    outputProgress->setValue(qMax(done, outputProgress->value()));
}
