// "Generate Font...": the window asks for the file and the write options,
// and an output run (files/outputrun.h) renders every glyph of the chosen
// groups with a clone of the preview generator and writes the ".fnt" file
// off the window's thread; the window shows how far it is.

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

// A target that cannot be made is known before anything is rendered: no
// unexpected error.
QString fontFileNotCreatedSentence()
{
    return MainWindow::tr("The font file cannot be created.");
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
        if (!message.isEmpty())
            return;
        outputStatus->setToolTip(QString());
        if (!outputActive())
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

// Nothing else confirms that the file is there, or says that it is not
// once the message about it is gone: the status line says so for a while,
// then goes. Its tip holds the whole path.
void MainWindow::showOutputEnd()
{
    QString text;
    switch (outputRun->state()) {
    case OutputState::Done:
        // One pass, so that the %1 kept for the name is not taken by the
        // count.
        text = tr("%1 written: %2 glyphs, %3")
                   .arg(QStringLiteral("%1"), QString::number(outputRun->writtenGlyphs()),
                        locale().formattedDataSize(QFileInfo(outputRun->fileName()).size()));
        break;
    case OutputState::Stopped:
        text = tr("The write of %1 was stopped; nothing was written.", "%1 is the file's name");
        break;
    default:
        text = tr("%1 was not written.", "%1 is the file's name");
        break;
    }
    outputProgress->hide();
    outputStatus->show();
    outputStatus->setToolTip(QDir::toNativeSeparators(outputRun->fileName()));
    outputStatus->showMessage(outputStatusMessage(text, false), FontWrittenMessageTime);
}

// The status line spans the window's layout; its own geometry is stale
// while it is hidden.
int MainWindow::outputLineWidth() const
{
    return ui->mainLayout->contentsRect().width();
}

QString MainWindow::outputStatusMessage(const QString& text, bool wraps) const
{
    const QString name = QFileInfo(outputRun->fileName()).fileName();
    const QFontMetrics metrics(outputStatus->font());
    // The line's own margins; beside the text, the progress bar.
    constexpr int Slack = 20;
    int room = outputLineWidth() - Slack;
    if (wraps)
        room -= outputProgress->sizeHint().width(); // the sentence wraps around the name
    else
        room -= metrics.horizontalAdvance(QString(text).replace(QLatin1String("%1"), QString()));
    return QString(text).replace(QLatin1String("%1"), metrics.elidedText(name, Qt::ElideMiddle, qMax(room, 0)));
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
    const QString text = closeAfterOutput
        ? tr("The font is being written to %1; the window closes when it is done.", "%1 is the file's name")
        : tr("Writing the font to %1", "%1 is the file's name");
    outputStatusText->setText(outputStatusMessage(text, true));
    outputStatusText->setToolTip(QDir::toNativeSeparators(outputRun->fileName()));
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
    OutputOptions options = formOutputOptions();
    options.compress = dialog->isCompressChecked();
    options.password = dialog->isEncodeChecked() ? dialog->password() : QString();
    setBusy(true);
    startFontOutput(fileName, options, std::move(target));
}

OutputOptions MainWindow::formOutputOptions() const
{
    const TemplateSettings settings = formSettings();
    OutputOptions options;
    options.format.depth = settings.depth;
    options.palette = settings.palette;
    return options;
}

void MainWindow::startFontOutput(const QString& fileName, const OutputOptions& options,
                                 std::unique_ptr<AtomicFile> target)
{
    if (!ready)
        return;
    // The preview may have failed while the dialogs were open.
    if (!characterGroupChosen() || !previewAllowsOutput()) {
        setBusy(false);
        return;
    }
    if (!target)
        target = reserveOutputTarget(fileName);
    if (!target) {
        setBusy(false);
        return;
    }
    outputRun.reset(); // a finished run's
    outputRun = std::make_unique<OutputRun>(previewGenerator.clone(), std::move(target), fileName, options);
    connect(outputRun.get(), &OutputRun::glyphsDone, this, &MainWindow::On_outputRun_glyphsDone);
    connect(outputRun.get(), &OutputRun::finished, this, &MainWindow::On_outputRun_finished);
    // The bar would repaint at once; here it waits for the event loop like
    // the rest of the window.
    outputProgress->setUpdatesEnabled(false);
    outputProgress->setRange(0, FntGenerator::passGlyphCount(QString(), outputRun->generator()->characterGroups));
    outputProgress->setValue(0);
    outputProgress->setUpdatesEnabled(true);
    showOutputStatusText();
    outputRun->start();
}

bool MainWindow::outputActive() const
{
    return outputRun && outputRun->isActive();
}

std::unique_ptr<AtomicFile> MainWindow::reserveOutputTarget(const QString& fileName)
{
    auto target = std::make_unique<AtomicFile>(fileName);
    if (target->isOpen())
        return target;
    showFileFailure(this, fileFailureMessage(fontFileNotCreatedSentence(), fileName, target->error()));
    return nullptr;
}

void MainWindow::endFontOutput(const QString& failure)
{
    setBusy(false);
    // While the window is open: its line has its width then.
    showOutputEnd();
    if (!failure.isEmpty())
        tellFailure(failure);
    if (closeAfterOutput)
        close();
}

void MainWindow::stopFontOutput()
{
    if (!outputActive() || outputRun->state() == OutputState::Stopping)
        return;
    outputRun->requestStop();
    outputStatusText->setText(outputStatusMessage(tr("Stopping the write of %1...", "%1 is the file's name"), true));
}

// The font being rendered would be lost with the window: the user chooses
// between stopping it, which closes the window at once, and waiting for it,
// the busy indicator showing until then.
bool MainWindow::outputHoldsClose()
{
    if (!outputActive())
        return false;
    if (outputRun->state() == OutputState::Stopping) {
        closeAfterOutput = true;
        return true;
    }
    QMessageBox question(QMessageBox::Question, QString(),
                         tr("The font is being written to %1. Stop writing it, or wait until it is written and then "
                            "close the window?")
                             .arg(QFileInfo(outputRun->fileName()).fileName()),
                         QMessageBox::NoButton, this);
    QPushButton* stop = question.addButton(tr("Stop Writing"), QMessageBox::DestructiveRole);
    QPushButton* wait = question.addButton(tr("Wait"), QMessageBox::AcceptRole);
    question.setDefaultButton(wait);
    question.setEscapeButton(wait);
    question.exec();
    // The run may have ended while the question was open: the window then
    // closes as usual.
    if (!outputActive())
        return false;
    closeAfterOutput = true;
    // The session's end closed the question and stopped the run: the status
    // says so already.
    if (question.clickedButton() == stop)
        stopFontOutput();
    else if (!sessionEnding)
        showOutputStatusText();
    return true;
}

QString MainWindow::outputFailureMessage() const
{
    switch (outputRun->failureKind()) {
    case OutputFailureKind::None:
        return QString();
    case OutputFailureKind::NotRendered:
        return fontNotRenderedMessage();
    case OutputFailureKind::Rendering:
        return outputRun->cause();
    case OutputFailureKind::TooLarge:
        // Known as soon as the glyphs measure it: a limit, not an accident.
        return fileFailureMessage(outputRun->cause(), outputRun->fileName(), QString());
    case OutputFailureKind::NoMemory:
        // As when memory runs out while the glyphs render: the disk is not
        // to blame.
        return FntGenerator::noMemoryMessage();
    case OutputFailureKind::Writing:
        break;
    }
    return fileFailureMessage(fontNotSavedSentence(), outputRun->fileName(), outputRun->error());
}

void MainWindow::On_outputRun_finished()
{
    ui->buttonOutput->setEnabled(true);
    if (outputRun->state() == OutputState::Done)
        korvadesk::common::misc::rememberFolder(windowfiles::kFonts, outputRun->fileName());
    endFontOutput(outputFailureMessage());
}

void MainWindow::On_outputRun_glyphsDone(int done, int total)
{
    if (!outputActive())
        return;
    outputProgress->setMaximum(total);
    outputProgress->setValue(qMax(done, outputProgress->value()));
}
