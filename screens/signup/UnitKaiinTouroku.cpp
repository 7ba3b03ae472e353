/*
 * Shows the club sign-up as a modal dialog of four stacked pages: login check, profile, questions,
 * and a separate page for when there is no connection. A successful login check fills the profile
 * page from the shared work status and moves on to it. The questions page then writes the account
 * data and the answers as one database row, sets a flag in the settings file and accepts the
 * dialog. Cancelling there clears the account data in the work status instead. The other ways out
 * reject the dialog, so the caller gets true only after a registration.
 */
#include "UnitKaiinTouroku.h"

#include "MemberService.h"
#include "OstrelInf.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_Setting.h"
#include "UnitCommDataM.h"
#include "WaitCursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

using namespace MemberService;

namespace {

const QString SecUrls = QStringLiteral("URLS");
const QString SecPdf = QStringLiteral("PDF");

QLabel *text(QWidget *parent, const QString &t)
{
    auto *l = new QLabel(t, parent);
    l->setWordWrap(true);
    return l;
}

// The caption is escaped because the label shows rich text. The href is only a placeholder: a
// click emits linkActivated, and the slot connected to it decides what opens.
QLabel *link(QWidget *parent, const char *name, const QString &caption)
{
    auto *l = named(
        new QLabel(QStringLiteral("<a href=\"#\">") + caption.toHtmlEscaped() + QStringLiteral("</a>"), parent), name);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

// The position (from "1") of the checked button of a group; empty when none is checked.
QString answerOf(const QButtonGroup *group)
{
    // checkedId gives -1 when nothing is checked. The ids set in question() start at 1, so the
    // third answer gives "3".
    const int id = group->checkedId();
    return id < 0 ? QString() : QString::number(id);
}

} // namespace

// The window flags ask for a title bar without a close button, so the user leaves through the page
// buttons or the Escape key, which QDialog turns into reject().
TfrmKaiinTouroku::TfrmKaiinTouroku(QWidget *owner, TCommDataM &dm, TWorkStatus &ws)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dm(dm)
    , m_ws(ws)
{
    setObjectName(QStringLiteral("frmKaiinTouroku"));
    setWindowTitle(QStringLiteral("Quarnクラブ会員登録"));
    setFixedSize(580, 439);
    auto *outer = new QVBoxLayout(this);
    PageControl = named(new QStackedWidget(this), "PageControl");
    outer->addWidget(PageControl);
    auto *enter = new EnterAsTab(this);
    const char *pageNames[] = { "TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4" };
    QWidget *pages[4];
    // The stack numbers its pages in the order they are added, and the page constants are used as
    // those numbers, so this order must match them.
    for (int i = 0; i < 4; ++i) {
        pages[i] = named(new QWidget(PageControl), pageNames[i]);
        PageControl->addWidget(pages[i]);
    }
    buildFirstPage(pages[0]);
    buildProfilePage(pages[1]);
    buildQuestionPage(pages[2]);
    buildOfflinePage(pages[3]);
    // The page builders create these edits, and the buttons that noDefaultButtons looks for, so
    // both steps must come after them.
    for (QLineEdit *e : { edtLoginID, edtPW, edtTOKUCD, edtTantouName, edtBushoName })
        enter->watch(e);
    noDefaultButtons(this);
    PageControl->setCurrentIndex(FirstPage);
    // Centres on the part of the screen that taskbars leave free. For a free area of 1920 by 1040
    // at the origin the centre is (959, 519); less the dialog's own (289, 219), this moves it to
    // (670, 300).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmKaiinTouroku::buildFirstPage(QWidget *page)
{
    auto *col = new QVBoxLayout(page);
    col->addWidget(text(page,
        QStringLiteral(
            "QuarnのWeb機能（価格・納期の照会、見積・発注、型式短縮登録など）のご利用には、ＺＯＸのログインIDが必要です"
            "。\r\n"
            "ログインIDをお持ちでない方は、下の［I D 取 得］からお申し込みください。IDはメールでお届けします。\r\n"
            "「Quarnクラブ会員」への登録にはログインIDが必要です。詳しくは同梱の説明書をご覧ください。")));
    auto *box = new QGroupBox(QStringLiteral("認証ID"), page);
    auto *grid = new QVBoxLayout(box);
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(new QLabel(QStringLiteral("ログインID"), box));
    edtLoginID = named(new QLineEdit(box), "edtLoginID");
    // The length limits also cut text set by code, so an ID handed to SetLogin is held to 50
    // characters and a password to 15.
    edtLoginID->setMaxLength(50);
    idRow->addWidget(edtLoginID);
    lbIDWasure = link(box, "lbIDWasure", QStringLiteral("ＩＤを忘れた方はこちら"));
    idRow->addWidget(lbIDWasure);
    grid->addLayout(idRow);
    auto *pwRow = new QHBoxLayout;
    pwRow->addWidget(new QLabel(QStringLiteral("パスワード"), box));
    edtPW = named(new QLineEdit(box), "edtPW");
    edtPW->setMaxLength(15);
    edtPW->setEchoMode(QLineEdit::Password);
    pwRow->addWidget(edtPW);
    lbPWWasure = link(box, "lbPWWasure", QStringLiteral("パスワードを忘れた方はこちら"));
    pwRow->addWidget(lbPWWasure);
    grid->addLayout(pwRow);
    btnIDCheck = named(new QPushButton(QStringLiteral("認　証　チ　ェ　ッ　ク　！"), box), "btnIDCheck");
    grid->addWidget(btnIDCheck);
    col->addWidget(box);
    auto *row = new QHBoxLayout;
    bntIDShutoku = named(new QPushButton(QStringLiteral("I D 取 得"), page), "bntIDShutoku");
    btnKinouShousai = named(new QPushButton(QStringLiteral("Quarn機能概要\n  (PDF)"), page), "btnKinouShousai");
    row->addWidget(bntIDShutoku);
    row->addWidget(btnKinouShousai);
    col->addLayout(row);
    auto *bottom = new QHBoxLayout;
    btnAto = named(new QPushButton(QStringLiteral("後で登録、先ずQuarnを使う"), page), "btnAto");
    btnNext = named(new QPushButton(QStringLiteral("次へ"), page), "btnNext");
    // Only a successful check in btnIDCheckClick enables it, so the profile page is not reached
    // without account data.
    btnNext->setEnabled(false);
    bottom->addWidget(btnAto);
    bottom->addStretch();
    bottom->addWidget(btnNext);
    col->addLayout(bottom);

    // The password page's address is read when the wizard is made.
    const QString pwUrl = m_dm.BrowserIniCtrl.readString(SecUrls, QStringLiteral("URL_PW_FIND"), PasswordUrl);
    connect(lbPWWasure, &QLabel::linkActivated, this, [pwUrl] { openDocument(pwUrl); });
    connect(lbIDWasure, &QLabel::linkActivated, this, [this] {
        // Read at each click. The three lines have separate keys and defaults, so an installation
        // can replace one and keep the others.
        const MemIniFile &b = m_dm.BrowserIniCtrl;
        ShowInfo(this,
            b.readString(SecUrls, QStringLiteral("ID_MES1"),
                QStringLiteral(
                    "ログインIDがおわかりにならない場合は、恐れ入りますがこちらまでお電話にてお問合せ下さい。"))
                + QStringLiteral("\r\n") + b.readString(SecUrls, QStringLiteral("ID_MES2"), HelpDeskLine)
                + QStringLiteral("\r\n")
                + b.readString(SecUrls, QStringLiteral("ID_MES3"),
                    QStringLiteral("（お問合せ受付時間 9:00～12:00　13:00～18:00　日曜・年末年始を除く）")));
    });
    connect(btnIDCheck, &QPushButton::clicked, this, &TfrmKaiinTouroku::btnIDCheckClick);
    connect(bntIDShutoku, &QPushButton::clicked, this,
        [this] { openDocument(m_dm.BrowserIniCtrl.readString(SecUrls, QStringLiteral("URL_ID_TOUROKU"), SignUpUrl)); });
    connect(btnKinouShousai, &QPushButton::clicked, this,
        [this] { openPdf(QStringLiteral("TOUROKU_PDF"), QStringLiteral("Web接続状況別の利用可否.pdf")); });
    connect(btnAto, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNext, &QPushButton::clicked, this, [this] { PageControl->setCurrentIndex(ProfilePage); });
}

// Shows what the login returned. The fields start read-only; only the customer code can be opened
// for typing, by btnIDCheckClick, when the account has none.
void TfrmKaiinTouroku::buildProfilePage(QWidget *page)
{
    auto *col = new QVBoxLayout(page);
    col->addWidget(new QLabel(QStringLiteral("プロファイル入力　①"), page));
    col->addWidget(new QLabel(QStringLiteral("認証チェックが完了しました"), page));
    auto field = [&](const char *name, const QString &caption, const QString &hint) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, page));
        auto *e = named(new QLineEdit(page), name);
        e->setReadOnly(true);
        row->addWidget(e);
        if (!hint.isEmpty())
            row->addWidget(new QLabel(hint, page));
        col->addLayout(row);
        return e;
    };
    edtTOKUCD = field("edtTOKUCD", QStringLiteral("お客様コード"), QStringLiteral("（数字6桁）"));
    // Six is the maximum, not a required length: shorter and empty input is accepted too, as the
    // page tells users without a code to leave the field blank.
    edtTOKUCD->setMaxLength(6);
    digitsOnly(edtTOKUCD);
    edtTantouName = field("edtTantouName", QStringLiteral("お名前"), {});
    edtBushoName = field("edtBushoName", QStringLiteral("部署名"), {});
    col->addWidget(text(page,
        QStringLiteral("お客様コードが表示されない場合は入力ください。\n"
                       "＊取引口座未開設、コードが分からない場合は空白のままお進みください。")));
    lbTorihiki = link(page, "lbTorihiki", QStringLiteral("はじめてお取引されるお客様はこちら"));
    lbFindTokucd = link(page, "lbFindTokucd", QStringLiteral("お客様コードはここで調べられます"));
    col->addWidget(lbTorihiki);
    col->addWidget(lbFindTokucd);
    col->addStretch();
    btnNext2 = named(new QPushButton(QStringLiteral("次へ"), page), "btnNext2");
    col->addWidget(btnNext2, 0, Qt::AlignRight);
    connect(lbTorihiki, &QLabel::linkActivated, this, [] { openDocument(FirstTimeUrl); });
    connect(lbFindTokucd, &QLabel::linkActivated, this,
        [this] { openPdf(QStringLiteral("FINDTOKUCD_PDF"), QStringLiteral("お客様コードの調べ方.pdf")); });
    connect(btnNext2, &QPushButton::clicked, this, [this] { PageControl->setCurrentIndex(QuestionPage); });
}

// Makes one question as a titled box of radio buttons. The button group is exclusive by default,
// so at most one answer is checked, and none is at the start. names and captions are matched by
// index and must be equally long. The box owns the returned group.
QButtonGroup *TfrmKaiinTouroku::question(
    QWidget *page, const QString &title, const QStringList &names, const QStringList &captions, QVBoxLayout *column)
{
    auto *box = new QGroupBox(title, page);
    auto *lay = new QGridLayout(box);
    auto *group = new QButtonGroup(box);
    // Four questions share the fixed-size page: short answers go side by side so that every
    // answer stays readable and clickable.
    const int columns = names.size() <= 2 ? 2 : (names.size() == 4 ? 4 : 3);
    lay->setContentsMargins(6, 2, 6, 2);
    lay->setVerticalSpacing(0);
    for (int i = 0; i < names.size(); ++i) {
        auto *b = new QRadioButton(captions[i], box);
        b->setObjectName(names[i]);
        group->addButton(b, i + 1); // the answer is the button's position
        // Fills row by row: with seven answers in three columns, i = 4 lands in row 1, column 1,
        // counted from zero.
        lay->addWidget(b, i / columns, i % columns);
    }
    column->addWidget(box);
    return group;
}

// The first digit in the radio button names matches the answer column in the database: rbtnQ11 to
// rbtnQ17 end up in ANS_Q1, rbtnQ61 to rbtnQ63 in ANS_Q6. Answers are saved by position, so
// reordering the captions changes the meaning of the stored numbers.
void TfrmKaiinTouroku::buildQuestionPage(QWidget *page)
{
    auto *col = new QVBoxLayout(page);
    col->addWidget(new QLabel(QStringLiteral("プロファイル入力　②"), page));
    m_duties = question(page, QStringLiteral("主なご担当業務は次のうちどれですか？"),
        { "rbtnQ11", "rbtnQ12", "rbtnQ13", "rbtnQ14", "rbtnQ15", "rbtnQ16", "rbtnQ17" },
        { QStringLiteral("組立・製造などの現場"), QStringLiteral("保全などの現場"), QStringLiteral("メカ設計"),
            QStringLiteral("エレ設計"), QStringLiteral("開発・技術"), QStringLiteral("購買"),
            QStringLiteral("その他") },
        col);
    m_pcUse
        = question(page, QStringLiteral("Quarnをご利用になるＰＣ環境は次のうちどれですか？"), { "rbtnQ21", "rbtnQ22" },
            { QStringLiteral("一台のＰＣ（ＩＤ１つ）をお一人で利用"),
                QStringLiteral("一台のＰＣ（ＩＤ１つ）を複数の方で共用") },
            col);
    m_industry
        = question(page, QStringLiteral("御社の主な業種は次のうちどれですか？"), { "rbtnQ61", "rbtnQ62", "rbtnQ63" },
            { QStringLiteral("社内用設備・装置の設計"), QStringLiteral("外販用設備・装置の設計"),
                QStringLiteral("その他") },
            col);
    m_seminar = question(page, QStringLiteral("セミナー開催をご希望されますか？"),
        { "rbtnQ71", "rbtnQ72", "rbtnQ73", "rbtnQ74" },
        { QStringLiteral("希望しない"), QStringLiteral("既に開催済みのため不要"), QStringLiteral("開催を希望する"),
            QStringLiteral("詳しい話を聞きたい") },
        col);
    cbxQ12 = named(
        new QCheckBox(QStringLiteral("「Quarnクラブ」の各種情報（ご案内、更新等）をメールで受信する"), page), "cbxQ12");
    cbxQ12->setChecked(true);
    col->addWidget(cbxQ12);
    col->addWidget(
        new QLabel(QStringLiteral("会員情報の入力は以上です。下のボタンをクリックして登録を完了してください。"), page));
    btnTouroku = named(
        new QPushButton(QStringLiteral("「Quarnクラブ会員」登録する\n（このボタンをクリックして登録完了です）"), page),
        "btnTouroku");
    col->addWidget(btnTouroku);
    auto *row = new QHBoxLayout;
    sbtnModoru = named(new QPushButton(QStringLiteral("戻る"), page), "sbtnModoru");
    sbtnCancel = named(new QPushButton(QStringLiteral("登録キャンセル"), page), "sbtnCancel");
    row->addWidget(sbtnModoru);
    row->addStretch();
    row->addWidget(sbtnCancel);
    col->addLayout(row);
    connect(btnTouroku, &QPushButton::clicked, this, &TfrmKaiinTouroku::btnTourokuClick);
    connect(sbtnModoru, &QPushButton::clicked, this, [this] { PageControl->setCurrentIndex(ProfilePage); });
    connect(sbtnCancel, &QPushButton::clicked, this, &TfrmKaiinTouroku::sbtnCancelClick);
}

// No button leads from here to the other pages. The page offers the fax form, and closing it
// rejects the dialog.
void TfrmKaiinTouroku::buildOfflinePage(QWidget *page)
{
    auto *col = new QVBoxLayout(page);
    col->addWidget(text(page,
        QStringLiteral(
            "インターネット接続が確認できませんでした。そのため、現在「Quarnクラブ会員」登録を行うことができません。\n"
            "次のいずれかの方法でご登録ください。")));
    col->addWidget(text(page,
        QStringLiteral("インターネット接続してから再度Quarnを起動してください。\n"
                       "接続されると「Quarnクラブ会員」登録はすぐに完了できます。")));
    col->addWidget(text(page, QStringLiteral("または、申込用紙を印刷してＦＡＸでお申し込みください。")));
    btnPrint = named(new QPushButton(QStringLiteral("ＦＡＸ申込用紙を印刷する"), page), "btnPrint");
    col->addWidget(btnPrint);
    col->addStretch();
    btnClose = named(new QPushButton(QStringLiteral("閉じる(&Q)"), page), "btnClose");
    col->addWidget(btnClose, 0, Qt::AlignRight);
    connect(btnPrint, &QPushButton::clicked, this,
        [this] { openPdf(QStringLiteral("TOUROKU_FAX"), QStringLiteral("Quarnクラブ会員登録用紙.pdf")); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Any value other than OfflinePage falls back to the first page, so a caller cannot skip the login
// check by asking for a later one.
void TfrmKaiinTouroku::SetStartPage(int page)
{
    PageControl->setCurrentIndex(page == OfflinePage ? OfflinePage : FirstPage);
}

void TfrmKaiinTouroku::SetLogin(const QString &loginId, const QString &password)
{
    edtLoginID->setText(loginId);
    edtPW->setText(password);
}

// Opens a PDF from the program's pdf folder. The settings may name another file under the key,
// possibly with Windows separators, hence the conversion; defaultName is the fallback.
void TfrmKaiinTouroku::openPdf(const QString &key, const QString &defaultName)
{
    const QString name = QuarnPaths::fromWindowsPath(m_dm.BrowserIniCtrl.readString(SecPdf, key, defaultName));
    const QString path = QuarnPaths::programFile(QStringLiteral("pdf/") + name);
    if (!QFileInfo(path).isFile()) {
        ShowErrMsg(QStringLiteral("ファイルが見つかりません\r\n") + path);
        return;
    }
    openDocument(path);
}

// On success, copies the account data into the profile page and shows it. On failure CheckMemberId
// has already shown its message, so the page just stays. A std::exception is caught, so the two
// buttons are switched on again after it as well.
void TfrmKaiinTouroku::btnIDCheckClick()
{
    WaitCursor wait;
    btnIDCheck->setEnabled(false);
    btnAto->setEnabled(false);
    try {
        if (CheckMemberId(m_ws, edtLoginID, edtPW)) {
            const TNowUserInfo &u = m_ws.NowUserInfo;
            const QString code = u.UserInfo.TokuCD.toString().trimmed();
            edtTOKUCD->setText(code);
            // A code that came with the account cannot be edited. insertRegistration later reads
            // this read-only state to tell an account code from one the user could type, so the
            // two must stay in step.
            edtTOKUCD->setReadOnly(!code.isEmpty());
            edtTantouName->setText(u.TantouNM);
            edtBushoName->setText(u.BushoNM);
            btnNext->setEnabled(true);
            PageControl->setCurrentIndex(ProfilePage);
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    btnIDCheck->setEnabled(true);
    btnAto->setEnabled(true);
}

void TfrmKaiinTouroku::insertRegistration(
    const QString &duties, const QString &pcUse, const QString &industry, const QString &seminar)
{
    const TNowUserInfo &u = m_ws.NowUserInfo;
    const QString zero = QStringLiteral("0");
    // Values and columns are matched by position alone, 26 of each, so a change on one side needs
    // the same on the other. Questions without a control in this dialog are stored as 0:
    // ANS_KENGEN, ANS_Q3 to ANS_Q5 and ANS_Q8 to ANS_Q11. ANS_TOKUCD takes the customer code only
    // when the user could type it. If the account has no code and 123456 is typed, ANS_TOKUCD gets
    // 123456; if the account has one, it goes into TOKUCD and ANS_TOKUCD stays empty.
    const QStringList values { u.CUST_NO, QString::number(int(u.MemberType)), u.MC, u.UserInfo.TokuCD.toString(),
        u.TokuNM, u.BushoNM, u.TantouNM, u.Tel, u.Fax, u.EMail, zero, duties, pcUse, zero, zero, zero, industry,
        seminar, zero, zero, zero, zero, cbxQ12->isChecked() ? QStringLiteral("1") : zero,
        edtTOKUCD->isReadOnly() ? QString() : edtTOKUCD->text(),
        QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), VersionNumberToText(m_ws.REG_SysVer()) };
    QStringList quoted;
    // The values become part of the statement text itself, so each passes through SqlQuote first;
    // an apostrophe in a name could otherwise end its literal early.
    for (const QString &v : values)
        quoted << SqlQuote(v);
    SqlClearSQL();
    SqlAppendSQL(
        QStringLiteral("Insert into QUARN_USERREG_TBL (CST_CD, MEMBER_TYPE, MC, TOKUCD, TOKUNAME, BUSHONAME, "
                       "USERNAME, TEL, FAX, EMAIL, ANS_KENGEN, ANS_Q1, ANS_Q2, ANS_Q3, ANS_Q4, ANS_Q5, ANS_Q6, "
                       "ANS_Q7, ANS_Q8, ANS_Q9, ANS_Q10, ANS_Q11, ANS_Q12, ANS_TOKUCD, TOUROKUDAY, REGVER) VALUES (")
        + quoted.join(QStringLiteral(", ")) + QStringLiteral(")"));
    // If this throws, btnTourokuClick shows the message, and neither the flag nor the thank-you
    // box follows.
    SqlExecute();
}

// Checks the answers, stores the registration and closes the dialog. A missing answer or a caught
// error leaves the dialog open with the answers kept, so the user can try again.
void TfrmKaiinTouroku::btnTourokuClick()
{
    WaitCursor wait;
    btnTouroku->setEnabled(false);
    try {
        // The order of the checks is the order of the warnings users know.
        const struct
        {
            QButtonGroup *group;
            const char16_t *warning;
        } required[] = {
            { m_industry, u"「御社の主な業種は次のうちどれですか？」にお答えください" },
            { m_duties, u"「御社の主な担当業務は次のうちどれですか？」にお答えください" },
            { m_pcUse, u"「Quarnをご利用になるＰＣ環境は次のうちどれですか？」にお答えください" },
            { m_seminar, u"「セミナー開催をご希望されますか？」にお答えください" },
        };
        bool complete = true;
        for (const auto &r : required) {
            // Stops at the first unanswered question, so the user gets one warning at a time.
            if (r.group->checkedId() < 0) {
                ShowWarnMsg(QString::fromUtf16(r.warning));
                complete = false;
                break;
            }
        }
        if (complete) {
            // All four arguments are strings, so a swapped pair would still compile and store
            // answers under the wrong question.
            insertRegistration(answerOf(m_duties), answerOf(m_pcUse), answerOf(m_industry), answerOf(m_seminar));
            // Set only after the insert has returned. This changes the settings in memory;
            // updateFile puts them on disk.
            m_dm.IniCtrl.writeBool(QStringLiteral("SETTING"), QStringLiteral("IDCHECK"), true);
            QString error;
            // A failed save is reported but does not undo the registration: the insert has already
            // run, so the thank-you box still follows and the dialog is accepted.
            if (!m_dm.IniCtrl.updateFile(&error))
                ShowErrMsg(error);
            ShowInfo(this, QStringLiteral("登録完了しました\r\nご登録ありがとうございました"));
            // This path returns before the line at the end that switches the button on.
            btnTouroku->setEnabled(true);
            accept();
            return;
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    btnTouroku->setEnabled(true);
}

// After a Yes, empties the account data in the work status, has it written and closes the dialog.
// This also affects someone already registered, as the question warns; the registration table is
// not touched here.
void TfrmKaiinTouroku::sbtnCancelClick()
{
    if (AskYesNo(this,
            QStringLiteral("本当に登録をキャンセルしますか？\r\n既に登録完了してお使いの場合でも登録情報がクリアされま"
                           "す。よろしいですか？"),
            cmtWarning)
        != cmrYes)
        return;
    TNowUserInfo &u = m_ws.NowUserInfo;
    // The order matters: the login fields are emptied before WriteReg and the contact fields
    // before WriteINi. A write moved above its clears could store the old values again.
    u.MemberType = tNohaveID;
    u.LOGINID.clear();
    u.PW.clear();
    u.TANTOUID.clear();
    u.MC.clear();
    u.CUST_NO.clear();
    m_ws.WriteReg();
    u.TantouNM.clear();
    u.TokuNM.clear();
    u.BushoNM.clear();
    u.Tel.clear();
    u.Fax.clear();
    u.EMail.clear();
    m_ws.WriteINi();
    reject();
}

// Runs the wizard on the program's shared data module and work status, and answers false without
// showing it while either is missing. Postponing, cancelling and closing give false as well.
bool ShowKaiinTouroku(QWidget *owner, int page, const QString &loginId, const QString &password)
{
    if (!CommDataM || !WorkStatus)
        return false;
    TfrmKaiinTouroku dlg(owner, *CommDataM, *WorkStatus);
    dlg.SetStartPage(page);
    dlg.SetLogin(loginId, password);
    return dlg.exec() == QDialog::Accepted;
}
