/*
 * Shows the part file selected in a list, lets the user edit its drawing title block, and starts a
 * redesign, extra machining or a drawing from it. RowSelected reads the file into FMyVaskFILE,
 * FillPanel copies the first record to the widgets, and EnableByCode decides which actions the
 * part allows. The click handlers work on that same record, so they first check that it exists and
 * that a row is selected. Typing in the title block reaches TitleEdited, which unlocks the button
 * that writes the record back. While m_filling is set, changes made by the program itself do not
 * count as edits.
 */
#include "UnitReDesignOrnix.h"

#include "CommFunction.h"
#include "KeldInterface.h"
#include "MemIniFile.h"
#include "PartsRow.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"
#include "Quarn_Setting.h"
#include "RuleTables.h"
#include "WorkWindowLink.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTreeWidget>

#include <memory>

namespace {

// Shared by all instances of the screen. While it is unset, sbtnOrnixClick still runs its checks
// but opens nothing at the end.
TfrmReDesignOrnix::OrnixOpener g_ornixOpener;
// Run from sbtnOrnixClick when the customer number is blank and the user confirms the dialog;
// unset, the dialog simply closes.
std::function<void()> g_memberRegistration;

// Kept in the "tag" property of sbtnPreview: RowSelected sets it and sbtnPreviewClick compares it
// to choose between the stored drawing and a newly made one.
constexpr int StoredDrawingTag = 100;
// Upper limit for quantity and weight, tested in sbtnZuKousinClick before the record is touched.
constexpr int MaxUInt16 = 65535;

// The prefix test is case-sensitive and looks only at the start of the code. EnableByCode and
// sbtnOrnixClick both use it, so the button state and the click agree on which codes count.
bool isAddMachiningCode(const QString &code) { return code.startsWith(u"W9-") || code.startsWith(u"ORNIX-"); }

// Removes from text the group that starts with open and ends with the next close; false when
// there is none.
bool removeGroup(QString &text, QStringView open, QChar close)
{
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return false;
    // The search for the closing character starts behind the opening text. If it is missing, the
    // text stays unchanged and the result is false, which also ends the loop in CleanOrnixCode.
    const qsizetype end = text.indexOf(close, start + open.size());
    if (end < 0)
        return false;
    // Both delimiters go too: in "AB-(X1)-20" the group starts at 2 and ends at 6, so 5 characters
    // are removed and "AB-20" remains.
    text.remove(start, end - start + 1);
    return true;
}

// A whole number from an edit; a text that is no number counts as 0.
int wholeNumber(const QString &text)
{
    bool ok = false;
    // toInt also fails for a number too large for an int, so such a text gives 0 as well.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Zero is shown as an empty field, and wholeNumber turns an empty field back into 0, so an
// untouched blank keeps its value on saving.
QString numberOrEmpty(quint16 v) { return v == 0 ? QString() : QString::number(v); }

// Enables a button for the length of an action.
class DisabledWhile
{
public:
    // The widget must outlive this object, which keeps a plain pointer and does not own it.
    explicit DisabledWhile(QWidget *w)
        : m_w(w)
    {
        m_w->setEnabled(false);
    }
    // Runs on every way out of the handler, early returns and exceptions included. It enables the
    // widget outright instead of restoring an earlier state, so use it only for a button that was
    // enabled when the action began.
    ~DisabledWhile() { m_w->setEnabled(true); }

private:
    QWidget *m_w;
};

} // namespace

// Reduces a stored code to the form that sbtnOrnixClick checks and passes on. For example
// "DULM-AB-(X1)-20-[Y]@" becomes "DULM-AB-20-[Y]@", then "DULM-AB-20@", then "AB-20@" and finally
// "AB-20". An empty result is possible and the caller has to handle it.
QString CleanOrnixCode(const QString &code)
{
    QString s = code.trimmed();
    // Removes every closed round-bracket group, while the square and curly groups below are
    // removed once each. The loop ends because each success shortens the text.
    while (removeGroup(s, u"-(", u')')) { }
    removeGroup(s, u"-[", u']');
    removeGroup(s, u"-{", u'}');
    const qsizetype dulm = s.indexOf(u"DULM-");
    // Only the first occurrence is cut, wherever it stands in the code; 5 is the length of
    // "DULM-".
    if (dulm >= 0)
        s.remove(dulm, 5);
    s.remove(u'@');
    s.remove(u'$');
    return s;
}

void TfrmReDesignOrnix::setOrnixOpener(OrnixOpener opener) { g_ornixOpener = std::move(opener); }

void TfrmReDesignOrnix::setMemberRegistration(std::function<void()> run) { g_memberRegistration = std::move(run); }

TfrmReDesignOrnix::TfrmReDesignOrnix(QWidget *parent)
    : TfrmFileMenteComm(parent, 1)
{
    setObjectName(QStringLiteral("frmReDesignOrnix"));
    setWindowTitle(QStringLiteral("設計変更・追加工Ornix"));
    FKindForm = 1;
    // The tree menu's switch to this very screen is not offered here.
    FHiddenTreeSwitch = 1;
    // The panel has to be built before ClearPanel, which uses its widgets without a null test.
    buildPanel();
    SetGuideSteps({ QStringLiteral("左のツリーで部品ファイルのフォルダーを選びます"),
        QStringLiteral("一覧で部品を選びます"), QStringLiteral("「図面表示」で図面を確かめます"),
        QStringLiteral("「設計変更」で設計画面を開いて変更し、保存します"),
        QStringLiteral("追加工は「追加工Ornix」で指定します"),
        QStringLiteral("品名・数量などを書き換えたら「図面情報更新！」で部品ファイルに書き込みます") });
    ClearPanel();

    if (QMenu *list = findChild<QMenu *>(QStringLiteral("popList"))) {
        list->addSeparator();
        N25 = list->addAction(QStringLiteral("設計変更"), this, &TfrmReDesignOrnix::sbtnReDesignClick);
        N26 = list->addAction(QStringLiteral("Ornix"), this, &TfrmReDesignOrnix::sbtnOrnixClick);
        N27 = list->addAction(QStringLiteral("図面表示"), this, &TfrmReDesignOrnix::sbtnPreviewClick);
        list->addSeparator();
        list->addAction(QStringLiteral("データ出力系画面へ"), this,
            [this] { WorkWindowLink::openScreen(this, 2, CurrentFolder(), {}); });
        list->addAction(QStringLiteral("見積・発注系画面へ"), this,
            [this] { WorkWindowLink::openScreen(this, 3, CurrentFolder(), {}); });
    } else {
        // Without the popup menu the three actions are still created, because the lines below and
        // EnableByCode use them unconditionally.
        N25 = new QAction(this);
        N26 = new QAction(this);
        N27 = new QAction(this);
    }
    N25->setObjectName(QStringLiteral("N25"));
    N26->setObjectName(QStringLiteral("N26"));
    N27->setObjectName(QStringLiteral("N27"));
    N25->setEnabled(false);
    N26->setEnabled(false);
    N27->setEnabled(false);

    // A double click goes by the state of the buttons, so the clicked item and column are not
    // passed on.
    if (auto *list = findChild<QTreeWidget *>(QStringLiteral("lvPartsList")))
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { RowDoubleClicked(); });
}

TfrmReDesignOrnix::~TfrmReDesignOrnix() = default;

// Builds the detail page inside pcDetail and connects its widgets. The small lambdas give each
// widget an object name, which is how findChild can reach it.
void TfrmReDesignOrnix::buildPanel()
{
    shtRedesign = new QWidget(pcDetail);
    shtRedesign->setObjectName(QStringLiteral("shtRedesign"));
    pcDetail->addWidget(shtRedesign);
    pcDetail->setCurrentWidget(shtRedesign);
    auto *grid = new QGridLayout(shtRedesign);

    auto label = [this](const char *name, const QString &text = {}) {
        auto *l = new QLabel(text, shtRedesign);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // A maxLength of 0 means that no limit is set; the read-only fields use it because their text
    // comes from the part file.
    auto edit = [this](const char *name, int maxLength, bool readOnly) {
        auto *e = new QLineEdit(shtRedesign);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->setReadOnly(readOnly);
        return e;
    };
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, shtRedesign);
        b->setObjectName(QLatin1String(name));
        return b;
    };

    // r is the grid row being filled. The call that places the last widget of a row advances it
    // with r++, so a widget added to a row has to go before that call.
    int r = 0;
    edtSinacd = edit("edtSinacd", 0, true);
    lbSinaKeta = label("lbSinaKeta");
    grid->addWidget(new QLabel(QStringLiteral("設計型式："), shtRedesign), r, 0);
    grid->addWidget(edtSinacd, r, 1, 1, 3);
    grid->addWidget(lbSinaKeta, r++, 4);
    edtMirvtancd = edit("edtMirvtancd", 0, true);
    lbMirvKeta = label("lbMirvKeta");
    grid->addWidget(new QLabel(QStringLiteral("短縮型式："), shtRedesign), r, 0);
    grid->addWidget(edtMirvtancd, r, 1, 1, 3);
    grid->addWidget(lbMirvKeta, r++, 4);
    edtMirvcd = edit("edtMirvcd", 0, true);
    grid->addWidget(new QLabel(QStringLiteral("MirvCode："), shtRedesign), r, 0);
    grid->addWidget(edtMirvcd, r++, 1);
    edtSinaname = edit("edtSinaname", 0, true);
    sbtnGetName = button("sbtnGetName", QStringLiteral("..."));
    sbtnGetName->setToolTip(QStringLiteral("Korvel商品名を取得"));
    grid->addWidget(new QLabel(QStringLiteral("Korvel商品名："), shtRedesign), r, 0);
    grid->addWidget(edtSinaname, r, 1, 1, 3);
    grid->addWidget(sbtnGetName, r++, 4);
    lbSaveday = label("lbSaveday");
    lbKousinday = label("lbKousinday");
    lbOrnix = label("lbOrnix");
    lbFileName = label("lbFileName");
    grid->addWidget(new QLabel(QStringLiteral("作成日時："), shtRedesign), r, 0);
    grid->addWidget(lbSaveday, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("更新日時："), shtRedesign), r, 2);
    grid->addWidget(lbKousinday, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ornix："), shtRedesign), r, 0);
    grid->addWidget(lbOrnix, r, 1);
    grid->addWidget(lbFileName, r++, 2, 1, 3);
    edtMate = edit("edtMate", 0, true);
    edtFace = edit("edtFace", 0, true);
    edtNetu = edit("edtNetu", 0, true);
    lbFace = label("lbFace");
    lbNetu = label("lbNetu");
    grid->addWidget(new QLabel(QStringLiteral("材質："), shtRedesign), r, 0);
    grid->addWidget(edtMate, r++, 1, 1, 3);
    grid->addWidget(lbFace, r, 0);
    grid->addWidget(edtFace, r++, 1, 1, 3);
    grid->addWidget(lbNetu, r, 0);
    grid->addWidget(edtNetu, r++, 1, 1, 3);

    lbDrawInfo = label("lbDrawInfo");
    grid->addWidget(lbDrawInfo, r++, 0, 1, 5);
    // Each entry holds the address of a member pointer, so the loop below can create the edit and
    // store it in the member in one step. To add a field, extend this table and also titleBlock,
    // FillPanel and sbtnZuKousinClick.
    struct TitleField
    {
        QLineEdit **edit;
        const char *name;
        int length;
        const char *caption;
    };
    const TitleField fields[] = {
        { &edtUserSinaname, "edtUserSinaname", 74, "部品名称：" },
        { &edtUserSinacd, "edtUserSinacd", 60, "図番：" },
        { &edtBuban, "edtBuban", 4, "部番：" },
        { &edtSuryo, "edtSuryo", 5, "数量：" },
        { &edtKenzu, "edtKenzu", 20, "検図：" },
        { &edtSekkei, "edtSekkei", 20, "設計：" },
        { &edtSeizu, "edtSeizu", 20, "製図：" },
        { &edtShamei, "edtShamei", 30, "社名：" },
        { &edtWeight, "edtWeight", 20, "重量(g)：" },
    };
    for (const TitleField &f : fields) {
        *f.edit = edit(f.name, f.length, false);
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), shtRedesign), r, 0);
        grid->addWidget(*f.edit, r++, 1, 1, 3);
        // textEdited is sent for typing but not for setText, so filling these fields from a record
        // does not mark the part as edited.
        connect(*f.edit, &QLineEdit::textEdited, this, &TfrmReDesignOrnix::TitleEdited);
    }
    // Accepts digits only, or nothing. Five digits still allow 99999, so the upper limit is tested
    // when saving.
    edtSuryo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtSuryo));
    memZuBikou = new QPlainTextEdit(shtRedesign);
    memZuBikou->setObjectName(QStringLiteral("memZuBikou"));
    grid->addWidget(new QLabel(QStringLiteral("備考："), shtRedesign), r, 0);
    grid->addWidget(memZuBikou, r++, 1, 1, 3);
    // Unlike textEdited, textChanged is also sent when the program sets the text, so this handler
    // needs the m_filling test that the line edits can do without.
    connect(memZuBikou, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling)
            return;
        // One line of at most 200 characters.
        QString text = memZuBikou->toPlainText();
        QString cleaned = text;
        // Line breaks are dropped, not replaced by a space: pasting "AB" and "CD" on two lines
        // gives "ABCD". They go before the cut, so they do not use up any of the 200 characters.
        cleaned.remove(u'\r');
        cleaned.remove(u'\n');
        cleaned.truncate(200);
        if (cleaned != text) {
            // setPlainText sends textChanged again; the flag stops this handler from calling
            // itself.
            m_filling = true;
            memZuBikou->setPlainText(cleaned);
            // setPlainText puts the cursor at the start, so it is moved to the end to let the user
            // go on typing.
            QTextCursor c = memZuBikou->textCursor();
            c.movePosition(QTextCursor::End);
            memZuBikou->setTextCursor(c);
            m_filling = false;
        }
        TitleEdited();
    });

    sbtnPreview = button("sbtnPreview", QStringLiteral("図面表示"));
    sbtnReDesign = button("sbtnReDesign", QStringLiteral("設計変更"));
    sbtnOrnix = button("sbtnOrnix", QStringLiteral("追加工Ornix"));
    sbtnZuKousin = button("sbtnZuKousin", QStringLiteral("図面情報\n更新！"));
    lbChageDisp = label("lbChageDisp", QStringLiteral("<a href=\"#\">図面表示方法切替</a>"));
    grid->addWidget(sbtnPreview, r, 0);
    grid->addWidget(sbtnReDesign, r, 1);
    grid->addWidget(sbtnOrnix, r, 2);
    grid->addWidget(sbtnZuKousin, r, 3);
    grid->addWidget(lbChageDisp, r, 4);

    connect(sbtnPreview, &QPushButton::clicked, this, &TfrmReDesignOrnix::sbtnPreviewClick);
    connect(sbtnReDesign, &QPushButton::clicked, this, &TfrmReDesignOrnix::sbtnReDesignClick);
    connect(sbtnOrnix, &QPushButton::clicked, this, &TfrmReDesignOrnix::sbtnOrnixClick);
    connect(sbtnZuKousin, &QPushButton::clicked, this, &TfrmReDesignOrnix::sbtnZuKousinClick);
    connect(sbtnGetName, &QPushButton::clicked, this, &TfrmReDesignOrnix::sbtnGetNameClick);
    connect(lbChageDisp, &QLabel::linkActivated, this, [] {
        if (TQuarnAppContext *ctx = TQuarnAppContext::instance(); ctx && ctx->chechPDFDispChenge)
            ctx->chechPDFDispChenge();
    });
}

// Joins folder and file name with exactly one slash added when the folder lacks it: "D:/parts" and
// "a1.dat" give "D:/parts/a1.dat". Both save handlers write to this path, so it must still belong
// to the row that was read into FMyVaskFILE.
QString TfrmReDesignOrnix::CurrentFilePath() const
{
    QString folder = CurrentFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + SubItem(CurrentRow(), PartsRow::FileName);
}

// The editable fields, in one list for clearing and for switching read-only. The memo is the only
// entry that is not a QLineEdit, and FillPanel relies on that: a failed cast there is taken to
// mean memZuBikou.
QList<QWidget *> TfrmReDesignOrnix::titleBlock() const
{
    return { edtUserSinaname, edtUserSinacd, edtBuban, edtSuryo, edtKenzu, edtSekkei, edtSeizu, edtShamei, edtWeight,
        memZuBikou };
}

void TfrmReDesignOrnix::showEvent(QShowEvent *event)
{
    // Clears the panel once, before the first display; later shows keep the part that is on the
    // panel.
    if (m_firstShow) {
        m_firstShow = false;
        ClearPanel();
    }
    TfrmFileMenteComm::showEvent(event);
}

// Empties all fields and disables the actions for "no part shown". FMyVaskFILE is not reset here,
// so a loaded record alone does not prove that a part is on display; the click handlers therefore
// test the selected row too.
void TfrmReDesignOrnix::ClearPanel()
{
    // Without the flag, clearing the memo would reach TitleEdited and mark an empty panel as
    // edited.
    m_filling = true;
    for (QLineEdit *e : { edtSinacd, edtMirvtancd, edtMirvcd, edtSinaname, edtMate, edtFace, edtNetu })
        e->clear();
    for (QLabel *l : { lbSinaKeta, lbMirvKeta, lbSaveday, lbKousinday, lbOrnix, lbFileName, lbDrawInfo })
        l->clear();
    lbNetu->setText(QStringLiteral("熱処理："));
    lbFace->setText(QStringLiteral("表面処理："));
    for (QWidget *w : titleBlock()) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
    }
    memZuBikou->clear();
    m_filling = false;
    for (QWidget *b :
        { static_cast<QWidget *>(sbtnPreview), static_cast<QWidget *>(sbtnReDesign), static_cast<QWidget *>(sbtnOrnix),
            static_cast<QWidget *>(sbtnZuKousin), static_cast<QWidget *>(sbtnGetName) })
        b->setEnabled(false);
    // The null test is for the call from the constructor, which comes before the actions are
    // created.
    for (QAction *item : { N25, N26, N27 })
        if (item)
            item->setEnabled(false);
    FEdited = false;
}

// Loads the selected row into the panel, or clears the panel when no row is selected, the file
// cannot be read or it holds no record. sbtnGetNameClick also calls it to reload a file it has
// just written.
void TfrmReDesignOrnix::RowSelected()
{
    auto *list = findChild<QTreeWidget *>(QStringLiteral("lvPartsList"));
    // Dragging is switched off while the file is read. The old setting is put back after the catch
    // block, so it returns even when reading throws a std::exception.
    const bool dragging = list && list->dragEnabled();
    if (list)
        list->setDragEnabled(false);
    try {
        // Only a selected row is shown; the current row alone leaves the panel empty.
        const int row = SelectedRow();
        if (row < 0) {
            ClearPanel();
        } else {
            const QString path = SubItem(row, PartsRow::FullPath);
            // The list's kind "4" selects the stored drawing; any other kind resets the tag to 0,
            // so the choice of the previous row does not linger.
            sbtnPreview->setProperty("tag", SubItem(row, PartsRow::KindChar) == u"4" ? StoredDrawingTag : 0);
            // FillPanel and EnableByCode take the first record without a test, so an empty record
            // list must be turned away here.
            if (ReadPartFile(FMyVaskFILE, path) && !FMyVaskFILE.PartsRec.isEmpty()) {
                UpdatePartsRow(path, row, FMyVaskFILE);
                FillPanel();
                lbFileName->setText(QFileInfo(path).fileName());
                // Comes after the filling, because it also resets FEdited and locks the save
                // button for the newly shown part.
                EnableByCode();
            } else {
                ClearPanel();
            }
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    if (list)
        list->setDragEnabled(dragging);
}

// Copies the first record to the widgets; the caller guarantees that there is one. Further records
// in the file are not shown.
void TfrmReDesignOrnix::FillPanel()
{
    const TVaskParts &p = FMyVaskFILE.PartsRec.first();
    m_filling = true;
    edtSinaname->setText(p.SinaNm.toString());
    edtSinacd->setText(p.SinaCD.toString());
    // The label shows the number of characters in the code, for example 6 for "AB-120".
    lbSinaKeta->setText(QString::number(edtSinacd->text().size()));
    edtMirvtancd->setText(p.MirvTanCode.toString());
    lbMirvKeta->setText(QString::number(edtMirvtancd->text().size()));
    edtMirvcd->setText(p.MirvCode.toString());
    lbSaveday->setText(FormatYMDHMS(p.SaveDate.toString()));
    lbKousinday->setText(FormatYMDHMS(p.Kousinday.toString()));
    lbOrnix->setText(p.isOrnix ? QStringLiteral("対象") : QStringLiteral("対象外"));
    edtUserSinaname->setText(p.UserSinaNm.toString());
    edtUserSinacd->setText(p.UserSinacd.toString());
    edtBuban->setText(p.Buban.toString());
    edtSuryo->setText(numberOrEmpty(p.Suryo));
    edtKenzu->setText(p.Kenzu.toString());
    edtSekkei->setText(p.Sekkei.toString());
    edtSeizu->setText(p.Seizu.toString());
    edtShamei->setText(p.Shamei.toString());
    memZuBikou->setPlainText(p.ZuBikou.toString());
    edtWeight->setText(numberOrEmpty(p.Weight));
    QString material, mark, netuCaption, faceCaption, netu, face;
    ReadMaterialInfo(p.CatalogCD.toString(), material, mark, netuCaption, faceCaption, netu, face);
    edtMate->setText(material);
    lbNetu->setText(netuCaption + QStringLiteral("："));
    lbFace->setText(faceCaption + QStringLiteral("："));
    edtNetu->setText(netu);
    edtFace->setText(face);
    m_filling = false;

    // Kind '4' locks the whole title block and shows the notice in red. Both branches set text,
    // colour and read-only state, because the widgets still carry the look of the previous part.
    const bool special = p.Kind == u'4';
    if (special) {
        lbDrawInfo->setText(QStringLiteral("図面情報（編集不可）：特注部品は編集できません"));
        lbDrawInfo->setStyleSheet(QStringLiteral("color: red;"));
    } else {
        lbDrawInfo->setText(QStringLiteral("選択部品の図面情報（編集可）："));
        lbDrawInfo->setStyleSheet(QStringLiteral("color: black;"));
    }
    for (QWidget *w : titleBlock()) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(special);
        else
            memZuBikou->setReadOnly(special);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, special ? palette().color(QPalette::Button) : QColor(Qt::white));
        w->setPalette(pal);
    }
}

// Sets buttons and menu actions together from the code, the record and the row's caption. A W9- or
// ORNIX- code allows extra machining but no redesign; isOrnix allows both; kind '4' without it
// allows neither; any other part allows redesign only. The caption can then withdraw actions but
// does not grant one.
void TfrmReDesignOrnix::EnableByCode()
{
    const TVaskParts &p = FMyVaskFILE.PartsRec.first();
    const QString code = p.SinaCD.toString();
    bool redesign = true;
    bool ornix = false;
    if (isAddMachiningCode(code)) {
        redesign = false;
        ornix = true;
    } else if (p.isOrnix) {
        ornix = true;
    } else if (p.Kind == u'4') {
        redesign = false;
    }
    const QString caption = RowCaption(CurrentRow());
    bool preview = true;
    // The caption has the last word: "外" withdraws extra machining, while "未" and "？" withdraw the
    // drawing as well. A W9- part with "未" thus has all three actions disabled.
    if (caption == u"外")
        ornix = false;
    if (caption == u"未" || caption == u"？") {
        ornix = false;
        preview = false;
    }
    sbtnReDesign->setEnabled(redesign);
    N25->setEnabled(redesign);
    sbtnOrnix->setEnabled(ornix);
    N26->setEnabled(ornix);
    sbtnPreview->setEnabled(preview);
    N27->setEnabled(preview);
    sbtnGetName->setEnabled(true);
    // Saving stays locked until TitleEdited reports a change by the user.
    sbtnZuKousin->setEnabled(false);
    FEdited = false;
}

void TfrmReDesignOrnix::TitleEdited()
{
    if (m_filling)
        return;
    FEdited = true;
    sbtnZuKousin->setEnabled(true);
}

// Redesign comes first when both actions are enabled. A W9- code has redesign disabled, so it goes
// to extra machining, and with both disabled nothing happens.
void TfrmReDesignOrnix::RowDoubleClicked()
{
    if (sbtnReDesign->isEnabled())
        sbtnReDesignClick();
    else if (sbtnOrnix->isEnabled())
        sbtnOrnixClick();
}

// Reopens the part in a design window. The code sent is the first non-empty one of QuarnCD and
// CatalogCD, both with mode tCatalogcd; if both are empty it is SinaCD with mode tSinacd, so code
// and mode must be changed together.
void TfrmReDesignOrnix::sbtnReDesignClick()
{
    if (FMyVaskFILE.PartsRec.isEmpty() || SelectedRow() < 0)
        return;
    DisabledWhile busy(sbtnReDesign);
    try {
        const TVaskParts &p = FMyVaskFILE.PartsRec.first();
        const QString quarnCD = p.QuarnCD.toString();
        const QString catalogCD = p.CatalogCD.toString();
        QString code;
        TVASK_QueryMode mode = tCatalogcd;
        if (!quarnCD.isEmpty())
            code = quarnCD;
        else if (!catalogCD.isEmpty())
            code = catalogCD;
        else {
            code = p.SinaCD.toString();
            mode = tSinacd;
        }
        if (!frmQuarnWork)
            return;
        // Mode, path and check flag travel through setters on frmQuarnWork, not as arguments, so
        // they must be set before OpenVASK is called.
        frmQuarnWork->setVASK_QueryMode(mode);
        frmQuarnWork->setOpenFilePath(CurrentFilePath());
        // True only for kind '1' without the DULM- prefix; a kind '1' part with an empty QuarnCD
        // therefore also counts as true.
        frmQuarnWork->setNocheck(p.Kind == u'1' && !quarnCD.startsWith(u"DULM-"));
        // Opened from a saved part (no sender): the new window takes the file's path, and with it
        // its title block and its folder, and the check flag.
        frmQuarnWork->OpenVASK(nullptr, code, p.InputParts.toString(), p.StackPanel.toString(), p.Position.toString());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Passes through a series of gates, each of which shows its message and returns: connection,
// membership, customer number, part kind, and finally the code itself. Only then does the opener
// get two codes, the one to work on and the original one.
void TfrmReDesignOrnix::sbtnOrnixClick()
{
    if (FMyVaskFILE.PartsRec.isEmpty() || SelectedRow() < 0)
        return;
    DisabledWhile busy(sbtnOrnix);
    try {
        TQuarnAppContext *ctx = TQuarnAppContext::instance(); // the program folder
        if (!ctx || !WorkStatus || !WorkStatus->isOnline()) {
            ShowErrMsg(QStringLiteral("インターネットに接続できませんでした。"));
            return;
        }
        const TNowUserInfo &user = WorkStatus->NowUserInfo;
        if (user.MemberType == tNohaveID || user.MemberType == tFirstLogin) {
            ShowErrMsg(QStringLiteral(
                "追加工Ornixは、「ＥＣサービスメンバー」又は、「ＺＯＸ利用登録メンバー」のみご利用可能です。"));
            return;
        }
        if (user.CUST_NO.trimmed().isEmpty()) {
            std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(this,
                QStringLiteral("お客様の登録情報が不完全です。再度、「Quarn会員登録」を行ってください。")
                    + QStringLiteral("\r\n") + QStringLiteral("登録画面を起動します。よろしいですか？"),
                cmtError, cmbOK, { cmbOK, cmbCancel }));
            dlg->exec();
            // Registration starts only on OK. Either way the action ends here, so the user has to
            // start it again afterwards.
            if (dlg->QuarnModalResult() == cmrOK && g_memberRegistration)
                g_memberRegistration();
            return;
        }
        const QString sizeWarning = QStringLiteral("ご指定の寸法ではOrnixをご利用いただけません。")
            + QStringLiteral("\r\n") + QStringLiteral("お問い合わせください。");
        // A reference into FMyVaskFILE, not a copy: what is assigned to p below stays in the
        // loaded record.
        TVaskParts &p = FMyVaskFILE.PartsRec.first();
        if (p.Kind == u'3') {
            ShowWarnMsg(sizeWarning);
            return;
        }
        QString sinacd, sinacdOrg;
        const QString shown = edtSinacd->text();
        if (isAddMachiningCode(shown)) {
            sinacd = p.CatalogCD.toString();
            if (p.QuarnCD.toString().isEmpty()) {
                // The position counts from 1, so pos - 1 characters stand before the option: a
                // position of 8 keeps the first 7. The result is stored in the loaded record, and
                // a later save of that record writes it to the file too.
                const int pos = GetAddOptionPos(shown);
                if (pos > 0)
                    p.QuarnCD = shown.left(pos - 1);
            }
            sinacdOrg = p.QuarnCD.toString();
        } else {
            const QString sinaCD = p.SinaCD.toString();
            const MemIniFile rules(ctx->programFile(QStringLiteral("quarndb/KELD_TYPE_CHECK.ini")));
            // The key is the part of the code before the first hyphen, "AB10" for "AB10-50".
            // Without an entry the rule is empty and SinaCD is used unchanged for both codes.
            const QString rule = rules.readString(QStringLiteral("ORNIX"), sinaCD.section(u'-', 0, 0), QString());
            if (rule == u"2") {
                const QString cleaned = CleanOrnixCode(p.QuarnCD.toString());
                if (cleaned.isEmpty()) {
                    ShowErrMsg(QStringLiteral("保存データが不完全のため、Ornixをご利用いただけません。"));
                    return;
                }
                // Parts saved with Sysver 285 or lower have their cleaned code checked first, and
                // any result but 0 ends the action. Higher values skip the check.
                if (p.Sysver <= 285) {
                    // This inner busy hides the outer one only by name; the button stays disabled
                    // as well.
                    TQuarnWaitingGuard busy(this);
                    TKeldInterMan keld(ctx->programFolder);
                    if (keld.KeldCheckCode(cleaned) != 0) {
                        ShowWarnMsg(sizeWarning);
                        return;
                    }
                }
                sinacd = cleaned;
                sinacdOrg = cleaned;
            } else {
                sinacd = sinaCD;
                sinacdOrg = sinaCD;
            }
        }
        if (g_ornixOpener)
            g_ornixOpener(this, sinacd, sinacdOrg);
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Writes the title block back to the part file. The numbers are checked before anything is
// assigned, so rejected input leaves the loaded record as it was.
void TfrmReDesignOrnix::sbtnZuKousinClick()
{
    if (FMyVaskFILE.PartsRec.isEmpty() || SelectedRow() < 0)
        return;
    try {
        const int suryo = wholeNumber(edtSuryo->text());
        const int weight = wholeNumber(edtWeight->text());
        // The stored fields hold 16 bits: a larger value would be cut silently.
        if (suryo > MaxUInt16 || weight > MaxUInt16 || suryo < 0 || weight < 0) {
            ShowErrMsg(QStringLiteral("数量と重量は0～65535の範囲で入力してください。"));
            return;
        }
        TVaskParts &p = FMyVaskFILE.PartsRec.first();
        p.UserSinacd = edtUserSinacd->text();
        p.UserSinaNm = edtUserSinaname->text();
        p.Buban = edtBuban->text();
        p.Suryo = suryo;
        p.Kenzu = edtKenzu->text();
        p.Sekkei = edtSekkei->text();
        p.Seizu = edtSeizu->text();
        p.Shamei = edtShamei->text();
        p.ZuBikou = memZuBikou->toPlainText();
        p.Weight = weight;
        // Twelve digits, two for each part from year to second; FillPanel shows the value through
        // FormatYMDHMS.
        p.Kousinday = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
        // If writing fails, FEdited and the save button keep their state, so the user can try
        // again.
        if (!WritePartFile(FMyVaskFILE, CurrentFilePath()))
            return;
        FEdited = false;
        sbtnZuKousin->setEnabled(false);
        // Pending events can select another row and reload FMyVaskFILE, so p must not be used from
        // here on.
        QCoreApplication::processEvents();
        UpdateDisp();
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Looks up the product name by catalogue code and saves it at once, apart from the title block's
// save button. An empty or unchanged name ends the action without writing the file.
void TfrmReDesignOrnix::sbtnGetNameClick()
{
    if (FMyVaskFILE.PartsRec.isEmpty() || SelectedRow() < 0)
        return;
    try {
        TVaskParts &p = FMyVaskFILE.PartsRec.first();
        TQuarnAppContext *ctx = TQuarnAppContext::instance();
        const QString name = GetSinaName(p.CatalogCD.toString(), ctx ? ctx->programFolder : QString());
        if (name.isEmpty() || name == edtSinaname->text())
            return;
        edtSinaname->setText(name);
        p.SinaNm = name;
        // RowSelected reads the file again and may replace the record, so p is no longer valid
        // after it.
        if (WritePartFile(FMyVaskFILE, CurrentFilePath()))
            RowSelected();
        else
            ShowErrMsg(QStringLiteral("Korvel商品名の更新に失敗しました"));
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// The tag set by RowSelected decides: 100 shows the stored drawing, anything else has the drawing
// made with the "DRAW" command.
void TfrmReDesignOrnix::sbtnPreviewClick()
{
    if (FMyVaskFILE.PartsRec.isEmpty() || SelectedRow() < 0)
        return;
    DisabledWhile busy(sbtnPreview);
    if (sbtnPreview->property("tag").toInt() == StoredDrawingTag)
        ShowStoredDrawing();
    else
        MakeDrawingOrDxf(sbtnPreview, QStringLiteral("DRAW"));
}

void TfrmReDesignOrnix::sbtnErrVaskClick()
{
    FCOMMAND_Kind = 1;
    TfrmFileMenteComm::sbtnErrVaskClick();
}

// Selects the row of a given file. The path is remembered even when the file does not exist, but
// then the list is left alone.
void TfrmReDesignOrnix::setOpenQmfFile(const QString &path)
{
    FOpenQmfFile = path;
    const QFileInfo info(path);
    if (!info.exists())
        return;
    WaitMsec(100);
    auto *list = findChild<QTreeWidget *>(QStringLiteral("lvPartsList"));
    if (!list)
        return;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // Only the file name is compared, without regard to case, and the first match wins. The
        // folder plays no part, so the list should already show the right one.
        if (SubItem(i, PartsRow::FileName).compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            list->setCurrentItem(item);
            // RowSelected fills the panel only for a selected row; being the current row is not
            // enough.
            item->setSelected(true);
            list->scrollToItem(item);
            break;
        }
    }
}

// Registers a factory under the class name, so a screen is built only when the factory is called.
// The new form gets the work window as its parent, and the string list is ignored.
void RegisterReDesignTaskForm()
{
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmReDesignOrnix"),
        [](TfrmQuarnWork *owner, const QStringList &) -> TQuarnCustomForm * { return new TfrmReDesignOrnix(owner); });
}
