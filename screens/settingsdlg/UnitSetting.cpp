/*
 * Builds the four-page settings dialog, fills it from the shared TWorkStatus and TCommDataM
 * objects and writes changes back group by group. Each group with an apply button uses that
 * button's enabled state as its "changed" mark: editing enables it, and a successful apply or a
 * fresh fill disables it. The constructor builds the pages and fills the settings, while the
 * profile and version pages are filled on the first show. Closing with the close button walks
 * through the groups still marked as changed and asks about each. Because filling a field also
 * emits its change signal, code that fills fields must disable the button afterwards.
 */
#include "UnitSetting.h"

#include "CommFunction.h"
#include "Cp932.h"
#include "MemberService.h"
#include "QuarnAppContext.h"
#include "QuarnMainLogic.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_Setting.h"
#include "SupportContact.h"
#include "UnitCommDataM.h"
#include "UnitKaiinTouroku.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <functional>

using namespace MemberService;

namespace {

// The company the drawings name when the field is empty.
const QString DefaultCompany = QStringLiteral("株式会社Korvel");

// The main window, found by its name (this dialog may be opened from any window).
QWidget *mainWindow()
{
    // The search compares object names, not types or titles, so the main window must keep the name
    // "frmQuarnwMain" for the member button and the caption to be updated from here.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmQuarnwMain"))
            return w;
    // Callers must test for null: without a main window the dialog still works, and just the
    // updates to that window are skipped.
    return nullptr;
}

// Shows the membership state on the main window's button: black text when registered, red when
// not. It does nothing when the main window or the button is not found, so it can be called
// without checking first.
void setMemberButton(bool registered)
{
    QWidget *main = mainWindow();
    auto *button = main ? main->findChild<QPushButton *>(QStringLiteral("sbtnKaiinTouroku")) : nullptr;
    if (!button)
        return;
    // The palette is fetched, changed and set again, because palette() gives a read-only
    // reference; the button's other colours stay as they are.
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, registered ? QColor(Qt::black) : QColor(Qt::red));
    button->setPalette(pal);
    button->setText(registered ? QStringLiteral("Quarn会員登録済\n（認証ID変更はこちら）")
                               : QStringLiteral("Quarn会員未登録\n（登録はこちら）"));
}

// A text file as written on the desktop the history comes from: UTF-8 with its mark, else
// code page 932.
QString readHistory(const QString &path)
{
    // A file that can't be opened gives an empty string, which the caller can't tell from an empty
    // file.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // The mark is three bytes long and is cut off before decoding, so that it does not end up as
    // an invisible character at the start of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return Cp932::decode(bytes);
}

} // namespace

// Both references are kept for the life of the dialog, so the objects must outlive it. The pages
// have to be built before ShowSettings runs, since it writes straight into the widgets the build
// methods create.
TfrmSetting::TfrmSetting(QWidget *owner, TCommDataM &dm, TWorkStatus &ws)
    : QDialog(owner)
    , m_dm(dm)
    , m_ws(ws)
{
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(QStringLiteral("環境設定"));
    auto *outer = new QVBoxLayout(this);
    PageCtl = named(new QTabWidget(this), "PageCtl");
    // The order of these four calls fixes the tab indexes. ProfilePage, KidouPage and the page
    // number given to ShowSettingDialog all refer to these positions, so a tab moved or inserted
    // here needs the constants changed too.
    PageCtl->addTab(buildProfile(), QStringLiteral("プロフィール設定"));
    PageCtl->addTab(buildKidou(), QStringLiteral("初期設定"));
    PageCtl->addTab(buildEtc(), QStringLiteral("その他設定"));
    PageCtl->addTab(buildVersion(), QStringLiteral("バージョン情報"));
    outer->addWidget(PageCtl);
    auto *bottom = named(new QWidget(this), "plBottom");
    auto *row = new QHBoxLayout(bottom);
    btnReset = named(new QPushButton(QStringLiteral("リセット(&R)"), bottom), "btnReset");
    btnClose = named(new QPushButton(QStringLiteral("閉じる(&C)"), bottom), "btnClose");
    row->addWidget(btnReset);
    row->addStretch();
    row->addWidget(btnClose);
    outer->addWidget(bottom);
    // Hidden explicitly, because currentChanged is emitted only when the index changes, and the
    // dialog starts on the profile page without such a change. From then on the button follows the
    // current tab.
    btnReset->setVisible(false);
    connect(
        PageCtl, &QTabWidget::currentChanged, this, [this](int index) { btnReset->setVisible(index == KidouPage); });
    connect(btnReset, &QPushButton::clicked, this, &TfrmSetting::btnResetClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmSetting::btnCloseClick);
    noDefaultButtons(this);
    PageCtl->setCurrentIndex(ProfilePage);
    ShowSettings();
}

// Creates the profile page without any member data. Texts, visibility and read-only states come
// later from ShowMemberStatus, which depends on the kind of member.
QWidget *TfrmSetting::buildProfile()
{
    auto *page = named(new QWidget, "sgtProfile");
    auto *col = new QVBoxLayout(page);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(QStringLiteral("Quarn会員登録："), page));
    lbStatus = named(new QLabel(page), "lbStatus");
    statusRow->addWidget(lbStatus, 1);
    col->addLayout(statusRow);
    lbSetumei = named(new QLabel(page), "lbSetumei");
    lbSetumei->setWordWrap(true);
    col->addWidget(lbSetumei);
    lbLink = named(
        new QLabel(QStringLiteral(
                       "<a href=\"#\">登録内容に誤りがある場合は、ＺＯＸにログイン後こちらから変更してください</a>"),
            page),
        "lbLink");
    lbLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The "#" in the link is just a placeholder that makes the text clickable; the handler ignores
    // it and opens CustomerPageUrl.
    connect(lbLink, &QLabel::linkActivated, this, [] { openDocument(CustomerPageUrl); });
    col->addWidget(lbLink);

    // The ID panel and the sign-up button share one row; the panel moves left when the
    // button is hidden.
    auto *idArea = new QWidget(page);
    // The two children are placed by fixed coordinates and not by a layout, so the area has no
    // size of its own to report. Without this minimum the outer column could squeeze it flat.
    idArea->setMinimumHeight(70);
    plCheck = named(new QWidget(idArea), "plCheck");
    auto *grid = new QGridLayout(plCheck);
    grid->addWidget(new QLabel(QStringLiteral("ログインID"), plCheck), 0, 0);
    edtLoginID = MakeEdit(plCheck, "edtLoginID", 50);
    grid->addWidget(edtLoginID, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("パスワード"), plCheck), 1, 0);
    edtPW = MakeEdit(plCheck, "edtPW", 15);
    edtPW->setEchoMode(QLineEdit::Password);
    grid->addWidget(edtPW, 1, 1);
    sbtnCheck = named(new QPushButton(QStringLiteral("　 認証\nチェック！"), plCheck), "sbtnCheck");
    grid->addWidget(sbtnCheck, 0, 2, 2, 1);
    // The panel starts at x = 160, to the right of the sign-up button, which covers 24 to 134.
    // When that button is hidden, ShowMemberStatus moves the panel to x = 24, so the two left
    // edges belong together.
    plCheck->setGeometry(160, 0, 360, 70);
    btnTouroku = named(new QPushButton(QStringLiteral("  Quarn\n会員登録"), idArea), "btnTouroku");
    btnTouroku->setGeometry(24, 8, 110, 54);
    col->addWidget(idArea);
    auto *enter = new EnterAsTab(this);
    enter->watch(edtLoginID);
    enter->watch(edtPW);

    auto *box
        = named(new QGroupBox(QStringLiteral("登録内容（表示されている項目は編集できません）"), page), "gboxProfile");
    auto *form = new QFormLayout(box);
    auto *codeRow = new QHBoxLayout;
    edtTokucd = MakeEdit(box, "edtTokucd", 6);
    digitsOnly(edtTokucd);
    codeRow->addWidget(edtTokucd);
    codeRow->addWidget(new QLabel(QStringLiteral("（数字６桁）"), box));
    lbUserCode = named(new QLabel(box), "lbUserCode");
    codeRow->addWidget(lbUserCode);
    codeRow->addStretch();
    form->addRow(QStringLiteral("お客様コード"), codeRow);
    edtTokuName = MakeEdit(box, "edtTokuName", 50);
    form->addRow(QStringLiteral("会社名"), edtTokuName);
    edtTel = MakeEdit(box, "edtTel", 20);
    form->addRow(QStringLiteral("電話番号"), edtTel);
    edtFax = MakeEdit(box, "edtFax", 20);
    form->addRow(QStringLiteral("FAX番号"), edtFax);
    edtKoujo = MakeEdit(box, "edtKoujo", 50);
    form->addRow(QStringLiteral("工場・事業所"), edtKoujo);
    edtBusho = MakeEdit(box, "edtBusho", 30);
    form->addRow(QStringLiteral("部署名"), edtBusho);
    edtTantou = MakeEdit(box, "edtTantou", 30);
    form->addRow(QStringLiteral("お名前"), edtTantou);
    edtEMail = MakeEdit(box, "edtEMail", 30);
    form->addRow(QStringLiteral("E-Mail"), edtEMail);
    sbtnApply = named(new QPushButton(QStringLiteral("適用"), box), "sbtnApply");
    form->addRow(QString(), sbtnApply);
    col->addWidget(box);
    cbxQ12 = named(
        new QCheckBox(QStringLiteral("「Quarnクラブ」の各種情報（ご案内、更新等）をメールで受信する"), page), "cbxQ12");
    // This choice has no part in the apply button's mark; it is read in sbtnCheckClick, just
    // before the registration is sent.
    cbxQ12->setChecked(true);
    col->addWidget(cbxQ12);
    col->addStretch();

    // textChanged is also emitted by setText and clear, not just by typing. FormShow and
    // sbtnCheckClick therefore disable sbtnApply after filling these fields; otherwise closing
    // would ask to save a profile nobody edited.
    for (QLineEdit *e : { edtTokucd, edtTokuName, edtTel, edtFax, edtKoujo, edtBusho, edtTantou, edtEMail })
        connect(e, &QLineEdit::textChanged, sbtnApply, [this] { sbtnApply->setEnabled(true); });
    connect(sbtnCheck, &QPushButton::clicked, this, &TfrmSetting::sbtnCheckClick);
    connect(btnTouroku, &QPushButton::clicked, this, &TfrmSetting::btnTourokuClick);
    connect(sbtnApply, &QPushButton::clicked, this, &TfrmSetting::sbtnApplyClick);
    return page;
}

// Creates the page with four groups, each with its own apply button, so that one group can be
// stored without touching the others.
QWidget *TfrmSetting::buildKidou()
{
    auto *page = named(new QWidget, "shtKidou");
    auto *col = new QVBoxLayout(page);

    auto *save = new QGroupBox(QStringLiteral("部品保存時の設定"), page);
    auto *saveRow = new QHBoxLayout(save);
    saveRow->addWidget(new QLabel(QStringLiteral("型式が"), save));
    sedtKeta = named(new QSpinBox(save), "sedtKeta");
    sedtKeta->setRange(1, 74);
    saveRow->addWidget(sedtKeta);
    saveRow->addWidget(new QLabel(QStringLiteral("桁 を超えた場合に自動で型式短縮登録を行う"), save));
    sbtnKeta = named(new QPushButton(QStringLiteral("適用"), save), "sbtnKeta");
    saveRow->addWidget(sbtnKeta);
    col->addWidget(save);

    auto *drawing = new QGroupBox(QStringLiteral("図面出力時の設定"), page);
    auto *form = new QFormLayout(drawing);
    edtCompany = MakeEdit(drawing, "edtCompany", 30);
    form->addRow(QStringLiteral("会社名"), edtCompany);
    form->addRow(QString(), new QLabel(QStringLiteral("※空欄の場合「株式会社 Korvel」と記載されます。"), drawing));
    edtKenzu = MakeEdit(drawing, "edtKenzu", 10);
    form->addRow(QStringLiteral("検図"), edtKenzu);
    edtSekkei = MakeEdit(drawing, "edtSekkei", 10);
    form->addRow(QStringLiteral("設計"), edtSekkei);
    edtSeizu = MakeEdit(drawing, "edtSeizu", 10);
    form->addRow(QStringLiteral("製図"), edtSeizu);
    sbtnZumen = named(new QPushButton(QStringLiteral("適用"), drawing), "sbtnZumen");
    form->addRow(QString(), sbtnZumen);
    col->addWidget(drawing);

    auto *limits = new QGroupBox(QStringLiteral("部品設計、Tolvanの同時オープン制限数の設定"), page);
    auto *limitRow = new QHBoxLayout(limits);
    limitRow->addWidget(new QLabel(QStringLiteral("部品設計"), limits));
    sedtOpenVask = named(new QSpinBox(limits), "sedtOpenVask");
    // A spin box forces a value into its range when it is set: a stored 0 would be shown as 1 and
    // a stored 12 as 10. The stored number itself changes only when the group is applied.
    sedtOpenVask->setRange(1, 10);
    limitRow->addWidget(sedtOpenVask);
    limitRow->addWidget(new QLabel(QStringLiteral("Tolvan"), limits));
    sedtOpenDulm = named(new QSpinBox(limits), "sedtOpenDulm");
    sedtOpenDulm->setRange(1, 10);
    limitRow->addWidget(sedtOpenDulm);
    sbtnOpenSet = named(new QPushButton(QStringLiteral("適用"), limits), "sbtnOpenSet");
    limitRow->addWidget(sbtnOpenSet);
    col->addWidget(limits);

    auto *etc = new QGroupBox(QStringLiteral("その他の動作設定"), page);
    auto *etcCol = new QVBoxLayout(etc);
    cbxAutoCloseOld
        = named(new QCheckBox(QStringLiteral("同時オープン上限数に超える場合、一番古い画面を強制的に閉じる"), etc),
            "cbxAutoCloseOld");
    cbxVerCheck = named(new QCheckBox(QStringLiteral("起動時にﾊﾞｰｼﾞｮﾝﾁｪｯｸする"), etc), "cbxVerCheck");
    cbxOnlineCheck
        = named(new QCheckBox(QStringLiteral("ｲﾝﾀｰﾈｯﾄの接続確認を都度行なう　（常時接続の方はﾁｪｯｸOFF可）"), etc),
            "cbxOnlineCheck");
    cbxOFFLine = named(new QCheckBox(QStringLiteral("オフライン仕様に設定する（ネット非接続）"), etc), "cbxOFFLine");
    for (QCheckBox *b : { cbxAutoCloseOld, cbxVerCheck, cbxOnlineCheck, cbxOFFLine })
        etcCol->addWidget(b);
    sbtnEtcSet = named(new QPushButton(QStringLiteral("適用"), etc), "sbtnEtcSet");
    etcCol->addWidget(sbtnEtcSet, 0, Qt::AlignRight);
    col->addWidget(etc);
    col->addStretch();

    // From here on a change in a group enables that group's button alone. The signals also fire
    // when ShowSettings fills the widgets, which is why it disables the buttons as its last step.
    connect(sedtKeta, &QSpinBox::valueChanged, sbtnKeta, [this] { sbtnKeta->setEnabled(true); });
    for (QLineEdit *e : { edtCompany, edtKenzu, edtSekkei, edtSeizu })
        connect(e, &QLineEdit::textChanged, sbtnZumen, [this] { sbtnZumen->setEnabled(true); });
    for (QSpinBox *s : { sedtOpenVask, sedtOpenDulm })
        connect(s, &QSpinBox::valueChanged, sbtnOpenSet, [this] { sbtnOpenSet->setEnabled(true); });
    for (QCheckBox *b : { cbxAutoCloseOld, cbxVerCheck, cbxOnlineCheck, cbxOFFLine })
        connect(b, &QCheckBox::toggled, sbtnEtcSet, [this] { sbtnEtcSet->setEnabled(true); });
    // Going offline greys out the version check and the connection check but keeps their ticks.
    // sbtnEtcSetClick still stores those ticks, so the earlier choice comes back when offline mode
    // is switched off.
    connect(cbxOFFLine, &QCheckBox::toggled, this, [this](bool offline) {
        cbxVerCheck->setEnabled(!offline);
        cbxOnlineCheck->setEnabled(!offline);
    });
    connect(sbtnKeta, &QPushButton::clicked, this, &TfrmSetting::sbtnKetaClick);
    connect(sbtnZumen, &QPushButton::clicked, this, &TfrmSetting::sbtnZumenClick);
    connect(sbtnOpenSet, &QPushButton::clicked, this, &TfrmSetting::sbtnOpenSetClick);
    connect(sbtnEtcSet, &QPushButton::clicked, this, &TfrmSetting::sbtnEtcSetClick);
    return page;
}

// Creates the page that holds the viewer choice, which takes effect at once, and the proxy group,
// which waits for its apply button.
QWidget *TfrmSetting::buildEtc()
{
    auto *page = named(new QWidget, "stEtcSet");
    auto *col = new QVBoxLayout(page);
    cbxOpenPDFViewer
        = named(new QCheckBox(QStringLiteral("[ 図面表示 ]の際にPDF図面を関連付けされたビュワーで開く"), page),
            "cbxOpenPDFViewer");
    col->addWidget(cbxOpenPDFViewer);
    auto *proxy = new QGroupBox(QStringLiteral("プロキシサーバー"), page);
    auto *form = new QFormLayout(proxy);
    cbxUseProxy = named(
        new QCheckBox(QStringLiteral("プロキシサーバーを手動設定する　（再起動後に設定は有効になります）"), proxy),
        "cbxUseProxy");
    form->addRow(cbxUseProxy);
    edtAddress = MakeEdit(proxy, "edtAddress", 0);
    form->addRow(QStringLiteral("アドレス"), edtAddress);
    edtPort = MakeEdit(proxy, "edtPort", 5);
    digitsOnly(edtPort);
    form->addRow(QStringLiteral("ポート"), edtPort);
    edtUserName = MakeEdit(proxy, "edtUserName", 0);
    form->addRow(QStringLiteral("ユーザー名"), edtUserName);
    edtPassWord = MakeEdit(proxy, "edtPassWord", 0);
    edtPassWord->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("パスワード"), edtPassWord);
    sbtnProxy = named(new QPushButton(QStringLiteral("適用"), proxy), "sbtnProxy");
    form->addRow(QString(), sbtnProxy);
    col->addWidget(proxy);
    gboxKensaku = named(new QGroupBox(QStringLiteral("製品検索"), page), "gboxKensaku");
    gboxKensaku->setVisible(false);
    col->addWidget(gboxKensaku);
    col->addStretch();

    // Written through at once, so this choice has no apply button and is not asked about on
    // closing. When ShowSettings sets the tick, the handler merely writes back the value just
    // read.
    connect(cbxOpenPDFViewer, &QCheckBox::toggled, this, [this](bool on) { m_dm.setOpenPDFViewer(on); });
    // The tick has two effects: it unlocks or locks the four proxy fields, and it marks the group
    // as changed, since switching the proxy on or off is a change even when no text is edited.
    connect(cbxUseProxy, &QCheckBox::toggled, this, [this](bool on) { setProxyEditable(on); });
    connect(cbxUseProxy, &QCheckBox::toggled, sbtnProxy, [this] { sbtnProxy->setEnabled(true); });
    for (QLineEdit *e : { edtAddress, edtPort, edtUserName, edtPassWord })
        connect(e, &QLineEdit::textChanged, sbtnProxy, [this] { sbtnProxy->setEnabled(true); });
    connect(sbtnProxy, &QPushButton::clicked, this, &TfrmSetting::sbtnProxyClick);
    return page;
}

// Creates the version page. The support data is read here, once per dialog, while the version
// numbers and the history text are put in by FormShow.
QWidget *TfrmSetting::buildVersion()
{
    auto *page = named(new QWidget, "shtVer");
    auto *col = new QVBoxLayout(page);
    col->addWidget(new QLabel(QStringLiteral("FA用メカニカル加工部品"), page));
    auto *form = new QFormLayout;
    lbVersion = named(new QLabel(page), "lbVersion");
    form->addRow(QStringLiteral("データバージョン"), lbVersion);
    lbExeVer = named(new QLabel(page), "lbExeVer");
    form->addRow(QStringLiteral("プログラムバージョン"), lbExeVer);
    col->addLayout(form);
    memRireki = named(new QPlainTextEdit(page), "memRireki");
    memRireki->setReadOnly(true);
    col->addWidget(memRireki, 1);
    auto *support = new QFormLayout;
    const TSupportContact contact = TSupportContact::read();
    support->addRow(QStringLiteral("お問合せ先"), named(new QLabel(contact.Name, page), "lbSupportName"));
    support->addRow(QStringLiteral("TEL"), named(new QLabel(contact.Tel, page), "lbSupportTel"));
    support->addRow(QStringLiteral("FAX"), named(new QLabel(contact.Fax, page), "lbSupportFax"));
    support->addRow(QStringLiteral("Mail"), named(new QLabel(contact.Mail, page), "lbSupportMail"));
    support->addRow(QStringLiteral("ホームページ"), named(new QLabel(contact.HomePage, page), "lbSupportHomePage"));
    col->addLayout(support);
    return page;
}

// Locks the fields by read-only instead of disabling them, so that their text can still be
// selected and copied.
void TfrmSetting::setProxyEditable(bool on)
{
    for (QLineEdit *e : { edtAddress, edtPort, edtUserName, edtPassWord })
        e->setReadOnly(!on);
}

// Covers the eight profile fields together. ShowMemberStatus and sbtnCheckClick then set the
// customer code field separately where its rule differs, so this call has to come before those
// exceptions.
void TfrmSetting::setProfileReadOnly(bool readOnly)
{
    for (QLineEdit *e : { edtTokucd, edtTokuName, edtTel, edtFax, edtKoujo, edtBusho, edtTantou, edtEMail })
        e->setReadOnly(readOnly);
}

void TfrmSetting::setStatus(const QString &text, bool red)
{
    lbStatus->setText(text);
    QPalette pal = lbStatus->palette();
    // The normal colour is taken from the dialog's palette and not from the label's, because the
    // label may still carry red from an earlier call.
    pal.setColor(QPalette::WindowText, red ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    lbStatus->setPalette(pal);
}

// Fills the settings pages from the stored values and discards edits not yet applied there. It
// serves both the constructor and the reset. The profile fields are left alone.
void TfrmSetting::ShowSettings()
{
    const TQuarnSetInfo &s = m_ws.QuarnSetInfo;
    sedtKeta->setValue(s.MirvTanKeta);
    // The default company is shown as an empty field, in line with the hint under it. A stored
    // empty text and a stored default name therefore look the same here.
    edtCompany->setText(s.Company == DefaultCompany ? QString() : s.Company);
    edtKenzu->setText(s.Kenzu);
    edtSekkei->setText(s.Sekkei);
    edtSeizu->setText(s.Seizu);
    sedtOpenVask->setValue(s.VaskOpenNum);
    sedtOpenDulm->setValue(s.DulmOpenNum);
    cbxVerCheck->setChecked(m_dm.isVerCheck());
    cbxOnlineCheck->setChecked(m_dm.OnlineCheck());
    cbxOFFLine->setChecked(m_dm.OFFLine());
    // Set directly as well, because toggled is emitted only when the tick really changes and so
    // can't be relied on for an unchanged offline state.
    cbxVerCheck->setEnabled(!m_dm.OFFLine());
    cbxOnlineCheck->setEnabled(!m_dm.OFFLine());
    cbxOpenPDFViewer->setChecked(m_dm.OpenPDFViewer());
    showProxy();
    // Must stay last: the setters above emit change signals that enable these buttons. sbtnApply
    // is not in the list because FormShow fills the profile later and resets it there.
    for (QPushButton *b : { sbtnKeta, sbtnZumen, sbtnOpenSet, sbtnEtcSet, sbtnProxy })
        b->setEnabled(false);
}

// Shows the kept proxy, or, when none is set by hand, the one GetIEProxy reports. The reported
// values are display only: they stay read-only and are not stored, but they serve as a starting
// point once the user ticks the box and applies.
void TfrmSetting::showProxy()
{
    cbxUseProxy->setChecked(m_dm.UseProxy());
    setProxyEditable(m_dm.UseProxy());
    // Emptied first, since the second branch fills just address and port, and with neither branch
    // taken nothing may remain from before.
    for (QLineEdit *e : { edtAddress, edtPort, edtUserName, edtPassWord })
        e->clear();
    QString host;
    int port = 0;
    if (m_dm.UseProxy()) {
        edtAddress->setText(m_dm.ProxyAddress());
        edtPort->setText(QString::number(m_dm.ProxyPort()));
        edtUserName->setText(m_dm.ProxyUsername());
        edtPassWord->setText(m_dm.ProxyPassword());
    } else if (GetIEProxy(host, port)) {
        edtAddress->setText(host);
        edtPort->setText(QString::number(port));
    }
}

void TfrmSetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown, for instance after btnTourokuClick has
    // hidden it. The flag limits FormShow to the first one, so that later events don't overwrite
    // what the user has typed.
    if (!m_formShown) {
        m_formShown = true;
        FormShow();
    }
}

// Fills the version and profile pages on the first show. By then the caller may already have
// chosen the starting tab, which ShowMemberStatus needs for placing the focus.
void TfrmSetting::FormShow()
{
    const QString history = QuarnPaths::programFile(QStringLiteral("改変履歴.txt"));
    // Without the file the history box simply stays empty.
    if (QFile::exists(history))
        memRireki->setPlainText(readHistory(history));
    lbVersion->setText(VersionNumberToText(m_ws.REG_SysVer()));
    const QString exeVer = QCoreApplication::applicationVersion();
    // The running program's own version comes first; the number from the work status is used only
    // when the application has none set.
    lbExeVer->setText(exeVer.isEmpty() ? VersionNumberToText(m_ws.REG_ExeVer()) : exeVer);
    for (QLineEdit *e : { edtTokucd, edtTokuName, edtTel, edtFax, edtKoujo, edtBusho, edtTantou, edtEMail })
        e->clear();
    setProfileReadOnly(true);
    ShowMemberStatus();
    // Has to follow ShowMemberStatus, whose setText calls enable the button.
    sbtnApply->setEnabled(false);
}

// Arranges the profile page for one of two cases. Members of the two registered kinds see the
// login panel with locked fields; anyone else sees the sign-up button with open fields. The stored
// profile is then shown in both cases.
void TfrmSetting::ShowMemberStatus()
{
    const TNowUserInfo &u = m_ws.NowUserInfo;
    // The focus is set only when the profile tab is in front, so that opening the dialog on
    // another page does not send the focus to a field out of sight.
    const bool profileActive = PageCtl->currentIndex() == ProfilePage;
    if (u.MemberType == tZOXUser || u.MemberType == tECUser) {
        setProfileReadOnly(true);
        setStatus(u.MemberType == tZOXUser ? QStringLiteral("ZOX会員で登録済みです。")
                                           : QStringLiteral("ECサービスメンバーで登録済みです。"),
            false);
        lbSetumei->setText(QStringLiteral("他の認証IDに変更する場合、ﾛｸﾞｲﾝID,ﾊﾟｽﾜｰﾄﾞを入力して[認証ﾁｪｯｸ]してください"));
        btnTouroku->setVisible(false);
        lbLink->setVisible(true);
        plCheck->setVisible(true);
        cbxQ12->setVisible(true);
        // Takes the place of the sign-up button hidden above. The other branch needs no move back,
        // because it hides the panel.
        plCheck->move(24, plCheck->y());
        edtLoginID->setText(u.LOGINID);
        // Members of this kind may correct the customer code, and only that field; the call above
        // has locked the other seven.
        if (u.MemberType == tECUser)
            edtTokucd->setReadOnly(false);
        if (profileActive)
            edtLoginID->setFocus();
    } else {
        setProfileReadOnly(false);
        setStatus(QStringLiteral("Quarnクラブ会員　未登録です。"), true);
        lbSetumei->setText(QStringLiteral("下のボタンをクリックして「Quarnクラブ会員登録」をお願いします"));
        btnTouroku->setVisible(true);
        btnTouroku->setEnabled(true);
        lbLink->setVisible(false);
        plCheck->setVisible(false);
        cbxQ12->setVisible(false);
        if (profileActive)
            btnTouroku->setFocus();
    }
    edtTokucd->setText(u.UserInfo.TokuCD.toString());
    edtTokuName->setText(u.TokuNM);
    edtTel->setText(u.Tel);
    edtFax->setText(u.Fax);
    edtKoujo->setText(u.Koujou);
    edtBusho->setText(u.BushoNM);
    edtTantou->setText(u.TantouNM);
    edtEMail->setText(u.EMail);
}

// Checks the login entered, copies the resulting member data from NowUserInfo into the fields and
// then registers again. When CheckMemberId returns false, no field is filled and no registration
// is tried.
void TfrmSetting::sbtnCheckClick()
{
    WaitCursor wait;
    // Blocks a second click while the check runs. The matching line stands after the catch block,
    // so the button comes back after success, refusal and a reported exception alike.
    sbtnCheck->setEnabled(false);
    try {
        if (CheckMemberId(m_ws, edtLoginID, edtPW)) {
            const TNowUserInfo &u = m_ws.NowUserInfo;
            const QString code = u.UserInfo.TokuCD.toString();
            edtTokucd->setText(code);
            // A code delivered by the check is locked; when none came, the field is open so that
            // the user can enter one.
            edtTokucd->setReadOnly(!code.isEmpty());
            edtTokuName->setText(u.TokuNM);
            edtTel->setText(u.Tel);
            edtFax->setText(u.Fax);
            edtKoujo->clear();
            edtTantou->setText(u.TantouNM);
            edtBusho->setText(u.BushoNM);
            edtEMail->setText(u.EMail);
            lbUserCode->setText(QStringLiteral("(") + u.CUST_NO + QStringLiteral(")"));
            setStatus(u.MemberType == tZOXUser ? QStringLiteral("ZOX会員で登録済みです。")
                                               : QStringLiteral("ECサービスメンバーで登録済みです。"),
                false);
            // The fields were just filled from NowUserInfo, so there is nothing left to apply.
            sbtnApply->setEnabled(false);
            // The answer must be in the work status before QuarnTouroku is called below.
            m_ws.setANS_Q12(cbxQ12->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            if (m_ws.QuarnTouroku())
                ShowInfo(this, QStringLiteral("認証チェックが正常に終わりました。"));
            else
                ShowWarnMsg(QStringLiteral("認証チェックが正常に終わりましたが、再登録に失敗しました"));
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    sbtnCheck->setEnabled(true);
}

// Runs the sign-up wizard in place of this dialog. It starts on the offline page when there is no
// connection and is given the login already known.
void TfrmSetting::btnTourokuClick()
{
    hide();
    try {
        TfrmKaiinTouroku wizard(this, m_dm, m_ws);
        wizard.SetStartPage(m_ws.isOnline() ? TfrmKaiinTouroku::FirstPage : TfrmKaiinTouroku::OfflinePage);
        wizard.SetLogin(m_ws.NowUserInfo.LOGINID, m_ws.NowUserInfo.PW);
        // An accepted wizard marks the main window's button as registered. After a cancel it turns
        // red only if the user has no ID at all; an existing member who gives up keeps the button
        // as it was.
        if (wizard.exec() == QDialog::Accepted)
            setMemberButton(true);
        else if (m_ws.NowUserInfo.MemberType == tNohaveID)
            setMemberButton(false);
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    show();
    // Ends the dialog whatever the wizard returned, without passing through btnCloseClick and its
    // questions.
    done(QDialog::Rejected);
}

// Stores the profile fields in NowUserInfo and writes them out. Returns false, with nothing stored
// and the button still enabled, when the customer code is refused.
bool TfrmSetting::sbtnApplyClick()
{
    const QString code = edtTokucd->text();
    // The length must be exactly six: "12345" and an empty field are both refused. The field's
    // digit filter takes care of the kind of characters, so only the length is tested.
    if (code.size() != 6) {
        ShowErrMsg(QStringLiteral("お客様コードは数字6桁です"));
        edtTokucd->setFocus();
        return false;
    }
    TNowUserInfo &u = m_ws.NowUserInfo;
    u.UserInfo.TokuCD = code;
    u.TokuNM = edtTokuName->text();
    u.Koujou = edtKoujo->text();
    u.TantouNM = edtTantou->text();
    u.BushoNM = edtBusho->text();
    u.Tel = edtTel->text();
    u.Fax = edtFax->text();
    u.EMail = edtEMail->text();
    m_ws.WriteINi();
    sbtnApply->setEnabled(false);
    return true;
}

bool TfrmSetting::sbtnKetaClick()
{
    // The spin box offers 1 to 74, but this test lets only 17 to 74 through: 16 brings the message
    // and leaves the stored value alone, 17 is stored.
    if (sedtKeta->value() <= 16) {
        ShowErrMsg(QStringLiteral("設定できる桁数は17以上です"));
        return false;
    }
    m_ws.QuarnSetInfo.MirvTanKeta = sedtKeta->value();
    sbtnKeta->setEnabled(false);
    return true;
}

// Stores the texts as typed. An empty company stays empty here and is not replaced by
// DefaultCompany.
void TfrmSetting::sbtnZumenClick()
{
    TQuarnSetInfo &s = m_ws.QuarnSetInfo;
    s.Company = edtCompany->text();
    s.Kenzu = edtKenzu->text();
    s.Sekkei = edtSekkei->text();
    s.Seizu = edtSeizu->text();
    sbtnZumen->setEnabled(false);
}

// Needs no check of its own, because the spin boxes can't hold a value outside 1 to 10.
void TfrmSetting::sbtnOpenSetClick()
{
    m_ws.QuarnSetInfo.VaskOpenNum = sedtOpenVask->value();
    m_ws.QuarnSetInfo.DulmOpenNum = sedtOpenDulm->value();
    sbtnOpenSet->setEnabled(false);
}

// Stores the four ticks' group and refreshes the window titles at once, since the caption depends
// on the offline state.
void TfrmSetting::sbtnEtcSetClick()
{
    // The setters come before the caption is built: MainCaption is given m_dm.OFFLine(), which
    // would otherwise still be the old state.
    m_dm.setIsVerCheck(cbxVerCheck->isChecked());
    m_dm.setOnlineCheck(cbxOnlineCheck->isChecked());
    m_dm.setOFFLine(cbxOFFLine->isChecked());
    // The main window's caption and the program's name that every other window's title carries.
    const TQuarnAppContext *c = TQuarnAppContext::instance();
    // Without an application context both debug arguments are false, so the caption can still be
    // built.
    const QString caption = MainCaption(
        QStringLiteral("アプリ版Quarn"), m_ws.REG_SysVer(), m_dm.OFFLine(), c && c->DebugMode, c && c->DebugHost);
    QApplication::setApplicationDisplayName(caption);
    if (QWidget *main = mainWindow())
        main->setWindowTitle(caption);
    sbtnEtcSet->setEnabled(false);
}

// Checks everything first and stores afterwards, so a refused address or port leaves the kept
// proxy as it was. For example, "8080" passes, while an empty port, "0" and "70000" are refused.
bool TfrmSetting::sbtnProxyClick()
{
    if (cbxUseProxy->isChecked()) {
        const QString address = edtAddress->text().trimmed();
        bool ok = false;
        const int port = edtPort->text().toInt(&ok);
        if (address.isEmpty()) {
            ShowErrMsg(QStringLiteral("アドレスが不正です"));
            edtAddress->setFocus();
            return false;
        }
        // A port outside 1 to 65535 would be dropped at the next start without a word.
        if (!ok || port < 1 || port > 65535) {
            ShowErrMsg(QStringLiteral("ポート値が不正です"));
            edtPort->setFocus();
            return false;
        }
        // The address is kept without surrounding blanks, but user name and password are kept
        // exactly as typed, since a blank may belong to them.
        m_dm.FUseProxy = true;
        m_dm.FProxyAddress = address;
        m_dm.FProxyPort = port;
        m_dm.FProxyUsername = edtUserName->text();
        m_dm.FProxyPassword = edtPassWord->text();
    } else {
        // Switching the proxy off also forgets its address and login; ticking the box again later
        // does not bring them back.
        m_dm.FUseProxy = false;
        m_dm.FProxyAddress.clear();
        m_dm.FProxyPort = 0;
        m_dm.FProxyUsername.clear();
        m_dm.FProxyPassword.clear();
    }
    // The fields show what is now kept, not the values just discarded.
    showProxy();
    // Comes after showProxy, because refilling the fields enables the button again.
    sbtnProxy->setEnabled(false);
    ShowInfo(this, QStringLiteral("＊設定変更した値は、次回Quarn起動時に反映されます。"));
    return true;
}

void TfrmSetting::btnResetClick()
{
    // Only an explicit Yes resets; a box closed by its frame keeps the settings.
    if (AskYesNo(this, QStringLiteral("初期値にリセットします。よろしいですか？"), cmtConfirmation) != cmrYes)
        return;
    // Resets just the values in QuarnSetInfo. ShowSettings then re-reads the others from m_dm, so
    // unapplied ticks and proxy entries return to what is stored, not to a default.
    m_ws.ResetQuarnSetInfo();
    ShowSettings();
}

// Offers to save each group still marked as changed, then closes. The mark works for pages not in
// front too, because a widget on a hidden tab still counts as enabled.
void TfrmSetting::btnCloseClick()
{
    // In this order: profile, part saving, drawing, open limits, other behaviour, proxy.
    const struct
    {
        // Each row ties a group's mark to its question and its handler, so a new group with an
        // apply button needs a row here to be asked about. The lambdas give handlers with and
        // without a return value one common type.
        QPushButton *button;
        const char16_t *question;
        std::function<void()> apply;
    } groups[] = {
        { sbtnApply, u"「プロフィール設定」の更新を保存しますか？", [this] { sbtnApplyClick(); } },
        { sbtnKeta, u"「部品保存時の設定」の更新を保存しますか？", [this] { sbtnKetaClick(); } },
        { sbtnZumen, u"「図面出力時の設定」の更新を保存しますか？", [this] { sbtnZumenClick(); } },
        { sbtnOpenSet, u"「部品設計、Tolvanの同時オープン制限数の設定」の更新を保存しますか？",
            [this] { sbtnOpenSetClick(); } },
        { sbtnEtcSet, u"「その他の動作設定」の設定の更新を保存しますか？", [this] { sbtnEtcSetClick(); } },
        { sbtnProxy, u"「その他設定」タグの「プロキシサーバー」設定の更新を保存しますか？",
            [this] { sbtnProxyClick(); } },
    };
    // The button is tested before the question is asked, so unchanged groups pass silently. Any
    // answer other than Yes leaves that group's stored values as they are.
    for (const auto &g : groups)
        if (g.button->isEnabled() && AskYesNo(this, QString::fromUtf16(g.question), cmtConfirmation) == cmrYes)
            g.apply();
    accept();
}

// Opens the dialog on the given page and waits until it is closed. It returns false at once when
// either of the two shared objects does not exist yet, since the dialog holds references to both.
bool ShowSettingDialog(QWidget *owner, int page)
{
    if (!CommDataM || !WorkStatus)
        return false;
    TfrmSetting dlg(owner, *CommDataM, *WorkStatus);
    // Done before exec, so that the first show already finds the right tab and the reset button
    // follows it.
    if (auto *tabs = dlg.findChild<QTabWidget *>(QStringLiteral("PageCtl")))
        tabs->setCurrentIndex(page);
    dlg.exec();
    // The result is taken from doClose and not from the dialog's accepted or rejected code.
    return dlg.doClose();
}
