// The live preview, its window and the four pages.

#include "ui_mainwindow.h"
#include "window/mainwindow.h"
#include "window/previewstrip.h"

#include "engine/charactergroups.h"
#include "engine/windows1252.h"
#include "widgets/previewwidget.h"

#include <QLabel>
#include <QWindowStateChangeEvent>

#include <memory>
#include <new>

QString MainWindow::previewText() const
{
    return ui->textPreviewText->text();
}

// Why nothing is rendered, or empty when the preview can be rendered.
QString MainWindow::previewBlankReason() const
{
    if (previewText().isEmpty())
        return tr("The preview text is empty: type one on the Preview page.");
    if (previewGenerator.characterGroups == 0)
        return tr("No character group is ticked: tick one on the Font Options page.");
    return QString();
}

void MainWindow::refreshPreview()
{
    if (!ready)
        return;
    if (previewWindow->isHidden() && !isHidden())
        previewWindow->show();
    explainLeftOutCharacters();
    previewFailure = GenerationFailure();
    const QString blank = previewBlankReason();
    previewWindow->setPlaceholderText(blank);
    previewPassCurrent = blank.isEmpty();
    if (blank.isEmpty()) {
        previewGenerator.generate(previewText());
        return;
    }
    // Nothing will be shown of the pass under way: it stops as it would for
    // a new setting, and its end switches the loading icon off.
    previewGenerator.requestStop();
    previewWindow->setImage(QImage());
}

void MainWindow::previewSettingsChanged()
{
    previewFailure = GenerationFailure();
    previewPassCurrent = false;
}

// The preview shows only characters that a font file can hold, and of those
// only the ticked groups; the rest would vanish without a word.
void MainWindow::explainLeftOutCharacters()
{
    if (!labelPreviewTextLeftOut)
        return;
    QString outsideSet;
    QString outsideGroups;
    for (const uint codePoint : previewText().toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        uchar code = 0;
        if (codePoint > 0xFFFF || !unicodeToWindows1252(QChar(char16_t(codePoint)), &code)) {
            if (!outsideSet.contains(character))
                outsideSet += character;
            continue;
        }
        const int group = characterGroupOfCode(code);
        if (group != 0 && !(previewGenerator.characterGroups & group) && !outsideGroups.contains(character))
            outsideGroups += character;
    }
    QStringList lines;
    if (!outsideSet.isEmpty())
        lines << tr("Not in a font file's character set, left out: %1").arg(outsideSet);
    if (!outsideGroups.isEmpty())
        lines << tr("In a character group that is not ticked, left out: %1").arg(outsideGroups);
    labelPreviewTextLeftOut->setText(lines.join(QLatin1Char('\n')));
    labelPreviewTextLeftOut->setVisible(!lines.isEmpty());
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

void MainWindow::On_previewGenerator_fntGenerationRestarted()
{
    previewWindow->showLoadingIcon(true);
}

// A pass ends this way when the new settings give no glyph (a text without
// any character of the chosen groups) or a glyph cannot be made: the glyphs
// of earlier settings must not stay on show as if they were the result.
void MainWindow::On_previewGenerator_fntGenerationAborted()
{
    previewWindow->setImage(QImage());
    previewWindow->showLoadingIcon(false);
}

void MainWindow::On_previewGenerator_fntGenerationFailed(const QString& failure, GenerationFailureKind kind)
{
    // The generator speaks of the font; here it was the preview.
    showPreviewFailure(kind, kind == GenerationFailureKind::NoMemory ? previewNoMemoryMessage() : failure);
}

// As for a preview that cannot be rendered at all: the glyphs of other
// settings must not stay on show as if they were the result, and the cause
// stays in view in their place, for every pass that fails, until a pass
// succeeds or the next refresh. A message box at each failing edit would
// stand in the way; one only the first time would leave later failures
// unexplained.
void MainWindow::showPreviewFailure(GenerationFailureKind kind, const QString& cause)
{
    if (previewPassCurrent)
        previewFailure = GenerationFailure{kind, cause};
    previewWindow->setImage(QImage());
    previewWindow->setPlaceholderText(cause);
    previewWindow->showLoadingIcon(false);
}

void MainWindow::On_previewGenerator_fntGenerated(Fnt* fnt)
{
    const std::unique_ptr<Fnt> glyphs(fnt);
    // A pass asked for before the last group was switched off, or the text
    // emptied, ends after the preview was cleared; nothing is asked for
    // after it.
    if (!glyphs || !previewBlankReason().isEmpty()) {
        previewWindow->showLoadingIcon(false);
        return;
    }
    const QString text = previewText();
    QImage image;
    try {
        image = buildPreviewImage(glyphs.get(), text, selectedDepth(), paletteBuffer);
    } catch (const std::bad_alloc&) {
        image = QImage();
    }
    // The glyphs were made, but not the picture of them all side by side:
    // as for a pass that failed.
    if (image.isNull() && stripShowsGlyphs(glyphs.get(), text)) {
        showPreviewFailure(GenerationFailureKind::NoMemory, previewTooLargeMessage());
        return;
    }
    previewFailure = GenerationFailure();
    // Effects as large as a glow of 250 px put the glyphs far from the
    // strip's corner: the view opens on the glyphs themselves.
    previewWindow->setImage(image, previewInkRect(glyphs.get(), text));
    previewWindow->showLoadingIcon(false);
}

QString MainWindow::previewNoMemoryMessage()
{
    return tr("There is not enough memory to show the preview. Reduce the font size or the transformations, or "
              "close other programs.");
}

QString MainWindow::previewTooLargeMessage()
{
    return tr("There is not enough memory to show the preview: the text's glyphs side by side make too large a "
              "picture. Shorten the preview text, reduce the font size or the transformations, or close other "
              "programs.");
}

void MainWindow::showPage(QWidget* page)
{
    for (QWidget* other :
         {static_cast<QWidget*>(ui->containerGeometry), static_cast<QWidget*>(ui->splitterFillTransformations),
          static_cast<QWidget*>(ui->splitterStrokeTransformations), static_cast<QWidget*>(ui->containerPreview)}) {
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

void MainWindow::showEvent(QShowEvent* event)
{
    previewWindow->show();
    QWidget::showEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            previewWindow->hide();
        else if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)
            previewWindow->show();
    }
    QWidget::changeEvent(event);
}
