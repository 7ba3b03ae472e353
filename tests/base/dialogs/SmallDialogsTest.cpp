/*
 * Drives the small dialogs the way a user does: a test sets a value, clicks a button found by its
 * object name, then reads the dialog result, its visibility, the clipboard or the message texts
 * recorded on the way. The clock of the date picker and the answer to message dialogs are shared
 * static state, so the fixture sets them before a test and resets them after it. Where the tested
 * call blocks in a modal dialog, the answer is queued first on a timer.
 */
#include "AswSelDate.h"
#include "QuarnMessageDlg.h"
#include "UnitCatalogSQService.h"
#include "UnitDirDlg.h"
#include "UnitLogView.h"

#include "TestHome.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

// Expected values rest on this time: yesterday is 2025-06-14, and an empty fax time takes its
// 09:30 from here.
const QDateTime kNow(QDate(2025, 6, 15), QTime(9, 30));

class DialogTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TfrmSelDate::setClock([] { return kNow; });
        // With an answer preset, a message raised by a click needs nobody to close it, and the
        // test can go on to read its text.
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    }
    void TearDown() override
    {
        TfrmSelDate::setClock({});
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnMessageDlg::clearShownTexts();
        TempDirTest::TearDown();
    }
};

// Looks through the whole widget tree and gives null for an unknown name. The callers use the
// pointer at once, so the names must match the object names in the forms.
template <typename T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }

// Answers the next modal date picker: picks the date (or cancels when it is invalid).
void answerDatePicker(QDate date)
{
    // The timer fires only once an event loop runs, which is the loop of the picker opened later,
    // so this must be called before the call that opens it. The date is captured by value because
    // the function has returned by then.
    QTimer::singleShot(0, [date] {
        auto *dlg = qobject_cast<TfrmSelDate *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        if (!date.isValid()) {
            child<QPushButton>(dlg, "btnCancel")->click();
            return;
        }
        dlg->setFDate(date);
        child<QPushButton>(dlg, "btnOK")->click();
    });
}

} // namespace

TEST_F(DialogTest, DatePickerRefusesPastDatesUnlessAnyDateIsAllowed)
{
    struct Row
    {
        const char *name;
        int kind;
        QDate date;
        bool accepted;
    } rows[] = {
        { "yesterday refused", 1, kNow.date().addDays(-1), false },
        { "today accepted", 1, kNow.date(), true },
        { "any date for kind 0", 0, kNow.date().addYears(-3), true },
    };
    for (const Row &r : rows) {
        // The texts pile up across dialogs, so without this the row for today would still see the
        // refusal of yesterday.
        TQuarnMessageDlg::clearShownTexts();
        TfrmSelDate d(nullptr, r.kind);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("日付の選択"));
        EXPECT_EQ(d.FDate(), kNow.date());
        d.setFDate(r.date);
        d.show();
        child<QPushButton>(&d, "btnOK")->click();
        // A dialog that was never closed also reads as not accepted, so the visibility check below
        // is what shows that a refusal keeps the form open.
        EXPECT_EQ(d.result() == QDialog::Accepted, r.accepted) << r.name;
        EXPECT_EQ(d.isVisible(), !r.accepted) << r.name;
        EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
            r.accepted ? QStringList() : QStringList { QStringLiteral("過去の日付は指定できません") })
            << r.name;
    }
}

TEST_F(DialogTest, DatePickerSpeaksJapaneseAndShowsItsHeadersWhole)
{
    TfrmSelDate d(nullptr, 0);
    d.show();
    auto *calendar = child<QCalendarWidget>(&d, "mcDate");
    EXPECT_EQ(calendar->locale().language(), QLocale::Japanese);
    // The calendar is at least as large as it needs for its month bar and weekday headers,
    // and the buttons stand below it inside the form.
    EXPECT_GE(calendar->width(), calendar->minimumSizeHint().width());
    EXPECT_GE(calendar->height(), calendar->minimumSizeHint().height());
    for (const char *name : { "btnOK", "btnCancel" }) {
        const QRect r = child<QPushButton>(&d, name)->geometry();
        EXPECT_GT(r.top(), calendar->geometry().bottom()) << name;
        EXPECT_TRUE(d.rect().contains(r)) << name;
    }
}

// The picked day replaces the date and the time of day stays: 2024/03/09 08:15 with 1 April picked
// gives 2024/04/01 08:15. An invalid pick stands for Cancel.
TEST_F(DialogTest, SelectDateToEditStartsFromTheEditAndWritesItsForm)
{
    struct Row
    {
        const char *name;
        const char *edit;
        QString text;
        QDate pick;
        QString result;
    } rows[] = {
        { "fax time keeps its time of day", "edtFaxTime", QStringLiteral("2024/03/09 08:15"), QDate(2024, 4, 1),
            QStringLiteral("2024/04/01 08:15") },
        { "empty fax time starts now", "edtFaxTime", QString(), QDate(2025, 6, 20),
            QStringLiteral("2025/06/20 09:30") },
        { "date edit", "edtKigen", QStringLiteral("2024/03/09"), QDate(2024, 3, 10), QStringLiteral("2024/03/10") },
        { "cancel keeps the text", "edtKigen", QStringLiteral("2024/03/09"), QDate(), QStringLiteral("2024/03/09") },
    };
    for (const Row &r : rows) {
        QLineEdit edit;
        // The rows for edtFaxTime expect date and time, those for edtKigen a date alone, so the
        // edit must carry the name.
        edit.setObjectName(QString::fromLatin1(r.edit));
        edit.setText(r.text);
        answerDatePicker(r.pick);
        SelectDateToEdit(&edit);
        EXPECT_EQ(edit.text(), r.result) << r.name;
    }
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());

    QLineEdit bad;
    bad.setText(QStringLiteral("2024/13/40"));
    SelectDateToEdit(&bad); // no picker: a picker would block here
    EXPECT_EQ(
        TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("'2024/13/40' は正しい日付ではありません") });
    EXPECT_EQ(bad.text(), QStringLiteral("2024/13/40"));
}

TEST_F(DialogTest, FolderPickerRefusesTheSystemFolders)
{
    ASSERT_TRUE(QDir().mkpath(tempPath(QStringLiteral("parts"))));
    // The link lies in the temporary folder, so its own path looks like a user's folder and only
    // its target tells that it must be refused.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share"), tempPath(QStringLiteral("share-link"))));
    struct Row
    {
        const char *name;
        QString path;
        bool accepted;
    } rows[] = {
        { "own folder", tempPath(QStringLiteral("parts")), true },
        { "below the system's folders", QStringLiteral("/usr/share"), false },
        { "a link into them", tempPath(QStringLiteral("share-link")), false },
    };
    for (const Row &r : rows) {
        TQuarnMessageDlg::clearShownTexts();
        TfrmDirDlg d;
        EXPECT_EQ(d.SelectPath(), QString());
        d.setCurrentPath(r.path);
        // Stops here if the selection did not take, since the outcome of the click would then
        // concern another folder.
        ASSERT_EQ(d.currentPath(), r.path) << r.name;
        d.show();
        child<QPushButton>(&d, "btnOK")->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, r.accepted) << r.name;
        EXPECT_EQ(TQuarnMessageDlg::shownTexts().size(), r.accepted ? 0 : 1) << r.name;
        if (r.accepted) {
            EXPECT_EQ(d.SelectPath(), r.path);
        }
    }
    // A start folder that does not exist: the tree opens at the desktop folder, opened down to
    // it, with the folder box showing it.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    ASSERT_TRUE(QDir().mkpath(desktop));
    TfrmDirDlg start;
    start.setInitialDir(tempPath(QStringLiteral("no-such-folder")));
    start.show();
    auto *tree = child<QTreeView>(&start, "PTShellTree");
    // The folders are read in the background.
    const auto inView = [tree] { return tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex())); };
    // Waits at most three seconds and stops as soon as the row shows; after a timeout the checks
    // below report the failure.
    const QDeadlineTimer loaded(3000);
    while (!loaded.hasExpired() && !inView())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(start.currentPath(), desktop);
    for (QModelIndex p = tree->currentIndex().parent(); p.isValid(); p = p.parent())
        EXPECT_TRUE(tree->isExpanded(p)) << p.data().toString().toStdString();
    EXPECT_TRUE(inView());
    EXPECT_EQ(child<QComboBox>(&start, "ShellComboBox")->currentText(), desktop);

    // A start folder that exists is where the tree opens (a move starts at the current folder).
    const QString parts = tempPath(QStringLiteral("existing/parts"));
    ASSERT_TRUE(QDir().mkpath(parts));
    TfrmDirDlg existing;
    existing.setInitialDir(parts);
    EXPECT_EQ(existing.currentPath(), parts);

    TfrmDirDlg titled;
    titled.setCaptionTitle(QStringLiteral("保存先の選択"));
    EXPECT_EQ(titled.windowTitle(), QStringLiteral("保存先の選択"));
}

TEST_F(DialogTest, LogViewAndCatalogNoticeCopyToTheClipboard)
{
    TfrmLogView log;
    log.setMemLog({ QStringLiteral("1行目"), QStringLiteral("2行目") });
    EXPECT_EQ(child<QPlainTextEdit>(&log, "memLogView")->toPlainText(), QStringLiteral("1行目\n2行目"));
    child<QPushButton>(&log, "btnCopy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1行目\n2行目"));
    log.show();
    child<QPushButton>(&log, "Button1")->click();
    EXPECT_FALSE(log.isVisible());

    TfrmCatalogSQService notice;
    notice.setSinacd(QStringLiteral("KP10-100"));
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("カタログ規格外サービス"));
    auto *edit = child<QLineEdit>(&notice, "edtSinacd");
    EXPECT_EQ(edit->text(), QStringLiteral("KP10-100"));
    EXPECT_TRUE(edit->isReadOnly());
    // The clipboard still holds the log text at this point, so the code can only come from this
    // click.
    child<QToolButton>(&notice, "sbtnCopy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("KP10-100"));
    notice.show();
    child<QPushButton>(&notice, "btnOK")->click();
    EXPECT_EQ(notice.result(), QDialog::Accepted);
}
