/*
 * Searches standard part types and sends the chosen hit to the product guide. Enter, the search
 * button or a new condition leads to sbtnKensakuClick and RunSearch, where the searcher fills the
 * tree through two adapters. Each row also carries fields without a column, which the two find
 * buttons pass to the guide before SendDone hides the window. ShowSingle keeps to one window at a
 * time, and showing it disables the guide's button and stops its blinking.
 */
#include "UnitSerchMirvCode.h"

#include "CodeInput.h"
#include "FormPlacement.h"
#include "MruList.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWork.h"
#include "Quarn_CalcMan.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>

TfrmSerchMirvCode *frmSerchMirvCode = nullptr;

namespace {

const QString kSection = QStringLiteral("frmSerchMirvCode");
const QString kNoHit = QStringLiteral("ＴＹＰＥがないか、Quarnの類似商品がありません。\r\n"
                                      "※ＴＹＰＥの先頭２～３文字で検索するとヒットしやすくなります。");
const QString kNoCategory = QStringLiteral("Quarnの類似コードがありませんでした");
const QString kNoGuide = QStringLiteral("商品ナビゲーションガイドが開かれていないため、検索できません。\r\n商品ナビゲー"
                                        "ションガイドを開いてから、もう一度クリックしてください。");
// A row shows the caption and the first three sub-items. Later sub-items are stored under
// kHiddenRole on column 0.
constexpr int kVisibleColumns = 4;
constexpr int kHiddenRole = Qt::UserRole;

// The result list and hit counter as the searcher fills them.
class ListAdapter : public TSerchListView
{
public:
    explicit ListAdapter(QTreeWidget *list)
        : m_list(list)
    {
    }
    void BeginUpdate() override { m_list->setUpdatesEnabled(false); }
    void EndUpdate() override { m_list->setUpdatesEnabled(true); }
    void Clear() override { m_list->clear(); }
    void AddRow(const QString &caption, const QStringList &subItems) override
    {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, caption);
        // Column 1 shows subItems[0], and value gives an empty text where the list is too short.
        for (int c = 1; c < kVisibleColumns; ++c)
            item->setText(c, subItems.value(c - 1));
        item->setTextAlignment(2, Qt::AlignCenter);
        // With six sub-items, 0 to 2 are shown and mid(3) keeps 3 to 5 as hidden fields 0 to 2.
        // The THiddenField values index this shortened list, so changing kVisibleColumns shifts
        // what HiddenField reads.
        item->setData(0, kHiddenRole, subItems.mid(kVisibleColumns - 1));
    }

private:
    QTreeWidget *m_list;
};

class LabelAdapter : public TSerchCounterLabel
{
public:
    explicit LabelAdapter(QLabel *label)
        : m_label(label)
    {
    }
    void SetCaption(const QString &text) override { m_label->setText(text); }

private:
    QLabel *m_label;
};

QWidget *Guide() { return TfrmQuarnWork::Instance(QStringLiteral("TfrmQuarnGuide")); }

// Finds a guide widget by its object name, so a name changed there still compiles here and just
// gives null.
QWidget *GuideChild(const char *name)
{
    QWidget *guide = Guide();
    return guide ? guide->findChild<QWidget *>(QLatin1String(name)) : nullptr;
}

QTimer *GuideBlink()
{
    QWidget *guide = Guide();
    return guide ? guide->findChild<QTimer *>(QStringLiteral("Timer1")) : nullptr;
}

// Stopping the timer leaves the button in whatever colours it has at that moment; an empty palette
// returns it to the inherited ones.
void StopGuideBlink(bool resetColour)
{
    if (QTimer *blink = GuideBlink())
        blink->stop();
    if (QWidget *button = GuideChild("sbtnRuiji"); button && resetColour)
        button->setPalette(QPalette());
}

void EnableGuideButton(bool on)
{
    if (QWidget *button = GuideChild("sbtnRuiji"))
        button->setEnabled(on);
}

} // namespace

TfrmSerchMirvCode::TfrmSerchMirvCode(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("frmSerchMirvCode"));
    setWindowTitle(QStringLiteral("メカニカル標準部品型式のTYPEからQuarnの類似商品を探す"));
    // The window frees itself after closing, so callers must not keep the pointer ShowSingle gives
    // them beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    frmSerchMirvCode = this;

    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Step１．型式を入力して「検索」をクリックしてください。"), this));
    auto *row = new QHBoxLayout;
    edtTypeCD = new QLineEdit(this);
    edtTypeCD->setObjectName(QStringLiteral("edtTypeCD"));
    edtTypeCD->setMaxLength(74);
    cbxJoken = new QComboBox(this);
    cbxJoken->setObjectName(QStringLiteral("cbxJoken"));
    // The order matters: RunSearch casts the index to TSerchMethod.
    cbxJoken->addItems({ QStringLiteral("で始まる"), QStringLiteral("を含む"), QStringLiteral("と一致する") });
    cbxJoken->setCurrentIndex(0);
    sbtnKensaku = new QToolButton(this);
    sbtnKensaku->setObjectName(QStringLiteral("sbtnKensaku"));
    sbtnKensaku->setText(QStringLiteral("検　索"));
    sbtnClear = new QPushButton(QStringLiteral("クリア"), this);
    sbtnClear->setObjectName(QStringLiteral("sbtnClear"));
    row->addWidget(edtTypeCD, 1);
    row->addWidget(cbxJoken);
    row->addWidget(sbtnKensaku);
    row->addWidget(sbtnClear);
    column->addLayout(row);
    cbxIncSerch = new QCheckBox(QStringLiteral("入力のたびごとに自動検索する"), this);
    cbxIncSerch->setObjectName(QStringLiteral("cbxIncSerch"));
    cbxIncSerch->setVisible(false);
    column->addWidget(cbxIncSerch);

    auto *step2 = new QHBoxLayout;
    step2->addWidget(new QLabel(
        QStringLiteral("Step２．結果リストを選択して下の①又は②のボタンをクリックしてください。 ヒット数："), this));
    lbResult = new QLabel(QStringLiteral("0 件"), this);
    lbResult->setObjectName(QStringLiteral("lbResult"));
    step2->addWidget(lbResult);
    step2->addStretch(1);
    column->addLayout(step2);

    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setRootIsDecorated(false);
    lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With a style for the items, the selected row needs its own colours or its text vanishes.
    lvList->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"
                                         "QTreeView::item:selected { background: #3875d7; color: white; }"));
    lvList->setHeaderLabels(
        { QStringLiteral("型式"), QStringLiteral("インデックス"), QStringLiteral("掲載頁"), QStringLiteral("商品名") });
    lvList->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    lvList->header()->setSectionsClickable(true);
    lvList->header()->setSectionsMovable(true);
    lvList->header()->setStretchLastSection(false);
    const int widths[kVisibleColumns] = { 80, 150, 60, 200 };
    for (int c = 0; c < kVisibleColumns; ++c)
        lvList->setColumnWidth(c, widths[c]);
    column->addWidget(lvList, 1);

    auto *buttons = new QHBoxLayout;
    sbtnFind1 = new QPushButton(QStringLiteral("①類似のQuarn商品を検索"), this);
    sbtnFind1->setObjectName(QStringLiteral("sbtnFind1"));
    sbtnFind2 = new QPushButton(QStringLiteral("②類似のQuarnカテゴリーを検索"), this);
    sbtnFind2->setObjectName(QStringLiteral("sbtnFind2"));
    sbtnFind1->setEnabled(false);
    sbtnFind2->setEnabled(false);
    lbClose = new QLabel(QStringLiteral("閉　じ　る"), this);
    lbClose->setObjectName(QStringLiteral("lbClose"));
    lbClose->setCursor(Qt::PointingHandCursor);
    lbClose->installEventFilter(this);
    buttons->addWidget(sbtnFind1);
    buttons->addWidget(sbtnFind2);
    buttons->addStretch(1);
    buttons->addWidget(lbClose);
    column->addLayout(buttons);

    InstallCodeEdit(edtTypeCD);
    connect(edtTypeCD, &QLineEdit::textChanged, this, &TfrmSerchMirvCode::IncSearch);
    connect(edtTypeCD, &QLineEdit::returnPressed, this, [this] {
        if (!edtTypeCD->text().trimmed().isEmpty())
            sbtnKensakuClick();
    });
    // Connected only after the items and the index are set, as these would otherwise call the
    // search handler during construction.
    connect(cbxJoken, &QComboBox::currentIndexChanged, this, &TfrmSerchMirvCode::sbtnKensakuClick);
    StdTypeCode = new TMruList(QStringLiteral("frmSerchMirvCode.StdTypeCode"), this);
    StdTypeCode->attach(sbtnKensaku, edtTypeCD, [this] { sbtnKensakuClick(); });
    connect(sbtnKensaku, &QToolButton::clicked, this, &TfrmSerchMirvCode::sbtnKensakuClick);
    connect(sbtnClear, &QPushButton::clicked, edtTypeCD, &QLineEdit::clear);
    connect(lvList, &QTreeWidget::itemSelectionChanged, this, &TfrmSerchMirvCode::SelectionChanged);
    connect(lvList->header(), &QHeaderView::sectionClicked, this, &TfrmSerchMirvCode::lvListColumnClick);
    connect(sbtnFind1, &QPushButton::clicked, this, &TfrmSerchMirvCode::sbtnFind1Click);
    connect(sbtnFind2, &QPushButton::clicked, this, &TfrmSerchMirvCode::sbtnFind2Click);

    // FormCreate
    StopGuideBlink(true);
    // ApplyColumnLayout writes into this by index, so it must have its size first.
    FListViewColOrder.resize(kVisibleColumns);
    MemIniFile &ini = TQuarnAppContext::instance()->quarnwIni();
    ApplyFormPlacement(this, ReadFormPlacement(ini, kSection, { 0, 0, 580, 280, false }, false));
    ApplyColumnLayout(ini.readString(kSection, QStringLiteral("ListViewColInfo1"), QString()));
}

TfrmSerchMirvCode::~TfrmSerchMirvCode()
{
    if (frmSerchMirvCode == this)
        frmSerchMirvCode = nullptr;
}

TfrmSerchMirvCode *TfrmSerchMirvCode::ShowSingle(QWidget *mainWindow)
{
    // The result of new is not kept because the constructor stores it in frmSerchMirvCode. A
    // window hidden by SendDone still exists and comes back with its hits.
    if (!frmSerchMirvCode)
        new TfrmSerchMirvCode(mainWindow);
    TfrmSerchMirvCode *form = frmSerchMirvCode;
    if (form->isMinimized())
        form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

bool TfrmSerchMirvCode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbClose && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmSerchMirvCode::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Also runs when a hidden window returns. SendDone and closeEvent enable the button again.
    EnableGuideButton(false);
    StopGuideBlink(false);
}

void TfrmSerchMirvCode::closeEvent(QCloseEvent *event)
{
    MemIniFile &ini = TQuarnAppContext::instance()->quarnwIni();
    ini.writeString(kSection, QStringLiteral("ListViewColInfo1"), ColumnLayoutText());
    WriteFormPlacement(ini, kSection, this);
    ini.updateFile();
    EnableGuideButton(true);
    // The blinking resumes only if a hit was sent to the guide from this window.
    if (FdoSerch)
        if (QTimer *blink = GuideBlink())
            blink->start();
    // Deletion follows later, in the event loop. Clearing the pointer now makes a ShowSingle call
    // in between build a new window and not revive this one.
    if (frmSerchMirvCode == this)
        frmSerchMirvCode = nullptr;
    event->accept();
}

QString TfrmSerchMirvCode::HiddenField(const QTreeWidgetItem *item, THiddenField field)
{
    // A null item, a row without data or a field past the end all give an empty text, so callers
    // need only test for that.
    return item ? item->data(0, kHiddenRole).toStringList().value(field) : QString();
}

// The searcher and its adapters live on the stack, and FQuarnSerch points at the searcher only for
// that time so that IncSearch can reach it. Zero with an error text becomes an exception; zero
// without one means no hits and is left to the caller.
int TfrmSerchMirvCode::RunSearch(const QString &text, int method)
{
    ListAdapter list(lvList);
    LabelAdapter label(lbResult);
    TQuarnSerch searcher;
    searcher.SerchMethod = TSerchMethod(std::clamp(method, 0, 2));
    searcher.TypeCode = text;
    searcher.ListView = &list;
    searcher.CounterLabel = &label;
    FQuarnSerch = &searcher;
    // Nulls the member on every way out, so no pointer to the dead searcher remains after a throw.
    struct Reset
    {
        TQuarnSerch *&field;
        ~Reset() { field = nullptr; }
    } reset { FQuarnSerch };
    const int count = searcher.Execute();
    if (count == 0 && !searcher.ErrorMes().isEmpty())
        throw std::runtime_error(searcher.ErrorMes().toStdString());
    return count;
}

void TfrmSerchMirvCode::sbtnKensakuClick()
{
    const QString text = CheckedCodeText(edtTypeCD);
    if (text.isEmpty())
        return;
    try {
        // Off first, so a search that fails or finds nothing leaves them disabled. Selecting the
        // first row below turns them on through SelectionChanged.
        sbtnFind1->setEnabled(false);
        sbtnFind2->setEnabled(false);
        if (RunSearch(text, cbxJoken->currentIndex()) == 0) {
            ShowErrMsg(kNoHit);
            return;
        }
        lvList->setCurrentItem(lvList->topLevelItem(0));
        StdTypeCode->add(text);
        lvList->setFocus();
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

void TfrmSerchMirvCode::IncSearch()
{
    if (!cbxIncSerch->isChecked())
        return;
    // Non-null means this change arrived while Execute is still working, so the old search is told
    // to stop before the new one starts.
    if (FQuarnSerch)
        FQuarnSerch->SerchStop();
    // sbtnKensakuClick returns early on an empty text and would leave the old hits on show, so
    // they are cleared here.
    if (edtTypeCD->text().trimmed().isEmpty()) {
        lvList->clear();
        lbResult->setText(QStringLiteral("0 件"));
        return;
    }
    sbtnKensakuClick();
}

void TfrmSerchMirvCode::SelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = lvList->selectedItems();
    QTreeWidgetItem *item = selected.value(0);
    // The first button needs only a row, as its handler checks the product code itself.
    sbtnFind1->setEnabled(item != nullptr);
    sbtnFind2->setEnabled(
        item && (!HiddenField(item, hfCategoryCode).isEmpty() || !HiddenField(item, hfLocalPage).isEmpty()));
}

// Ends a successful transfer. Hiding keeps the hits for the next ShowSingle but doesn't run
// closeEvent, so the guide button is enabled and the blink started here as well.
void TfrmSerchMirvCode::SendDone()
{
    FdoSerch = true;
    hide();
    EnableGuideButton(true);
    if (QTimer *blink = GuideBlink())
        blink->start();
}

void TfrmSerchMirvCode::sbtnFind1Click()
{
    const QString code = HiddenField(lvList->selectedItems().value(0), hfProductCode);
    if (code.isEmpty()) {
        ShowErrMsg(kNoHit);
        return;
    }
    QWidget *guide = Guide();
    if (!guide) {
        // The window stays: without the guide there is nowhere to search.
        ShowWarnMsg(kNoGuide);
        return;
    }
    if (auto *edit = guide->findChild<QLineEdit *>(QStringLiteral("edtMirvCode")))
        edit->setText(code);
    // The slot is called by name, so the guide must declare it as a slot or invokable; a renamed
    // one shows up only at run time.
    QMetaObject::invokeMethod(guide, "sbtnFindMirvClick");
    SendDone();
}

// The category code takes precedence, and a page is then opened in addition; without a category
// the page alone is searched. Each failure returns before SendDone, so the window stays open.
void TfrmSerchMirvCode::sbtnFind2Click()
{
    QTreeWidgetItem *item = lvList->selectedItems().value(0);
    const QString category = HiddenField(item, hfCategoryCode);
    const QString page = HiddenField(item, hfLocalPage);
    QWidget *guide = Guide();
    if (!guide) {
        ShowWarnMsg(kNoGuide);
        return;
    }
    if (!category.isEmpty()) {
        // Stays false if the call can't be made, so that counts as an unknown category.
        bool found = false;
        if (guide)
            QMetaObject::invokeMethod(guide, "SelectBunruiByCode", Q_RETURN_ARG(bool, found), Q_ARG(QString, category));
        if (!found) {
            ShowErrMsg(kNoCategory);
            return;
        }
        // The parts are joined as they are, so programFolder has to end in a separator.
        if (!page.isEmpty())
            QMetaObject::invokeMethod(guide, "OnlineNavigate",
                Q_ARG(QString, QuarnPaths::programFolder() + QStringLiteral("doc/products/") + page));
    } else if (!page.isEmpty()) {
        if (guide) {
            if (auto *edit = guide->findChild<QLineEdit *>(QStringLiteral("edtPage")))
                edit->setText(page);
            QMetaObject::invokeMethod(guide, "sbtnFindPageClick");
        }
    } else {
        ShowErrMsg(kNoCategory);
        return;
    }
    SendDone();
}

void TfrmSerchMirvCode::lvListColumnClick(int column)
{
    ColumnToSort = column;
    isShoujun = !isShoujun;
    // Between taking and adding back, the rows belong to no widget, so this stretch must not
    // return early. The stable sort leaves equal rows in their previous order.
    QList<QTreeWidgetItem *> items;
    while (lvList->topLevelItemCount() > 0)
        items.append(lvList->takeTopLevelItem(0));
    const bool ascending = isShoujun;
    std::stable_sort(items.begin(), items.end(), [column, ascending](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        // The comparison is by text, so 100 comes before 20 when ascending. column is a logical
        // index and stays right after the user moves columns.
        const int cmp = QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
        return ascending ? cmp < 0 : cmp > 0;
    });
    lvList->addTopLevelItems(items);
}

// Writes logical index and width in visual order. The starting widths give 0,80;1,150;2,60;3,200,
// and with the third column dragged to the front it is 2,60;0,80;1,150;3,200.
QString TfrmSerchMirvCode::ColumnLayoutText() const
{
    QStringList entries;
    const QHeaderView *header = lvList->header();
    for (int pos = 0; pos < kVisibleColumns; ++pos) {
        const int logical = header->logicalIndex(pos);
        entries << QString::number(logical) + u',' + QString::number(header->sectionSize(logical));
    }
    return entries.join(u';');
}

void TfrmSerchMirvCode::ApplyColumnLayout(const QString &text)
{
    QHeaderView *header = lvList->header();
    if (!text.isEmpty()) {
        const QStringList entries = text.split(u';');
        QVector<int> order(kVisibleColumns);
        for (int pos = 0; pos < kVisibleColumns; ++pos) {
            const QStringList fields = entries.value(pos).split(u',');
            bool ok = false;
            int logical = fields.value(0).trimmed().toInt(&ok);
            // Missing or unreadable numbers become column 0 and width 50. A text of just 1,150
            // gives the order 1,0,0,0, which fails the test below, though the widths have been set
            // by then.
            if (!ok || logical < 0 || logical >= kVisibleColumns)
                logical = 0;
            int width = fields.value(1).trimmed().toInt(&ok);
            if (!ok || width < 0)
                width = 50;
            order[pos] = logical;
            header->resizeSection(logical, width);
        }
        // Only a whole column order is applied; a damaged text keeps the order as it is.
        QVector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        bool permutation = true;
        for (int i = 0; i < kVisibleColumns; ++i)
            permutation = permutation && sorted[i] == i;
        // Going from left to right, each column comes from pos or further right, so those already
        // placed don't move. From 0,1,2,3 to 2,0,1,3 the first step does all the work.
        if (permutation)
            for (int pos = 0; pos < kVisibleColumns; ++pos)
                header->moveSection(header->visualIndex(order[pos]), pos);
    }
    // Read back from the header, so it holds the real order even if the text was empty or
    // rejected.
    for (int pos = 0; pos < kVisibleColumns; ++pos)
        FListViewColOrder[pos] = header->logicalIndex(pos);
}
