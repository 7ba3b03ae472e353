#pragma once
// "部品名称登録保存": the name of its own the user may give a registered special-order part
// before it is saved as a part file.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmSavePartsName : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSavePartsName(QWidget *owner = nullptr);

    QString SinaCD() const { return FSinaCD; }
    void setSinaCD(const QString &code);
    // The name kept when the dialog was closed with "部品保存"; empty otherwise (unless set).
    QString SinaName() const { return FSinaName; }
    void setSinaName(const QString &name);

    void btnSaveClick();

    QLineEdit *edtSinacd;
    QLineEdit *edtSinaName;
    QPushButton *btnSave;

private:
    QString FSinaCD;
    QString FSinaName;
};
