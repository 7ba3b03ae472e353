#pragma once
// The log viewer of the part-design window.

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

class TfrmLogView : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogView(QWidget *owner = nullptr);

    // The lines shown; setting copies them into the viewer.
    QStringList MemLog() const;
    void setMemLog(const QStringList &lines);

private:
    QPlainTextEdit *memLogView;
    QPushButton *Button1;
    QPushButton *btnCopy;
};
