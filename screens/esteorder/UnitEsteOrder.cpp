/*
 * Copies the selected rows of the inherited part list into an order grid, where the user adds an
 * order number, a quantity and an option letter, and turns the ticked grid rows into a web
 * estimate, a web cart or a FAX sheet. The grid cells hold the order: each action reads them
 * afresh through Cell. The web actions share ExecuteWebOrder, which collects and checks the rows
 * before it logs in or sends anything, while the FAX path builds one order file and needs no
 * connection. The row numbers and the count label have to be refreshed by the code that adds or
 * removes rows.
 */
#include "UnitEsteOrder.h"

#include "Cp932.h"
#include "LumiskCalls.h"
#include "MemIniFile.h"
#include "PartsRow.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"
#include "Quarn_Setting.h"
#include "Quarn_WebMan.h"
#include "UnitCommDataM.h"
#include "UnitOrderRep.h"
#include "WrappingLayout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// Points at the screen constructed last and goes back to null when that one is destroyed, so code
// that uses it must check for null.
TfrmEsteOrder *frmEsteOrder = nullptr;

namespace {

// Index into the sub-item list that the base class keeps for each part row; BestStockLetter reads
// the text found there.
constexpr int DataPathItem = 61;

// The writer is a function-local static, so all instances of the screen share it. It starts empty,
// which makes ExecuteWebOrder use CallAnsiMitumoriPDF.
TfrmEsteOrder::PdfWriter &pdfWriter()
{
    static TfrmEsteOrder::PdfWriter writer;
    return writer;
}

const QString EmptyListMessage = QStringLiteral("発注リストが空です。部品を追加してください。");
const QString QuantityRangeMessage = QStringLiteral("数量は1～65535の整数で入力してください。");
const QString NotOnlineMessage = QStringLiteral("インターネットに接続できませんでした。");

// True only when the dialog ends with cmrOK; any other result counts as a refusal. The unique_ptr
// frees the dialog on return, after its result has been read.
bool AskOkCancel(QWidget *owner, const QString &message)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(
        CreateMessageDlg(owner, message, cmtConfirmation, cmbOK, { cmbOK, cmbCancel }));
    dlg->exec();
    return dlg->QuarnModalResult() == cmrOK;
}

// Encodes one character at a time and looks at the byte length in code page 932: half-width
// letters and half-width kana take one byte and pass, kanji and full-width letters take two and
// are found. Empty text gives false.
bool HasDoubleByteChar(const QString &text)
{
    for (const QChar c : text)
        if (Cp932::encode(QString(c)).size() > 1)
            return true;
    return false;
}

// A null WorkStatus counts as offline, so code behind a true result may use the pointer without
// its own check, as ExecuteWebOrder does.
bool isOnlineNow() { return WorkStatus && WorkStatus->isOnline(); }

} // namespace

// Kind 3 goes to the base class, which appends it to its ini key names, so this screen has its own
// stored layout. The base constructor has already built the part list, pcDetail and the guide
// panel, so the body can replace the guide steps and add the order page.
TfrmEsteOrder::TfrmEsteOrder(QWidget *parent)
    : TfrmFileMenteComm(parent, 3)
{
    setObjectName(QStringLiteral("frmEsteOrder"));
    setWindowTitle(QStringLiteral("見積・発注"));
    FCOMMAND_Kind = 3; // its error report names the order screen
    SetGuideSteps({ QStringLiteral("左のツリーで部品ファイルのフォルダーを選びます"),
        QStringLiteral("一覧で部品にチェックし「↑ﾁｪｯｸしてﾘｽﾄに追加↓」で見積・発注リストに入れます"),
        QStringLiteral("リストで数量を入れます"), QStringLiteral("「お見積書」で見積を依頼します"),
        QStringLiteral("「ショッピングカート」で発注します（FAXなら「FAX発注書印刷」）") });

    shtMitumori = new QWidget(this);
    shtMitumori->setObjectName(QStringLiteral("shtMitumori"));
    auto *layout = new QVBoxLayout(shtMitumori);
    // The buttons and the sheet settings wrap onto further lines on a narrow page.
    auto *buttons = new TWrappingLayout;
    // Takes the member by reference, so one call both fills the pointer and hands the button to
    // the layout; the order of the calls is the order in which the layout gets them.
    auto makeButton = [&](QPushButton *&button, const char *name, const QString &caption) {
        button = new QPushButton(caption, shtMitumori);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button);
    };
    makeButton(sbtnCheckSel, "sbtnCheckSel", QStringLiteral("↑ﾁｪｯｸしてﾘｽﾄに追加↓"));
    makeButton(sbtnSellAll2, "sbtnSellAll2", QStringLiteral("全選択／解除"));
    makeButton(sbtnOrderDelete, "sbtnOrderDelete", QStringLiteral("見積・発注ﾘｽﾄから削除"));
    makeButton(sbtnMitumori, "sbtnMitumori", QStringLiteral("お見積書"));
    makeButton(sbtnVEVOrder, "sbtnVEVOrder", QStringLiteral("ショッピングカート"));
    makeButton(sbtnFAX, "sbtnFAX", QStringLiteral("FAX発注書印刷"));
    // Each setting of the FAX order sheet says what it does.
    cbxPrintToku = new QCheckBox(QStringLiteral("お客様情報を印刷"), shtMitumori);
    cbxPrintToku->setObjectName(QStringLiteral("cbxPrintToku"));
    cbxPrintToku->setToolTip(QStringLiteral("FAX発注書にお客様情報（会社名・ご担当者・連絡先）を印刷します"));
    cbxPrintToku->setChecked(true);
    cbxPrev = new QCheckBox(QStringLiteral("印刷プレビュー"), shtMitumori);
    cbxPrev->setObjectName(QStringLiteral("cbxPrev"));
    cbxPrev->setToolTip(QStringLiteral("FAX発注書を印刷する前にプレビューを表示します"));
    cbxPrev->setChecked(true);
    sedtPartsCnt = new QSpinBox(shtMitumori);
    sedtPartsCnt->setObjectName(QStringLiteral("sedtPartsCnt"));
    // The range also bounds the value restored in showEvent, since a spin box clamps what it is
    // given: a stored 0 becomes 1 and a stored 500 becomes 99.
    sedtPartsCnt->setRange(1, 99);
    sedtPartsCnt->setValue(6);
    sedtPartsCnt->setToolTip(QStringLiteral("Window10のディスプレイの拡大縮小に現バージョンは未対応のため、拡大縮小値が"
                                            "100%以外の場合は、表示が切れますので、"
                                            "商品点数を4～6（デフォルト[100%]：6）の間で調整してください。"));
    lbCount = new QLabel(QStringLiteral("0"), shtMitumori);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    auto *options = new TWrappingLayout;
    options->addWidget(cbxPrintToku);
    options->addWidget(cbxPrev);
    // The count setting keeps its caption beside it.
    auto *partsCount = new QWidget(shtMitumori);
    auto *partsCountLayout = new QHBoxLayout(partsCount);
    partsCountLayout->setContentsMargins(0, 0, 0, 0);
    auto *lbPartsCnt = new QLabel(QStringLiteral("1ページの部品点数"), partsCount);
    lbPartsCnt->setObjectName(QStringLiteral("lbPartsCnt"));
    lbPartsCnt->setBuddy(sedtPartsCnt);
    partsCountLayout->addWidget(lbPartsCnt);
    partsCountLayout->addWidget(sedtPartsCnt);
    options->addWidget(partsCount);
    options->addWidget(lbCount);
    layout->addLayout(buttons);
    layout->addLayout(options);

    // Header texts and widths are matched to the Column enum by position, so all three must keep
    // the same order.
    sgOrderList = new QTableWidget(0, ColumnCount, shtMitumori);
    sgOrderList->setObjectName(QStringLiteral("sgOrderList"));
    sgOrderList->setHorizontalHeaderLabels({ QStringLiteral("No"), QStringLiteral("選"),
        QStringLiteral("Korvel発注型式"), QStringLiteral("お客様注文番号"), QStringLiteral("数量"),
        QStringLiteral("ストーク"), QString(), QString() });
    // One width for each Column entry. The loop below runs to ColumnCount, so a new column needs
    // an entry here too, or the loop would read past the end of the array.
    const int widths[] = { 30, 25, 250, 150, 80, 80, 0, 0 };
    for (int c = 0; c < ColumnCount; ++c)
        sgOrderList->setColumnWidth(c, widths[c]);
    // The hidden columns still carry data: BuildFaxOrderFile and ExecuteWebOrder read the catalog
    // code of a row from here.
    sgOrderList->setColumnHidden(colCatalog, true);
    sgOrderList->setColumnHidden(colCandidate, true);
    sgOrderList->verticalHeader()->hide();
    // Lets eventFilter see the grid's keys before the table does, which is how Enter and Tab get
    // their own moves.
    sgOrderList->installEventFilter(this);
    layout->addWidget(sgOrderList);

    popOrderList = new QMenu(sgOrderList);
    popOrderList->setObjectName(QStringLiteral("popOrderList"));
    popOrderList->addAction(QStringLiteral("Web見積書"), this, &TfrmEsteOrder::sbtnMitumoriClick);
    popOrderList->addAction(QStringLiteral("ショッピングカート"), this, &TfrmEsteOrder::sbtnVEVOrderClick);
    popOrderList->addAction(QStringLiteral("FAX発注書印刷"), this, &TfrmEsteOrder::sbtnFAXClick);
    // With this policy the table emits a signal instead of opening a menu itself. The position it
    // reports is relative to the viewport, so it is mapped to the screen from there.
    sgOrderList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgOrderList, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { popOrderList->popup(sgOrderList->viewport()->mapToGlobal(pos)); });

    connect(sbtnCheckSel, &QPushButton::clicked, this, &TfrmEsteOrder::sbtnCheckSelClick);
    connect(sbtnSellAll2, &QPushButton::clicked, this, &TfrmEsteOrder::sbtnSellAll2Click);
    connect(sbtnOrderDelete, &QPushButton::clicked, this, &TfrmEsteOrder::sbtnOrderDeleteClick);
    connect(sbtnMitumori, &QPushButton::clicked, this, &TfrmEsteOrder::sbtnMitumoriClick);
    connect(sbtnVEVOrder, &QPushButton::clicked, this, &TfrmEsteOrder::sbtnVEVOrderClick);
    connect(sbtnFAX, &QPushButton::clicked, this, &TfrmEsteOrder::sbtnFAXClick);

    // The stacked widget of the base class becomes the parent of the page here and deletes it with
    // its other pages.
    pcDetail->addWidget(shtMitumori);
    pcDetail->setCurrentWidget(shtMitumori);
    frmEsteOrder = this;
}

// The child widgets still exist at this point, because Qt deletes them in the base class
// destructor, so the spin box can still be read. Without an application context the value is not
// stored.
TfrmEsteOrder::~TfrmEsteOrder()
{
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance()) {
        ctx->quarnwIni().writeInteger(QStringLiteral("MAKE_PDF"), QStringLiteral("PartsCnt"), sedtPartsCnt->value());
        ctx->saveQuarnwIni();
    }
    // Only the screen that the global still points to clears it; a newer instance that has taken
    // it over keeps its pointer.
    if (frmEsteOrder == this)
        frmEsteOrder = nullptr;
}

// Loads the stored items per page at every show event, 6 when there is no such key. The base class
// call comes last and starts the loading of the list on the first show.
void TfrmEsteOrder::showEvent(QShowEvent *event)
{
    if (TQuarnAppContext *ctx = TQuarnAppContext::instance())
        sedtPartsCnt->setValue(ctx->quarnwIni().readInteger(QStringLiteral("MAKE_PDF"), QStringLiteral("PartsCnt"), 6));
    TfrmFileMenteComm::showEvent(event);
}

// Changes the writer for all instances at once. An empty function brings back the default library
// call, since ExecuteWebOrder tests the function before using it.
void TfrmEsteOrder::setPdfWriter(PdfWriter writer) { pdfWriter() = std::move(writer); }

int TfrmEsteOrder::OrderRowCount() const { return sgOrderList->rowCount(); }

// The option letter lives in a combo box set as cell widget, so that column is read from the
// widget and the others from their items. A cell without an item reads as empty text, which spares
// the callers a null check.
QString TfrmEsteOrder::Cell(int row, int col) const
{
    if (col == colStoke) {
        if (auto *box = qobject_cast<QComboBox *>(sgOrderList->cellWidget(row, col)))
            return box->currentText();
    }
    const QTableWidgetItem *item = sgOrderList->item(row, col);
    return item ? item->text() : QString();
}

// The tick is the check state of the item in colSel. A row number outside the grid has no item and
// counts as not ticked.
bool TfrmEsteOrder::RowChecked(int row) const
{
    const QTableWidgetItem *item = sgOrderList->item(row, colSel);
    return item && item->checkState() == Qt::Checked;
}

void TfrmEsteOrder::setRowChecked(int row, bool on)
{
    if (QTableWidgetItem *item = sgOrderList->item(row, colSel))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool TfrmEsteOrder::AnyChecked() const
{
    for (int r = 0; r < OrderRowCount(); ++r)
        if (RowChecked(r))
            return true;
    return false;
}

// The cart and the FAX sheet call this when nothing is ticked and then take the whole list; the
// estimate calls it and stops.
void TfrmEsteOrder::CheckAll()
{
    for (int r = 0; r < OrderRowCount(); ++r)
        setRowChecked(r, true);
}

// Writes 1, 2, 3 and so on from the row positions, which closes the gaps after a deletion. The
// item is used without a null check, so every row needs one in colNo, as AddOrderRow provides.
void TfrmEsteOrder::Renumber()
{
    for (int r = 0; r < OrderRowCount(); ++r)
        sgOrderList->item(r, colNo)->setText(QString::number(r + 1));
}

void TfrmEsteOrder::UpdateCount() { lbCount->setText(QString::number(OrderRowCount())); }

// Picks a letter from pairs of comma-separated fields, counted from 0: fields 4 and 6 give B, 5
// and 7 give C, 8 and 9 give A. The first complete pair wins, so a line with all of them set gives
// B. A line that does not have exactly ten fields gives an empty letter.
QString TfrmEsteOrder::BestStockLetterOf(const QString &dataPath)
{
    const QStringList f = dataPath.split(u',');
    if (f.size() != 10)
        return {};
    // Any text other than exactly "0" counts as set, an empty field included. In
    // "0,0,0,0,0,1,0,1,0,0" only fields 5 and 7 are set, so the result is C.
    auto set = [&](int i) { return f[i] != QLatin1String("0"); };
    if (set(4) && set(6))
        return QStringLiteral("B");
    if (set(5) && set(7))
        return QStringLiteral("C");
    if (set(8) && set(9))
        return QStringLiteral("A");
    return {};
}

// The row's own data line goes first, and its answer stands even when it is an empty letter. Only
// a row without such a line is looked up by its catalog code.
QString TfrmEsteOrder::BestStockLetter(int row)
{
    const QString dataPath = SubItem(row, DataPathItem);
    if (!dataPath.isEmpty())
        return BestStockLetterOf(dataPath);
    QString material, mark, netuCaption, faceCaption, netu, face;
    ReadMaterialInfo(SubItem(row, PartsRow::CatalogCode), material, mark, netuCaption, faceCaption, netu, face);
    // The eighth field of the material line ("×" read as none) is the material's letter.
    return mark;
}

// Appends one row and fills every column, since Renumber and the tick methods work on these items.
// The new row is not ticked and the count label is not touched; both are left to the caller. Order
// number and quantity are the visible text cells the user can edit.
void TfrmEsteOrder::AddOrderRow(const QString &code, const QString &catalog, const QString &candidate)
{
    const int r = OrderRowCount();
    sgOrderList->insertRow(r);
    // Takes away the edit flag and paints the cell in the button colour. The item has no owner
    // until setItem hands it to the table.
    auto readOnly = [](const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setBackground(QApplication::palette().button());
        return item;
    };
    sgOrderList->setItem(r, colNo, readOnly(QString::number(r + 1)));
    auto *sel = readOnly(QString());
    sel->setFlags(sel->flags() | Qt::ItemIsUserCheckable);
    // An item shows a check box only once it has a check state, so the unticked state must be set
    // explicitly.
    sel->setCheckState(Qt::Unchecked);
    sgOrderList->setItem(r, colSel, sel);
    sgOrderList->setItem(r, colCode, readOnly(code));
    sgOrderList->setItem(r, colChuNo, new QTableWidgetItem);
    sgOrderList->setItem(r, colSuryo, new QTableWidgetItem);
    // The blank entry comes first and is therefore the current one: an option letter is used only
    // after the user picks the candidate.
    auto *stoke = new QComboBox(sgOrderList);
    stoke->addItem(QString());
    if (!candidate.isEmpty())
        stoke->addItem(candidate);
    sgOrderList->setCellWidget(r, colStoke, stoke);
    sgOrderList->setItem(r, colCatalog, new QTableWidgetItem(catalog));
    sgOrderList->setItem(r, colCandidate, new QTableWidgetItem(candidate));
}

// Appends each qualifying selected part as a ticked row, with the letter from BestStockLetter on
// offer. A second click with the same selection appends the same parts again.
void TfrmEsteOrder::sbtnCheckSelClick()
{
    // With nothing selected the first row is unselected as well, so the base class's toggle
    // selects the whole list.
    if (SelectedRows().isEmpty())
        sbtnSelAllClick();
    for (int row : SelectedRows()) {
        const QString code = SubItem(row, PartsRow::OrderCode);
        // Rows with the caption 内 and codes starting with T1- are taken, the rest is skipped
        // without a message. A row captioned 未 is copied when its code is "T1-100" but not when it
        // is "J8-100".
        if (RowCaption(row) != QStringLiteral("内") && !code.startsWith(QLatin1String("T1-")))
            continue;
        AddOrderRow(code, SubItem(row, PartsRow::CatalogCode), BestStockLetter(row));
        setRowChecked(OrderRowCount() - 1, true);
    }
    UpdateCount();
    if (OrderRowCount() > 0) {
        sgOrderList->setFocus();
        sgOrderList->setCurrentCell(OrderRowCount() - 1, colChuNo);
        FEdited = true;
    }
    Renumber();
}

// The first row decides for all: if only the second row is ticked, a click ticks the whole grid,
// and the next click clears it.
void TfrmEsteOrder::sbtnSellAll2Click()
{
    if (OrderRowCount() == 0)
        return;
    const bool on = !RowChecked(0);
    for (int r = 0; r < OrderRowCount(); ++r)
        setRowChecked(r, on);
}

void TfrmEsteOrder::sbtnOrderDeleteClick()
{
    if (!AnyChecked()) {
        ShowWarnMsg(QStringLiteral("削除する部品を選択チェックしてください"));
        return;
    }
    // Runs from the last row up, because removing a row shifts the ones below it. With rows 1 and
    // 2 ticked, a loop going down would remove row 1 and then step over the old row 2.
    for (int r = OrderRowCount() - 1; r >= 0; --r)
        if (RowChecked(r))
            sgOrderList->removeRow(r);
    UpdateCount();
    Renumber();
}

// Sends the ticked rows as an estimate after unticking T1- parts, which cannot be estimated. If
// nothing is ticked and there is no T1- part, it ticks the whole list and stops; the next click
// then sends it.
void TfrmEsteOrder::sbtnMitumoriClick()
{
    if (OrderRowCount() == 0) {
        ShowWarnMsg(EmptyListMessage);
        return;
    }
    // Becomes true for a T1- row whether ticked or not, because CheckAll below would tick that row
    // again.
    bool special = false;
    for (int r = 0; r < OrderRowCount(); ++r)
        if (Cell(r, colCode).startsWith(QLatin1String("T1-"))) {
            if (RowChecked(r))
                setRowChecked(r, false);
            special = true;
        }
    if (special)
        ShowWarnMsg(QStringLiteral("特注部品（T1-****）の見積書は作成できません。選択を解除しました。"));
    if (!AnyChecked()) {
        if (!special)
            CheckAll();
        return;
    }
    if (!isOnlineNow()) {
        ShowErrMsg(NotOnlineMessage);
        return;
    }
    // A result of 0 gets no message here, since ExecuteWebOrder has already shown the reason.
    if (ExecuteWebOrder(2) < 0)
        ShowErrMsg(QStringLiteral("見積書発行処理でエラーが発生しました"));
}

// Ticks the whole list when nothing is ticked and goes on at once, unlike the estimate; the
// question that ExecuteWebOrder asks in mode 20 is where the user can still stop.
void TfrmEsteOrder::sbtnVEVOrderClick()
{
    if (OrderRowCount() == 0) {
        ShowWarnMsg(EmptyListMessage);
        return;
    }
    if (!AnyChecked())
        CheckAll();
    // A single order number in the grid is enough for the notice, also in an unticked row, and the
    // break keeps it to one message.
    for (int r = 0; r < OrderRowCount(); ++r)
        if (!Cell(r, colChuNo).trimmed().isEmpty()) {
            ShowInfoMsg(this,
                QStringLiteral(
                    "＊＊アプリ版Quarnの仕様変更のお知らせ＊＊\r\n「お客様注文番号」は、\r\n"
                    "【ショッピングカート】には引き継がれませんので、\r\nZOXの注文画面にて直接入力してください。"));
            break;
        }
    // A result of 0 covers a refusal already shown as well as the user's own Cancel, so neither
    // message follows it.
    const int res = ExecuteWebOrder(20);
    if (res < 0)
        ShowErrMsg(QStringLiteral("ZOXの注文カートへ投入処理でエラーが発生しました"));
    else if (res == 1)
        ShowInfoMsg(this, QStringLiteral("ZOXの注文カートへ投入処理が終了しました"));
}

// The order file is built first, so a refused cell ends the action before a sheet is made. Without
// WorkStatus the customer block keeps its default values.
void TfrmEsteOrder::sbtnFAXClick()
{
    if (OrderRowCount() == 0) {
        ShowWarnMsg(EmptyListMessage);
        return;
    }
    if (!AnyChecked())
        CheckAll();
    TOrderFILE order;
    if (!BuildFaxOrderFile(order))
        return;
    TOrderPrintInfo info;
    info.Parts = order.PartsRec;
    if (WorkStatus)
        info.UserInfo = WorkStatus->NowUserInfo;
    // The sheet needs no connection: it is the way to order while offline.
    TfrmOrderRep sheet;
    // The sheet keeps a pointer to info, not a copy, so info has to live until Preview or Print
    // has returned.
    sheet.setOrderPrintInfo(&info);
    sheet.setPrintTokuInfo(cbxPrintToku->isChecked());
    if (cbxPrev->isChecked())
        sheet.Preview();
    else
        sheet.Print(this);
}

// Collects the ticked rows in grid order into one order file. A refused cell ends the loop at once
// and leaves the rows before it in the order, so the caller must not use the order after false.
bool TfrmEsteOrder::BuildFaxOrderFile(TOrderFILE &order)
{
    order = TOrderFILE {};
    const int sysVer = WorkStatus ? WorkStatus->REG_SysVer() : 0;
    // Taken once before the loop, so that all lines of the order carry the same time.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
    for (int r = 0; r < OrderRowCount(); ++r) {
        if (!RowChecked(r))
            continue;
        TOderParts part;
        // Limited to what 16 bits hold before the cast, which would otherwise wrap around: 65536
        // would become 0.
        part.Sysver = quint16(qBound(0, sysVer, 65535));
        // Follows the grid position, so the first row gets 2, the second 3, and unticked rows
        // leave gaps. From row index 253 on it stays at 255, the most that 8 bits hold.
        part.IDX = quint8(qBound(0, r + 2, 255));
        part.SinaCD = Cell(r, colCode);
        if (!TakeChuNo(r, part))
            return false;
        // A quantity that is not a whole number prints as 0; one outside the field is refused.
        bool ok = false;
        // The wide type matters for large numbers: 3000000000 is read as a number here and
        // refused, where an int conversion would fail and let it print as 0 like plain text.
        const qlonglong suryo = Cell(r, colSuryo).trimmed().toLongLong(&ok);
        if (ok && (suryo < 0 || suryo > 65535)) {
            ShowErrMsg(QuantityRangeMessage);
            sgOrderList->setFocus();
            sgOrderList->setCurrentCell(r, colSuryo);
            return false;
        }
        part.Suryo = ok ? int(suryo) : 0;
        const QString stoke = Cell(r, colStoke);
        // Only B and C are carried over; A and the blank choice become a zero character, which the
        // sheet shows as empty text.
        part.Stoke = (stoke == QLatin1String("B") || stoke == QLatin1String("C")) ? stoke.at(0).unicode() : u'\0';
        part.CatalogCD = Cell(r, colCatalog);
        part.SaveDate = now;
        part.Kousinday = now;
        const QString code = Cell(r, colCode);
        // The prefix of the code picks the kind: "J8-100" gives 2, "W9-5" and "ORNIX-5" give 3,
        // and all other codes, T1- included, give 1.
        part.Kind = code.startsWith(QLatin1String("J8-"))                                         ? u'2'
            : (code.startsWith(QLatin1String("W9-")) || code.startsWith(QLatin1String("ORNIX-"))) ? u'3'
                                                                                                  : u'1';
        part.isDelete = false;
        part.DrawKind = u'0';
        order.PartsRec << part;
    }
    order.CheckStr = { u'F', u'O', u'D', u'F' };
    // The count has 8 bits, so an order with 300 lines reports 255 while PartsRec holds all 300.
    order.Prop.PrtCount = quint8(qMin<qsizetype>(order.PartsRec.size(), 255));
    order.Ver = 200;
    return true;
}

// Used by the FAX and the web path, so both refuse the same texts. An empty number passes. On a
// refusal the cursor goes to the cell and the part is left as it was.
bool TfrmEsteOrder::TakeChuNo(int r, TOderParts &part)
{
    const QString chuNo = Cell(r, colChuNo);
    if (HasDoubleByteChar(chuNo)) {
        ShowErrMsg(QStringLiteral("お客様注文番号に全角文字が含まれています。（半角英数・ｶﾅのみ）"));
        sgOrderList->setFocus();
        sgOrderList->setCurrentCell(r, colChuNo);
        return false;
    }
    part.ChuNO = chuNo;
    return true;
}

// Keeps a fixed order: check the ticked rows, stop in offline mode, ask before a cart, test the
// connection, log in, add the customer, send. A wrong quantity is thus reported before the login.
// Callers make sure that at least one row is ticked.
int TfrmEsteOrder::ExecuteWebOrder(int mode)
{
    // Enables the page again from its destructor, so every return below, and an exception too,
    // leaves it usable.
    struct Enabler
    {
        QWidget *w;
        ~Enabler() { w->setEnabled(true); }
    } enabler { shtMitumori };
    // The message boxes and the web calls below may let further clicks through; a disabled page
    // cannot start a second run.
    shtMitumori->setEnabled(false);

    TOrderFILERec orders;
    const int sysVer = WorkStatus ? WorkStatus->REG_SysVer() : 0;
    for (int r = 0; r < OrderRowCount(); ++r) {
        if (!RowChecked(r))
            continue;
        TOrderFILE order;
        bool ok = false;
        TOderParts part;
        part.Sysver = quint16(qBound(0, sysVer, 65535));
        part.SinaCD = Cell(r, colCode);
        if (!TakeChuNo(r, part))
            return 0;
        // Stricter than the FAX path: an empty cell, text that is no whole number, and 0 are
        // refused here, where BuildFaxOrderFile lets them through as 0.
        const int suryo = Cell(r, colSuryo).trimmed().toInt(&ok);
        if (!ok || suryo < 1 || suryo > 65535) {
            ShowErrMsg(QuantityRangeMessage);
            sgOrderList->setFocus();
            sgOrderList->setCurrentCell(r, colSuryo);
            return 0;
        }
        part.Suryo = suryo;
        const QString stoke = Cell(r, colStoke);
        part.Stoke = (stoke == QLatin1String("B") || stoke == QLatin1String("C")) ? stoke.at(0).unicode() : u'\0';
        part.CatalogCD = Cell(r, colCatalog);
        order.PartsRec << part;
        // Each ticked row becomes an order file of its own with one part, so three rows give a
        // list of three; the FAX sheet has one file with three lines.
        orders << order;
    }

    // The user's own offline setting is tested apart from the connection, so that the message can
    // tell where to switch it off. It returns 0, and the callers add no error.
    if (WorkStatus && WorkStatus->OFFLine()) {
        ShowWarnMsg(QStringLiteral("現在「ネット非接続モード」になっていますので、インターネットに接続できません\r\n設"
                                   "定を解除するには、メンテナンス＞プロフィール設定・初期設定＞初期設定画面より\r\n□オ"
                                   "フライン仕様に設定する（ネット非接続）のチェックを解除します"));
        return 0;
    }
    if (mode == 20
        && !AskOkCancel(this,
            QStringLiteral("選択チェックした部品をZOXのショッピングカートへ投入します。\r\n"
                           "この操作で注文はされません。インターネットに接続する必要があります。\r\nよろしいですか？")))
        return 0;
    // Also the null check for WorkStatus, which is used directly from here on.
    if (!isOnlineNow()) {
        ShowErrMsg(NotOnlineMessage);
        return -3;
    }
    if (!WorkStatus->ZOXLoginCheck())
        return -4;
    // The customer block is the user's as logged in now: the check above may just have asked.
    const TNowUserInfo &user = WorkStatus->NowUserInfo;
    for (TOrderFILE &order : orders) {
        order.UserInfo.MC = user.MC;
        order.UserInfo.TokuCD = user.UserInfo.TokuCD.toString();
        order.UserInfo.Company = user.TokuNM;
        order.UserInfo.Chubuka = user.BushoNM;
        order.UserInfo.ChuName = user.TantouNM;
        order.UserInfo.Tel1 = user.Tel;
        order.UserInfo.Fax1 = user.Fax;
        // The customer number is held as text; when it is empty or no whole number, the field gets
        // 0.
        bool numeric = false;
        const int cust = user.CUST_NO.toInt(&numeric);
        order.UserInfo.CST_CD = numeric ? cust : 0;
    }
    if (mode == 20) {
        // These refusals apply to the cart alone and need the member data as it stands after the
        // login check.
        if (WorkStatus->NowUserInfo.MemberType == tECUser) {
            ShowErrMsg(QStringLiteral("ECサービスメンバーの方は、ご利用頂けません。"));
            return -5;
        }
        if (WorkStatus->NowUserInfo.TANTOUID.isEmpty()) {
            ShowErrMsg(QStringLiteral("ZOXメンバーの情報が不正です。ZOXへ再ログインしてください"));
            return -6;
        }
    }

    // Created after the questions and refusals above; it lasts until the method returns, the catch
    // block included.
    TQuarnWaitingGuard waiting(this);
    int result = 1;
    try {
        TZoxDBMan man;
        // The shop's pages open in the user's own browser, which has its own close control
        // and tells when the shop cannot be reached; the program starter says so when no
        // browser can be started.
        man.setStarter([](const QString &url) {
            if (TQuarnAppContext *ctx = TQuarnAppContext::instance())
                ctx->open(url);
            return true;
        });
        man.AddLog(QStringLiteral("スタート：-----------------------------"));
        QString message;
        if (mode == 2) {
            if (man.MitumoriAtWeb(2, orders, message) != 0) {
                ShowWarnMsg(message);
                result = 0;
            } else {
                // The sheet reads the items per page and the data version from every line.
                for (TOrderFILE &order : orders)
                    for (TOderParts &part : order.PartsRec) {
                        // IDX carries the items per page here, not a line number, and is set only
                        // after the web call has used the orders. The spin box range of 1 to 99
                        // fits its 8 bits.
                        part.IDX = quint8(sedtPartsCnt->value());
                        part.Sysver = quint16(qBound(0, sysVer, 65535));
                    }
                QString error;
                const PdfWriter &writer = pdfWriter();
                // The result stays 1 even when the writer fails, so the caller adds no error of
                // its own.
                const bool written = writer ? writer(orders, &error) : CallAnsiMitumoriPDF(orders, &error);
                // The estimate is stored on the web already; only its sheet failed.
                if (!written)
                    ShowErrMsg(error.isEmpty() ? QStringLiteral("見積書のPDFを作成できませんでした。")
                                               : QStringLiteral("見積書のPDFを作成できませんでした。\r\n") + error);
            }
        } else if (man.ZOXOrder(20, orders, message) != 0) {
            ShowWarnMsg(message);
            result = 0;
        }
        man.AddLog(QStringLiteral("エンド：-----------------------------"));
        man.AddLog(QString());
    } catch (const std::exception &e) {
        // The error is shown here and turned into 0, which tells the caller that the user already
        // knows.
        ShowErrMsg(QString::fromUtf8(e.what()));
        result = 0;
    }
    return result;
}

// Moves through the grid with wrap-around: Enter goes down and Shift+Enter up, Tab in the option
// column goes to the next row's order number, Shift+Tab in the tick column to the quantity of the
// row above. Other events go on to the base class, whose filter serves the part list.
bool TfrmEsteOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sgOrderList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int rows = OrderRowCount();
        // An empty grid swallows every key, which also keeps the remainders below from dividing by
        // zero.
        if (rows == 0)
            return true;
        // Without a current cell the table reports -1 for row and column; both then count as 0.
        const int r = qMax(0, sgOrderList->currentRow());
        const int c = qMax(0, sgOrderList->currentColumn());
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Adding rows before the remainder avoids a negative row: with 3 rows, going up from
            // row 0 gives (0 + 3 - 1) % 3 = 2, and going down from row 2 gives 0.
            sgOrderList->setCurrentCell(shift ? (r + rows - 1) % rows : (r + 1) % rows, c);
            return true;
        }
        if (key->key() == Qt::Key_Tab && c == colStoke) {
            sgOrderList->setCurrentCell((r + 1) % rows, colChuNo);
            return true;
        }
        // Qt reports Shift+Tab as a key of its own, so the shift flag is not needed here.
        if (key->key() == Qt::Key_Backtab && c == colSel) {
            sgOrderList->setCurrentCell((r + rows - 1) % rows, colSuryo);
            return true;
        }
    }
    return TfrmFileMenteComm::eventFilter(watched, event);
}

// The factory ignores the argument list and makes the work window the parent of the new screen,
// which is then deleted along with it.
void RegisterEsteOrderTaskForm()
{
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmEsteOrder"),
        [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmEsteOrder(owner); });
}
