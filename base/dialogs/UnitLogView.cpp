/*
 * Shows lines of text in a read-only viewer and copies them to the clipboard. The viewer's text is
 * the only store: setting joins the lines with line feeds and reading splits them again.
 */
#include "UnitLogView.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLogView::TfrmLogView(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmLogView"));
    resize(600, 400);
    memLogView = new QPlainTextEdit(this);
    memLogView->setObjectName(QStringLiteral("memLogView"));
    memLogView->setReadOnly(true);
    memLogView->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars
    memLogView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memLogView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button1 = new QPushButton(QStringLiteral("閉じる"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnCopy = new QPushButton(QStringLiteral("クリップボードにコピー"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCopy);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memLogView, 1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(btnCopy, &QPushButton::clicked, this, [this] {
        // The selection only shows the user what was copied; the clipboard text comes from the
        // whole document.
        memLogView->selectAll();
        QApplication::clipboard()->setText(memLogView->toPlainText());
    });
}

// An empty viewer gives a list with one empty string, not an empty list. A line set with a line
// feed inside comes back as two.
QStringList TfrmLogView::MemLog() const { return memLogView->toPlainText().split(u'\n'); }

void TfrmLogView::setMemLog(const QStringList &lines) { memLogView->setPlainText(lines.join(u'\n')); }
