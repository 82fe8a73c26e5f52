#ifndef KORVADESK_WIDGETS_KORVAWRITEOPTIONSDIALOG_H
#define KORVADESK_WIDGETS_KORVAWRITEOPTIONSDIALOG_H

#include "korvadesk_common_global.h"

#include <QDialog>
#include <QString>

class QSpacerItem;
class Ui_KorvaWriteOptionsDialog;

namespace korvadesk {
namespace common {
namespace widgets {

// A fixed-size "Write Options" dialog around KorvaWriteOptionsWidget, whose
// operations it forwards and whose signals it re-emits.
class KORVADESK_COMMON_EXPORT KorvaWriteOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KorvaWriteOptionsDialog(QWidget* parent = nullptr);
    ~KorvaWriteOptionsDialog() override;

    bool isCompressChecked() const;
    bool isEncodeChecked() const;
    bool isShowPasswordChecked() const;
    QString password() const;
    bool isCompressVisible() const;
    bool isEncodeVisible() const;
    bool isPasswordVisible() const;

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
    // Refused while a password is missing: the file would not be coded.
    void accept() override;

signals:
    void compressChecked(bool checked);
    void encodeChecked(bool checked);
    void passwordChanged(QString password);
    void showPasswordChecked(bool checked);

private slots:
    void on_mWidgetWriteOptions_compressChecked(bool checked);
    void on_mWidgetWriteOptions_encodeChecked(bool checked);
    void on_mWidgetWriteOptions_passwordChanged(QString password);
    void on_mWidgetWriteOptions_showPasswordChecked(bool checked);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitToContents();
    void enableOk();
    int titleBarWidth() const;

    Ui_KorvaWriteOptionsDialog* mUi;
    // Keeps the dialog as wide as its title bar needs: the window manager
    // cuts a title that is wider than the window.
    QSpacerItem* mTitleRoom;
};

} // namespace widgets
} // namespace common
} // namespace korvadesk

#endif
