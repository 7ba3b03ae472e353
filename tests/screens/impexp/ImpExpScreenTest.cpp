/*
 * Drives the import and export screen through its child widgets and checks the files, labels and
 * messages that come out. Each test gets a new form, an emptied message record and Yes as the
 * standing answer to questions. Import starts from a CP932 CSV file and ends in part files; export
 * goes the other way, from part files written by the QMF writer, through ListFolder and the check
 * boxes, to a CSV file. Tests that need a work status or a program context install their own
 * before they use the form.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "Cp932.h"
#include "PartsCsv.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "Quarn_FileMan.h"
#include "TestHome.h"
#include "UnitImpExp.h"
#include "WorkStatusFixture.h"

namespace {

// Quotes around the whole line and between the fields: A-1 and 2 become "A-1","2". Quotes inside a
// field are not doubled, so the test data must not contain them.
QString quoted(const QStringList &fields) { return "\"" + fields.join("\",\"") + "\""; }

class ImpExpScreenTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the tests take their paths from its temporary folder.
        TempDirTest::SetUp();
        TQuarnMessageDlg::clearShownTexts();
        // Yes lets the export create its missing target folder without a user at the keyboard.
        TQuarnMessageDlg::setDefaultAnswer(cmrYes);
        form = new TfrmImpExp;
    }
    void TearDown() override
    {
        // The form is deleted while the standing answer and the base fixture are still in place.
        delete form;
        // The answer is static state and would otherwise carry over into the next test of the
        // process.
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TempDirTest::TearDown();
    }
    // Looks a widget up by its object name at any depth of the form, so renaming a widget in the
    // form breaks the tests. A wrong name or type is reported by name before the caller gets the
    // null pointer.
    template <class T> T *child(const char *name)
    {
        T *w = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Writes a file holding a single part. Kind u'1' is listed as within the catalogue rules and
    // u'2' as outside them, which decides whether the export takes the row. A failed write ends
    // only this helper, as ASSERT returns from the function it stands in.
    void writePart(const QString &path, const QString &code, char16_t kind)
    {
        TVaskFILE data;
        // The count has to agree with the one record appended below.
        data.Prop.PrtCount = 1;
        TVaskParts p;
        p.SinaCD = code;
        p.CatalogCD = code + "-X";
        p.Kind = kind;
        p.SaveDate = QStringLiteral("261201102030");
        data.PartsRec.append(p);
        TQuarnQMF qmf;
        ASSERT_EQ(qmf.WriteFileQMF(path, &data), 1);
    }
    TfrmImpExp *form = nullptr;
};

// Two data rows must give two .qmf files and "2" in the label; the header line is not counted.
TEST_F(ImpExpScreenTest, ImportCreatesTheMissingFolderAndCountsFiles)
{
    const QString csv = tempPath("in.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Cp932::encode(PartsCsv::headerLine() + "\r\n"
        + quoted({ "A-1", "A-1-X", "", "", "", "", "2", "", "", "", "", "", "2026/12/01 10:20:30" }) + "\r\n"
        + quoted({ "A-2", "A-2-X", "", "", "", "", "2", "", "", "", "", "", "2026/12/01 10:20:30" }) + "\r\n"));
    // Closing flushes the buffered bytes, so that the screen reads the complete file.
    f.close();
    // Neither of the two folder levels exists yet.
    const QString target = tempPath("made/here");
    child<QLineEdit>("edtCSVFile")->setText(csv);
    child<QLineEdit>("edtImpSavet")->setText(target);
    child<QPushButton>("sbtnImp")->click();

    EXPECT_EQ(QDir(target).entryList({ "*.qmf" }, QDir::Files).size(), 2);
    EXPECT_EQ(child<QLabel>("lbOK")->text(), "2");
    EXPECT_TRUE(child<QPlainTextEdit>("memImpExp")->toPlainText().contains(QStringLiteral("2行目を取り込み中")));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(), QStringLiteral("インポート完了"));
    EXPECT_TRUE(form->FEdited);
}

TEST_F(ImpExpScreenTest, ExportRowsShowTheirDetailLineAndTheCountsAreLabelled)
{
    const QString folder = tempPath("parts");
    QDir().mkpath(folder);
    writePart(folder + "/a.qmf", "IN-1", u'1');
    writePart(folder + "/b.qmf", "OUT-1", u'2');
    // The form needs a size and must be shown, because the tree's item rectangles are checked
    // below.
    form->resize(1000, 700);
    form->show();
    form->ListFolder(folder);
    auto *list = child<QTreeWidget>("PartsListView");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The entries stand in list order: a.qmf is row 0 and b.qmf row 1.
    const struct
    {
        const char *detail;
        QColor colour;
    } rows[]
        = { { "○規格内＞備考：\nファイル名：a.qmf", Qt::blue }, { "×規格外＞備考：\nファイル名：b.qmf", Qt::red } };
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        ASSERT_EQ(item->childCount(), 1) << i;
        QTreeWidgetItem *line = item->child(0);
        EXPECT_EQ(line->text(0), QString::fromUtf8(rows[i].detail)) << i;
        EXPECT_EQ(line->foreground(0).color(), rows[i].colour) << i;
        // Qt gives an empty rectangle for a child of a collapsed item, so this also proves that
        // the row is expanded.
        EXPECT_FALSE(list->visualItemRect(line).isEmpty()) << i; // shown under its row
        EXPECT_TRUE(line->isFirstColumnSpanned());
    }
    // Each count has its title beside it.
    QStringList titles;
    // A title is recognised by its buddy link, not by its position in the layout.
    for (QLabel *l : form->findChildren<QLabel *>())
        if (l->buddy() == child<QLabel>("lbPartsCnt") || l->buddy() == child<QLabel>("lbSelCount"))
            titles << l->text();
    // Sorting makes the comparison independent of the order in which findChildren returns the
    // labels.
    titles.sort();
    EXPECT_EQ(titles, QStringList({ QStringLiteral("表示件数："), QStringLiteral("選択件数：") }));
}

TEST_F(ImpExpScreenTest, ExportWritesInSpecRowsAndRefusesOutsideOnes)
{
    const QString folder = tempPath("parts");
    QDir().mkpath(folder);
    writePart(folder + "/a.qmf", "IN-1", u'1');
    writePart(folder + "/b.qmf", "OUT-1", u'2');
    writePart(folder + "/c.qmf", "IN-2", u'1');
    form->ListFolder(folder);
    auto *list = child<QTreeWidget>("PartsListView");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(child<QLabel>("lbPartsCnt")->text(), "3");

    // Only the outside row checked: unchecked, warned, nothing to export.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    child<QLineEdit>("edtSaveDir")->setText(tempPath("exp/new"));
    child<QLineEdit>("estFileName")->setText("list");
    child<QPushButton>("sbtnExp")->click();
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    const QStringList shown = TQuarnMessageDlg::shownTexts();
    // One message names the refused part, the other says that nothing is left to export.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains("OUT-1"));
    EXPECT_EQ(shown[1], QStringLiteral("エクスポートできるファイルが選択されていません"));
    EXPECT_FALSE(QFileInfo::exists(tempPath("exp/new/list.csv")));

    // Nothing checked: every row within the catalogue rules goes out; the missing folder is made on Yes.
    child<QPushButton>("sbtnExp")->click();
    // Two of the three rows qualify, a.qmf and c.qmf; b.qmf is outside.
    EXPECT_EQ(child<QLabel>("lbSelCount")->text(), "2");
    // The name was typed as "list"; the export adds the extension and shows it in the field.
    EXPECT_EQ(child<QLineEdit>("estFileName")->text(), "list.csv");
    QFile out(tempPath("exp/new/list.csv"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList lines = Cp932::decode(out.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // The header and two parts make three lines; the empty piece after the last line break is
    // dropped by the split.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], PartsCsv::headerLine());
    EXPECT_TRUE(lines[1].startsWith("\"IN-1\",\"IN-1-X\""));
    EXPECT_TRUE(lines[2].startsWith("\"IN-2\",\"IN-2-X\""));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().last(), QStringLiteral("2件を出力しました。"));
}

} // namespace

// On a first start the program's own part-file folder does not exist yet: the screen makes it.
TEST_F(ImpExpScreenTest, FirstShowMakesTheOwnPartFolder)
{
    TestWorkStatus status(tempPath(QStringLiteral("status")));
    const QString own = tempPath(QStringLiteral("Documents/Quarnデータ/部品/"));
    // The form was already built in SetUp, so the path must be picked up when the form is shown,
    // not when it is constructed.
    WorkStatus->QuarnwIni.QmfPath = own;
    form->show();
    EXPECT_TRUE(QFileInfo(own).isDir());
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    EXPECT_EQ(child<QLabel>("lbPartsCnt")->text(), "0");
}

// The import/export screen has its own error report.
TEST_F(ImpExpScreenTest, ErrorReportNamesTheImportExportScreen)
{
    TestWorkStatus status(tempPath(QStringLiteral("status")));
    WorkStatus->QuarnwIni.URLKeldWeb = QStringLiteral("https://web.example/ornix/");
    TQuarnAppContext ctx;
    QStringList opened;
    // Records the address instead of starting a browser.
    ctx.openDocument = [&opened](const QString &what) { opened << what; };
    TQuarnAppContext::setInstance(&ctx);
    child<QPushButton>("sbtnErrVask")->click();
    // The context is a local variable, so it is withdrawn before it goes out of scope.
    TQuarnAppContext::setInstance(nullptr);
    EXPECT_EQ(opened,
        QStringList {
            QStringLiteral("https://web.example/ornix/mailform/errform.php?page=4&CATALOGCODE=IMPORT_EXPORT") });
}
