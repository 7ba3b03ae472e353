/*
 * Asks for a new pixel size, starting from the current one, and gives back positive numbers
 * whatever the fields hold. It changes no image: the caller reads newSize() and acts on it.
 */
#include "ResizeForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

TResizeForm::TResizeForm(QSize current, QWidget *parent)
    : QDialog(parent)
    , m_current(current)
    , m_width(new QLineEdit(QString::number(current.width()), this))
    , m_height(new QLineEdit(QString::number(current.height()), this))
{
    setObjectName(QStringLiteral("ResizeForm"));
    setWindowTitle(QStringLiteral("リサイズ"));
    m_width->setObjectName(QStringLiteral("WidthEdit"));
    m_height->setObjectName(QStringLiteral("HeightEdit"));
    // A validator still lets unfinished text such as an empty field or 0 stand, and the OK button
    // does not consult it, so newSize() has its own check.
    m_width->setValidator(new QIntValidator(1, 65535, m_width));
    m_height->setValidator(new QIntValidator(1, 65535, m_height));
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("幅："), m_width);
    layout->addRow(QStringLiteral("高さ："), m_height);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

QSize TResizeForm::newSize() const
{
    // toInt() gives 0 for text that is no number. Each field falls back separately: with 800 x 600
    // current, an empty width and a height of 300 give 800 x 300.
    const int w = m_width->text().toInt(), h = m_height->text().toInt();
    return { w > 0 ? w : m_current.width(), h > 0 ? h : m_current.height() };
}
