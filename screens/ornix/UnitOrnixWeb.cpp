/*
 * Runs the browser window in which a part is designed on the service's pages and then fetched into
 * a local part file. ShowOrnixWeb creates or reuses the one window held in frmOrnixWeb, hands it
 * the codes and the owner's refresh callback, and calls OpenOrnix to load the login page. The
 * browser's navigation signals are then checked against FHosts. A title with the saved mark queues
 * SavedPartReported, which downloads the part and starts Timer1; its tick refreshes the owner and
 * closes the window. FFlow and FDownloading together decide when a new design, a download or a
 * close is accepted.
 */
#include "UnitOrnixWeb.h"

#include "MemIniFile.h"
#include "NamedControls.h"
#include "QuarnError.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebView.h"
#include "Quarn_FileMan.h"
#include "Quarn_Setting.h"
#include "Quarn_WebMan.h"
#include "UnitCommDataM.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

// Set by the constructor and cleared by the destructor; ShowOrnixWeb takes null to mean that a
// window must be created.
TfrmOrnixWeb *frmOrnixWeb = nullptr;

namespace {

const QString RefusedText = QStringLiteral("アプリ版Quarnからは、このWebサイトへは遷移できません");

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption)
{
    QToolButton *b = MakeToolButton(parent, QLatin1String(name), caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Without the data module the window falls back to the non-debug hosts with no override. The
// result is taken once, while the window is constructed, so a later change of the setting does not
// reach an open window.
TOrnixHosts hostsFromSettings()
{
    if (!CommDataM)
        return OrnixHosts(false, {});
    return OrnixHosts(CommDataM->DebugMode(),
        CommDataM->BrowserIniCtrl.readString(QStringLiteral("URLS"), QStringLiteral("ORNIX_HOST")));
}

// An EQuarnError carries its text as a QString, which is taken directly; for other exceptions
// what() is read as UTF-8.
QString errorText(const std::exception &e)
{
    if (const auto *q = dynamic_cast<const EQuarnError *>(&e))
        return q->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TfrmOrnixWeb::TfrmOrnixWeb(QWidget *owner)
    : QWidget(owner, Qt::Window)
    , FHosts(hostsFromSettings())
{
    setObjectName(QStringLiteral("frmOrnixWeb"));
    setWindowTitle(QStringLiteral("Ornix"));
    // An accepted close destroys the window, so callers must not keep the pointer beyond it.
    setAttribute(Qt::WA_DeleteOnClose);
    frmOrnixWeb = this;

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    plButton = new QWidget(this);
    plButton->setObjectName(QStringLiteral("plButton"));
    auto *tools = new QHBoxLayout(plButton);
    goBack = toolButton(plButton, "goBack", QStringLiteral("戻る"));
    goForward = toolButton(plButton, "goForward", QStringLiteral("進む"));
    tbtnCancel = toolButton(plButton, "tbtnCancel", QStringLiteral("中止"));
    tbtnReload = toolButton(plButton, "tbtnReload", QStringLiteral("更新"));
    tbZoomUP = toolButton(plButton, "tbZoomUP", QStringLiteral("拡大"));
    tbZoomDN = toolButton(plButton, "tbZoomDN", QStringLiteral("縮小"));
    tbZoom1 = toolButton(plButton, "tbZoom1", QStringLiteral("縮尺100%"));
    edtURL = new QLineEdit(plButton);
    edtURL->setObjectName(QStringLiteral("edtURL"));
    edtURL->setReadOnly(true);
    btnClose = new QPushButton(QStringLiteral("閉じる"), plButton);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // The casts give the braced list a single element type; QToolButton and QWidget pointers mixed
    // would not deduce. The list order is the order on the bar.
    for (QWidget *w : { static_cast<QWidget *>(goBack), static_cast<QWidget *>(goForward),
             static_cast<QWidget *>(tbtnCancel), static_cast<QWidget *>(tbtnReload), static_cast<QWidget *>(tbZoomUP),
             static_cast<QWidget *>(tbZoomDN), static_cast<QWidget *>(tbZoom1) })
        tools->addWidget(w);
    tools->addWidget(edtURL, 1);
    tools->addWidget(btnClose);
    root->addWidget(plButton);
    plButton->installEventFilter(this);

    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    memLog->setMaximumHeight(120);
    memLog->hide();
    root->addWidget(memLog);

    edgeOrnix = new QuarnWebView(this);
    edgeOrnix->setObjectName(QStringLiteral("edgeOrnix"));
    root->addWidget(edgeOrnix, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick, half a second after SavedPartReported ends, closes the window.
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmOrnixWeb::Timer1Timer);

    // Nothing is loaded yet. The stop button is enabled by a main-frame navigation, reload by
    // OpenOrnix or a finished load, and the other two by the history signal.
    for (QToolButton *b : { goBack, goForward, tbtnCancel, tbtnReload })
        b->setEnabled(false);
    connect(goBack, &QToolButton::clicked, edgeOrnix, &QuarnWebView::back);
    connect(goForward, &QToolButton::clicked, edgeOrnix, &QuarnWebView::forward);
    connect(tbtnCancel, &QToolButton::clicked, edgeOrnix, &QuarnWebView::stop);
    connect(tbtnReload, &QToolButton::clicked, edgeOrnix, &QuarnWebView::reload);
    connect(tbZoom1, &QToolButton::clicked, this, [this] { edgeOrnix->setZoom(1.0); });
    connect(tbZoomUP, &QToolButton::clicked, this, [this] { edgeOrnix->setZoom(edgeOrnix->zoom() + 0.025); });
    // The floor stops repeated clicks from reaching zero or below: from 0.26 the step would give
    // 0.235, and 0.25 is set instead.
    connect(
        tbZoomDN, &QToolButton::clicked, this, [this] { edgeOrnix->setZoom(qMax(0.25, edgeOrnix->zoom() - 0.025)); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    connect(edgeOrnix, &QuarnWebView::navigationStarting, this, &TfrmOrnixWeb::NavigationStarting);
    connect(edgeOrnix, &QuarnWebView::newWindowRequested, this, &TfrmOrnixWeb::NewWindowRequested);
    connect(edgeOrnix, &QuarnWebView::titleChanged, this, &TfrmOrnixWeb::DocumentTitleChanged);
    connect(edgeOrnix, &QuarnWebView::historyChanged, this, &TfrmOrnixWeb::UpdateHistoryButtons);
    connect(edgeOrnix, &QuarnWebView::loadFinished, this, [this] {
        tbtnCancel->setEnabled(false);
        tbtnReload->setEnabled(true);
    });
    connect(edgeOrnix, &QuarnWebView::loadError, this, [this](int code) {
        const QString name = OrnixWebErrorName(code);
        if (!name.isEmpty())
            AddLog(QStringLiteral("WebErrorStatus: ") + name);
    });

    // Stays at 1.0 when there is no data module to read a stored factor from.
    double zoom = 1.0;
    const TFormPlacement placement
        = CommDataM ? OrnixReadPlacement(CommDataM->EdgeW9IniCtrl, &zoom) : TFormPlacement { 0, 0, 940, 666, false };
    ApplyFormPlacement(this, placement);
    edgeOrnix->setZoom(zoom);
}

TfrmOrnixWeb::~TfrmOrnixWeb()
{
    // The check keeps a window that is being destroyed from clearing the pointer to another one.
    if (frmOrnixWeb == this)
        frmOrnixWeb = nullptr;
}

// The two belong together: Timer1Timer runs the callback only when both the form and the callback
// are set.
void TfrmOrnixWeb::setOwnerForm(QWidget *form, std::function<void()> refresh)
{
    FOwnerForm = form;
    FOwnerRefresh = std::move(refresh);
}

// Navigation later changes the address bar directly and not FOrnixURL, so the field keeps the
// login address while NowURL() follows the pages.
void TfrmOrnixWeb::setOrnixURL(const QString &url)
{
    FOrnixURL = url;
    edtURL->setText(url);
}

QString TfrmOrnixWeb::NowURL() const { return edtURL->text(); }

void TfrmOrnixWeb::AddLog(const QString &text)
{
    memLog->appendPlainText(OrnixLogLine(QDateTime::currentDateTime(), text));
}

// Returns 1 when the login page was requested and 0 when the flow refused. FFlow.open() both
// checks and switches to designing, so it must come before any other effect. An empty code is
// refused without a message.
int TfrmOrnixWeb::OpenOrnix()
{
    WaitCursor wait;
    switch (FFlow.open(FSinacd)) {
    case TOrnixFlow::Open::Designing:
        ShowWarnMsg(QStringLiteral("設計中です。新規に開く場合は、先に閉じてください"));
        return 0;
    case TOrnixFlow::Open::NoCode:
        return 0;
    case TOrnixFlow::Open::Opened:
        break;
    }
    // A window reopened before its closing tick stays open for the new design.
    Timer1->stop();
    const QString url = OrnixLoginUrl(FHosts.loginHost, FSinacd);
    setOrnixURL(url);
    // The code is already percent-encoded, so strict parsing takes the address as built; the
    // default tolerant mode would try to repair it.
    edgeOrnix->navigate(QUrl(url, QUrl::StrictMode));
    AddLog(QStringLiteral("URL=") + url);
    tbtnReload->setEnabled(true);
    return 1;
}

// Loads what the read-only bar holds: the last address set through setOrnixURL or by an allowed
// main-frame navigation.
void TfrmOrnixWeb::GoURL() { edgeOrnix->navigate(QUrl(edtURL->text())); }

void TfrmOrnixWeb::RefuseAddress(const QString &text)
{
    // The box waits until the engine has left its navigation callback.
    QTimer::singleShot(0, this, [text] { ShowWarnMsg(text); });
}

// Leaves *cancel untouched for an allowed address and sets it for a refused one. Both kinds of
// frame obey the same rule, but the address bar and the stop button follow the main frame alone,
// and an allowed frame address is not logged.
void TfrmOrnixWeb::NavigationStarting(const QUrl &url, bool *cancel)
{
    const QString shown = url.toDisplayString();
    if (edgeOrnix->navigatingMainFrame()) {
        tbtnCancel->setEnabled(true);
        if (!OrnixAddressAllowed(url, FHosts)) {
            *cancel = true;
            AddLog(QStringLiteral("Cancel URL:") + shown);
            RefuseAddress(shown + QStringLiteral("\r\n") + RefusedText);
            return;
        }
        edtURL->setText(shown);
        AddLog(QStringLiteral("URL:") + shown);
        return;
    }
    if (!OrnixAddressAllowed(url, FHosts)) {
        *cancel = true;
        AddLog(QStringLiteral("Cancel Frame URL:") + shown);
        RefuseAddress(QStringLiteral("メーカーのWebサイト以外へは遷移できません。\r\n") + shown);
    }
}

// Marking the request as handled is what stops a refused address here; for an allowed one the flag
// is left as the view set it.
void TfrmOrnixWeb::NewWindowRequested(const QUrl &url, bool *handled)
{
    const QString shown = url.toDisplayString();
    AddLog(QStringLiteral("URL:") + shown);
    if (!OrnixAddressAllowed(url, FHosts)) {
        *handled = true;
        RefuseAddress(shown + QStringLiteral("\r\n") + RefusedText);
    }
}

void TfrmOrnixWeb::UpdateHistoryButtons()
{
    goBack->setEnabled(edgeOrnix->canGoBack());
    goForward->setEnabled(edgeOrnix->canGoForward());
}

void TfrmOrnixWeb::DocumentTitleChanged(const QString &title)
{
    setWindowTitle(QStringLiteral("Quarn：") + title);
    // FFlow keeps answering true while the status is designing, so the flag is set before the call
    // is queued. Otherwise a second title change with the mark would queue a second download.
    if (FFlow.titleChanged(title) && !FDownloading) {
        FDownloading = true;
        // The download waits for the database; it runs after the engine's signal has returned.
        QTimer::singleShot(0, this, &TfrmOrnixWeb::SavedPartReported);
    }
}

// FDownloading stays set from the title change to the end of this method, so a close request or
// another saved title arriving in between, for instance while a message is open, has no effect.
void TfrmOrnixWeb::SavedPartReported()
{
    ShowInfoMsg(this,
        QStringLiteral("追加工Ornixの部品保存が完了しました。") + QStringLiteral("\r\n")
            + QStringLiteral("これから保存された部品データをダウンロードします。"));
    memLog->show();
    AddLog(QStringLiteral("ダウンロード中です。しばらくお待ち下さい..."));
    QString path;
    bool ok = false;
    {
        // The inner block ends the wait cursor before the result message is shown.
        WaitCursor wait;
        ok = DownloadParts(path);
    }
    if (ok) {
        FSavedPath = path;
        const QString text = QStringLiteral("追加工Ornixデータを保存しました:") + QStringLiteral("\r\n") + path
            + QStringLiteral("\r\n") + QStringLiteral("*** ご注意 ***") + QStringLiteral("\r\n")
            + QStringLiteral("「部品設計」画面から追加工Ornixを呼び出している場合") + QStringLiteral("\r\n")
            + QStringLiteral("追加工Ornixの図面は、「設計変更・追加工Ornix」の画面で確認してください")
            + QStringLiteral("\r\n") + QStringLiteral("「部品設計」画面では、追加工Ornixの図面は表示できません");
        AddLog(text);
        ShowInfoMsg(this, text);
        // Hidden on success only; after a failure the log stays open with the reasons until the
        // window closes.
        memLog->hide();
    } else {
        const QString text = QStringLiteral("追加工Ornixデータの取得に失敗しました。") + QStringLiteral("\r\n")
            + QStringLiteral("Webサイトで保存された部品データは、Webサイトに残っています。") + QStringLiteral("\r\n")
            + QStringLiteral("メーカー部品サイトの「登録部品」メニューからご確認ください。");
        AddLog(text);
        ShowInfoMsg(this, text);
    }
    // Needed after a failure as well. Timer1 ends in close(), and closeEvent would ask its
    // question if the status were still designing, or ignore the close if FDownloading were still
    // set. Both are therefore reset before the timer starts.
    FFlow.downloaded();
    FDownloading = false;
    Timer1->start();
}

// Fetches the part, settles the folder, picks a free file name and writes the file, in that order,
// and stops with false at the first step that fails. path may already be filled when the write
// fails, so it counts only when the result is true.
bool TfrmOrnixWeb::DownloadParts(QString &path)
{
    try {
        TVaskFILE file;
        // PrtCount and the list are set to match: one empty record for the one part that is
        // fetched.
        file.Prop.PrtCount = 1;
        file.PartsRec = { TVaskParts {} };
        QString message;
        TZoxDBMan man;
        if (man.GetOrnixParts(FSinacd, FSinacd_Org, &file, message) != 1) {
            AddLog(message);
            ShowErrMsg(message);
            return false;
        }
        AddLog(QStringLiteral("追加工Ornixデータを取得しました"));
        // A missing WorkStatus gives an empty folder and so takes the same way out as a folder
        // that is not set.
        const QString folder = WorkStatus ? WorkStatus->QuarnwIni.QmfPath : QString();
        if (folder.isEmpty()) {
            const QString text = QStringLiteral("部品データの保存先が設定されていません。");
            AddLog(text);
            ShowErrMsg(text);
            return false;
        }
        if (!QFileInfo(folder).isDir()) {
            // mkpath also creates missing parent folders. It fails when a plain file already has
            // that name, which the isDir test lets through to here.
            if (!QDir().mkpath(folder)) {
                const QString text = QStringLiteral("保存先のフォルダを作成できませんでした：") + folder;
                AddLog(text);
                ShowErrMsg(text);
                return false;
            }
            AddLog(QStringLiteral("デフォルトの保存先が無いので作成しました：") + folder);
        }
        bool renamed = false;
        // The name comes from the fetched record, not from FSinacd. value(0) gives a default
        // record if the list is empty, whereas indexing would be invalid.
        path = OrnixPartFilePath(
            folder, file.PartsRec.value(0).SinaCD.toString(), QDateTime::currentDateTime(),
            [](const QString &p) { return QFileInfo::exists(p); }, &renamed);
        if (path.isEmpty()) {
            const QString text = QStringLiteral("取得した部品データに型式がありません。");
            AddLog(text);
            ShowErrMsg(text);
            return false;
        }
        if (renamed)
            AddLog(QStringLiteral("同名ありファイル名変更：") + path);
        TQuarnQMF qmf;
        if (qmf.WriteFileQMF(path, &file) != 1) {
            // Logged without a box of its own; SavedPartReported then shows its general failure
            // text.
            AddLog(qmf.MyMessage());
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        ShowErrMsg(errorText(e));
        return false;
    }
}

void TfrmOrnixWeb::Timer1Timer()
{
    Timer1->stop();
    // The refresh runs before close(), because an accepted close schedules this window, and the
    // callback it holds, for deletion.
    if (FOwnerForm && FOwnerRefresh)
        FOwnerRefresh();
    close();
}

// A running download blocks closing without a message. Otherwise the user is asked if a design is
// open, and the placement is stored only once the close is certain.
void TfrmOrnixWeb::closeEvent(QCloseEvent *event)
{
    if (FDownloading) {
        event->ignore();
        return;
    }
    // The box appears only while designing, since && stops at a false closeAsks(). Any answer but
    // OK keeps the window open.
    if (FFlow.closeAsks()
        && AskMsg(this, QStringLiteral("設計中ですが、終了しますか？"), cmtWarning, cmbOK, { cmbOK, cmbCancel })
            != cmrOK) {
        event->ignore();
        return;
    }
    Timer1->stop();
    if (CommDataM) {
        // The zoom is read here while the browser still exists. updateFile() follows the write so
        // that it covers the new values.
        OrnixWritePlacement(CommDataM->EdgeW9IniCtrl, this, edgeOrnix->zoom());
        CommDataM->EdgeW9IniCtrl.updateFile();
    }
    event->accept();
}

// A double click on the tool bar's panel shows or hides the log; true ends the event there. Other
// events go on to the base class.
bool TfrmOrnixWeb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == plButton && event->type() == QEvent::MouseButtonDblClick) {
        memLog->setVisible(!memLog->isVisible());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// While a design is running, the existing window is brought to the front and the new codes, owner
// and callback are dropped, so the design keeps those it was started with. An idle or saved window
// is reused with the new ones.
TfrmOrnixWeb *ShowOrnixWeb(
    QWidget *owner, const QString &sinacd, const QString &sinacdOrg, QWidget *ownerForm, std::function<void()> refresh)
{
    if (!frmOrnixWeb) {
        // The result of new is not kept because the constructor stores this in frmOrnixWeb, which
        // is read again below.
        new TfrmOrnixWeb(owner);
    } else if (frmOrnixWeb->Status() == TOrnixFlow::Designing) {
        frmOrnixWeb->setWindowState(frmOrnixWeb->windowState() & ~Qt::WindowMinimized);
        frmOrnixWeb->show();
        frmOrnixWeb->raise();
        return frmOrnixWeb;
    }
    TfrmOrnixWeb *w = frmOrnixWeb;
    // Clears the minimised bit alone, so a maximised window stays maximised.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    // The codes must be in place before OpenOrnix, which builds the login address from FSinacd.
    // With an empty code the window is still shown and returned, but no page is loaded.
    w->setSinacd(sinacd);
    w->setSinacd_org(sinacdOrg);
    w->setOwnerForm(ownerForm, std::move(refresh));
    w->show();
    w->OpenOrnix();
    return w;
}
