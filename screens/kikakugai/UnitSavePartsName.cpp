/*
 * Asks for an optional name for a part whose number is shown read-only. The setters store a value
 * and mirror it in its field, while typed text reaches FSinaName only when btnSaveClick copies it
 * and accepts the dialog, so a cancelled dialog keeps the name set before.
 */
#include "UnitSavePartsName.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmSavePartsName::TfrmSavePartsName(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSavePartsName"));
    setWindowTitle(QStringLiteral("部品名称登録保存"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("部品名称登録をする場合は以下より入力ください"), this), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("図番："), this), 1, 0);
    edtSinacd = new QLineEdit(this);
    edtSinacd->setObjectName(QStringLiteral("edtSinacd"));
    edtSinacd->setReadOnly(true);
    grid->addWidget(edtSinacd, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("部品名称："), this), 2, 0);
    edtSinaName = new QLineEdit(this);
    edtSinaName->setObjectName(QStringLiteral("edtSinaName"));
    grid->addWidget(edtSinaName, 2, 1);
    btnSave = new QPushButton(QStringLiteral("部品保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    grid->addWidget(btnSave, 3, 1, Qt::AlignRight);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSavePartsName::btnSaveClick);
    resize(420, 140);
}

void TfrmSavePartsName::setSinaCD(const QString &code)
{
    FSinaCD = code;
    edtSinacd->setText(code);
}

void TfrmSavePartsName::setSinaName(const QString &name)
{
    FSinaName = name;
    edtSinaName->setText(name);
}

void TfrmSavePartsName::btnSaveClick()
{
    // Copied before accept() ends the dialog, so the caller finds the typed name; it is neither
    // trimmed nor checked and may be empty.
    FSinaName = edtSinaName->text();
    accept();
}
