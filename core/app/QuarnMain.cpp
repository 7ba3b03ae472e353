/*
 * Builds the program's main window and runs its start, its menus and its end. The constructor
 * builds the widgets and FormCreate restores the placement; the first show event runs FormShow,
 * which may check for an update, and Timer2 then does the rest once the window is up. A menu
 * button opens a panel whose job number runPanelJob turns into a screen of the work window.
 * Settings and connection state are shared through the application context: code calls refresh()
 * before reading it and publish() after changing it. Closing first asks the work window, which can
 * refuse.
 */
#include "QuarnMain.h"

#include "CommFunction.h"
#include "FormPlacement.h"
#include "OstrelInf.h"
#include "QuarnAppContext.h"
#include "QuarnMainLogic.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"
#include "RegistryStore.h"
#include "TopMenu.h"
#include "UnitDispDraw.h"
#include "UnitNewsBord.h"
#include "UnitPopWinBase.h"
#include "UpdaterHandOver.h"
#include "VersionCheck.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <exception>
#include <memory>

// Set at the start of the constructor, so code called during construction can already reach the
// window; cleared by the destructor.
TfrmQuarnwMain *frmQuarnwMain = nullptr;

namespace {

const QString kSection = QStringLiteral("frmQuarnwMain");
const QString kSetting = QStringLiteral("SETTING");
const QString kUrls = QStringLiteral("URLS");
const QString kRegQuarnW = QStringLiteral("Software\\KORVEL CORP\\QuarnW");
// Addresses of the maker; Browser.ini [URLS] may name others.
const QString kWebHost = QStringLiteral("https://www.quarn.example.jp");
const QString kCatalogInstaller = QStringLiteral("https://download.quarn.example.jp/quarnw/QuarnPDFCatalogSetup.exe");
const QString kRegistered = QStringLiteral("Quarn会員登録済\n（認証ID変更はこちら）");
const QString kUnregistered = QStringLiteral("Quarn会員未登録\n（登録はこちら）");
const QString kNoUpdateForUnregistered = QStringLiteral(
    "「Quarn」のアップデート情報がありますが\r\n「Quarnクラブ会員登録」がお済みで無いため、自動更新されません。\r\n　登"
    "録をお願い致します。\r\n（ご登録完了後、「Quarn」を再起動すると自動更新がかかります。）");

// When set, it answers the menu panels and the catalogue notice in place of exec(); it gets the
// dialog and returns the dialog result.
std::function<int(QDialog *)> g_panelAnswer;

// Asked anew at each use and not stored, so a context registered later takes effect at once.
TQuarnAppContext *ctx() { return TQuarnAppContext::instance(); }

// A box with the given kind and buttons; the pressed button's result.
TQuarnModalResult ask(QWidget *owner, const QString &text, TQuarnMsgDlgType type, TQuarnMsgDlgBtn active,
    const QList<TQuarnMsgDlgBtn> &buttons)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, type, active, buttons));
    dlg->exec();
    return dlg->QuarnModalResult();
}

void inform(QWidget *owner, const QString &text) { ask(owner, text, cmtInformation, cmbOK, { cmbOK }); }

QString message(const std::exception &e) { return QString::fromUtf8(e.what()); }

QToolButton *menuButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setFixedWidth(144);
    b->setMinimumHeight(40);
    // Checkable, so that menuButtonClick can hold the button down while its panel is open.
    b->setCheckable(true);
    return b;
}

} // namespace

// The order matters: buildHelpMenu hangs its menu on the button made by buildHeader, and
// FormCreate comes last because it uses the shortcut and starts the clock timer. The other timers
// are made here but started elsewhere.
TfrmQuarnwMain::TfrmQuarnwMain(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
{
    setObjectName(QStringLiteral("frmQuarnwMain"));
    frmQuarnwMain = this;
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(central, column);
    buildMenuBar(central, column);
    frmDisplay = new QStackedWidget(central);
    frmDisplay->setObjectName(QStringLiteral("frmDisplay"));
    column->addWidget(frmDisplay, 1);
    setCentralWidget(central);
    buildStatusBar();
    buildHelpMenu();

    auto timer = [this](const QString &name, int ms) {
        auto *t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(ms);
        return t;
    };
    Timer2 = timer(QStringLiteral("Timer2"), 100);
    QuiteTimer = timer(QStringLiteral("QuiteTimer"), 300);
    TimerClose = timer(QStringLiteral("TimerClose"), 100);
    Timer1 = timer(QStringLiteral("Timer1"), 100);
    m_clock = timer(QStringLiteral("ClockTimer"), 1000);
    connect(Timer2, &QTimer::timeout, this, &TfrmQuarnwMain::Timer2Timer);
    // Closes the window from the event loop. FormShow starts this timer instead of calling close()
    // itself, since it still runs inside the show event. The timer repeats by default, so it is
    // stopped first.
    connect(QuiteTimer, &QTimer::timeout, this, [this] {
        QuiteTimer->stop();
        close();
    });
    // Opens the address held in FDLUrlPath and ends the program. With an empty address it reports
    // that and leaves the window open.
    connect(TimerClose, &QTimer::timeout, this, [this] {
        TimerClose->stop();
        if (FDLUrlPath.isEmpty()) {
            ShowErrMsg(QStringLiteral("ダウンロードパスがセットされていません"));
            return;
        }
        ctx()->open(FDLUrlPath);
        close();
    });
    connect(m_clock, &QTimer::timeout, this, &TfrmQuarnwMain::updateClock);

    // The switch key works while any window of the program is active; it is not taken from
    // other programs.
    LMDGlobalHotKey1 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    LMDGlobalHotKey1->setObjectName(QStringLiteral("LMDGlobalHotKey1"));
    LMDGlobalHotKey1->setContext(Qt::ApplicationShortcut);
    connect(LMDGlobalHotKey1, &QShortcut::activated, this, &TfrmQuarnwMain::hotKeyPressed);

    FormCreate();
}

TfrmQuarnwMain::~TfrmQuarnwMain()
{
    // The placement is taken while the widget still exists in full, and goes into the in-memory
    // settings file before that is saved. The work window is a window of its own and is deleted
    // here explicitly.
    MemIniFile &ini = ctx()->quarnwIni();
    WriteFormPlacement(ini, kSection, this);
    if (!isMaximized()) // a maximised window's flag is saved with the settings at exit
        ctx()->saveQuarnwIni();
    delete frmQuarnWork;
    if (frmQuarnwMain == this)
        frmQuarnwMain = nullptr;
}

void TfrmQuarnwMain::setPanelAnswer(std::function<int(QDialog *)> answer) { g_panelAnswer = std::move(answer); }

void TfrmQuarnwMain::buildHeader(QWidget *parent, QVBoxLayout *column)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("plHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 4);
    auto *scroll = new QLabel(
        QStringLiteral("Quarnは、メカニカル加工部品の検索・設計・見積・発注をひとつにしたサービスです。"), header);
    scroll->setObjectName(QStringLiteral("LMDScrollText1"));
    // Ignoring the text's own width lets the window become narrower than this long sentence.
    scroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(scroll, 1);
    // The target "site" is just a marker that makes linkActivated fire; the real address is read
    // from Browser.ini when the link is clicked.
    lbCpSite = new QLabel(QStringLiteral("<a href=\"site\">メカニカル加工部品サイトへ</a>"), header);
    lbCpSite->setObjectName(QStringLiteral("lbCpSite"));
    // Hidden until FormShow knows whether the program works offline.
    lbCpSite->hide();
    connect(lbCpSite, &QLabel::linkActivated, this, [] {
        ctx()->open(
            ctx()->browserIni().readString(kUrls, QStringLiteral("URL_CP_SITE"), kWebHost + QStringLiteral("/parts/")));
    });
    row->addWidget(lbCpSite);
    sbtnKaiinTouroku = new QPushButton(kUnregistered, header);
    sbtnKaiinTouroku->setObjectName(QStringLiteral("sbtnKaiinTouroku"));
    connect(sbtnKaiinTouroku, &QPushButton::clicked, this, &TfrmQuarnwMain::sbtnKaiinTourokuClick);
    row->addWidget(sbtnKaiinTouroku);
    auto *print = new QToolButton(header);
    print->setObjectName(QStringLiteral("LMDSpeedButton1"));
    print->setText(QStringLiteral("各種帳票印刷"));
    print->setPopupMode(QToolButton::InstantPopup);
    print->hide();
    row->addWidget(print);
    auto *pdf = new QToolButton(header);
    pdf->setObjectName(QStringLiteral("sbtnPDFCatalog"));
    pdf->setText(QStringLiteral("PDFカタログ"));
    pdf->setPopupMode(QToolButton::InstantPopup);
    pdf->hide();
    row->addWidget(pdf);
    auto *contact = new QPushButton(QStringLiteral("お問い合わせ"), header);
    contact->setObjectName(QStringLiteral("sbtnToiawase"));
    connect(contact, &QPushButton::clicked, this, &TfrmQuarnwMain::sbtnToiawaseClick);
    row->addWidget(contact);
    sbtnHelp = new QToolButton(header);
    sbtnHelp->setObjectName(QStringLiteral("sbtnHelp"));
    sbtnHelp->setText(QStringLiteral("ヘルプ"));
    sbtnHelp->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(sbtnHelp);
    sbtnClose = new QPushButton(QStringLiteral("終 了"), header);
    sbtnClose->setObjectName(QStringLiteral("sbtnClose"));
    connect(sbtnClose, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(sbtnClose);
    column->addWidget(header);

    popPrint = new QMenu(this);
    popPrint->setObjectName(QStringLiteral("popPrint"));
    const char16_t *forms[] = { u"エントリカード（カタログ送付先の登録・変更）.pdf", u"カタログ送付請求カード.pdf",
        u"コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf", u"Quarn特注依頼書.pdf" };
    int tag = 0;
    for (const char16_t *f : forms) {
        // A QString of its own per pass, captured by value, because the action runs long after the
        // loop has ended.
        const QString name = QString::fromUtf16(f);
        QAction *a = popPrint->addAction(
            QString(name).remove(QStringLiteral(".pdf")), this, [this, name] { openProgramPdf(name); });
        // The actions carry the numbers 1, 2, 3 and so on in menu order.
        a->setData(++tag);
    }
    print->setMenu(popPrint);
    popPDFCatalog = new QMenu(this);
    popPDFCatalog->setObjectName(QStringLiteral("popPDFCatalog"));
    const char *catalogs[] = { "/quarnw/pdf_catalog/Quarn_PDF_Catalog.pdf",
        "/quarnw/pdf_catalog/Quarn_PDF_HP_Catalog.pdf", "/quarnw/pdf_catalog/Quarn_PDF_STD_Catalog.pdf" };
    tag = 0;
    for (const char *c : catalogs) {
        const QString url = kWebHost + QLatin1String(c);
        QAction *a = popPDFCatalog->addAction(QLatin1String(c).mid(21), this, [url] { ctx()->open(url); });
        a->setData(++tag);
    }
    pdf->setMenu(popPDFCatalog);
}

void TfrmQuarnwMain::buildMenuBar(QWidget *parent, QVBoxLayout *column)
{
    plMenu = new QWidget(parent);
    plMenu->setObjectName(QStringLiteral("plMenu"));
    auto *row = new QHBoxLayout(plMenu);
    row->setContentsMargins(4, 2, 4, 2);
    m_menuGroup = new QButtonGroup(this);
    m_menuGroup->setExclusive(false); // a button is down only while its panel is open
    // The object names do more than label the buttons: menuButtonClick picks the panel class by
    // them and runPanelJob the group of jobs. A renamed button must be renamed there too.
    const std::pair<const char *, const char16_t *> buttons[]
        = { { "tbtnKensaku", u"商品検索" }, { "tbtnDesign", u"設計" }, { "tbtnKanri", u"登録部品管理" },
              { "tbtnOrder", u"見積・発注" }, { "tbtnMente", u"メンテナンス" } };
    for (const auto &[name, caption] : buttons) {
        QToolButton *b = menuButton(plMenu, QString::fromLatin1(name), QString::fromUtf16(caption));
        m_menuGroup->addButton(b);
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, b] { menuButtonClick(b); });
    }
    auto *setumei = new QToolButton(plMenu);
    setumei->setObjectName(QStringLiteral("tbtnSetumei"));
    setumei->setText(QStringLiteral("説明"));
    connect(setumei, &QToolButton::clicked, this, &TfrmQuarnwMain::tbtnSetumeiClick);
    row->addWidget(setumei);
    row->addStretch(1);
    plGoToDe = new QWidget(plMenu);
    plGoToDe->setObjectName(QStringLiteral("plGoToDe"));
    auto *goRow = new QHBoxLayout(plGoToDe);
    goRow->setContentsMargins(2, 2, 2, 2);
    sbtnGotoSub = new QToolButton(plGoToDe);
    sbtnGotoSub->setObjectName(QStringLiteral("sbtnGotoSub"));
    sbtnGotoSub->setText(QStringLiteral("画面切り替え"));
    sbtnGotoSub->setToolTip(QStringLiteral("画面切り替え"));
    sbtnGotoSub->setStatusTip(QStringLiteral("設計画面に切り替えます。　Ctrl + Tab キーでも切り替えることができます"));
    // Disabled at first, as there is no work window to switch to; hotKeyPressed also looks at this
    // state.
    sbtnGotoSub->setEnabled(false);
    connect(sbtnGotoSub, &QToolButton::clicked, this, &TfrmQuarnwMain::sbtnGotoSubClick);
    goRow->addWidget(sbtnGotoSub);
    row->addWidget(plGoToDe);
    column->addWidget(plMenu);
}

void TfrmQuarnwMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    stPanel0 = new QPushButton(QStringLiteral("設計画面へ"), this);
    stPanel0->setObjectName(QStringLiteral("StatusBarPanel0"));
    stPanel0->setFixedWidth(80);
    stPanel0->setEnabled(false); // until a work window exists
    connect(stPanel0, &QPushButton::clicked, this, [this] {
        if (frmQuarnWork)
            sbtnGotoSubClick();
    });
    // A width of 0 leaves the label free to grow; the hint panel uses this together with its
    // stretch factor to take up the rest of the bar.
    auto label = [this](const QString &name, int width) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        if (width > 0)
            l->setFixedWidth(width);
        return l;
    };
    stPanel1 = label(QStringLiteral("StatusBarPanel1"), 132);
    stPanel2 = label(QStringLiteral("StatusBarPanel2"), 40);
    stPanel3 = label(QStringLiteral("StatusBarPanel3"), 40);
    stPanel4 = label(QStringLiteral("StatusBarPanel4"), 80);
    stPanel5 = label(QStringLiteral("StatusBarPanel5"), 0);
    bar->addWidget(stPanel0);
    bar->addWidget(stPanel1);
    bar->addWidget(stPanel2);
    bar->addWidget(stPanel3);
    bar->addWidget(stPanel4);
    bar->addWidget(stPanel5, 1);
    // Empties the hint panel once when a hint with a time limit runs out.
    m_hintTimer = new QTimer(this);
    m_hintTimer->setSingleShot(true);
    connect(m_hintTimer, &QTimer::timeout, stPanel5, &QLabel::clear);
    // Fills the clock at once; the first tick would come a second after FormCreate starts the
    // timer.
    updateClock();
}

void TfrmQuarnwMain::showHint(const QString &hint, int timeoutMs)
{
    // Stopped first, so that the time limit of an earlier hint cannot wipe the new one. With a
    // limit of 0 the hint stays until another replaces it.
    m_hintTimer->stop();
    if (!isVisible())
        return;
    stPanel5->setText(hint);
    if (timeoutMs > 0 && !hint.isEmpty())
        m_hintTimer->start(timeoutMs);
}

bool TfrmQuarnwMain::event(QEvent *event)
{
    // Hints go into the hint panel only: a status-bar message would hide the other panels.
    if (event->type() == QEvent::StatusTip) {
        // Qt sends an empty tip when the pointer leaves a widget, and this clears the panel.
        // Returning true keeps QMainWindow from showing the tip as a status-bar message.
        showHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmQuarnwMain::updateClock()
{
    stPanel1->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
}

void TfrmQuarnwMain::openProgramPdf(const QString &name)
{
    ctx()->open(ctx()->programFile(QStringLiteral("pdf/") + name));
}

void TfrmQuarnwMain::buildHelpMenu()
{
    popHelp = new QMenu(this);
    popHelp->setObjectName(QStringLiteral("popHelp"));
    // Adds one named entry to the help menu. Entries made with visible false exist in full and can
    // be found by their object name, but do not show.
    auto item = [this](const QString &name, const QString &caption, bool visible, auto &&action) {
        QAction *a = popHelp->addAction(caption, this, action);
        a->setObjectName(name);
        a->setVisible(visible);
        return a;
    };
    // The player dialog lives on the stack for the length of exec(); the callers capture this
    // small function by value, because it is gone when buildHelpMenu returns.
    auto demo = [this](const QString &file, const QString &caption) {
        TfrmQuarnInstallDemoPreview dlg(this);
        dlg.setWindowTitle(caption);
        dlg.setFileName(ctx()->docFile(file));
        dlg.exec();
    };
    item(QStringLiteral("mnuManual"), QStringLiteral("CD版Quarn操作マニュアル"), false, [this] {
        openProgramPdf(ctx()->browserIni().readString(
            QStringLiteral("PDF"), QStringLiteral("QUARN_MANUAL"), QStringLiteral("cd_manu.pdf")));
    });
    item(QStringLiteral("mnuQuarnDemo"), QStringLiteral("Quarn　ご利用デモ"), false,
        [demo] { demo(QStringLiteral("quarn.swf"), QStringLiteral("Quarnご利用デモ")); });
    item(QStringLiteral("mnuTolvanDemo"), QStringLiteral("Tolvan　ご利用デモ"), false,
        [demo] { demo(QStringLiteral("Tolvan.swf"), QStringLiteral("Tolvanご利用デモ")); });
    item(QStringLiteral("mnuPDFCatalogSetup"), QStringLiteral("Quarn カタログPDFセットアップダウンロード"), true, [] {
        ctx()->open(ctx()->browserIni().readString(kUrls, QStringLiteral("URL_PDF_CATALOG"), kCatalogInstaller));
    });
    popHelp->addSeparator();
    item(QStringLiteral("mnuFaxForm"), QStringLiteral("Quarnクラブ会員登録FAX申込用紙印刷"), true, [this] {
        openProgramPdf(ctx()->browserIni().readString(
            QStringLiteral("PDF"), QStringLiteral("TOUROKU_FAX"), QStringLiteral("Quarnクラブ会員登録用紙.pdf")));
    });
    // This separator belongs to the hidden submenu below and is hidden with it, otherwise two
    // lines would follow each other.
    popHelp->addSeparator()->setVisible(false);
    QMenu *assoc = popHelp->addMenu(QStringLiteral("Quarn関連付けの設定・解除"));
    assoc->menuAction()->setObjectName(QStringLiteral("mnuAssociation"));
    // A submenu is hidden through its menu action; hiding the QMenu itself would leave the entry
    // in place.
    assoc->menuAction()->setVisible(false);
    // Runs QuarnMente with one option, through the context's hook when there is one, else
    // directly. The wait cursor lasts until the function returns.
    auto mente = [](const QString &option) {
        WaitCursor wait;
        if (ctx()->runProgram)
            ctx()->runProgram(ctx()->programFile(QStringLiteral("QuarnMente")), { option });
        else
            RunProgram(ctx()->programFile(QStringLiteral("QuarnMente")), { option });
    };
    assoc->addAction(
        QStringLiteral("拡張子qmfをQuarnに関連付けします"), this, [mente] { mente(QStringLiteral("/SET_EXT")); });
    assoc->addAction(QStringLiteral("拡張子qmfのQuarnへの関連付けを解除します"), this,
        [mente] { mente(QStringLiteral("/DEL_EXT")); });
    popHelp->addSeparator();
    item(
        QStringLiteral("mnuUpdateCheck"), QStringLiteral("アップデートチェック"), true, [this] { UpdateCheckClick(); });
    item(QStringLiteral("mnuVersion"), QStringLiteral("バージョン情報(&A)"), true, [this] {
        if (ctx()->showSettings)
            ctx()->showSettings(this, 3);
    });
    sbtnHelp->setMenu(popHelp);
}

void TfrmQuarnwMain::FormCreate()
{
    // An exception is shown and not passed on, so the window still gets built; the steps after the
    // failing one, such as restoring the placement, are then left out.
    try {
        TQuarnAppContext *c = ctx();
        if (c->deleteTmpFilesAll)
            c->deleteTmpFilesAll();
        setWindowIcon(QApplication::windowIcon());
        const QString title = QApplication::applicationDisplayName();
        setWindowTitle(title.isEmpty() ? QStringLiteral("アプリ版Quarn") : title);
        FDLUrlPath.clear();
        FVerCheck_Result = -1;
        // A missing hook counts as nothing to do. A result other than 0 is reported, but the start
        // goes on.
        if (c->initTamsel && c->initTamsel(c->programFile(QStringLiteral("TAMSEL.INI")), 8) != 0)
            ShowErrMsg(QStringLiteral("Tamsel.dllの初期化に失敗しました。"));
        // Without stored values the window opens at 0, 0 with 940 x 666, not maximised. Negative
        // positions are raised to 0.
        ApplyFormPlacement(this, ReadFormPlacement(c->quarnwIni(), kSection, { 0, 0, 940, 666, false }, true));
        LMDGlobalHotKey1->setEnabled(true);
        m_clock->start();
    } catch (const std::exception &e) {
        ShowErrMsg(QStringLiteral("MAIN CREATE:") + message(e));
    }
}

void TfrmQuarnwMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again when a hidden window is shown, but the start must run once.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmQuarnwMain::FormShow()
{
    // Tells AppException that an error falls into the start. It is reset where the start has run
    // through; the returns that end the program leave it set.
    FShowing = true;
    try {
        TQuarnAppContext *c = ctx();
        c->refresh();
        const TQuarnCommandLine cmd = ParseQuarnCommandLine(m_arguments);
        bool skipCheck = false;
        if (cmd.noConnect) {
            const TQuarnModalResult r = ask(this,
                QStringLiteral(
                    "ネット非接続モードで起動されました。\r\n今後もネット非接続モードで起動しますか？\r\n\r\n"
                    "　はい ：次回以降自動的にネット非接続モードで起動します。\r\n"
                    "　　　　 次回は通常の「Quarn」のアイコンから起動してください。\r\n"
                    "　　　　 設定解除は、初期設定メニューからいつでも変更可能です。\r\n\r\n"
                    "いいえ ：都度ネットに接続するか確認します。"),
                cmtConfirmation, cmbYes, { cmbYes, cmbNo });
            // Yes makes the choice lasting: publish() passes it to the running program and the
            // settings file keeps it for later starts. No leaves the offline flag as it is; the
            // update check is skipped in both cases.
            if (r == cmrYes) {
                c->OFFLine = true;
                c->publish();
                c->quarnwIni().writeBool(kSetting, QStringLiteral("OFFLine"), true);
                c->saveQuarnwIni();
            }
            skipCheck = true;
        }
        // A one-time mark left by AppException when the previous start failed. It is reset and
        // saved before anything else is tried, so the start after this one checks for updates
        // again.
        if (c->quarnwIni().readString(kSetting, QStringLiteral("SKIP"), QStringLiteral("0")) == QLatin1String("1")) {
            c->quarnwIni().writeString(kSetting, QStringLiteral("SKIP"), QStringLiteral("0"));
            c->saveQuarnwIni();
            skipCheck = true;
        }
        if (!skipCheck && c->isVerCheck) {
            try {
                // True means that the updater is running and waits for the program to end, so the
                // top page is not built and the timer closes the window.
                if (StartUpdateCheck()) {
                    QuiteTimer->start();
                    return;
                }
            } catch (const std::exception &e) {
                // An error that gets out of the check ends the program as well, after it has been
                // shown.
                ShowErrMsg(message(e));
                QuiteTimer->start();
                return;
            }
        }
        lbCpSite->setVisible(!c->OFFLine);
        // Built on the title that FormCreate set, so this must run once; a second pass would take
        // the finished caption as its base.
        const QString caption = MainCaption(windowTitle(), c->REG_SysVer, c->OFFLine, c->DebugMode, c->DebugHost);
        setWindowTitle(caption);
        QApplication::setApplicationDisplayName(caption);
        ShowInDisplay(0, true);
        // The remaining start-up work talks to the database and may open dialogs. The timer puts
        // it off until this show event is over and the window can be painted.
        Timer2->setSingleShot(true);
        Timer2->start();
        FShowing = false;
    } catch (const std::exception &e) {
        ShowErrMsg(QStringLiteral("MAIN SHOW:") + message(e));
    }
}

void TfrmQuarnwMain::ShowInDisplay(int kind, bool Display)
{
    try {
        // Just kind 0 with Display true does anything. The top page is made at the first call and
        // reused later, so it keeps its state.
        if (kind != 0 || !Display)
            return;
        if (!m_top) {
            m_top = new TfrmQuarnTop(this);
            frmDisplay->addWidget(m_top);
        }
        frmDisplay->setCurrentWidget(m_top);
        m_top->activateWindow();
    } catch (const std::exception &e) {
        ShowErrMsg(QStringLiteral("MAIN FormDisplay:") + message(e));
    }
}

bool TfrmQuarnwMain::OnlineCheck()
{
    // A window that is not visible counts as offline, without asking the context. FormShow can
    // rely on this check because Qt marks a widget visible before it sends the show event.
    if (!isVisible())
        return false;
    ctx()->refresh();
    const bool online = ctx()->isOnline();
    stPanel4->setText(online ? QStringLiteral("ON LINE") : QStringLiteral("OFF LINE"));
    return online;
}

// Returns 1 when a newer version is there, 0 when the installed one is current and -1 when the
// check failed; the callers decide by these values. What was read goes into the context and is
// published even after an error.
int TfrmQuarnwMain::VerCheck()
{
    TQuarnAppContext *c = ctx();
    c->refresh();
    try {
        QString host;
        int port = 0;
        // The proxy of the program's settings comes first, then the one of the system's internet
        // settings. If neither exists, an empty host and port 0 stand for a direct connection.
        if (c->UseProxy) {
            host = c->ProxyAddress;
            port = c->ProxyPort;
        } else if (!GetIEProxy(host, port)) {
            host.clear();
            port = 0;
        }
        // The leading "::" picks the free function; without it the member would be meant, which
        // takes no arguments.
        const TVerCheck check = ::VerCheck(c->URLVerInfoDat, host, port, c->REG_SysVer, c->httpGet);
        c->NEW_SysVer = check.info.NEW_SysVer;
        c->NEW_ExeVer = check.info.NEW_ExeVer;
        c->UpdateFilePath = check.info.UpdateFilePath;
        c->Mes = check.info.Mes;
        c->NewLogin = check.info.NewLogin;
        c->isHTTPS = check.info.isHTTPS;
        c->publish();
        if (!check.error.isEmpty()) {
            // The client's reason (often in English) after the program's own words.
            inform(this, QStringLiteral("バージョン情報を確認できませんでした。\r\n理由：") + check.error);
            return -1;
        }
        return check.result;
    } catch (const std::exception &e) {
        inform(this, message(e));
        return -1;
    }
}

void TfrmQuarnwMain::runUpdater(bool atStart)
{
    TQuarnAppContext *c = ctx();
    const TUpdaterStart start = BuildUpdaterArguments(
        c->UpdateFilePath, c->UseProxy, c->ProxyAddress, c->ProxyPort, c->ProxyUsername, c->ProxyPassword);
    const QString notice
        = atStart ? QStringLiteral("「Quarn」を一端終了します。\r\n") : QStringLiteral("「Quarn」を終了します。\r\n");
    // The box has just an OK button: the callers have already asked for consent, and this tells
    // the user what will happen.
    ask(this,
        notice
            + QStringLiteral("ダンロードが始まり、完了後にアップデートが開始されます。\r\nアップデートが終了したら、「Q"
                             "uarn」を再度、起動してください。"),
        cmtConfirmation, cmbOK, { cmbOK });
    const bool ok = c->startUpdater ? c->startUpdater(start) : StartUpdater(c->programFolder, start);
    // Kept for StartUpdateCheck, which returns it to FormShow as the decision to end the program.
    m_startedUpdater = ok;
    if (!ok)
        ShowErrMsg(atStart ? QStringLiteral("起動に失敗しました") : QStringLiteral("Updateの起動に失敗しました"));
}

bool TfrmQuarnwMain::StartUpdateCheck()
{
    TQuarnAppContext *c = ctx();
    c->refresh();
    // The order of the conditions saves work: offline, VerCheck is not called and no connection is
    // tried. A failed check, a current version or a missing update path lets the start go on.
    if (!OnlineCheck() || VerCheck() != 1 || c->UpdateFilePath.isEmpty())
        return false;
    // Users without a membership are told about the update but not offered it.
    if (c->MemberType == tNohaveID) {
        ShowWarnMsg(kNoUpdateForUnregistered);
        return false;
    }
    if (ask(this, QStringLiteral("「Quarn」の最新バージョンがあります。\r\nインストールしますか？"), cmtConfirmation,
            cmbYes, { cmbYes, cmbNo })
        != cmrYes)
        return false;
    runUpdater(true);
    return m_startedUpdater;
}

void TfrmQuarnwMain::UpdateCheckClick()
{
    TQuarnAppContext *c = ctx();
    c->refresh();
    const int r = VerCheck();
    // An update without a path does not count: a result of 1 with an empty path fails this test
    // and the next and ends in the warning that the check failed.
    if (r == 1 && !c->UpdateFilePath.isEmpty()) {
        if (c->MemberType == tNohaveID) {
            ShowWarnMsg(kNoUpdateForUnregistered);
            return;
        }
        if (ask(this, QStringLiteral("「Quarn」の最新バージョンがあります。\r\nインストールしますか？"),
                cmtConfirmation, cmbYes, { cmbYes, cmbNo })
            != cmrYes)
            return;
        runUpdater(false);
        close();
    } else if (r == 0) {
        ask(this, QStringLiteral("お使いのバージョンは最新です"), cmtInformation, cmbOK, { cmbOK });
    } else {
        ShowWarnMsg(QStringLiteral("バージョンチェックに失敗しました"));
    }
}

void TfrmQuarnwMain::InsertUserUpdate()
{
    TQuarnAppContext *c = ctx();
    // Clear, append and execute belong together in this order, as they work on shared state and
    // not on an object. Exceptions are left to Timer2Timer, which reports them.
    SqlClearSQL();
    SqlAppendSQL(InsertUserUpdateSQL(c->CUST_NO, c->TANTOUID, c->LOGINID, c->MemberType, c->REG_SysVer, c->REG_ExeVer));
    SqlExecute();
}

// The second half of the start, in a fixed order: member state, usage record, web addresses, a
// design file from the command line, sign-up, catalogue notice. The first steps catch their own
// errors, so a database that does not answer does not keep the later ones from running.
void TfrmQuarnwMain::Timer2Timer()
{
    Timer2->stop();
    TQuarnAppContext *c = ctx();
    c->refresh();
    // A first login is treated as not registered from here on, which leads to the sign-up offer
    // further down.
    if (c->MemberType == tFirstLogin) {
        c->MemberType = tNohaveID;
        c->publish();
    }
    const TQuarnCommandLine cmd = ParseQuarnCommandLine(m_arguments);
    // False when the program was started with the no-connection switch; the database steps and the
    // sign-up offer are then left out.
    const bool normalStart = !cmd.noConnect;

    try {
        RegistryStore reg = RegistryStore::currentUser();
        // A missing value reads as "1", which means nothing to do; another value, such as "0",
        // asks for one record.
        if (reg.readString(kRegQuarnW, QStringLiteral("CHECK_DONE"), QStringLiteral("1")) != QLatin1String("1")
            && normalStart) {
            // Marked as done before the record is written, so a failing insert is not tried again
            // at the next start.
            reg.writeString(kRegQuarnW, QStringLiteral("CHECK_DONE"), QStringLiteral("1"));
            if ((c->MemberType == tECUser || c->MemberType == tZOXUser || c->MemberType == tNohaveID) && c->isOnline())
                InsertUserUpdate();
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QStringLiteral("利用状況の登録に失敗しました\r\n") + message(e));
    }

    // Addresses in Browser.ini replace those of the context; a missing key keeps the current
    // address, since that is given as the default.
    auto readUrls = [c] {
        c->NewMasterMode = true;
        c->URLKeldWeb = c->browserIni().readString(kUrls, QStringLiteral("VORNE_URLKELDWEB"), c->URLKeldWeb);
        c->URLZox = c->browserIni().readString(kUrls, QStringLiteral("VORNE_URLZOX"), c->URLZox);
    };
    // Read before the database is asked, so the addresses hold offline and after a failed query
    // too.
    readUrls();
    c->publish();
    if (normalStart && !c->OFFLine) {
        try {
            SqlClearSQL();
            // ROWNUM = 1 is Oracle's way to fetch a single row.
            SqlAppendSQL(QStringLiteral("SELECT VORNE_START, EC70_START FROM APCONTROL WHERE ROWNUM = 1"));
            SqlExecute();
            c->NewAuthMode = SqlGetValueAsString(0, QStringLiteral("EC70_START")) == QLatin1String("1");
            readUrls();
            c->publish();
        } catch (const std::exception &) {
            ShowErrMsg(QStringLiteral("環境設定の読み込みに失敗しました"));
        }
    }

    if (!cmd.qmfFile.isEmpty()) {
        FOpenQmfFile = cmd.qmfFile;
        TfrmQuarnWork *work = TfrmQuarnWork::ShowWork(this);
        // Opens the redesign form, which is then looked up by its class name. The file name
        // reaches it as the property "OpenQmfFile", so this window needs no knowledge of the
        // form's class. If the form is not found, the name is dropped.
        work->OpenReDesignOrnix(this, {}, {});
        if (TQuarnCustomForm *redesign = TfrmQuarnWork::Instance(QStringLiteral("TfrmReDesignOrnix")))
            redesign->setProperty("OpenQmfFile", FOpenQmfFile);
        FOpenQmfFile.clear();
    }

    WaitMsec(100);

    if (c->MemberType == tNohaveID || c->MemberType == tFirstLogin) {
        if (normalStart)
            sbtnKaiinTourokuClick();
    } else {
        setRegisteredLook(true);
    }

    const QString shownVer
        = RegistryStore::currentUser().readString(kRegQuarnW, QStringLiteral("PDF_Catalog_Ver"), QStringLiteral("0"));
    // The notice comes when the version noted in the registry differs from the context's and the
    // user has not switched it off. With nothing noted, "0" is compared, so a version "3" brings
    // it up.
    if (shownVer != c->PDFCatalogVer
        && c->quarnwIni().readBool(kSetting, QStringLiteral("PDF_CATALOG_MES_DISP_VER"), true)) {
        TfrmNewsBord notice(this);
        notice.SetURL(c->browserIni().readString(kUrls, QStringLiteral("URL_PDF_CATALOG"), kCatalogInstaller));
        if (g_panelAnswer)
            g_panelAnswer(&notice);
        else
            notice.exec();
    }
}

void TfrmQuarnwMain::setRegisteredLook(bool registered)
{
    // The palette is copied, changed in one colour and set again, which leaves the button's other
    // colours alone.
    QPalette pal = sbtnKaiinTouroku->palette();
    pal.setColor(QPalette::ButtonText, registered ? QColor(Qt::black) : QColor(Qt::red));
    sbtnKaiinTouroku->setPalette(pal);
    sbtnKaiinTouroku->setText(registered ? kRegistered : kUnregistered);
}

void TfrmQuarnwMain::sbtnKaiinTourokuClick()
{
    TQuarnAppContext *c = ctx();
    c->refresh();
    // Asks for the keys held down at this moment. The state of the last input event would not do,
    // because Timer2Timer also calls this method without a click.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const bool ctrlAlt = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    // A registered member gets the settings dialog; holding Ctrl and Alt leads to the sign-up
    // wizard all the same.
    if (!ctrlAlt && (c->MemberType == tECUser || c->MemberType == tZOXUser)) {
        if (c->showSettings)
            c->showSettings(this, 0);
        return;
    }
    // Without a wizard hook ok is false and the hint below is shown. The wizard opens on page 0
    // when online, else on page 3.
    const bool ok = c->showSignUp && c->showSignUp(this, c->isOnline() ? 0 : 3, c->LOGINID, c->PW);
    c->refresh(); // the wizard may have changed the member
    if (ok) {
        setRegisteredLook(true);
        return;
    }
    // Reached when the wizard did not end with OK. The button goes back to red for users without
    // an ID; for others it keeps its look.
    if (c->MemberType == tNohaveID)
        setRegisteredLook(false);
    const QString hint = QStringLiteral("「Quarn会員登録」はここをクリックしてください");
    showHint(hint, 5000);
    if (isVisible())
        QToolTip::showText(
            sbtnKaiinTouroku->mapToGlobal(sbtnKaiinTouroku->rect().bottomLeft()), hint, sbtnKaiinTouroku);
}

void TfrmQuarnwMain::sbtnGotoSubClick()
{
    if (!frmQuarnWork)
        return;
    // show() and raise() would leave a minimised window minimised, so it is restored first.
    if (frmQuarnWork->isMinimized())
        frmQuarnWork->showNormal();
    frmQuarnWork->show();
    frmQuarnWork->raise();
    frmQuarnWork->activateWindow();
}

void TfrmQuarnwMain::hotKeyPressed()
{
    if (!frmQuarnWork)
        return;
    // The shortcut fires in whichever window of the program is active, so the active one decides
    // the direction: from here to the work window, or from there back to the top. In another
    // window nothing happens.
    QWidget *active = QApplication::activeWindow();
    if (active == this && sbtnGotoSub->isEnabled())
        sbtnGotoSubClick();
    else if (active == frmQuarnWork)
        frmQuarnWork->sbtnGotoTopClick();
}

void TfrmQuarnwMain::tbtnSetumeiClick() { ctx()->open(ctx()->docFile(QStringLiteral("korvelcp\\QuarnMenu.pdf"))); }

void TfrmQuarnwMain::sbtnToiawaseClick()
{
    TQuarnAppContext *c = ctx();
    if (c->isOnline()) {
        c->open(
            c->browserIni().readString(kUrls, QStringLiteral("URL_TOIAWASE"), kWebHost + QStringLiteral("/contact/")));
        return;
    }
    inform(this,
        QStringLiteral("インターネットに接続できませんでした\r\n次に表示する「コミュニケーションカード」を印刷してソラ"
                       "ンデ窓口へＦＡＸしてください。"));
    openProgramPdf(QStringLiteral("コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf"));
}

void TfrmQuarnwMain::menuButtonClick(QToolButton *button)
{
    // The point just below the button, 2 pixels in from its left edge, in screen coordinates, as
    // the panel is a window of its own.
    const QPoint pos = button->mapToGlobal(QPoint(2, button->height()));
    const QString name = button->objectName();
    if (!m_panel) {
        if (name == QLatin1String("tbtnKensaku"))
            m_panel = new TfrmPopKensaku(this, pos, 'L');
        else if (name == QLatin1String("tbtnDesign"))
            m_panel = new TfrmPopDesign(this, pos, 'L');
        else if (name == QLatin1String("tbtnKanri"))
            m_panel = new TfrmPopKanri(this, pos, 'L');
        else if (name == QLatin1String("tbtnOrder"))
            m_panel = new TfrmPopOrder(this, pos, 'L');
        else
            m_panel = new TfrmPopMente(this, pos, 'L');
    }
    button->setChecked(true);
    // This call owns the panel, although it also has the main window as its parent. It must stay
    // alive until runPanelJob has read the job number and the edits, and is destroyed at the end
    // of the method.
    std::unique_ptr<TfrmPopWinBase> panel(m_panel.data());
    // exec() blocks until the panel is closed, so the button is held down for just that time.
    const int result = g_panelAnswer ? g_panelAnswer(panel.get()) : panel->exec();
    button->setChecked(false);
    try {
        if (result == QDialog::Accepted)
            runPanelJob(button, panel.get());
    } catch (const std::exception &e) {
        // Errors of a job end here, so the step after a search still runs.
        ShowErrMsg(message(e));
    }
    if (name == QLatin1String("tbtnKensaku"))
        sbtnGotoSubClick(); // the work window comes forward after a search, whatever was chosen
}

void TfrmQuarnwMain::runPanelJob(QToolButton *button, TfrmPopWinBase *panel)
{
    const QString name = button->objectName();
    const int job = panel->FJobNo;
    // Tells whether the job needs the work window, so that it is not opened for nothing. For
    // example, job 2 of tbtnKanri opens it, while job 3 does not. Where this is false, work is
    // null below, so a new job that uses work must be covered here as well.
    bool needsWork = true;
    if (name == QLatin1String("tbtnKensaku"))
        needsWork = job != 7;
    else if (name == QLatin1String("tbtnDesign"))
        needsWork = job != 4;
    else if (name == QLatin1String("tbtnKanri"))
        needsWork = job == 1 || job == 2;
    else if (name == QLatin1String("tbtnMente"))
        needsWork = job != 2;
    TfrmQuarnWork *work = needsWork ? TfrmQuarnWork::ShowWork(this) : nullptr;

    if (name == QLatin1String("tbtnKensaku")) {
        // The cast has no check at run time: it relies on menuButtonClick having made this class
        // for the same button name.
        auto *search = static_cast<TfrmPopKensaku *>(panel);
        // Copies a text from the panel into the guide form and starts the search there. The edit
        // is found by object name and the handler by method name, so a rename in the guide form
        // compiles but no longer works, and the handler has to be known to Qt's meta-object
        // system.
        auto guideSearch = [&](const char *edit, QLineEdit *from, const char *handler) {
            TQuarnCustomForm *guide = work->OpenShohinKensaku(button);
            if (!guide)
                return;
            if (auto *target = guide->findChild<QLineEdit *>(QLatin1String(edit))) {
                // Emptied first, so that the guide always sees the text arrive, even the text it
                // holds already (it then drops the result list of its own earlier search).
                target->clear();
                target->setText(from->text());
            }
            QMetaObject::invokeMethod(guide, handler);
        };
        switch (job) {
        case 1:
            // Handed over as a property, so the guide's class need not be known here.
            if (TQuarnCustomForm *guide = work->OpenShohinKensaku(button))
                guide->setProperty("BunruiIndex", 0);
            break;
        case 2:
            guideSearch("edtMirvCode", search->edtMirvCode, "sbtnFindMirvClick");
            break;
        case 3:
            guideSearch("edtPage", search->edtPage, "sbtnFindPageClick");
            break;
        case 4:
            guideSearch("edtPartsName", search->edtPartsName, "sbtnFindNameClick");
            break;
        case 6:
            work->OpenStdChg(button);
            break;
        default:
            break;
        }
    } else if (name == QLatin1String("tbtnDesign")) {
        auto *design = static_cast<TfrmPopDesign *>(panel);
        if (job == 1) {
            // The query mode is set first, so that it is in place when OpenVASK receives the typed
            // code.
            work->setVASK_QueryMode(tSinacd);
            work->OpenVASK(button, design->edtInputCode->text());
        } else if (job == 3) {
            work->OpenReDesignOrnix(button, {}, {});
        }
    } else if (name == QLatin1String("tbtnKanri")) {
        if (job == 1)
            work->OpenMirvCalcExp(button, {}, {});
        else if (job == 2)
            work->OpenOrderedGet(button);
    } else if (name == QLatin1String("tbtnOrder")) {
        if (job == 1)
            work->OpenEsteOrder(button, {}, {});
        else if (job == 2)
            work->OpenKikakugaiList(button, {}, {}, nullptr);
    } else if (name == QLatin1String("tbtnMente")) {
        if (job == 1) {
            work->OpenImpExp(button);
        } else if (job == 2) {
            // This job runs without the work window: the settings dialog belongs to the main
            // window, and its true result asks for the program to end.
            TQuarnAppContext *c = ctx();
            if (c->showSettings && c->showSettings(this, 0))
                close();
        } else if (job == 3) {
            work->OpenJ8W9Check(button);
        }
    }
}

void TfrmQuarnwMain::closeEvent(QCloseEvent *event)
{
    if (frmQuarnWork) {
        // The work window asks its own questions; its answer decides at once.
        if (frmQuarnWork->isMinimized())
            frmQuarnWork->showNormal();
        frmQuarnWork->raise();
        // A refusal, for instance because of unsaved changes, cancels the closing of the whole
        // program. The window was restored and raised before, so that its questions can be seen.
        if (!frmQuarnWork->close()) {
            event->ignore();
            return;
        }
    }
    // The program ends with its main window, whatever else is still open; the settings are
    // written once the message loop has returned.
    if (frmDispDraw)
        frmDispDraw->close();
    event->accept();
    // Ends the message loop explicitly, since other windows that are still open would otherwise
    // keep it running.
    QCoreApplication::quit();
}

void TfrmQuarnwMain::AppException(const QString &text)
{
    ShowErrMsg(text);
    TQuarnAppContext *c = ctx();
    // Applies to an error during the start with the version check switched on. The mark saved here
    // makes FormShow skip the check next time, so a check that fails each time cannot block the
    // program for good.
    if (FShowing && c->isVerCheck) {
        c->quarnwIni().writeString(kSetting, QStringLiteral("SKIP"), QStringLiteral("1"));
        c->saveQuarnwIni();
        ShowWarnMsg(
            QStringLiteral("Web接続チェック処理でエラーが発生しましたので、Quarnの起動を中断しました。\r\n"
                           "次回起動時は処理をスキップしますので、お手数ですが再度Quarn起動を実行してください。"));
        // Deleted directly, so its closing questions are not asked; the loop is then left with
        // exit code 1.
        delete frmQuarnWork;
        QCoreApplication::exit(1);
        return;
    }
    // Outside the start the program goes on running; the user is just advised to restart it.
    ShowWarnMsg(QStringLiteral(
        "アプリケーションレベルの例外エラーが発生しました\r\n安全のため、「Quarn」を再起動してください"));
}
