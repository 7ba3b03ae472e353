/*
 * Builds the screen that issues short codes, calculates prices and exports data for the part files
 * in the base class's list. Selecting a row runs RowSelected, which loads the file into
 * FMyVaskFILE, keeps the row number in the hidden label lbIndex and enables the buttons that suit
 * the part. Handlers for one part find it through ShownRow, batch handlers through SelectedRows.
 * The code-issue and price handlers disable their button while they work and finish through
 * RowSelected or UpdateBatchButtons, which work out the enabled states again from the list.
 */
#include "UnitMirvCalcExp.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "ERParts_Rep.h"
#include "LumiskCalls.h"
#include "MitumoriTexts.h"
#include "NamedControls.h"
#include "PartsRow.h"
#include "QuarnAppContext.h"
#include "QuarnError.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"
#include "Quarn_Setting.h"
#include "Quarn_WebMan.h"
#include "StockText.h"
#include "WaitCursor.h"
#include "WorkWindowLink.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Stands in the price box while the row has no price text, and in the stock box of a 内 part
// without a stock answer.
const QString ShownAfterBatch = QStringLiteral("(「一括価格算出」をすると表示されます)");
// The first entry of the lists of dropped rows, so a list longer than one entry means that at
// least one row was dropped.
const QString UncheckedHeading = QStringLiteral("■チェックを解除した部品");
const QString NotConnected = QStringLiteral("インターネットに接続できませんでした。");

// Both hooks are shared by all instances of the screen and stay set until replaced; an empty one
// means the normal dialog or login check.
TfrmMirvCalcExp::SaveAsker g_saveAsker;
std::function<bool()> g_loginCheck;

// OK/Cancel confirmation; true on OK.
bool confirm(QWidget *owner, const QString &text)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, cmtConfirmation, cmbOK, { cmbOK, cmbCancel }));
    dlg->exec();
    // Any result other than OK, such as closing the box, counts as a refusal.
    return dlg->QuarnModalResult() == cmrOK;
}

// No/OK warning; true on OK.
bool warnContinue(QWidget *owner, const QString &text)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, cmtWarning, cmbNo, { cmbNo, cmbOK }));
    dlg->exec();
    return dlg->QuarnModalResult() == cmrOK;
}

void inform(QWidget *owner, const QString &text)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, cmtInformation, cmbOK, { cmbOK }));
    dlg->exec();
}

// Gives 0 when there is no work status, so callers can store or print the number without a check
// of their own.
int regSysVer() { return WorkStatus ? WorkStatus->REG_SysVer() : 0; }

// Quotes the field and doubles the quotes inside it, so commas and quotes in a value do not split
// the column: 5" bolt becomes "5"" bolt".
QString csvField(const QString &value)
{
    QString v = value;
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

} // namespace

void TfrmMirvCalcExp::setSaveAsker(SaveAsker asker) { g_saveAsker = std::move(asker); }

void TfrmMirvCalcExp::setLoginCheck(std::function<bool()> check) { g_loginCheck = std::move(check); }

// buildPanel must run before ClearPanel and UpdateBatchButtons, which use the widgets and menu
// items it creates.
TfrmMirvCalcExp::TfrmMirvCalcExp(QWidget *parent)
    : TfrmFileMenteComm(parent, 2)
{
    setObjectName(QStringLiteral("frmMirvCalcExp"));
    setWindowTitle(QStringLiteral("Mirv短コード発行・データ出力・価格確認"));
    FKindForm = 2;
    FCOMMAND_Kind = 2;
    buildPanel();
    SetGuideSteps({ QStringLiteral("左のツリーで部品ファイルのフォルダーを選びます"),
        QStringLiteral("一覧で部品を選びます（チェックで複数選択）"),
        QStringLiteral("「Mirv短コード発行」で短コードを発行します（複数なら「一括Mirv短コード発行」）"),
        QStringLiteral("「価格計算書表示」または「一括価格算出」で価格を確かめます"),
        QStringLiteral("「図面表示」「DXF出力」「部品リスト(CSV出力)」でデータを出力します") });
    // The tree menu's switch to this very screen is not offered here.
    FHiddenTreeSwitch = 2;
    // The batch buttons depend on the number of rows, which can change without a selection event,
    // so the list's model is watched directly.
    if (auto *list = findChild<QTreeWidget *>(QStringLiteral("lvPartsList"))) {
        QAbstractItemModel *model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateBatchButtons(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateBatchButtons(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { UpdateBatchButtons(); });
    }
    ClearPanel();
    UpdateBatchButtons();
}

TfrmMirvCalcExp::~TfrmMirvCalcExp()
{
    // The base's list outlives this part of the object: its signals must not reach here.
    if (auto *list = findChild<QTreeWidget *>(QStringLiteral("lvPartsList")))
        list->model()->disconnect(this);
    // Drops only the pointers; the actions belong to the list menu, which deletes them.
    FMenuItems.clear();
}

// Creates the detail page inside the base's pcDetail, connects the buttons and extends the base's
// list menu. The object names let findChild reach the controls, so renaming one can break a lookup
// elsewhere.
void TfrmMirvCalcExp::buildPanel()
{
    shtMirvCalc = new QWidget(pcDetail);
    shtMirvCalc->setObjectName(QStringLiteral("shtMirvCalc"));
    shtMirvCalc->setWindowTitle(QStringLiteral("Mirv短コード発行・価格計算"));
    auto *layout = new QHBoxLayout(shtMirvCalc);

    auto *partBox = new QVBoxLayout;
    sbtnPreview = MakeButton(shtMirvCalc, "sbtnPreview", QStringLiteral("図面表示"));
    sbtnDxf = MakeButton(shtMirvCalc, "sbtnDxf", QStringLiteral("DXF出力"));
    sbntGetMirvtan = MakeButton(shtMirvCalc, "sbntGetMirvtan", QStringLiteral("Mirv短コード\n発行"));
    sbtnKakakuPrev = MakeButton(shtMirvCalc, "sbtnKakakuPrev", QStringLiteral("価格計算書\n表示"));
    sbtnResetMirvTan = MakeButton(shtMirvCalc, "sbtnResetMirvTan", QStringLiteral("Mirv短コード\n発行前に戻す"));
    for (QPushButton *b : { sbtnPreview, sbtnDxf, sbntGetMirvtan, sbtnKakakuPrev, sbtnResetMirvTan })
        partBox->addWidget(b);
    layout->addLayout(partBox);

    gbxPriceInfo = new QGroupBox(QStringLiteral("選択部品の価格情報確認"), shtMirvCalc);
    gbxPriceInfo->setObjectName(QStringLiteral("gbxPriceInfo"));
    auto *info = new QVBoxLayout(gbxPriceInfo);
    edtSinacd = new QLineEdit(gbxPriceInfo);
    edtSinacd->setObjectName(QStringLiteral("edtSinacd"));
    edtSinacd->setReadOnly(true);
    edtCatalogCode = new QLineEdit(gbxPriceInfo);
    edtCatalogCode->setObjectName(QStringLiteral("edtCatalogCode"));
    edtCatalogCode->setReadOnly(true);
    memSlideKakaku = new QPlainTextEdit(gbxPriceInfo);
    memSlideKakaku->setObjectName(QStringLiteral("memSlideKakaku"));
    memSlideKakaku->setReadOnly(true);
    memStok = new QPlainTextEdit(gbxPriceInfo);
    memStok->setObjectName(QStringLiteral("memStok"));
    memStok->setReadOnly(true);
    cmbStok = new QComboBox(gbxPriceInfo);
    cmbStok->setObjectName(QStringLiteral("cmbStok"));
    lbNebiki = new QLabel(QStringLiteral("（キャンペーン値引き適用価格）"), gbxPriceInfo);
    lbNebiki->setObjectName(QStringLiteral("lbNebiki"));
    lbNebiki->hide();
    // Never visible: its text is the row number that ShownRow reads back, and an empty text means
    // that no part is shown.
    lbIndex = new QLabel(gbxPriceInfo);
    lbIndex->setObjectName(QStringLiteral("lbIndex"));
    lbIndex->hide();
    tbtnQuiz = MakeButton(gbxPriceInfo, "tbtnQuiz", QString());
    tbtnQuiz->hide();
    for (QWidget *w :
        std::initializer_list<QWidget *> { edtSinacd, edtCatalogCode, memSlideKakaku, lbNebiki, memStok, cmbStok })
        info->addWidget(w);
    layout->addWidget(gbxPriceInfo, 1);

    auto *batchBox = new QVBoxLayout;
    sbtnMirvTan = MakeButton(shtMirvCalc, "sbtnMirvTan", QStringLiteral("一括Mirv短コード発行"));
    sbtnCalcPrice = MakeButton(shtMirvCalc, "sbtnCalcPrice", QStringLiteral("一括価格算出"));
    sbtnListExp = MakeButton(shtMirvCalc, "sbtnListExp", QStringLiteral("部品リスト(CSV出力)"));
    for (QPushButton *b : { sbtnMirvTan, sbtnCalcPrice, sbtnListExp })
        batchBox->addWidget(b);
    batchBox->addStretch();
    layout->addLayout(batchBox);
    pcDetail->addWidget(shtMirvCalc);
    pcDetail->setCurrentWidget(shtMirvCalc);

    // RowSelected sets the tag to 100 for parts whose kind column is "4"; these open a stored
    // drawing, the others have one made.
    connect(sbtnPreview, &QPushButton::clicked, this, [this] {
        if (FPreviewTag == 100)
            ShowStoredDrawing();
        else
            MakeDrawingOrDxf(sbtnPreview, QStringLiteral("DRAW"));
    });
    connect(sbtnDxf, &QPushButton::clicked, this, [this] { MakeDrawingOrDxf(sbtnDxf, QStringLiteral("DXF")); });
    // One method serves both issue buttons: a row number means that single part, -1 the selected
    // rows.
    connect(sbntGetMirvtan, &QPushButton::clicked, this, [this] { GetMirvTan(ShownRow()); });
    connect(sbtnMirvTan, &QPushButton::clicked, this, [this] { GetMirvTan(-1); });
    connect(sbtnResetMirvTan, &QPushButton::clicked, this, [this] { sbtnResetMirvTanClick(); });
    connect(sbtnKakakuPrev, &QPushButton::clicked, this, [this] { sbtnKakakuPrevClick(); });
    connect(sbtnCalcPrice, &QPushButton::clicked, this, [this] { sbtnCalcPriceClick(); });
    connect(sbtnListExp, &QPushButton::clicked, this, [this] { sbtnListExpClick(); });

    // The list menu: each item runs the button with the same caption.
    if (auto *popList = findChild<QMenu *>(QStringLiteral("popList"))) {
        popList->addSeparator();
        // These captions are also the keys by which menuItem finds an action, so a changed caption
        // has to be changed in ClearPanel, UpdateBatchButtons and RowSelected too. They are
        // written without the line breaks that some button captions have.
        const std::pair<QString, QPushButton *> items[] = {
            { QStringLiteral("図面表示"), sbtnPreview },
            { QStringLiteral("DXF出力"), sbtnDxf },
            { QStringLiteral("Mirv短コード発行"), sbntGetMirvtan },
            { QStringLiteral("Mirv短コード発行前に戻す"), sbtnResetMirvTan },
            { QStringLiteral("価格計算書表示"), sbtnKakakuPrev },
            { QStringLiteral("一括Mirv短コード発行"), sbtnMirvTan },
            { QStringLiteral("一括価格算出"), sbtnCalcPrice },
            { QStringLiteral("部品リスト(CSV出力)"), sbtnListExp },
        };
        for (const auto &[caption, button] : items) {
            // A plain copy, because a structured binding cannot be captured by a lambda before
            // C++20.
            QPushButton *b = button;
            // Going through click() gives the menu the same path as the button, and the check
            // keeps a disabled button's work from starting through its menu item.
            FMenuItems << popList->addAction(caption, this, [b] {
                if (b->isEnabled())
                    b->click();
            });
        }
        popList->addSeparator();
        // This action and the next are not added to FMenuItems, so they are not switched off along
        // with the buttons.
        popList->addAction(QStringLiteral("設計変更・Ornix系画面へ"), this,
            [this] { WorkWindowLink::openScreen(this, 1, CurrentFolder(), SubItem(ShownRow(), PartsRow::FileName)); });
        popList->addAction(QStringLiteral("見積・発注系画面へ"), this,
            [this] { WorkWindowLink::openScreen(this, 3, CurrentFolder(), SubItem(ShownRow(), PartsRow::FileName)); });
    }
}

// Finds an action by its exact caption. Null when the caption is unknown or the base has no
// popList, which is why callers test the result.
QAction *TfrmMirvCalcExp::menuItem(const QString &caption) const
{
    for (QAction *a : FMenuItems)
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Turns the label text back into a row number. An empty text fails the conversion, and a number
// left over from a longer list fails the range check; both give -1, which handlers take as "no
// part shown".
int TfrmMirvCalcExp::ShownRow() const
{
    bool ok = false;
    const int row = lbIndex->text().toInt(&ok);
    return ok && row >= 0 && row < RowCount() ? row : -1;
}

// The base handler runs first, so the panel starts empty whatever that handler has put there, and
// the batch buttons see the list as it then stands.
void TfrmMirvCalcExp::showEvent(QShowEvent *event)
{
    TfrmFileMenteComm::showEvent(event);
    ClearPanel();
    UpdateBatchButtons();
}

void TfrmMirvCalcExp::ClearPanel()
{
    edtSinacd->clear();
    edtCatalogCode->clear();
    memSlideKakaku->clear();
    memStok->clear();
    // From here on ShownRow gives -1, so the single-part handlers find no row to work on.
    lbIndex->clear();
    for (QPushButton *b : { sbtnPreview, sbtnDxf, sbntGetMirvtan, sbtnKakakuPrev, sbtnResetMirvTan })
        b->setEnabled(false);
    for (const char *c : { "図面表示", "DXF出力", "Mirv短コード発行", "Mirv短コード発行前に戻す", "価格計算書表示" })
        if (QAction *a = menuItem(QString::fromUtf8(c)))
            a->setEnabled(false);
}

// Follows the row count alone, not the selection: with nothing selected the batch handlers choose
// rows themselves. It also re-enables a batch button that its own handler has disabled.
void TfrmMirvCalcExp::UpdateBatchButtons()
{
    const bool rows = RowCount() > 0;
    for (QPushButton *b : { sbtnMirvTan, sbtnCalcPrice, sbtnListExp })
        b->setEnabled(rows);
    for (const char *c : { "一括Mirv短コード発行", "一括価格算出", "部品リスト(CSV出力)" })
        if (QAction *a = menuItem(QString::fromUtf8(c)))
            a->setEnabled(rows);
}

// Brings the whole panel in line with the selected row. It is also called directly by the other
// handlers after they change a file or a button, so it must give the same result when run again
// for the same row.
void TfrmMirvCalcExp::RowSelected()
{
    try {
        // Has to be read before the label is cleared on the next line; it is needed below to
        // choose the hint when nothing is selected any more.
        const int previous = ShownRow();
        lbIndex->clear();
        memStok->clear();
        // Only a selected row is shown: the current row alone (after a relist, or when the
        // user deselected it) leaves the panel empty.
        const int row = SelectedRow();
        FPreviewTag = row >= 0 && SubItem(row, PartsRow::KindChar) == QStringLiteral("4") ? 100 : 0;
        if (row < 0) {
            ClearPanel();
            // Set after ClearPanel, which empties both text boxes.
            memSlideKakaku->setPlainText(QStringLiteral("(価格計算をすると表示されます)"));
            if (RowCaption(previous) == QStringLiteral("内"))
                memStok->setPlainText(ShownAfterBatch);
            UpdateBatchButtons();
            return;
        }
        lbIndex->setText(QString::number(row));
        const QString path = SubItem(row, PartsRow::FullPath);
        if (ReadPartFile(FMyVaskFILE, path)) {
            // Refreshes the row from the file before its columns are read, so the code and caption
            // that decide the buttons below are the updated ones.
            UpdatePartsRow(path, row, FMyVaskFILE);
            lbNebiki->hide();
            const QString code = SubItem(row, PartsRow::OrderCode);
            const QString caption = RowCaption(row);
            // Switches a button and its menu item together, so the two do not drift apart.
            auto enable = [this](QPushButton *b, const char *menu, bool on) {
                if (b)
                    b->setEnabled(on);
                if (menu)
                    if (QAction *a = menuItem(QString::fromUtf8(menu)))
                        a->setEnabled(on);
            };
            // The rules run from general to special and a later call overrides an earlier one. A 内
            // part with a J8- code first gets everything, then loses the issue button and keeps
            // the reset. A 外 part loses the issue button as well, and keeps the price sheet only
            // with a T1- code.
            const bool j8 = code.startsWith(QStringLiteral("J8-"));
            enable(sbtnPreview, "図面表示", true);
            enable(sbtnDxf, "DXF出力", true);
            enable(sbntGetMirvtan, "Mirv短コード発行", true);
            enable(sbtnResetMirvTan, "Mirv短コード発行前に戻す", j8);
            enable(sbtnKakakuPrev, "価格計算書表示", true);
            if (j8 || code.startsWith(QStringLiteral("W9-")))
                enable(sbntGetMirvtan, "Mirv短コード発行", false);
            if (caption == QStringLiteral("外")) {
                enable(sbntGetMirvtan, "Mirv短コード発行", false);
                enable(sbtnKakakuPrev, "価格計算書表示", code.startsWith(QStringLiteral("T1-")));
            } else if (caption == QStringLiteral("未")) {
                enable(sbtnPreview, "図面表示", false);
                enable(sbtnDxf, "DXF出力", false);
                enable(sbntGetMirvtan, "Mirv短コード発行", false);
                enable(sbtnKakakuPrev, "価格計算書表示", false);
            } else if (caption == QStringLiteral("？")) {
                enable(sbntGetMirvtan, "Mirv短コード発行", false);
                enable(sbtnKakakuPrev, "価格計算書表示", false);
            }
            const QString answer
                = FMyVaskFILE.PartsRec.isEmpty() ? QString() : FMyVaskFILE.PartsRec.first().DataPath.toString();
            if (!answer.isEmpty()) {
                TStockInfo stock;
                QString error;
                if (MakeStockInfo(answer, stock, &error)) {
                    memStok->setPlainText(stock.text);
                    // Without setCombo, as when several stock grades apply, the combo box is left
                    // untouched.
                    if (stock.setCombo) {
                        cmbStok->clear();
                        cmbStok->addItems(stock.comboItems);
                        cmbStok->setCurrentIndex(stock.comboIndex);
                    }
                } else {
                    ShowErrMsg(error);
                }
            }
            // Reached with an empty box both when there is no stock answer and when the answer
            // could not be read; only a 内 part gets the hint.
            if (memStok->toPlainText().isEmpty() && caption == QStringLiteral("内"))
                memStok->setPlainText(ShownAfterBatch);
        }
        edtSinacd->setText(SubItem(row, PartsRow::OrderCode));
        edtCatalogCode->setText(SubItem(row, 9));
        const QString price = SubItem(row, PartsRow::PriceText);
        memSlideKakaku->setPlainText(price.isEmpty() ? ShownAfterBatch : price);
        UpdateBatchButtons();
    } catch (const EQuarnError &e) {
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Tells whether web work may start, and shows the reason itself when the connection is lacking, so
// callers just stop on false. The chosen offline mode is tested before the actual connection,
// because its message explains which setting to change. The login comes last and only on request:
// issuing codes asks for it, the batch price calculation does not.
bool TfrmMirvCalcExp::CheckConnection(bool withLogin)
{
    if (WorkStatus && WorkStatus->OFFLine()) {
        ShowWarnMsg(QStringLiteral("現在「ネット非接続モード」になっていますので、インターネットに接続できません")
            + CrLf + QStringLiteral("設定を解除するには、メンテナンス＞プロフィール設定・初期設定＞初期設定画面より")
            + CrLf + QStringLiteral("□オフライン仕様に設定する（ネット非接続）のチェックを解除します"));
        return false;
    }
    if (!WorkStatus || !WorkStatus->isOnline()) {
        ShowErrMsg(NotConnected);
        return false;
    }
    if (!withLogin)
        return true;
    // Without a work status no one is logged in: the issue is refused.
    return g_loginCheck ? g_loginCheck() : (WorkStatus && WorkStatus->ZOXLoginCheck());
}

// Issues short codes for one row (index 0 or higher) or for the selected rows (-1). The steps are:
// check or choose the rows, ask, test connection and login, drop unsuitable rows, send the
// records, then refresh the list. A refusal at any step throws an int, which skips the rest but
// still reaches the common ending that enables the button again.
void TfrmMirvCalcExp::GetMirvTan(int index)
{
    QPushButton *button = index < 0 ? sbtnMirvTan : sbntGetMirvtan;
    button->setEnabled(false);
    auto *list = findChild<QTreeWidget *>(QStringLiteral("lvPartsList"));
    const int current = index;
    try {
        if (index >= 0) {
            // NoUpdate moves only the current row and leaves the user's multiple selection as it
            // is.
            if (QTreeWidgetItem *item = list->topLevelItem(index))
                list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            const QString code = SubItem(index, PartsRow::OrderCode);
            // These checks repeat what RowSelected uses to disable the button, each with a message
            // giving the reason; nothing has been sent yet when one of them stops the run.
            if (RowCaption(index) != QStringLiteral("内")) {
                ShowWarnMsg(QStringLiteral("この部品は、「規格内」で無いため「Mirv短コード」の発行はできません。"));
                throw 0;
            }
            if (code.startsWith(QStringLiteral("J8-"))) {
                ShowWarnMsg(QStringLiteral("この部品は、「Mirv短コード」発行済みです。"));
                throw 0;
            }
            if (code.startsWith(QStringLiteral("W9-"))) {
                ShowWarnMsg(QStringLiteral("この部品は、「Ornix」は「Mirv短コード」を発行できません。"));
                throw 0;
            }
            if (!confirm(this,
                    QStringLiteral("この部品の「Mirv短コード」の発行を行います。") + CrLf
                        + QStringLiteral("「Mirv短コード」の発行は、インターネットに接続する必要があります。") + CrLf
                        + QStringLiteral("よろしいですか？")))
                throw 0;
        } else {
            // With nothing selected, all 内 rows without a J8- code are taken. W9- rows are still
            // among them here and are dropped, with a notice, after the login.
            if (SelectedRows().isEmpty())
                for (int r = 0; r < RowCount(); ++r)
                    if (RowCaption(r) == QStringLiteral("内")
                        && !SubItem(r, PartsRow::OrderCode).startsWith(QStringLiteral("J8-")))
                        list->topLevelItem(r)->setSelected(true);
            if (!confirm(this,
                    QStringLiteral("選択チェックした部品のMirv短コードの発行を行います。") + CrLf
                        + QStringLiteral("Mirv短コードの発行は、インターネットに接続する必要があります。") + CrLf
                        + QStringLiteral("よろしいですか？")))
                throw 0;
        }
        // Asked after the confirmation, so a user who cancels is not bothered with a login.
        if (!CheckConnection(true))
            throw 0;
        if (index < 0) {
            // Drops rows that were selected by hand or by the step above but cannot get a code,
            // and collects their order codes for the message. With no row left the run ends; with
            // some dropped the user decides whether to go on with the rest.
            QStringList unchecked { UncheckedHeading };
            for (int r : SelectedRows()) {
                const QString code = SubItem(r, PartsRow::OrderCode);
                if (RowCaption(r) != QStringLiteral("内") || code.startsWith(QStringLiteral("J8-"))
                    || code.startsWith(QStringLiteral("W9-"))) {
                    list->topLevelItem(r)->setSelected(false);
                    unchecked << code;
                }
            }
            const QString sentence = QStringLiteral(
                "上記の部品は「規格内」の部品ではないか、Mirv短コード発行済みなので、チェックを解除しました");
            if (SelectedRows().isEmpty()) {
                ShowWarnMsg((unchecked + QStringList { sentence, QStringLiteral("処理を終了します") }).join(CrLf));
                throw 0;
            }
            if (unchecked.size() > 1
                && !warnContinue(
                    this, (unchecked + QStringList { sentence, QStringLiteral("処理を続行しますか？") }).join(CrLf)))
                throw 0;
        }

        FEdited = true;
        // Lives until the end of this try block, so an exception or a refusal also brings the
        // normal cursor back.
        WaitCursor wait;
        shtMirvCalc->setEnabled(false);
        try {
            const QList<int> rows = index < 0 ? SelectedRows() : QList<int> { index };
            // Taken once before the loop, so all parts of a batch carry the same update time.
            const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
            TVaskFILERec records;
            for (int r : rows) {
                const QString path = SubItem(r, PartsRow::FullPath);
                TVaskFILE f;
                // A file that cannot be read or holds no part is left out, and the others are
                // still sent; first() below needs at least one part.
                if (!ReadPartFile(f, path) || f.PartsRec.isEmpty())
                    continue;
                f.PartsRec.first().Kousinday = now;
                // Clamped before the cast, because quint16 would wrap: 65536 would turn into 0,
                // while the clamp gives 65535.
                f.PartsRec.first().Sysver = quint16(qBound(0, regSysVer(), 65535));
                // Ties the record to its file, since the list handed over below no longer knows
                // the row.
                f.Prop.Memo = path;
                records << f;
            }
            TZoxDBMan man;
            // Hands web addresses to the application context; without one nothing is opened, and
            // the starter still reports success.
            man.setStarter([](const QString &url) {
                if (TQuarnAppContext *ctx = TQuarnAppContext::instance())
                    ctx->open(url);
                return true;
            });
            man.AddLog(QStringLiteral("スタート：-----------------------------"));
            QString message;
            const int res = man.MirvTanAtWeb(records, message);
            // Any result but 0 shows the returned message and leaves the list unrefreshed. A batch
            // relists everything, a single part only rereads its own row.
            if (res != 0) {
                ShowWarnMsg(message);
            } else if (index < 0) {
                UpdateDisp();
            } else {
                // The issued code is in the file now: the row shows it.
                const QString path = SubItem(index, PartsRow::FullPath);
                TVaskFILE f;
                if (ReadPartFile(f, path))
                    UpdatePartsRow(path, index, f);
            }
            man.AddLog(QStringLiteral("エンド：-----------------------------"));
        } catch (const std::exception &) {
            // The panel is enabled before the message, so it is not left grey behind it; the call
            // after the catch covers the normal path.
            shtMirvCalc->setEnabled(true);
            ShowErrMsg(QStringLiteral("Mirv短コード発行処理でエラーが発生しました"));
        }
        shtMirvCalc->setEnabled(true);
    } catch (int) {
        // stopped after a message or an answer
    }
    // Enabled without conditions, then corrected: for a single part RowSelected disables the
    // button again if the part now has a J8- code, and for a batch UpdateBatchButtons decides by
    // the row count.
    button->setEnabled(true);
    // The list may have been rebuilt meanwhile, so the row is checked against the present count. A
    // batch run has -1 here and skips this.
    if (current >= 0 && current < RowCount()) {
        list->setCurrentItem(list->topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
        RowSelected();
    }
    UpdateBatchButtons();
}

// Takes the issued code out of the part that RowSelected loaded into FMyVaskFILE and writes the
// file back. It relies on that loaded record belonging to the shown row.
void TfrmMirvCalcExp::sbtnResetMirvTanClick()
{
    const int row = ShownRow();
    if (row < 0 || FMyVaskFILE.PartsRec.isEmpty())
        return;
    try {
        TVaskParts &p = FMyVaskFILE.PartsRec.first();
        const QString shortCode = p.MirvTanCode.toString();
        // Allows up to 74 characters in SinaCD, the limit the message names; 75 or more stop the
        // reset before anything is changed.
        if (p.SinaCD.toString().size() >= 75) {
            ShowWarnMsg(shortCode + CrLf
                + QStringLiteral(
                    "Mirv短コードを発行前に戻すことが出来るのは、発行前の発注型式の桁数が７４桁以内の場合だけです"));
            return;
        }
        if (!confirm(this, shortCode + CrLf + QStringLiteral("を発行前のコードに戻します。よろしいですか？")))
            return;
        shtMirvCalc->setEnabled(false);
        // The flag, the second price range and the short code are reset together, so no price from
        // the issued code stays behind. The new update time marks the file as changed.
        p.NBK_Flg = u'0';
        p.PriceRange2 = {};
        p.MirvTanCode = QString();
        p.Kousinday = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
        const QString path = SubItem(row, PartsRow::FullPath);
        const bool written = WritePartFile(FMyVaskFILE, path);
        shtMirvCalc->setEnabled(true);
        if (!written) {
            ShowErrMsg(path + CrLf + QStringLiteral("ファイルの保存に失敗しました。"));
            return;
        }
        lbNebiki->hide();
        // The row gets the new state before RowSelected runs, which then offers the issue button
        // again according to the row's code and caption.
        UpdatePartsRow(path, row, FMyVaskFILE);
        auto *list = findChild<QTreeWidget *>(QStringLiteral("lvPartsList"));
        list->setCurrentItem(list->topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
        RowSelected();
    } catch (const EQuarnError &e) {
        shtMirvCalc->setEnabled(true);
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        shtMirvCalc->setEnabled(true);
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Shows the price sheet of the shown part in one of two ways. A T1- part is printed from the
// ranges in its own file and needs no connection; other parts are priced on the web first and then
// passed to the PDF call.
void TfrmMirvCalcExp::sbtnKakakuPrevClick()
{
    const int row = ShownRow();
    if (row < 0)
        return;
    sbtnKakakuPrev->setEnabled(false);
    try {
        const QString code = SubItem(row, PartsRow::OrderCode);
        const QString catalog = SubItem(row, PartsRow::CatalogCode);
        // Drops the first two characters and the separators, so a time text with a four-digit year
        // becomes the yyMMddhhmmss form that the other handlers store in Kousinday.
        QString stamp = SubItem(row, PartsRow::UpdateTime).mid(2);
        stamp.remove(u' ').remove(u':').remove(u'/');
        if (code.startsWith(QStringLiteral("T1-"))) {
            // A special-order part: its estimate sheet from the part file's ranges.
            TQuarnQMF qmf;
            if (!qmf.SetFilePath(SubItem(row, PartsRow::FullPath))) {
                if (!qmf.MyMessage().isEmpty())
                    ShowErrMsg(qmf.MyMessage());
            } else {
                TVaskFILE f;
                qmf.GetFileData(f);
                if (!f.PartsRec.isEmpty()) {
                    const TQuarnMitumori m = MitumoriOfPart(f.PartsRec.first());
                    // The report gets pointers to user and m. Both are declared before rep and so
                    // outlive it; they must not be moved into a narrower scope.
                    const TUserInfo user = WorkStatus ? WorkStatus->NowUserInfo.UserInfo : TUserInfo {};
                    TfrmERParts_Rep rep;
                    rep.MyUser = &user;
                    rep.MyMitumori = &m;
                    rep.Youkokigen = AnswerValidityText(m, TfrmERParts_Rep::DefaultValidity());
                    rep.Preview();
                }
            }
        } else {
            if (!WorkStatus || !WorkStatus->isOnline()) {
                ShowErrMsg(NotConnected + CrLf
                    + QStringLiteral("この機能をご利用になるには、インターネットに接続する必要があります。"));
            } else {
                WaitCursor wait;
                shtMirvCalc->setEnabled(false);
                // The request is built from the row's columns, not read from the file; the path in
                // Memo links the result to the file.
                TVaskFILE f;
                f.Prop.PrtCount = 1;
                f.Prop.Memo = SubItem(row, PartsRow::FullPath);
                TVaskParts p;
                p.SinaCD = code;
                p.CatalogCD = catalog;
                p.Kousinday = stamp;
                f.PartsRec << p;
                TVaskFILERec records { f };
                TZoxDBMan man;
                man.AddLog(QStringLiteral("スタート：-----------------------------"));
                QString message;
                int res = man.CalcPriceAtWeb(1, records, message);
                // A result of 0 with no part in it shows no sheet and no message.
                if (res == 0 && !records.isEmpty() && !records.first().PartsRec.isEmpty()) {
                    // Three parts in a fixed order, joined by "[|]": the price remark, the
                    // estimate message and the system version number.
                    const QString remark = man.PriceBikou() + QStringLiteral("[|]") + man.Mitumori_Mes()
                        + QStringLiteral("[|]") + QString::number(regSysVer());
                    QString error;
                    // The order matters: FileUpdate runs only after the sheet call has worked, so
                    // a failed call leaves the update out. Either failure ends in the one warning
                    // below.
                    if (!CallAnsiKakakuPDF(records.first().PartsRec.first(), remark, false, &error)) {
                        res = -1;
                        message = error;
                    } else {
                        res = man.FileUpdate(records, message);
                    }
                }
                if (res != 0)
                    ShowWarnMsg(message);
                man.AddLog(QStringLiteral("エンド：-----------------------------"));
                shtMirvCalc->setEnabled(true);
            }
        }
    } catch (const EQuarnError &e) {
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    // Repeated after the catch blocks, because an exception skips the call inside the try.
    shtMirvCalc->setEnabled(true);
    // Must come before RowSelected, which may disable the button again for the part's caption.
    sbtnKakakuPrev->setEnabled(true);
    auto *list = findChild<QTreeWidget *>(QStringLiteral("lvPartsList"));
    if (QTreeWidgetItem *item = list->topLevelItem(row)) {
        list->scrollToItem(item);
        list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        RowSelected();
    }
}

// Prices the selected rows in one run. The body is a lambda called on the spot, so each early
// return still reaches UpdateBatchButtons, which enables the button again.
void TfrmMirvCalcExp::sbtnCalcPriceClick()
{
    sbtnCalcPrice->setEnabled(false);
    auto *list = findChild<QTreeWidget *>(QStringLiteral("lvPartsList"));
    [&] {
        // With nothing selected, the 内 rows not marked 済 in column 6 are taken. Rows selected by
        // hand are not tested for 済, so they can be priced again.
        if (SelectedRows().isEmpty())
            for (int r = 0; r < RowCount(); ++r)
                if (SubItem(r, 6) != QStringLiteral("済") && RowCaption(r) == QStringLiteral("内"))
                    list->topLevelItem(r)->setSelected(true);
        if (!confirm(this,
                QStringLiteral("選択チェックした部品の単価算出を行います。") + CrLf
                    + QStringLiteral("単価算出は、インターネットに接続する必要があります。") + CrLf
                    + QStringLiteral("よろしいですか？")))
            return;
        if (!CheckConnection(false))
            return;
        // Only the caption counts here: unlike in GetMirvTan, parts with a J8- or W9- code stay
        // selected.
        QStringList unchecked { UncheckedHeading };
        for (int r : SelectedRows())
            if (RowCaption(r) != QStringLiteral("内")) {
                list->topLevelItem(r)->setSelected(false);
                unchecked << SubItem(r, PartsRow::OrderCode);
            }
        const QString sentence = QStringLiteral("上記の部品は「規格内」の部品ではないので、チェックを解除しました");
        if (SelectedRows().isEmpty()) {
            ShowWarnMsg((unchecked + QStringList { sentence, QStringLiteral("処理を終了します") }).join(CrLf));
            return;
        }
        if (unchecked.size() > 1
            && !warnContinue(
                this, (unchecked + QStringList { sentence, QStringLiteral("処理を続行しますか？") }).join(CrLf)))
            return;
        FEdited = true;
        if (CalcPricesOfChecked(10)) {
            // Relists before the closing message, so the new prices already stand behind it.
            UpdateDisp();
            inform(this, QStringLiteral("一括価格算出が終了しました"));
        } else {
            ShowErrMsg(QStringLiteral("一括価格算出でエラーが発生しました"));
        }
    }();
    UpdateBatchButtons();
}

// Writes the selected rows, or all of them when none is selected, to a CSV file. Cancelling the
// file dialog ends it without output, though rows selected by the first step stay selected.
void TfrmMirvCalcExp::sbtnListExpClick()
{
    try {
        if (SelectedRows().isEmpty())
            sbtnSelAllClick();
        const QString filter = QStringLiteral("(カンマ区切)CSVファイル (*.CSV *.csv);;すべてのファイル (*)");
        const QString proposed = ProposedSavePath(
            WorkStatus ? WorkStatus->QuarnwIni.ExpPath : QString(), QStringLiteral("部品リスト.CSV"));
        QString path = g_saveAsker ? g_saveAsker(this, proposed, filter)
                                   : QFileDialog::getSaveFileName(this, QString(), proposed, filter);
        if (path.isEmpty())
            return;
        // A name typed without an extension gets one: parts becomes parts.CSV, while parts.txt
        // stays.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".CSV");
        FEdited = true;
        WaitCursor wait;
        QStringList lines;
        QStringList header;
        for (const char *name : { "Korvel商品名", "Korvel発注型式", "お客様図番", "お客様部品名称", "更新日時" })
            header << csvField(QString::fromUtf8(name));
        lines << header.join(u',');
        const QList<int> rows = SelectedRows();
        for (int r : rows) {
            QStringList fields;
            // The columns must stay in the order of the header names above: product name, order
            // code, drawing number, part name, update time.
            for (int i : { 3, 0, 4, 5, 8 })
                fields << csvField(SubItem(r, i));
            lines << fields.join(u',');
        }
        QString error;
        // Each line ends with CR LF, the last one too, and the text is encoded as code page 932. A
        // failed write is thrown with path and reason, so the catch below shows it and the count
        // message is not reached.
        if (!writeFileAtomically(path, Cp932::encode(lines.join(CrLf) + CrLf), &error))
            throw EQuarnError(path + CrLf + error);
        inform(this, QString::number(rows.size()) + QStringLiteral("件を出力しました。"));
    } catch (const EQuarnError &e) {
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Has to be called before the work window is asked for this screen by name. The screen is created
// with the work window as its parent and ignores the argument list.
void RegisterMirvCalcExpTaskForm()
{
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmMirvCalcExp"),
        [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmMirvCalcExp(owner); });
}
