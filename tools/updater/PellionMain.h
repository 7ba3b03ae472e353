#pragma once
// Pellion's window: waits until the program to update has ended, downloads the update over
// HTTPS into its own folder with progress, starts it and closes.

#include "PellionArgs.h"

#include <QSslCertificate>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMain(const QStringList &args, QWidget *parent = nullptr);

    // Seams for what a test cannot control. ask() returns the button pressed:
    // QMessageBox::Ok, Cancel, Yes or No.
    enum class Box
    {
        Warning,
        Error,
        Question
    };
    std::function<int(Box box, const QString &text, bool okCancel)> ask;
    std::function<bool(const QString &windowClass)> appRunning = IsAppRunning;
    std::function<bool(const QString &file)> startInstaller;
    std::function<void(int ms)> waitMs;
    int timeoutMs = 30000;
    QList<QSslCertificate> extraCaCertificates;

    const TPellionArgs &args() const { return m_args; }
    QString saveFilePath() const { return FSaveFilePath; }
    bool quit() const { return FQuitFlg; }

    // What the first activation does; the window closes at its end.
    void FormActivate();
    bool CheckAppClosed();
    bool DownloadUpdate();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void log(const QString &line);
    void showRemaining(qint64 received);

    TPellionArgs m_args;
    QString FSaveFilePath;
    qint64 FSaveFileSize = 0;
    bool FDownloadDone = false;
    bool FQuitFlg = false;
    bool m_activated = false;

    QLabel *ibDLFileURL;
    QPlainTextEdit *memLog;
    QLabel *plProgress;
    QPushButton *btnStop;
    QPushButton *btnStart;
    QPushButton *btnClose;
    QProgressBar *progressBar;
};
