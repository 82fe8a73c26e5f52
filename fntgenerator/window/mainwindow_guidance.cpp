// What the window tells of itself: notes beside states that would not
// explain themselves, and its use from the keyboard.

#include "ui_mainwindow.h"
#include "window/mainwindow.h"
#include "window/stylesheetrules.h"

#include "engine/glyphrenderer.h"
#include "widgets/colorbutton.h"
#include "widgets/fontcombobox.h"
#include "widgets/numberfieldcap.h"
#include "widgets/palettewidget.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QToolButton>

#include <functional>

namespace {

// A focused button of the bar or of a chain page is marked; without it
// Space would open a dialog, or remove a transformation, from a button
// nobody sees chosen.
const char ButtonBarFocusStyleSheet[] = "\nQToolButton:focus { border-bottom: 3px solid rgb(64, 156, 255); }\n";
const char ChainButtonsFocusStyleSheet[]
    = "\n#buttonBarGroupFillTransformations > QToolButton:focus,"
      " #buttonBarGroupStrokeTransformations > QToolButton:focus"
      " { border-color: rgb(64, 156, 255); border-bottom: 3px solid rgb(64, 156, 255); }\n";

// The chain lists' own keys, taken before the list's navigation sees them.
class ChainListKeys : public QObject
{
public:
    ChainListKeys(QListView* list, std::function<void()> remove, std::function<void(bool)> move)
        : QObject(list), mRemove(std::move(remove)), mMove(std::move(move))
    {
        list->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers() == Qt::ControlModifier;
        const bool ours = (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)
            || (control && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down));
        if (!ours)
            return false;
        // Claimed, so that no shortcut of the window takes the key.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (key->key() == Qt::Key_Delete)
            mRemove();
        else
            mMove(key->key() == Qt::Key_Up);
        return true;
    }

private:
    std::function<void()> mRemove;
    std::function<void(bool)> mMove;
};

QLabel* createNote(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// The shortcut goes into the tooltip, where the user looks for it.
void giveShortcut(QToolButton* button, const QKeySequence& keys)
{
    button->setShortcut(keys);
    button->setToolTip(button->toolTip() + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText)
                       + QLatin1Char(')'));
}

} // namespace

void MainWindow::setUpGuidance()
{
    labelPreviewTextLeftOut = createNote(this, "labelPreviewTextLeftOut");
    ui->verticalLayout_33->addWidget(labelPreviewTextLeftOut);

    labelStrokeWidthZero = createNote(this, "labelStrokeWidthZero");
    labelStrokeWidthZero->setText(tr("The stroke width is below %1 px: there is no stroke for these transformations "
                                     "to work on. Give it a width of at least %1 px under Stroke Geometry on the "
                                     "Font Options page.")
                                      .arg(locale().toString(SmallestStrokeWidth)));
    labelStrokeWidthZero->setMargin(6);
    ui->verticalLayout_50->insertWidget(1, labelStrokeWidthZero);
    showStrokeWidthNote();

    // A number typed beyond a box's range becomes its nearest end. A box
    // that does not say its range leaves the user guessing what a number
    // beyond it becomes; a field that does not say its length cuts a longer
    // text without a word.
    for (QDoubleSpinBox* box : {ui->spinFontSize, ui->spinStrokeWidth}) {
        new korvadesk::common::widgets::NumberFieldCap<QDoubleSpinBox>(box);
        box->setToolTip(tr("From %1 to %2 %3; a smaller number becomes %1, a larger one %2.")
                            .arg(locale().toString(box->minimum()), locale().toString(box->maximum()), box->suffix()));
    }
    // Queued: the box signals from inside its own handling of the key, and
    // the message is modal.
    connect(
        comboFontFamily, QOverload<int>::of(&QComboBox::activated), this, [this] { replaceMissingFamily(); },
        Qt::QueuedConnection);

    const int length = ui->textPreviewText->maxLength();
    ui->textPreviewText->setPlaceholderText(tr("Up to %1 characters").arg(length));
    ui->textPreviewText->setToolTip(
        tr("The text of the preview, up to %1 characters; an empty text renders nothing, and the preview window "
           "says so.")
            .arg(length));
}

void MainWindow::showStrokeWidthNote()
{
    if (labelStrokeWidthZero)
        labelStrokeWidthZero->setVisible(isNoStroke(ui->spinStrokeWidth->value()));
}

void MainWindow::setUpKeyboard()
{
    appendStyleSheet(ui->buttonBar, QLatin1String(ButtonBarFocusStyleSheet));
    appendStyleSheet(ui->contents, QLatin1String(ChainButtonsFocusStyleSheet));
    // A page's scroll area would be a stop that shows nothing. A control
    // reached from outside its page (from the bar) is scrolled into sight
    // as one reached from within it.
    const QList<QScrollArea*> areas{ui->containerGeometry, ui->containerFillTransformations,
                                    ui->containerStrokeTransformations, ui->containerPreview};
    for (QScrollArea* area : areas)
        area->setFocusPolicy(Qt::NoFocus);
    connect(qApp, &QApplication::focusChanged, this, [areas](QWidget*, QWidget* now) {
        for (QScrollArea* area : areas) {
            if (now && area->widget() && area->widget()->isAncestorOf(now))
                area->ensureWidgetVisible(now);
        }
    });
    // The widgets made after the form come where they stand on the page,
    // not after everything else.
    QWidget::setTabOrder(ui->buttonSaveTemplate, comboFontFamily);
    QWidget::setTabOrder(comboFontFamily, ui->spinFontSize);
    QWidget::setTabOrder(ui->comboOutputQualityDepth, paletteView);
    QWidget::setTabOrder(ui->textPreviewText, buttonPreviewBackgroundColor1);
    QWidget::setTabOrder(buttonPreviewBackgroundColor1, buttonPreviewBackgroundColor2);
    giveShortcut(ui->buttonLoadTemplate, QKeySequence::Open);
    giveShortcut(ui->buttonSaveTemplate, QKeySequence::Save);
    giveShortcut(ui->buttonOutput, QKeySequence(Qt::CTRL | Qt::Key_G));
    for (const ChainPage& page : {fillPage(), strokePage()}) {
        new ChainListKeys(
            page.list, [this, page] { removeSelectedTransformation(page); },
            [this, page](bool up) { moveSelectedTransformation(page, up); });
    }
}
