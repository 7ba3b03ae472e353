/*
 * Builds the top-menu page and drives its two web views in deferred steps. The first show only
 * sets flags; the first paint, or a one-second timer, then calls loadPages, which applies the
 * stored column width and navigates both views. A category link in the left view is cancelled and
 * turned into an index, which a short timer passes to openGuide. For the news view, loadNews,
 * showUnreachableNews and the loadFinished handler share FNewsUrl and FForgetFailedNews, so a
 * failed address can be replaced by a configured page and dropped from the history.
 */
#include "TopMenu.h"

#include "CommaText.h"
#include "MruList.h"
#include "NamedControls.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebView.h"
#include "QuarnWork.h"
#include "UnitPopWinBase.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

const QString kSection = QStringLiteral("frmTopMenu");
const QString kUrls = QStringLiteral("URLS");
// The production news page; Browser.ini [URLS] URL_QUARN_NEWS replaces it.
const QString kDefaultNewsUrl = QStringLiteral("https://www.quarn.example.jp/quarnw/news/index.html");

// The label shows rich text, so address and caption are both escaped; a quote or an ampersand in a
// configured address would otherwise break the tag. A click goes to the application context's
// open, not to the label's own link handling.
QLabel *linkLabel(QWidget *parent, const QString &name, const QString &caption, const QString &url)
{
    auto *l
        = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), caption.toHtmlEscaped()), parent);
    l->setObjectName(name);
    QObject::connect(
        l, &QLabel::linkActivated, l, [](const QString &target) { TQuarnAppContext::instance()->open(target); });
    return l;
}

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint = {})
{
    QToolButton *b = MakeToolButton(parent, name, caption);
    b->setToolTip(hint.isEmpty() ? caption : hint);
    return b;
}

} // namespace

// Creates and names the child widgets first and connects them afterwards, since the connections
// take pointers to them. The application context must exist by now, because the link addresses are
// read from its settings while the row is built. Neither web view is navigated here; that waits
// for loadPages.
TfrmQuarnTop::TfrmQuarnTop(QWidget *owner)
    : QWidget(owner)
{
    setObjectName(QStringLiteral("frmQuarnTop"));
    setWindowTitle(QStringLiteral("Quarn トップメニュー"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    outer->addWidget(splitter);

    plLeft = new QWidget(splitter);
    plLeft->setObjectName(QStringLiteral("plLeft"));
    auto *left = new QVBoxLayout(plLeft);
    left->setContentsMargins(2, 2, 2, 2);
    lbPartsALL = new QLabel(QStringLiteral("<a href=\"all\">商品一覧</a>"), plLeft);
    lbPartsALL->setObjectName(QStringLiteral("lbPartsALL"));
    connect(lbPartsALL, &QLabel::linkActivated, this, &TfrmQuarnTop::lbPartsALLClick);
    left->addWidget(lbPartsALL);
    left->addWidget(new QLabel(QStringLiteral("（以下をクリックすると画像で確認できます）"), plLeft));
    PartsListBrowser = new QuarnWebView(plLeft);
    PartsListBrowser->setObjectName(QStringLiteral("PartsListBrowser"));
    left->addWidget(PartsListBrowser, 1);

    plRight = new QWidget(splitter);
    plRight->setObjectName(QStringLiteral("plRight"));
    auto *right = new QVBoxLayout(plRight);
    right->setContentsMargins(2, 2, 2, 2);

    plCenterTop = new QWidget(plRight);
    plCenterTop->setObjectName(QStringLiteral("plCenterTop"));
    auto *tools = new QVBoxLayout(plCenterTop);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(new QLabel(QStringLiteral("お勧め便利機能"), plCenterTop));
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(new QLabel(QStringLiteral("■価格表参照（Mirvコードを入力）"), plCenterTop));
    edtKakakuPage = new QLineEdit(plCenterTop);
    edtKakakuPage->setObjectName(QStringLiteral("edtKakakuPage"));
    edtKakakuPage->setMaxLength(12);
    edtKakakuPage->setMinimumWidth(120);
    edtKakakuPage->setStatusTip(QStringLiteral("Mirvコードを入力します"));
    // setText moves the cursor to the end, so the position is saved and put back; otherwise a
    // letter typed in the middle of a code would throw the user to its end. textEdited is sent for
    // user edits only, so the setText here does not call the handler again.
    connect(edtKakakuPage, &QLineEdit::textEdited, edtKakakuPage, [this](const QString &t) {
        const int pos = edtKakakuPage->cursorPosition();
        edtKakakuPage->setText(t.toUpper());
        edtKakakuPage->setCursorPosition(pos);
    });
    priceRow->addWidget(edtKakakuPage);
    sbtnGoKakakuPage = toolButton(plCenterTop, QStringLiteral("sbtnGoKakakuPage"), QStringLiteral("価格表表示"));
    priceRow->addWidget(sbtnGoKakakuPage);
    priceRow->addStretch(1);
    tools->addLayout(priceRow);
    auto *toolRow = new QHBoxLayout;
    auto *j8 = new QPushButton(QStringLiteral("設計済み型式確認\n（J8・W9型式確認）"), plCenterTop);
    j8->setObjectName(QStringLiteral("sbtnJ8W9Check"));
    toolRow->addWidget(j8);
    auto *conv = new QPushButton(QStringLiteral("標準部品型式から検索"), plCenterTop);
    conv->setObjectName(QStringLiteral("sbtnConvStd"));
    conv->setStatusTip(QStringLiteral("標準部品の型式を加工部品の型式に置き換えて設計や、類似検索ができます"));
    toolRow->addWidget(conv);
    toolRow->addStretch(1);
    tools->addLayout(toolRow);
    auto *adminRow = new QHBoxLayout;
    lbErno = new QLabel(QStringLiteral("見積書表示（管理者用）"), plCenterTop);
    lbErno->setObjectName(QStringLiteral("lbErno"));
    edtErno = new QLineEdit(QStringLiteral("CPM"), plCenterTop);
    edtErno->setObjectName(QStringLiteral("edtErno"));
    edtErno->setMaxLength(12);
    sbtnErDisp = new QPushButton(QStringLiteral("表示"), plCenterTop);
    sbtnErDisp->setObjectName(QStringLiteral("sbtnErDisp"));
    adminRow->addWidget(lbErno);
    adminRow->addWidget(edtErno);
    adminRow->addWidget(sbtnErDisp);
    adminRow->addStretch(1);
    tools->addLayout(adminRow);
    auto *linkRow = new QHBoxLayout;
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    const MemIniFile &browser = ctx->browserIni();
    linkRow->addWidget(linkLabel(plCenterTop, QStringLiteral("lbWebCatalog"), QStringLiteral("Webカタログ"),
        browser.readString(
            kUrls, QStringLiteral("URL_WEB_CATALOG"), QStringLiteral("https://www.quarn.example.jp/catalog/"))));
    linkRow->addWidget(linkLabel(plCenterTop, QStringLiteral("lbSQService"), QStringLiteral("カタログ規格外サービス"),
        browser.readString(
            kUrls, QStringLiteral("URL_SQ_SERVICE"), QStringLiteral("https://www.quarn.example.jp/sqservice/"))));
    linkRow->addWidget(linkLabel(plCenterTop, QStringLiteral("lbWebQuarn"), QStringLiteral("Web版Quarn"),
        browser.readString(
            kUrls, QStringLiteral("URL_WEB_QUARN"), QStringLiteral("https://www.quarn.example.jp/web/"))));
    linkRow->addStretch(1);
    tools->addLayout(linkRow);
    cmbTuikaPrice = new QComboBox(plCenterTop);
    cmbTuikaPrice->setObjectName(QStringLiteral("cmbTuikaPrice"));
    cmbTuikaPrice->addItem(QStringLiteral("追加版の価格表はこちらから選択"));
    cmbTuikaPrice->addItems(TfrmPopOrder::TuikaPriceCodes());
    cmbTuikaPrice->hide();
    // Row 0 is the prompt and not a price list, so choosing it opens nothing.
    connect(cmbTuikaPrice, &QComboBox::activated, this, [this](int idx) {
        if (idx > 0)
            TfrmPopOrder::OpenTuikaPrice(cmbTuikaPrice->itemText(idx));
    });
    tools->addWidget(cmbTuikaPrice);
    right->addWidget(plCenterTop);

    auto *newsTitle = new QLabel(QStringLiteral("新着情報"), plRight);
    right->addWidget(newsTitle);
    plButton = new QWidget(plRight);
    plButton->setObjectName(QStringLiteral("plButton"));
    plButton->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(plButton);
    bar->setContentsMargins(0, 0, 0, 0);
    btnZengamen = new QPushButton(QStringLiteral("全画面表示"), plButton);
    btnZengamen->setObjectName(QStringLiteral("btnZengamen"));
    goBack = toolButton(plButton, QStringLiteral("goBack"), QStringLiteral("戻る"));
    goForward = toolButton(plButton, QStringLiteral("goForward"), QStringLiteral("進む"));
    tbtnCancel = toolButton(plButton, QStringLiteral("tbtnCancel"), QStringLiteral("中止"));
    tbtnReflesh = toolButton(plButton, QStringLiteral("tbtnReflesh"), QStringLiteral("更新"));
    ToolButton5 = toolButton(plButton, QStringLiteral("ToolButton5"), QStringLiteral("ホーム"));
    // The casts give the braced list a single element type; with QPushButton and QToolButton
    // pointers mixed, the loop could not deduce one.
    for (QWidget *w : { static_cast<QWidget *>(btnZengamen), static_cast<QWidget *>(goBack),
             static_cast<QWidget *>(goForward), static_cast<QWidget *>(tbtnCancel), static_cast<QWidget *>(tbtnReflesh),
             static_cast<QWidget *>(ToolButton5) })
        bar->addWidget(w);
    bar->addStretch(1);
    right->addWidget(plButton);
    NewsBrowser = new QuarnWebView(plRight);
    NewsBrowser->setObjectName(QStringLiteral("NewsBrowser"));
    right->addWidget(NewsBrowser, 1);
    // Extra width goes to the right pane, so the left column stays near its stored width when the
    // window grows.
    splitter->setStretchFactor(1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    BlinkTimer = new QTimer(this);
    BlinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
    BlinkTimer->setInterval(1000);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(300);

    MRUList_Kakaku = new TMruList(QStringLiteral("frmQuarnTop.MRUList2"), this);
    MRUList_Kakaku->attach(sbtnGoKakakuPage, edtKakakuPage, [this] { sbtnGoKakakuPageClick(); });

    connect(sbtnGoKakakuPage, &QToolButton::clicked, this, &TfrmQuarnTop::sbtnGoKakakuPageClick);
    connect(edtKakakuPage, &QLineEdit::returnPressed, this, [this] {
        if (!edtKakakuPage->text().trimmed().isEmpty())
            sbtnGoKakakuPageClick();
    });
    connect(j8, &QPushButton::clicked, this, [this] { TfrmQuarnWork::ShowWork(window())->OpenJ8W9Check(this); });
    connect(conv, &QPushButton::clicked, this, [this] { TfrmQuarnWork::ShowWork(window())->OpenStdChg(this); });
    // dispMitumori is a hook that may be unset, and the button then does nothing. Exceptions are
    // caught here because they must not travel through Qt's event loop.
    connect(sbtnErDisp, &QPushButton::clicked, this, [this] {
        TQuarnAppContext *c = TQuarnAppContext::instance();
        if (edtErno->text().isEmpty() || !c->dispMitumori)
            return;
        try {
            c->dispMitumori(this, NewsBrowser, edtErno->text());
        } catch (const std::exception &e) {
            ShowErrMsg(QString::fromUtf8(e.what()));
        }
    });
    connect(btnZengamen, &QPushButton::clicked, this, &TfrmQuarnTop::btnZengamenClick);
    connect(BlinkTimer, &QTimer::timeout, this, &TfrmQuarnTop::blinkTick);
    connect(goBack, &QToolButton::clicked, NewsBrowser, &QuarnWebView::back);
    connect(goForward, &QToolButton::clicked, NewsBrowser, &QuarnWebView::forward);
    connect(tbtnCancel, &QToolButton::clicked, NewsBrowser, &QuarnWebView::stop);
    connect(tbtnReflesh, &QToolButton::clicked, NewsBrowser, &QuarnWebView::reload);
    connect(ToolButton5, &QToolButton::clicked, this, &TfrmQuarnTop::ToolButton5Click);
    connect(NewsBrowser, &QuarnWebView::historyChanged, this, &TfrmQuarnTop::updateNewsTools);
    connect(NewsBrowser, &QuarnWebView::loadFinished, this, [this](bool ok) {
        // Each finished load reads and clears the flag in one step, so it counts for one page
        // only. When the news address fails, showUnreachableNews sets the flag and navigates to
        // the replacement page; when that page finishes well, forget is true and the history is
        // cleared.
        const bool forget = std::exchange(FForgetFailedNews, false);
        if (!ok)
            showUnreachableNews();
        else if (forget)
            NewsBrowser->clearHistory(); // going back would only fail again
    });
    connect(NewsBrowser, &QuarnWebView::loadStarted, this, &TfrmQuarnTop::updateNewsTools);
    // No signal has come from the view yet, so this call gives the buttons their starting state.
    updateNewsTools();

    // An address without a category number gives -1 and loads as usual. Any other is cancelled, so
    // the parts list stays in place, and the guide is opened later from Timer1 rather than inside
    // the view's navigation signal.
    connect(PartsListBrowser, &QuarnWebView::navigationStarting, this, [this](const QUrl &url, bool *cancel) {
        const int index = CategoryIndexOf(url);
        if (index == -1)
            return;
        *cancel = true;
        FCategoryIndex = index;
        // Starting a running single-shot timer restarts its 100 ms, so two quick clicks open the
        // guide once, with the index of the last one.
        Timer1->start();
    });
    connect(Timer1, &QTimer::timeout, this, [this] { openGuide(FCategoryIndex); });
}

// FShowFirst still set means the page was never shown, and FResizeFirst that the stored width was
// never applied. Saving in either case would replace the user's width with a layout default. The
// child widgets can still be read here, as QWidget deletes them after this body has run.
TfrmQuarnTop::~TfrmQuarnTop()
{
    // Only a width the page was laid out with is worth keeping.
    if (FShowFirst || FResizeFirst)
        return;
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    ctx->quarnwIni().writeInteger(kSection, QStringLiteral("WIDTH"), plLeft->width());
    ctx->saveQuarnwIni();
}

// The address is decoded before the search, so a mark with percent-encoded characters is found
// too. The mark is 7 characters long, hence at + 7: "index.html#QUARN:012" yields "012" and so 12.
// A shorter tail such as "#QUARN:5" gives 5, while "#QUARN:12a" fails the conversion and gives -1.
int TfrmQuarnTop::CategoryIndexOf(const QUrl &url)
{
    const QString text = QUrl::fromPercentEncoding(url.toEncoded());
    const qsizetype at = text.indexOf(QLatin1String("#QUARN:"));
    if (at < 0)
        return -1;
    bool ok = false;
    const int index = text.mid(at + 7, 3).toInt(&ok);
    return ok ? index : -1;
}

// The table is built from its file on each call, so nothing is cached between lookups. An empty
// result covers both an unknown code and a code whose entry names no file, and the caller reports
// the two alike.
QString TfrmQuarnTop::PriceListFile(const QString &code)
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    const MemIniFile table(ctx->programFile(QStringLiteral("quarndb/PARTS_MIRVCODE_TBL.ini")));
    const QString value = table.readString(QStringLiteral("MIRVCODE"), code);
    if (value.isEmpty())
        return {};
    // The file name is the sixteenth field. value() gives an empty string when the entry has fewer
    // fields, so a short entry ends in the test below and not in an out-of-range access.
    const QString name = SplitCommaText(value).value(15);
    if (name.isEmpty())
        return {};
    return ctx->docFile(QStringLiteral("price\\") + name);
}

void TfrmQuarnTop::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

// Both the first paint and the timer from FormShow lead here. The flag lets the first call through
// and turns later ones into nothing; it is cleared before any navigation, so an event handled
// meanwhile cannot start the loading twice.
void TfrmQuarnTop::loadPages()
{
    if (!FPagesPending)
        return;
    FPagesPending = false;
    applyStoredWidth(); // the page is laid out now, active or not
    loadPartsList();
    loadNews(true);
    // The first design window then finds the engine warm.
    QuarnWebView::prepareSparePage();
}

bool TfrmQuarnTop::event(QEvent *event)
{
    // The call is queued rather than made, so this paint is finished before the web engine starts.
    // Several paints may queue several calls, and the flag in loadPages drops the extra ones.
    if (event->type() == QEvent::Paint && FPagesPending)
        QTimer::singleShot(0, this, &TfrmQuarnTop::loadPages);
    // The first activation after the first show sets the left column's stored width.
    if (event->type() == QEvent::WindowActivate)
        applyStoredWidth();
    return QWidget::event(event);
}

// Works once after FormShow has set FResizeFirst, for whichever comes first of loadPages and the
// window's activation. While the page is not visible the flag stays set, so a later activation can
// still apply the width.
void TfrmQuarnTop::applyStoredWidth()
{
    if (!FResizeFirst || !isVisible())
        return;
    FResizeFirst = false;
    const int stored = TQuarnAppContext::instance()->quarnwIni().readInteger(kSection, QStringLiteral("WIDTH"), 410);
    // With a stored 410 and a splitter 1200 wide the panes get 410 and 790. In a window narrower
    // than the stored width the difference is negative, and qMax keeps the right pane's size at 1
    // or more.
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("Splitter1")))
        splitter->setSizes({ stored, qMax(1, splitter->width() - stored) });
}

// Runs on every show event, so the one-time part is guarded by FShowFirst, while the refresh and
// the administrator controls are handled each time. Exceptions end here in a message because the
// caller is an event handler.
void TfrmQuarnTop::FormShow()
{
    try {
        TQuarnAppContext *ctx = TQuarnAppContext::instance();
        ctx->refresh();
        if (FShowFirst) {
            FShowFirst = false;
            FResizeFirst = true;
            // The pages load once the window has been painted, so the web engine (and its
            // processes) start after the window is on screen; the timer covers a window that
            // is never painted.
            FPagesPending = true;
            // This fires even when a paint came first; loadPages then finds nothing pending and
            // returns.
            QTimer::singleShot(1000, this, &TfrmQuarnTop::loadPages);
        }
        lbErno->setVisible(ctx->isAdmin);
        edtErno->setVisible(ctx->isAdmin);
        sbtnErDisp->setVisible(ctx->isAdmin);
    } catch (const std::exception &e) {
        ShowErrMsg(QStringLiteral("TOP MENU FormShow:") + QString::fromUtf8(e.what()));
    }
}

void TfrmQuarnTop::loadPartsList()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    PartsListBrowser->navigate(ctx->programFile(ctx->browserIni().readString(
        kUrls, QStringLiteral("URL_QUARN_PARTS_LIST"), QStringLiteral("doc\\partslist\\index.html"))));
}

// Called for every failed load of the news view. Comparing with FNewsUrl also prevents a loop: if
// the replacement page fails in turn, the view's address is normally no longer the news address
// and nothing more is tried. Without a configured page the view is left as it is.
void TfrmQuarnTop::showUnreachableNews()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    // Only the news address itself; failures of other pages are the browser's to show.
    if (ctx->OFFLine || FNewsUrl.isEmpty() || NewsBrowser->url() != FNewsUrl)
        return;
    const QString page = ctx->browserIni().readString(kUrls, QStringLiteral("URL_QUARN_NEWS_ERROR"));
    if (page.isEmpty())
        return;
    // Set before the navigation, so that the loadFinished of the replacement page finds it.
    FForgetFailedNews = true;
    NewsBrowser->navigate(ctx->programFile(page));
}

// The first load passes true and falls back on the built-in address. The home button passes false,
// so with no address configured it leaves the current page alone. Offline, the local page or else
// the program folder is shown, and FNewsUrl keeps its earlier value.
void TfrmQuarnTop::loadNews(bool withDefault)
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    if (ctx->OFFLine) {
        const QString local = ctx->browserIni().readString(kUrls, QStringLiteral("URL_QUARN_LOCAL"));
        NewsBrowser->navigate(local.isEmpty() ? ctx->programFolder : ctx->programFile(local));
        return;
    }
    const QString url = ctx->browserIni().readString(
        kUrls, QStringLiteral("URL_QUARN_NEWS"), withDefault ? kDefaultNewsUrl : QString());
    if (url.isEmpty())
        return;
    // Kept in the form toUrl gives, because showUnreachableNews compares it with the view's own
    // address after a failure.
    FNewsUrl = QuarnWebView::toUrl(url);
    NewsBrowser->navigate(FNewsUrl);
}

void TfrmQuarnTop::ToolButton5Click() { loadNews(false); }

// The index travels as a property set by name, so this page needs no knowledge of the guide's
// class. If no guide object comes back, the index is dropped and the work window is still shown.
void TfrmQuarnTop::openGuide(int index)
{
    TfrmQuarnWork *work = TfrmQuarnWork::ShowWork(window());
    if (QObject *guide = work->OpenShohinKensaku(this))
        guide->setProperty("BunruiIndex", index);
    TfrmQuarnWork::ShowWork(window());
}

void TfrmQuarnTop::lbPartsALLClick() { openGuide(0); }

void TfrmQuarnTop::sbtnGoKakakuPageClick()
{
    const QString code = edtKakakuPage->text().trimmed();
    if (code.isEmpty())
        return;
    const QString file = PriceListFile(code);
    if (file.isEmpty()) {
        ShowWarnMsg(QStringLiteral("Mirvコード「") + code + QStringLiteral("」の価格表は見つかりませんでした"));
        return;
    }
    TQuarnAppContext::instance()->open(file);
    // Reached only when the table named a file, so mistyped codes do not enter the list.
    MRUList_Kakaku->add(code);
}

// The state lives in the button's "tag" property. Before the first click the property does not
// exist and reads as 0, which is the normal view.
bool TfrmQuarnTop::isFullScreen() const { return btnZengamen->property("tag").toInt() == 1; }

// Gives the news view the whole page by hiding the left column and the tool strip; the window
// itself is not resized. The button bar lies outside both hidden parts, so the button that
// restores them stays within reach.
void TfrmQuarnTop::btnZengamenClick()
{
    if (!isFullScreen()) {
        plLeft->hide();
        plCenterTop->hide();
        btnZengamen->setText(QStringLiteral("元に戻す"));
        btnZengamen->setProperty("tag", 1);
        FBlinkCount = 0;
        BlinkTimer->start();
    } else {
        plLeft->show();
        plCenterTop->show();
        btnZengamen->setText(QStringLiteral("全画面表示"));
        btnZengamen->setProperty("tag", 0);
        stopBlink();
    }
}

// Odd counts show the highlight and even ones the normal colour. At one tick a second the bar is
// lit after ticks 1 and 3 and normal after 2 and 4; tick 5 reaches the limit and stopBlink
// restores the normal colour at once.
void TfrmQuarnTop::blinkTick()
{
    // Two stylers: the normal face and the highlighted one.
    ++FBlinkCount;
    QPalette pal = plButton->palette();
    pal.setColor(QPalette::Window, FBlinkCount % 2 ? QColor(255, 200, 0) : QPalette().color(QPalette::Window));
    plButton->setPalette(pal);
    if (FBlinkCount >= 5)
        stopBlink();
}

// Also called when the user leaves the full view before the fifth tick, so the colour is reset
// here and the bar cannot stay highlighted.
void TfrmQuarnTop::stopBlink()
{
    BlinkTimer->stop();
    QPalette pal = plButton->palette();
    pal.setColor(QPalette::Window, QPalette().color(QPalette::Window));
    plButton->setPalette(pal);
}

// The stop and refresh buttons take opposite states from isLoading, so one of them is available at
// a time.
void TfrmQuarnTop::updateNewsTools()
{
    goBack->setEnabled(NewsBrowser->canGoBack());
    goForward->setEnabled(NewsBrowser->canGoForward());
    tbtnCancel->setEnabled(NewsBrowser->isLoading());
    tbtnReflesh->setEnabled(!NewsBrowser->isLoading());
}
