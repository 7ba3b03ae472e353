#pragma once
// The batch print form "一括印刷": prints the files F1..F<CNT> of section TIFFILES of an
// INI file one after another, logging each step, with a button that cancels before the
// next file and then closes the form.

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

class TfrmPrint : public QDialog
{
    Q_OBJECT
public:
    // printFile opens a file in the main window and prints it unattended (throws EImageError).
    TfrmPrint(const QString &iniPath, std::function<void(const QString &)> printFile, QWidget *parent = nullptr);

    // The batch itself; runs once, on the first showing of the form.
    void runBatch();
    bool cancelled() const { return m_cancel; }
    QStringList log() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buttonClicked();
    void append(const QString &line);

    QString m_iniPath;
    std::function<void(const QString &)> m_printFile;
    QPlainTextEdit *m_status;
    QPushButton *m_button;
    bool m_cancel = false;
    bool m_started = false;
};
