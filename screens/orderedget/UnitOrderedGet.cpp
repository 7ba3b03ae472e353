/*
 * Builds a screen on which a customer's past orders are searched, listed, saved as CSV or turned
 * into part files. The first show fills in a default order date range and starts a short timer
 * that opens the login, and the login supplies the customer code used by the search. A search
 * turns the input fields into conditions, runs the SQL and puts each result row into the list,
 * which then is the only store of the results: export and import read the ticked rows back from
 * its cells. The actions that work on the list share one busy flag, so they cannot overlap.
 */
#include "UnitOrderedGet.h"

#include "AtomicFile.h"
#include "OstrelInf.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnWork.h"
#include "Quarn_Setting.h"
#include "UnitCommDataM.h"
#include "WaitCursor.h"
#include "ZoxLogin.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <memory>

// Points to the latest instance built; the destructor resets it only while it still names that
// instance.
TfrmOrderedGet *frmOrderedGet = nullptr;

namespace {

// These four are shared by all instances. While one is empty, the real dialog, drawing call or
// system clock is used.
std::function<QString(QWidget *, const QString &, const QString &)> g_saveAsker;
std::function<QString(QWidget *)> g_passwordAsker;
std::function<void(const QString &, const QString &)> g_drawingMaker;
std::function<QDateTime()> g_clock;

// Read by the date presets and the log. The import gets g_clock itself, which may be empty.
QDateTime now() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }

const QString DateForm = QStringLiteral("yyyy/MM/dd");

// Busy for the whole action: the tab cannot be closed, and no other action starts.
class Working
{
public:
    // m_previous takes the flag's value in the initializer list, before the body sets the flag to
    // true.
    Working(TQuarnCustomForm *form, bool &flag)
        : m_guard(form)
        , m_flag(flag)
        , m_previous(flag)
    {
        flag = true;
    }
    // Puts back the earlier value instead of plain false, so an inner Working would not end the
    // busy state of an outer one. It also runs on early returns and exceptions, which is why the
    // handlers need no reset of their own.
    ~Working() { m_flag = m_previous; }

private:
    // Declared first, so it is built before the flag is set and released only after the flag has
    // been put back.
    TQuarnWaitingGuard m_guard;
    bool &m_flag;
    bool m_previous;
};

// A row of the list; the quantity column sorts by its number.
class OrderedItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Called by sortItems for each pair of rows. An item outside a tree has no sort column and is
    // compared by column 0.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        // As text "10" would come before "9"; as numbers 9 comes before 10. Text that is not a
        // number counts as 0.
        if (c == TfrmOrderedGet::colSuryo)
            return text(c).toLongLong() < other.text(c).toLongLong();
        return text(c) < other.text(c);
    }
};

} // namespace

// The function gets the owner, the proposed path and the filter, and answers the chosen path; an
// empty answer makes the export stop without writing.
void TfrmOrderedGet::setSaveAsker(std::function<QString(QWidget *, const QString &, const QString &)> asker)
{
    g_saveAsker = std::move(asker);
}

void TfrmOrderedGet::setPasswordAsker(std::function<QString(QWidget *)> asker) { g_passwordAsker = std::move(asker); }

// The function gets the order code and catalog texts of the current row, and replaces the call of
// MakeDrawingFile.
void TfrmOrderedGet::setDrawingMaker(std::function<void(const QString &, const QString &)> maker)
{
    g_drawingMaker = std::move(maker);
}

void TfrmOrderedGet::setClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

// Creates all widgets in code with Qt parents that delete them. Login is not started here, since
// the form is not visible yet; showEvent does that.
TfrmOrderedGet::TfrmOrderedGet(QWidget *parent)
    : TQuarnCustomForm(parent)
{
    frmOrderedGet = this;
    setObjectName(QStringLiteral("frmOrderedGet"));
    setWindowTitle(QStringLiteral("注文実績確認・部品データ生成"));

    // Takes the member pointer by reference, so one call both creates the widget and fills the
    // field. Width 0 leaves the size to the layout.
    auto edit = [this](QLineEdit *&e, const char *name, int width) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (width > 0)
            e->setFixedWidth(width);
        return e;
    };
    auto button = [this](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto *root = new QVBoxLayout(this);

    // The customer.
    auto *who = new QHBoxLayout;
    who->addWidget(new QLabel(QStringLiteral("お客様コード"), this));
    who->addWidget(edit(edtTokucd, "edtTokucd", 80));
    edtTokucd->setReadOnly(true);
    // The filter sees mouse presses before the field does, which lets eventFilter catch the key
    // combination that leads to AdminUnlock.
    edtTokucd->installEventFilter(this);
    // The tuples hold addresses of the member pointers because the widgets do not exist yet;
    // edit() creates them through *e.
    for (auto [e, name, label] : { std::tuple { &edtShamei, "edtShamei", "会社名" },
             std::tuple { &edtBusho, "edtBusho", "部課名" }, std::tuple { &edtTantou, "edtTantou", "お名前" } }) {
        who->addWidget(new QLabel(QString::fromUtf8(label), this));
        who->addWidget(edit(*e, name, 0));
        (*e)->setReadOnly(true);
    }
    root->addLayout(who);

    // The conditions.
    auto *cond = new QGridLayout;
    const QString hint = QStringLiteral("前方一致検索（先頭に*アスタリスクを付けると部分一致検索）");
    // Builds one date row: a preset menu button in column 0, then field, pick and clear buttons
    // for "from" and "to". tagBase tells SetDatePreset which row is meant.
    auto dateRange = [&](int row, QPushButton *&menuButton, const char *buttonName, const QString &caption,
                         QMenu *&menu, const char *menuName, QLineEdit *&from, const char *fromName, QLineEdit *&to,
                         const char *toName, int tagBase) {
        cond->addWidget(button(menuButton, buttonName, caption), row, 0);
        menu = new QMenu(this);
        menu->setObjectName(QLatin1String(menuName));
        const char *items[] = { "今日", "過去1週間", "過去1ヶ月", "過去3ヶ月", "過去半年", "過去1年" };
        for (int i = 0; i < 6; ++i) {
            // The tag is copied into the lambda because the loop variable is gone when the menu is
            // used. With base 10 and i = 3 it is 13: shipping date, past 90 days.
            QAction *a
                = menu->addAction(QString::fromUtf8(items[i]), this, [this, tag = tagBase + i] { SetDatePreset(tag); });
            a->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(menuName)).arg(i));
            a->setData(tagBase + i);
        }
        menuButton->setMenu(menu);
        int col = 1;
        for (auto [e, name] : { std::pair { &from, fromName }, std::pair { &to, toName } }) {
            cond->addWidget(edit(*e, name, 100), row, col++);
            QPushButton *pick = nullptr;
            cond->addWidget(
                button(pick, (QByteArray("sbtnSel_") + name).constData(), QStringLiteral("選択")), row, col++);
            // Read only after edit() has created the widget, and copied, because e does not
            // outlive the loop while the click handler does.
            QLineEdit *target = *e;
            connect(pick, &QPushButton::clicked, this, [target] { SelectDateToEdit(target); });
            QPushButton *clear = nullptr;
            cond->addWidget(
                button(clear, (QByteArray("sbtnClr_") + name).constData(), QStringLiteral("クリア")), row, col++);
            connect(clear, &QPushButton::clicked, target, &QLineEdit::clear);
            // col is 4 only after the "from" group has used columns 1 to 3. The separator takes
            // column 4, the "to" group 5 to 7, and col ends at 8, so no second separator appears.
            if (col == 4)
                cond->addWidget(new QLabel(QStringLiteral("～"), this), row, col++);
        }
    };
    dateRange(0, btnMisday, "btnMisday", QStringLiteral("注文日"), pmMisday, "pmMisday", edtMisdayFrom, "edtMisdayFrom",
        edtMisdayTo, "edtMisdayTo", 0);
    dateRange(1, btnShukka, "btnShukka", QStringLiteral("出荷日"), pmShukka, "pmShukka", edtShukkaFrom, "edtShukkaFrom",
        edtShukkaTo, "edtShukkaTo", 10);
    int row = 2;
    for (auto [e, name, label] : { std::tuple { &edtSinacd, "edtSinacd", "発注型式" },
             std::tuple { &edtChuNo, "edtChuNo", "お客様注文番号" } }) {
        cond->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        // Spans columns 1 to 4, which puts the clear button in column 5 below the "to" date field.
        cond->addWidget(edit(*e, name, 0), row, 1, 1, 4);
        (*e)->setToolTip(hint);
        QPushButton *clear = nullptr;
        cond->addWidget(button(clear, (QByteArray("sbtnClr_") + name).constData(), QStringLiteral("クリア")), row, 5);
        connect(clear, &QPushButton::clicked, *e, &QLineEdit::clear);
        ++row;
    }
    // Column 9 holds no widget; it takes the spare width so that the fields stay together on the
    // left.
    cond->setColumnStretch(9, 1);
    root->addLayout(cond);

    auto *bar = new QHBoxLayout;
    bar->addWidget(button(sbtnKensaku, "sbtnKensaku", QStringLiteral("検索(&S)")));
    bar->addWidget(button(sbtnPewview, "sbtnPewview", QStringLiteral("図面表示")));
    bar->addWidget(button(sbtnSelAll, "sbtnSelAll", QStringLiteral("全選択／解除")));
    bar->addWidget(button(sbtnExport, "sbtnExport", QStringLiteral("結果をCSV出力")));
    bar->addWidget(button(sbtnImport, "sbtnImport", QStringLiteral("Quarn部品データ生成")));
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    bar->addWidget(lblResult, 1);
    bar->addWidget(button(sbtnErrVask, "sbtnErrVask", QStringLiteral("エラー報告")));
    bar->addWidget(button(sbtnClose, "sbtnClose", QStringLiteral("閉じる")));
    root->addLayout(bar);

    lvOrderedList = new QTreeWidget(this);
    lvOrderedList->setObjectName(QStringLiteral("lvOrderedList"));
    lvOrderedList->setRootIsDecorated(false);
    // A click toggles one row and leaves the others selected, as a tick box would.
    lvOrderedList->setSelectionMode(QAbstractItemView::MultiSelection);
    lvOrderedList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvOrderedList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tick column comes first, so the result captions start at column 1. FillRow relies on the
    // same shift.
    QStringList captions { QStringLiteral("選") };
    captions << OrderedColumnCaptions();
    lvOrderedList->setHeaderLabels(captions);
    // The loop below reads one entry per column, so a new column needs a width here too.
    const int widths[] = { 30, 40, 55, 150, 200, 200, 60, 100, 100 };
    for (int c = 0; c < ColumnCount; ++c)
        lvOrderedList->setColumnWidth(c, widths[c]);
    // Only clicks sort, through SortBy. The tree's automatic sorting stays off, so rows keep the
    // order of the query result while they are added.
    lvOrderedList->header()->setSectionsClickable(true);
    lvOrderedList->header()->setStretchLastSection(false);
    connect(lvOrderedList->header(), &QHeaderView::sectionClicked, this, &TfrmOrderedGet::SortBy);
    // The tick always shows whether the row is selected.
    connect(lvOrderedList, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem *item, int column) {
        // itemChanged also reports changes in other columns; only the tick may alter the
        // selection.
        if (column == colSel)
            item->setSelected(item->checkState(colSel) == Qt::Checked);
    });
    connect(lvOrderedList, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Without the block each setCheckState would raise itemChanged, whose handler sets the
        // selection again, so the two handlers would keep calling each other.
        const QSignalBlocker block(lvOrderedList);
        for (int i = 0; i < lvOrderedList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvOrderedList->topLevelItem(i);
            item->setCheckState(colSel, item->isSelected() ? Qt::Checked : Qt::Unchecked);
        }
    });
    root->addWidget(lvOrderedList, 1);

    plLog = new QWidget(this);
    plLog->setObjectName(QStringLiteral("plLog"));
    auto *logLayout = new QVBoxLayout(plLog);
    auto *logHead = new QHBoxLayout;
    logHead->addWidget(new QLabel(QStringLiteral("処理結果ログ"), plLog), 1);
    ssbtnLogClose = new QPushButton(QStringLiteral("ログを閉じる"), plLog);
    ssbtnLogClose->setObjectName(QStringLiteral("ssbtnLogClose"));
    logHead->addWidget(ssbtnLogClose);
    logLayout->addLayout(logHead);
    memLog = new QPlainTextEdit(plLog);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    logLayout->addWidget(memLog);
    root->addWidget(plLog);
    // Hidden until an import reports errors or an administrator unlocks the customer code. Log
    // lines are collected while it is hidden as well.
    plLog->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One shot, 300 ms after the first show, so the form can appear before the modal login covers
    // it.
    Timer1->setSingleShot(true);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &TfrmOrderedGet::Timer1Timer);

    connect(sbtnKensaku, &QPushButton::clicked, this, &TfrmOrderedGet::sbtnKensakuClick);
    connect(sbtnPewview, &QPushButton::clicked, this, &TfrmOrderedGet::sbtnPewviewClick);
    connect(sbtnSelAll, &QPushButton::clicked, this, &TfrmOrderedGet::sbtnSelAllClick);
    connect(sbtnExport, &QPushButton::clicked, this, &TfrmOrderedGet::sbtnExportClick);
    connect(sbtnImport, &QPushButton::clicked, this, &TfrmOrderedGet::sbtnImportClick);
    connect(sbtnErrVask, &QPushButton::clicked, this, &TfrmOrderedGet::sbtnErrVaskClick);
    connect(sbtnClose, &QPushButton::clicked, this, &TfrmOrderedGet::sbtnCloseClick);
    // Only hides the panel; the text stays until the next search clears it.
    connect(ssbtnLogClose, &QPushButton::clicked, plLog, &QWidget::hide);
    // Must come after the buttons have been created. They stay off until a search finds rows.
    EnableResultButtons(false);
}

TfrmOrderedGet::~TfrmOrderedGet()
{
    // If a newer form has taken over the pointer, it must be left alone.
    if (frmOrderedGet == this)
        frmOrderedGet = nullptr;
}

void TfrmOrderedGet::showEvent(QShowEvent *event)
{
    TQuarnCustomForm::showEvent(event);
    // A form can be shown many times, for example when it is hidden and shown again. Spontaneous
    // events come from the window system, and the property on the timer marks that the start was
    // already done, so the login opens by itself only once.
    if (!event->spontaneous() && !Timer1->property("started").toBool()) {
        Timer1->setProperty("started", true);
        // Tag 2 sets the order date to the past 30 days; the shipping date stays empty.
        SetDatePreset(2);
        Timer1->start();
    }
    if (frmQuarnWork)
        frmQuarnWork->KeldChgCaption(this, windowTitle());
}

void TfrmOrderedGet::Timer1Timer()
{
    Timer1->stop();
    Login();
}

// Runs the login dialog and copies the user's data into the read-only customer fields. Callers
// must check edtTokucd afterwards, since nothing is returned and a failed login leaves the fields
// as they were.
void TfrmOrderedGet::Login()
{
    TfrmZOXLogin dialog(this);
    dialog.SetTitle(QStringLiteral("お手数ですが、都度ログインが必要です。"));
    dialog.setDoLoginCheck(true);
    dialog.setCheckMode(1);
    dialog.exec();
    // Result -1 without a login ends quietly; any other outcome without a login gets the message
    // below.
    if (dialog.MResult() == -1 && !dialog.LoginOK())
        return;
    if (dialog.LoginOK()) {
        edtTokucd->setText(dialog.UserInfo.TokuCD.toString());
        edtShamei->setText(dialog.UserInfo.Company.toString());
        edtBusho->setText(dialog.UserInfo.Chubuka.toString());
        edtTantou->setText(dialog.UserInfo.ChuName.toString());
    } else {
        ShowErrMsg(
            QStringLiteral("認証に失敗しました。\r\n注文実績確認は、「ＺＯＸ利用登録メンバー」のみご利用可能です。\r\n"
                           "ログインID又はパスワードをお確かめください"));
    }
}

bool TfrmOrderedGet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtTokucd && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        // The mask ignores other modifiers, so Shift, Ctrl and Alt must all be held but further
        // ones do no harm.
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & all) == all) {
            AdminUnlock();
            // The click is swallowed even if the unlock is refused, so the field does not react to
            // it.
            return true;
        }
    }
    return TQuarnCustomForm::eventFilter(watched, event);
}

// Each successful call switches the customer code field between read-only and editable. Unlocking
// also opens the log panel and empties the code for a new entry.
void TfrmOrderedGet::AdminUnlock()
{
    // Searching another customer's orders is for administrators only.
    if (!WorkStatus || !WorkStatus->isAdmin())
        return;
    const QString typed = g_passwordAsker ? g_passwordAsker(this)
                                          : QInputDialog::getText(this, QStringLiteral("管理者専用"),
                                              QStringLiteral("パスワードを入力"), QLineEdit::Password);
    // The empty check comes first, so a cancelled dialog or an empty entry ends here even if the
    // stored password is empty.
    if (typed.isEmpty() || typed != WorkStatus->OrderedGetAdminPW())
        return;
    // This is the new state: true if the field is read-only now and is about to be opened.
    const bool editable = edtTokucd->isReadOnly();
    edtTokucd->setReadOnly(!editable);
    QPalette pal = edtTokucd->palette();
    // The background colour shows the state: the normal input colour when editable, the button
    // colour when locked.
    pal.setColor(QPalette::Base, editable ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    edtTokucd->setPalette(pal);
    if (editable) {
        plLog->show();
        edtTokucd->clear();
    } else {
        plLog->hide();
    }
    // Cleared in both directions, because the names came from a login and need not belong to the
    // code that is now in the field.
    edtShamei->clear();
    edtBusho->clear();
    edtTantou->clear();
}

// The last digit of the tag chooses the span and a tag of 10 or more chooses the shipping dates.
// Tag 13 gives digit 3, so the shipping dates run from 90 days ago to today; months count as 30
// days.
void TfrmOrderedGet::SetDatePreset(int tag)
{
    const int days[] = { 0, 7, 30, 90, 180, 365 };
    const int n = tag % 10;
    // Digits 6 to 9 have no entry in days, and a negative tag can give a negative remainder.
    if (n < 0 || n > 5)
        return;
    // Read once, so both ends of the range are based on the same day even around midnight.
    const QDate today = now().date();
    QLineEdit *from = tag >= 10 ? edtShukkaFrom : edtMisdayFrom;
    QLineEdit *to = tag >= 10 ? edtShukkaTo : edtMisdayTo;
    from->setText(today.addDays(-days[n]).toString(DateForm));
    to->setText(today.toString(DateForm));
}

// Reads the fields anew on each call. The search calls it once to validate and again for the SQL,
// after a login may have filled in the customer code.
TOrderedGetConditions TfrmOrderedGet::Conditions() const
{
    TOrderedGetConditions c;
    c.TokuCD = edtTokucd->text().trimmed();
    c.ChuNo = edtChuNo->text().trimmed();
    c.Sinacd = edtSinacd->text().trimmed();
    c.MisdayFrom = edtMisdayFrom->text().trimmed();
    c.MisdayTo = edtMisdayTo->text().trimmed();
    c.ShukkaFrom = edtShukkaFrom->text().trimmed();
    c.ShukkaTo = edtShukkaTo->text().trimmed();
    return c;
}

// Covers only the buttons that need results. The search button is switched by sbtnKensakuClick
// itself.
void TfrmOrderedGet::EnableResultButtons(bool on)
{
    for (QPushButton *b : { sbtnSelAll, sbtnExport, sbtnImport, sbtnPewview })
        b->setEnabled(on);
}

// The order of row.texts() must match the columns after the tick column, because RowOf later reads
// the cells back by their column constants.
void TfrmOrderedGet::FillRow(const TOrderedRow &row)
{
    auto *item = new OrderedItem;
    const QStringList texts = row.texts();
    for (int i = 0; i < texts.size(); ++i)
        item->setText(i + 1, texts[i]);
    // An item shows a tick box only once it has a check state. The item is not in the tree yet, so
    // no itemChanged is raised.
    item->setCheckState(colSel, Qt::Unchecked);
    item->setTextAlignment(colState, Qt::AlignCenter);
    item->setTextAlignment(colKind, Qt::AlignCenter);
    item->setTextAlignment(colSuryo, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(colMisday, Qt::AlignCenter);
    item->setTextAlignment(colShukka, Qt::AlignCenter);
    // Added last, when the row is complete; from here on the tree owns the item.
    lvOrderedList->addTopLevelItem(item);
}

// Checks the input, the connection and the customer code in that order, and only then clears the
// old results. A refused search therefore leaves the present list in place.
void TfrmOrderedGet::sbtnKensakuClick()
{
    if (FisWorking)
        return;
    const QString invalid = ValidateConditions(Conditions());
    if (!invalid.isEmpty()) {
        ShowErrMsg(invalid);
        return;
    }
    if (!WorkStatus || !WorkStatus->isOnline()) {
        ShowErrMsg(QStringLiteral("インターネットに接続できませんでした。"));
        return;
    }
    // Only a locked empty field asks for a login. An administrator who has unlocked the field goes
    // on without one, even with an empty code.
    if (edtTokucd->text().trimmed().isEmpty() && edtTokucd->isReadOnly()) {
        Login();
        if (edtTokucd->text().trimmed().isEmpty())
            return;
    }
    // The list fills while events are served: the tab stays open and no second action starts.
    Working working(this, FisWorking);
    // Emptied before the query runs, so a failed search cannot leave rows of the previous one on
    // show.
    lvOrderedList->clear();
    memLog->clear();
    EnableResultButtons(false);
    sbtnKensaku->setEnabled(false);
    lblResult->setText(QStringLiteral("検索中..."));
    // Stays 0 when the query throws, which keeps the result buttons disabled below.
    int count = 0;
    {
        WaitCursor wait;
        try {
            // The statement is built up in steps, so the previous text has to be cleared before
            // the new one is appended.
            SqlClearSQL();
            SqlAppendSQL(OrderedGetSQL(Conditions()));
            SqlExecute();
            const QList<TOrderedRow> rows = ReadOrderedRows(0);
            // Keeps the tick and selection handlers from running while rows are being added.
            const QSignalBlocker block(lvOrderedList);
            for (const TOrderedRow &r : rows) {
                FillRow(r);
                // Lets the window repaint during a long fill. User input is served too, so the
                // other handlers, sorting included, test FisWorking first.
                QCoreApplication::processEvents();
            }
            count = int(rows.size());
        } catch (const std::exception &e) {
            ShowErrMsg(QString::fromUtf8(e.what()));
        }
    }
    // Placed after the try block, so the button comes back after an error as well.
    sbtnKensaku->setEnabled(true);
    EnableResultButtons(count > 0);
    lblResult->setText(QStringLiteral("%1件が一致しました").arg(count));
    // Makes the first row current, so the drawing button has a target at once. NoUpdate leaves the
    // selection alone; selecting the row would also tick it.
    if (count > 0)
        lvOrderedList->setCurrentItem(lvOrderedList->topLevelItem(0), colSel, QItemSelectionModel::NoUpdate);
    lvOrderedList->setFocus();
}

int TfrmOrderedGet::RowCount() const { return lvOrderedList->topLevelItemCount(); }

bool TfrmOrderedGet::AnyChecked() const
{
    for (int i = 0; i < RowCount(); ++i)
        if (lvOrderedList->topLevelItem(i)->checkState(colSel) == Qt::Checked)
            return true;
    return false;
}

// The first row decides for all. With ticks on, off, off every row is cleared; with off, on, off
// every row is ticked. When nothing is ticked, as in the calls from export and import, the result
// is all rows ticked.
void TfrmOrderedGet::ToggleAll()
{
    if (RowCount() == 0)
        return;
    const bool on = lvOrderedList->topLevelItem(0)->checkState(colSel) != Qt::Checked;
    for (int i = 0; i < RowCount(); ++i)
        lvOrderedList->topLevelItem(i)->setCheckState(colSel, on ? Qt::Checked : Qt::Unchecked);
}

void TfrmOrderedGet::sbtnSelAllClick() { ToggleAll(); }

// Rebuilds the record from the cell texts, as no copy of the query rows is kept. The tick is not
// part of it.
TOrderedRow TfrmOrderedGet::RowOf(const QTreeWidgetItem *item) const
{
    TOrderedRow r;
    r.State = item->text(colState);
    r.Kind = item->text(colKind);
    r.ChuNo = item->text(colChuNo);
    r.Sinacd = item->text(colSinacd);
    r.Catalog = item->text(colCatalog);
    r.Suryo = item->text(colSuryo);
    r.Misday = item->text(colMisday);
    r.Shukka = item->text(colShukka);
    return r;
}

// Returns the rows in the order shown, so sorting the list also changes the order in the CSV and
// in the import.
QList<TOrderedRow> TfrmOrderedGet::CheckedRows() const
{
    QList<TOrderedRow> rows;
    for (int i = 0; i < RowCount(); ++i)
        if (lvOrderedList->topLevelItem(i)->checkState(colSel) == Qt::Checked)
            rows << RowOf(lvOrderedList->topLevelItem(i));
    return rows;
}

// A click on the same column reverses the direction; another column starts ascending. Clicking
// quantity twice gives smallest first, then largest first.
void TfrmOrderedGet::SortBy(int column)
{
    if (FisWorking)
        return;
    isShoujun = column == ColumnToSort ? !isShoujun : true;
    ColumnToSort = column;
    lvOrderedList->sortItems(column, isShoujun ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TfrmOrderedGet::ShowInfo(const QString &message)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(this, message, cmtInformation, cmbOK, { cmbOK }));
    dlg->exec();
}

// Any answer other than Yes counts as a refusal, so callers stop unless the user agreed.
bool TfrmOrderedGet::AskYesCancel(const QString &message)
{
    // The box offers Yes and No; No stands for Cancel.
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(this, message, cmtConfirmation, cmbYes, { cmbYes, cmbNo }));
    // exec() tells only that the box closed; the answer is the box's own result.
    dlg->exec();
    return dlg->QuarnModalResult() == cmrYes;
}

// Saves the ticked rows as CSV. The question comes before the file dialog, and nothing is written
// until both have been answered.
void TfrmOrderedGet::sbtnExportClick()
{
    if (FisWorking)
        return;
    if (RowCount() == 0) {
        ShowWarnMsg(QStringLiteral("出力する検索結果がありません。先に検索してください。"));
        return;
    }
    // No tick at all is taken as "everything". The ticks stay visible, even if the user then
    // refuses.
    if (!AnyChecked())
        ToggleAll();
    if (!AskYesCancel(QStringLiteral("チェックした検索結果をＣＳＶデータ出力します。")))
        return;
    Working working(this, FisWorking);
    const QString proposed = ProposedSavePath(
        WorkStatus ? WorkStatus->QuarnwIni.ExpPath : QString(), QStringLiteral("発注実績リスト.CSV"));
    const QString filter = QStringLiteral("(カンマ区切)CSVファイル (*.CSV *.csv);;すべてのファイル (*)");
    // The busy state is already on here, so the rows cannot be replaced by a new search while the
    // dialog is open.
    QString path = g_saveAsker ? g_saveAsker(this, proposed, filter)
                               : QFileDialog::getSaveFileName(this, QString(), proposed, filter);
    if (path.isEmpty())
        return;
    // A typed name "list" becomes "list.CSV", while "list.txt" keeps its own ending.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".CSV");
    FEdited = true;
    const QList<TOrderedRow> rows = CheckedRows();
    QString error;
    // RowCount() > 0 holds here, because an empty list has returned above. On failure the message
    // joins the path and the reason in error.
    if (!writeFileAtomically(path, OrderedCsv(rows, RowCount() > 0), &error)) {
        ShowErrMsg(path + QStringLiteral("\r\n") + error);
        return;
    }
    ShowInfo(QString::number(rows.size()) + QStringLiteral("件を出力しました。"));
}

// Makes part files from the ticked rows. TOrderedImport does the work and reports through AddLog;
// this method asks first and shows the outcome.
void TfrmOrderedGet::sbtnImportClick()
{
    if (FisWorking)
        return;
    if (RowCount() == 0) {
        ShowWarnMsg(QStringLiteral("部品データを生成する検索結果がありません。先に検索してください。"));
        return;
    }
    if (!AnyChecked())
        ToggleAll();
    // Without a work status the folder is empty. The same text is shown in the question, used for
    // saving and repeated in the result.
    const QString folder = WorkStatus ? WorkStatus->QuarnwIni.QmfPath : QString();
    if (!AskYesCancel(
            QStringLiteral("チェックした検索結果を元にQuarn部品データを生成して保存します。\r\n部品保存先：") + folder))
        return;
    Working working(this, FisWorking);
    try {
        WaitCursor wait;
        // Creates missing parent folders as well and does nothing if the folder exists.
        QDir().mkpath(folder);
        TOrderedImport import(
            folder, QuarnPaths::programFolder(), g_clock, [this](const QString &line) { AddLog(line); });
        const TOrderedImportResult result = import.Run(CheckedRows());
        // Opened before the messages, so the details can already be seen behind them. The count of
        // saved parts is shown even when some rows failed.
        if (result.anyError)
            plLog->show();
        ShowInfo(QString::number(result.saved) + QStringLiteral("件の部品データを保存しました。")
            + QStringLiteral("\r\n") + QStringLiteral("部品保存先：") + folder);
        if (result.anyError)
            ShowWarnMsg(
                QStringLiteral("部品データの保存でエラーが発生しています。詳細は、処理結果ログをご覧ください。"));
    } catch (const EOrderedQuantityError &e) {
        // This type has its own message(), so its handler stands before the general one. An
        // exception skips the result message, and no count is shown.
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Works on the current row, not on the ticked ones; a single drawing is shown per click.
void TfrmOrderedGet::sbtnPewviewClick()
{
    if (FisWorking)
        return;
    QTreeWidgetItem *item = lvOrderedList->currentItem();
    if (!item) {
        ShowWarnMsg(QStringLiteral("部品を選択してください。"));
        return;
    }
    Working working(this, FisWorking);
    WaitCursor wait;
    try {
        if (g_drawingMaker)
            g_drawingMaker(item->text(colSinacd), item->text(colCatalog));
        else
            MakeDrawingFile(item->text(colSinacd), item->text(colCatalog), false);
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Offers two ways to report a problem: a form to print and fax when offline, a web form when
// online. It does not test the busy flag, as it leaves the list alone.
void TfrmOrderedGet::sbtnErrVaskClick()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    // Without a context or an opener function nothing happens, so callers need no check of their
    // own.
    auto open = [ctx](const QString &target) {
        if (ctx && ctx->openDocument)
            ctx->openDocument(target);
    };
    if (!WorkStatus || !WorkStatus->isOnline()) {
        ShowInfo(QStringLiteral("インターネットに接続できませんでした\r\nお手数ですが、次に表示する「コミュニケーション"
                                "カード」を印刷して\r\n"
                                "内容記入のうえ、ソランデ窓口へFAXしてください。\r\n\r\n"
                                "（その際、エラー内容の分かる画面コピーなどを添付して頂けますと\r\n　エラー内容把握の上"
                                "で大変助かります。）"));
        // ShowInfo is modal, so the instructions have been read before the document opens.
        open(QuarnPaths::programFolder()
            + QStringLiteral("pdf/コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf"));
        return;
    }
    // Only the host of the configured address is kept; scheme and path are set below. Without a
    // context the host is empty, but open() then does nothing.
    const QString host = ctx ? QUrl(ctx->URLKeldWeb).host() : QString();
    open(QStringLiteral("https://") + host
        + QStringLiteral("/ornix/mailform/errform.php?page=%1&CATALOGCODE=%2")
              .arg(QStringLiteral("4"), QStringLiteral("ORDERD_GET")));
}

// Closing goes through the work window, which holds the form as a tab; without that window the
// button has no effect.
void TfrmOrderedGet::sbtnCloseClick()
{
    if (frmQuarnWork)
        frmQuarnWork->VaskCloseMyForm(this);
}

// The stamp comes from now(), so a clock set by setClock also governs the log.
void TfrmOrderedGet::AddLog(const QString &text)
{
    memLog->appendPlainText(QStringLiteral("[%1]%2").arg(now().toString(QStringLiteral("yy/MM/dd hh:mm:ss")), text));
}

// The work window creates the form by this name when needed and becomes its parent. The string
// list passed to the factory is not used.
void RegisterOrderedGetTaskForm()
{
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmOrderedGet"),
        [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmOrderedGet(owner); });
}
