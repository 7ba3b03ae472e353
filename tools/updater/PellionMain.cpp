/*
 * Drives one update run: wait for the program to end, fetch the installer, start it, close. The
 * first show queues FormActivate, which repeats CheckAppClosed until it returns true and then
 * calls DownloadUpdate. FQuitFlg carries a cancellation from the stop button or the dialogs to the
 * points that test it. Expected refusals come back as false, while file and transfer failures are
 * thrown and caught in FormActivate or the start button's handler. Dialogs, waiting, the running
 * check and the installer start go through replaceable function members.
 */
#include "PellionMain.h"

#include "CommFunction.h"
#include "HttpClient.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

TfrmMain::TfrmMain(const QStringList &arguments, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_args(ParsePellionArgs(arguments))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Pellion"));
    ibDLFileURL = new QLabel(m_args.updateFilePath, this);
    ibDLFileURL->setObjectName(QStringLiteral("ibDLFileURL"));
    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    plProgress = new QLabel(this);
    plProgress->setObjectName(QStringLiteral("plProgress"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->hide();
    btnStop = new QPushButton(QStringLiteral("中止(&B)"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStart = new QPushButton(QStringLiteral("開始(&S)"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->hide();
    btnClose = new QPushButton(QStringLiteral("閉じる(&Q)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->hide();
    auto *layout = new QVBoxLayout(this);
    for (QWidget *w :
        std::initializer_list<QWidget *> { ibDLFileURL, memLog, plProgress, progressBar, btnStop, btnStart, btnClose })
        layout->addWidget(w);
    resize(420, 260);

    // Only sets the flag; FormActivate tests it before the download and DownloadUpdate after the
    // HEAD requests.
    connect(btnStop, &QPushButton::clicked, this, [this]() { FQuitFlg = true; });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnStart, &QPushButton::clicked, this, [this]() {
        // DownloadUpdate throws on file and transfer errors, and an exception must not leave a
        // slot and pass through Qt's event loop.
        try {
            DownloadUpdate();
        } catch (const std::exception &e) {
            const QString text = QString::fromUtf8(e.what());
            ask(Box::Error, text, false);
            log(text);
            btnClose->show();
        }
    });

    // okCancel matters for warnings only. Without it the box has a single OK button, and a
    // question always offers Yes and No.
    ask = [this](Box box, const QString &text, bool okCancel) -> int {
        switch (box) {
        case Box::Warning:
            return okCancel ? QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel)
                            : QMessageBox::warning(this, windowTitle(), text);
        case Box::Error:
            return QMessageBox::critical(this, windowTitle(), text);
        case Box::Question:
            return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No);
        }
        return QMessageBox::Cancel;
    };
    // Started detached so that the installer lives on when this program closes right afterwards.
    startInstaller = [](const QString &file) { return QProcess::startDetached(file, {}); };
    waitMs = [](int ms) { WaitMsec(ms); };

    // Credentials handed over by QuarnW come from a private file, never from the command line.
    QString user, password;
    // The take call stands first in the condition, so it is made even when the command line names
    // no proxy; its result is then unused. When both hold, the values replace any user and
    // password from the arguments.
    if (TakePellionCredentials(m_args.appWindowName, user, password) && m_args.proxyFromCommandLine) {
        m_args.proxyUser = user;
        m_args.proxyPassword = password;
    }
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    // Queued so that the long work begins inside exec(), where the quit() in closeEvent can take
    // effect.
    QTimer::singleShot(0, this, &TfrmMain::FormActivate);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A tool window does not end the application when it closes, and the program has no
    // other window: its closing is the end of the program.
    QCoreApplication::quit();
}

void TfrmMain::log(const QString &line) { memLog->appendPlainText(line); }

bool TfrmMain::CheckAppClosed()
{
    // Waiting first gives the program time to finish ending and spaces out the repeated checks of
    // the caller's loop.
    waitMs(1000);
    if (!appRunning(m_args.appWindowName))
        return true;
    // True means "stop waiting", not "the program has ended". OK leads to another check; Cancel
    // asks for confirmation, where Yes sets FQuitFlg and returns true, and No goes back to
    // waiting.
    if (ask(Box::Warning, QStringLiteral("更新するアプリケーションが起動中です。終了してください。"), true)
        == QMessageBox::Ok)
        return false;
    if (ask(Box::Question, QStringLiteral("更新は中止されます。よろしいですか？"), false) == QMessageBox::Yes) {
        FQuitFlg = true;
        return true;
    }
    return false;
}

void TfrmMain::FormActivate()
{
    if (!m_args.goDownload) {
        ask(Box::Warning, QStringLiteral("ダウロードに失敗しました!"), false);
        close();
        return;
    }
    try {
        // Without a window class there is nothing to wait for.
        if (!m_args.appWindowName.isEmpty())
            while (!CheckAppClosed()) { }
        if (!FQuitFlg) {
            const QString dir = PellionFolder(m_args.appWindowName);
            QDir().mkpath(dir);
            FSaveFilePath = dir + QStringLiteral("Update.exe");
            // Removes the installer of an earlier run, so a failed download leaves no old file
            // under this name.
            QFile::remove(FSaveFilePath);
            if (DownloadUpdate() && FDownloadDone) {
                if (!startInstaller(FSaveFilePath))
                    ask(Box::Error, QStringLiteral("Updateの起動に失敗しました"), false);
            }
        }
    } catch (const std::exception &e) {
        // Left open so the user can read what happened.
        const QString text = QString::fromUtf8(e.what());
        log(text);
        ask(Box::Error, text, false);
        btnClose->show();
        return;
    }
    close();
}

void TfrmMain::showRemaining(qint64 received)
{
    // An unknown size is held as 0 and shows 0 remaining instead of a negative number. With a size
    // of 5000 and 1200 received, the text shows 3800, padded on the left to ten characters to keep
    // its width steady.
    const qint64 remaining = FSaveFileSize > 0 ? FSaveFileSize - received : 0;
    plProgress->setText(QStringLiteral("ダウンロード中：%1 バイト").arg(QString::number(remaining), 10));
}

bool TfrmMain::DownloadUpdate()
{
    progressBar->setValue(0);
    log(QStringLiteral("Start-----"));

    HttpOptions o;
    o.requireHttps = true;
    o.timeoutMs = timeoutMs;
    o.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    o.accept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    o.extraCaCertificates = extraCaCertificates;
    QString host = m_args.proxyHost;
    int port = m_args.proxyPort;
    // A proxy from the command line wins and GetIEProxy is not called. If that lookup returns
    // false, host and port are cleared so that no partial result is used.
    if (!m_args.proxyFromCommandLine && !GetIEProxy(host, port)) {
        host.clear();
        port = 0;
    }
    o.proxyHost = host;
    o.proxyPort = port;
    o.proxyUser = m_args.proxyUser;
    o.proxyPassword = m_args.proxyPassword;

    const QUrl url(m_args.updateFilePath);
    // A copy, so that turning redirects off for the HEAD requests leaves the options of the later
    // GET unchanged.
    HttpOptions headOptions = o;
    headOptions.followRedirects = false;
    HttpResult head = HttpClient::head(url, headOptions);
    log(QStringLiteral("HEAD %1 %2").arg(head.status).arg(head.error));
    // Follows one 302 by hand, which puts both answers in the log; a redirect in the second answer
    // is not followed.
    if (head.status == 302 && head.location.isValid()) {
        head = HttpClient::head(head.location, headOptions);
        log(QStringLiteral("HEAD %1 %2").arg(head.status).arg(head.error));
    }
    if (!head.ok) {
        ask(Box::Warning,
            m_args.updateFilePath + QStringLiteral("\r\n指定したページまたはファイルが見つかりませんでした"), false);
        return false;
    }
    FSaveFileSize = head.contentLength > 0 ? head.contentLength : 0;
    // The bar counts in int, so sizes are capped: 3000000000 bytes becomes 2147483647. The
    // progress callback caps the received count in the same way, so the two stay comparable.
    progressBar->setMaximum(int(std::min<qint64>(FSaveFileSize, INT_MAX)));

    // QSaveFile writes to a temporary file and gives it the final name in commit(), so a broken
    // transfer never appears as Update.exe. The fallback path serves a call made before
    // FormActivate has set FSaveFilePath.
    QSaveFile file(
        FSaveFilePath.isEmpty() ? PellionFolder(m_args.appWindowName) + QStringLiteral("Update.exe") : FSaveFilePath);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    WaitCursor wait;
    btnStop->hide();

    if (FQuitFlg) {
        file.cancelWriting();
        close();
        return false;
    }
    showRemaining(0);
    // The GET starts again from the original URL, not from the redirect target found by HEAD. The
    // total passed to the callback is ignored; the remaining count uses the size from HEAD.
    const HttpResult r = HttpClient::download(url, &file, o, [this](qint64 received, qint64) {
        progressBar->setValue(int(std::min<qint64>(received, INT_MAX)));
        showRemaining(received);
    });
    log(QStringLiteral("GET %1 %2").arg(r.status).arg(r.error));
    if (!r.ok) {
        file.cancelWriting();
        throw std::runtime_error(r.error.toStdString());
    }
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    // The owner needs execute permission for startInstaller to run the file, and downloaded data
    // does not bring it along.
    QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Set only after the commit; FormActivate requires it as well as the true result before
    // starting the installer.
    FDownloadDone = true;
    plProgress->setText(QStringLiteral("ダウンロード終了"));
    waitMs(100);
    return true;
}
