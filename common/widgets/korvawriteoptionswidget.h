#ifndef KORVADESK_WIDGETS_KORVAWRITEOPTIONSWIDGET_H
#define KORVADESK_WIDGETS_KORVAWRITEOPTIONSWIDGET_H

#include "korvadesk_common_global.h"

#include <QString>
#include <QWidget>

class QLabel;
class Ui_KorvaWriteOptionsWidget;

namespace korvadesk {
namespace common {
namespace widgets {

// The choices made before a Korva file is written: block compression and
// password coding.
class KORVADESK_COMMON_EXPORT KorvaWriteOptionsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KorvaWriteOptionsWidget(QWidget* parent = nullptr);
    ~KorvaWriteOptionsWidget() override;

    bool isCompressChecked() const;
    bool isEncodeChecked() const;
    bool isShowPasswordChecked() const;
    QString password() const;
    bool isCompressVisible() const;
    bool isEncodeVisible() const;
    bool isPasswordVisible() const;
    // Encode is ticked and the password empty: a file written so would not
    // be coded, though the user asked for it.
    bool isPasswordMissing() const;

public slots:
    void setCompressChecked(bool checked);
    void setEncodeChecked(bool checked);
    void setShowPasswordChecked(bool checked);
    void setPassword(const QString& password);
    void showCompress();
    void hideCompress();
    void showEncode();
    void hideEncode();
    void showPassword();
    void hidePassword();

signals:
    void compressChecked(bool checked);
    void encodeChecked(bool checked);
    void passwordChanged(QString password);
    void showPasswordChecked(bool checked);

private slots:
    void on_mCheckCompress_toggled(bool checked);
    void on_mCheckEncode_toggled(bool checked);
    void on_mEditPassword_textChanged(const QString& text);
    void on_mCheckShowPassword_toggled(bool checked);

private:
    void showPasswordHint();

    Ui_KorvaWriteOptionsWidget* mUi;
    // Below the password row while a password is missing.
    QLabel* mLabelPasswordNeeded;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
