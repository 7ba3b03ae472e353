#pragma once
// The resize form "リサイズ": the new width and height in pixels.

#include <QDialog>
#include <QSize>

class QLineEdit;

class TResizeForm : public QDialog
{
    Q_OBJECT
public:
    TResizeForm(QSize current, QWidget *parent = nullptr);
    // The entered size; a field that is no positive number keeps the current value.
    QSize newSize() const;

private:
    QSize m_current;
    QLineEdit *m_width;
    QLineEdit *m_height;
};
