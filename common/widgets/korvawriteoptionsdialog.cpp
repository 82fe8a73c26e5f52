#include "widgets/korvawriteoptionsdialog.h"

#include "ui_korvawriteoptionsdialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace korvadesk {
namespace common {
namespace widgets {

KorvaWriteOptionsDialog::KorvaWriteOptionsDialog(QWidget* parent)
    : QDialog(parent),
      mUi(new Ui_KorvaWriteOptionsDialog),
      mTitleRoom(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed))
{
    mUi->setupUi(this);
    layout()->addItem(mTitleRoom);
    // Always at its minimum size, also after rows are hidden.
    resize(0, 0);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    fitToContents();
    enableOk();
}

// OK waits for a password while Encode is ticked; the form says why.
void KorvaWriteOptionsDialog::enableOk()
{
    if (QPushButton* ok = mUi->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(!mUi->mWidgetWriteOptions->isPasswordMissing());
}

void KorvaWriteOptionsDialog::accept()
{
    if (!mUi->mWidgetWriteOptions->isPasswordMissing())
        QDialog::accept();
}

// Takes the fixed size at once rather than at the next show, so that the
// size is known, and settled, before the window opens. Inner layouts first:
// each passes its new size up to the one around it.
void KorvaWriteOptionsDialog::fitToContents()
{
    ensurePolished();
    mTitleRoom->changeSize(titleBarWidth(), 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout()->invalidate();
    const QList<QWidget*> inner = findChildren<QWidget*>();
    for (auto it = inner.crbegin(); it != inner.crend(); ++it) {
        if (QLayout* innerLayout = (*it)->layout())
            innerLayout->activate();
    }
    layout()->activate();
}

// The title bar's font is the window manager's: a bold one of the dialog's
// size stands for it. Beside the title go the window's icon and up to three
// buttons, each about a title bar high.
int KorvaWriteOptionsDialog::titleBarWidth() const
{
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 4 * titleHeight;
}

void KorvaWriteOptionsDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The form's own title arrives before the room for it is laid out.
    const bool laidOut = layout() && layout()->indexOf(mTitleRoom) >= 0;
    if (laidOut && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange))
        fitToContents();
}

KorvaWriteOptionsDialog::~KorvaWriteOptionsDialog()
{
    delete mUi;
}

bool KorvaWriteOptionsDialog::isCompressChecked() const { return mUi->mWidgetWriteOptions->isCompressChecked(); }
bool KorvaWriteOptionsDialog::isEncodeChecked() const { return mUi->mWidgetWriteOptions->isEncodeChecked(); }
bool KorvaWriteOptionsDialog::isShowPasswordChecked() const { return mUi->mWidgetWriteOptions->isShowPasswordChecked(); }
QString KorvaWriteOptionsDialog::password() const { return mUi->mWidgetWriteOptions->password(); }
bool KorvaWriteOptionsDialog::isCompressVisible() const { return mUi->mWidgetWriteOptions->isCompressVisible(); }
bool KorvaWriteOptionsDialog::isEncodeVisible() const { return mUi->mWidgetWriteOptions->isEncodeVisible(); }
bool KorvaWriteOptionsDialog::isPasswordVisible() const { return mUi->mWidgetWriteOptions->isPasswordVisible(); }

void KorvaWriteOptionsDialog::setCompressChecked(bool checked) { mUi->mWidgetWriteOptions->setCompressChecked(checked); }
void KorvaWriteOptionsDialog::setEncodeChecked(bool checked) { mUi->mWidgetWriteOptions->setEncodeChecked(checked); }
void KorvaWriteOptionsDialog::setShowPasswordChecked(bool checked) { mUi->mWidgetWriteOptions->setShowPasswordChecked(checked); }
void KorvaWriteOptionsDialog::setPassword(const QString& password) { mUi->mWidgetWriteOptions->setPassword(password); }
void KorvaWriteOptionsDialog::showCompress()
{
    mUi->mWidgetWriteOptions->showCompress();
    fitToContents();
}

void KorvaWriteOptionsDialog::hideCompress()
{
    mUi->mWidgetWriteOptions->hideCompress();
    fitToContents();
}

void KorvaWriteOptionsDialog::showEncode()
{
    mUi->mWidgetWriteOptions->showEncode();
    fitToContents();
}

void KorvaWriteOptionsDialog::hideEncode()
{
    mUi->mWidgetWriteOptions->hideEncode();
    fitToContents();
}

void KorvaWriteOptionsDialog::showPassword()
{
    mUi->mWidgetWriteOptions->showPassword();
    fitToContents();
}

void KorvaWriteOptionsDialog::hidePassword()
{
    mUi->mWidgetWriteOptions->hidePassword();
    fitToContents();
}


void KorvaWriteOptionsDialog::on_mWidgetWriteOptions_compressChecked(bool checked)
{
    emit compressChecked(checked);
}

void KorvaWriteOptionsDialog::on_mWidgetWriteOptions_encodeChecked(bool checked)
{
    enableOk();
    emit encodeChecked(checked);
}

void KorvaWriteOptionsDialog::on_mWidgetWriteOptions_passwordChanged(QString password)
{
    enableOk();
    emit passwordChanged(password);
}

void KorvaWriteOptionsDialog::on_mWidgetWriteOptions_showPasswordChecked(bool checked)
{
    emit showPasswordChecked(checked);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
