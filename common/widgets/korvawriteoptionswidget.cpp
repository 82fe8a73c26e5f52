/*
 * Lets the user choose compression and password coding, and shows a hint while coding is asked for
 * without a password. The form's controls hold the whole state: getters read them and setters
 * write them. A change made by the user or by a setter therefore takes the same path, from the
 * control's signal to a slot here, which updates the hint where needed and then emits the widget's
 * own signal.
 */
#include "widgets/korvawriteoptionswidget.h"

#include "ui_korvawriteoptionswidget.h"

#include <QLabel>

namespace korvadesk {
namespace common {
namespace widgets {

KorvaWriteOptionsWidget::KorvaWriteOptionsWidget(QWidget* parent)
    : QWidget(parent), mUi(new Ui_KorvaWriteOptionsWidget), mLabelPasswordNeeded(new QLabel(this))
{
    // The default password is part of the key of every coded file, so the
    // form keeps it out of translation.
    mUi->setupUi(this);
    mLabelPasswordNeeded->setObjectName(QStringLiteral("mLabelPasswordNeeded"));
    mLabelPasswordNeeded->setText(tr("A password is needed to encode."));
    mLabelPasswordNeeded->setContentsMargins(10, 0, 0, 0);
    // The layout exists only after setupUi, so the label cannot be placed earlier.
    mUi->verticalLayout_2->addWidget(mLabelPasswordNeeded);
    // Sets the hint for the form's initial state, since the slots run only on later changes.
    showPasswordHint();
}

KorvaWriteOptionsWidget::~KorvaWriteOptionsWidget()
{
    // Frees only the struct of pointers; the controls are children of this widget and go with it.
    delete mUi;
}

bool KorvaWriteOptionsWidget::isCompressChecked() const { return mUi->mCheckCompress->isChecked(); }
bool KorvaWriteOptionsWidget::isEncodeChecked() const { return mUi->mCheckEncode->isChecked(); }
bool KorvaWriteOptionsWidget::isShowPasswordChecked() const { return mUi->mCheckShowPassword->isChecked(); }
QString KorvaWriteOptionsWidget::password() const { return mUi->mEditPassword->text(); }

// Visibility as set by the owner, whether or not the form is on screen yet.
bool KorvaWriteOptionsWidget::isCompressVisible() const { return mUi->mCheckCompress->isVisibleTo(this); }
bool KorvaWriteOptionsWidget::isEncodeVisible() const { return mUi->mContainerEncode->isVisibleTo(this); }
bool KorvaWriteOptionsWidget::isPasswordVisible() const { return mUi->mContainerPassword->isVisibleTo(this); }

bool KorvaWriteOptionsWidget::isPasswordMissing() const
{
    // Tests the tick and the text, not visibility: a ticked Encode still counts after
    // hideEncode(). A single space counts as a password, as the text is not trimmed.
    return isEncodeChecked() && password().isEmpty();
}

void KorvaWriteOptionsWidget::showPasswordHint()
{
    mLabelPasswordNeeded->setVisible(isPasswordMissing());
}

// Setting a control to the value it already has emits nothing, so a listener may write a received
// value back without starting a loop.
void KorvaWriteOptionsWidget::setCompressChecked(bool checked) { mUi->mCheckCompress->setChecked(checked); }
void KorvaWriteOptionsWidget::setEncodeChecked(bool checked) { mUi->mCheckEncode->setChecked(checked); }
void KorvaWriteOptionsWidget::setShowPasswordChecked(bool checked) { mUi->mCheckShowPassword->setChecked(checked); }
void KorvaWriteOptionsWidget::setPassword(const QString& password) { mUi->mEditPassword->setText(password); }

// Showing and hiding leave ticks and text as they are, so the getters still report the values of a
// hidden row.
void KorvaWriteOptionsWidget::showCompress() { mUi->mCheckCompress->show(); }
void KorvaWriteOptionsWidget::hideCompress() { mUi->mCheckCompress->hide(); }
void KorvaWriteOptionsWidget::showEncode() { mUi->mContainerEncode->show(); }
void KorvaWriteOptionsWidget::hideEncode() { mUi->mContainerEncode->hide(); }
void KorvaWriteOptionsWidget::showPassword() { mUi->mContainerPassword->show(); }
void KorvaWriteOptionsWidget::hidePassword() { mUi->mContainerPassword->hide(); }

void KorvaWriteOptionsWidget::on_mCheckCompress_toggled(bool checked)
{
    emit compressChecked(checked);
}

void KorvaWriteOptionsWidget::on_mCheckEncode_toggled(bool checked)
{
    // The hint is updated before the signal goes out, so listeners find it in step with the new
    // state.
    showPasswordHint();
    emit encodeChecked(checked);
}

void KorvaWriteOptionsWidget::on_mEditPassword_textChanged(const QString& text)
{
    showPasswordHint();
    emit passwordChanged(text);
}

void KorvaWriteOptionsWidget::on_mCheckShowPassword_toggled(bool checked)
{
    // Changes only how the text is drawn; password() stays the same and no passwordChanged
    // follows.
    mUi->mEditPassword->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
    emit showPasswordChecked(checked);
}

} // namespace widgets
} // namespace common
} // namespace korvadesk
