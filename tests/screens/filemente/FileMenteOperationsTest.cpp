/*
 * Checks what the form does to files on disk: copy, cut and paste, move, delete, reading and
 * writing a part, and moving a whole folder. Copy and cut only note the pending files and a mode,
 * and the paste into the folder opened afterwards does the work. A copy stays pending after the
 * paste, while a finished cut clears the list and disables the button. The tests look at the
 * folders themselves as well as at the rows and buttons.
 */
#include "FileMenteTestSupport.h"

#include <QFileInfo>
#include <QTest>

namespace {

// Starts each test with two parts, A in 1.qmf and B in 2.qmf, already listed as rows 0 and 1.
class FileMenteOpsTest : public FileMenteTest
{
protected:
    void SetUp() override
    {
        FileMenteTest::SetUp();
        writePart(partsDir + QStringLiteral("/1.qmf"), QStringLiteral("A"));
        writePart(partsDir + QStringLiteral("/2.qmf"), QStringLiteral("B"));
        open();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the row numbers
        // used there can be relied on.
        ASSERT_EQ(form->RowCount(), 2);
    }
    QPushButton *paste() { return control<QPushButton>("sbtnPaste"); }
};

TEST_F(FileMenteOpsTest, CopyPastesIntoAnotherFolderAndStaysPending)
{
    selectRows({ 0 });
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(paste()->isEnabled());
    form->OpenFolder(otherDir);
    serve(50);
    click("sbtnPaste");
    EXPECT_EQ(filesIn(otherDir), QStringList { QStringLiteral("1.qmf") });
    EXPECT_EQ(filesIn(partsDir), (QStringList { QStringLiteral("1.qmf"), QStringLiteral("2.qmf") }));
    EXPECT_EQ(form->RowCount(), 1);
    // Still pending: a second paste makes a copy beside the first, never over it.
    EXPECT_TRUE(paste()->isEnabled());
    click("sbtnPaste");
    EXPECT_EQ(filesIn(otherDir), (QStringList { QStringLiteral("1 - コピー.qmf"), QStringLiteral("1.qmf") }));
}

TEST_F(FileMenteOpsTest, CutThenEscapeLeavesTheSources)
{
    selectRows({ 0, 1 });
    QTest::keyClick(list(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form->FileProcessMode(), tmCut);
    // Escape drops the pending cut, so the Ctrl+V in the other folder finds nothing to paste and
    // both sources stay.
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_EQ(form->FileProcessMode(), tmNone);
    EXPECT_FALSE(paste()->isEnabled());
    form->OpenFolder(otherDir);
    serve(50);
    QTest::keyClick(list(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(filesIn(otherDir).isEmpty());
    EXPECT_EQ(filesIn(partsDir).size(), 2);
}

TEST_F(FileMenteOpsTest, CutAndPasteMovesTheFiles)
{
    selectRows({ 1 });
    click("sbtnCut");
    form->OpenFolder(otherDir);
    serve(50);
    click("sbtnPaste");
    EXPECT_EQ(filesIn(otherDir), QStringList { QStringLiteral("2.qmf") });
    EXPECT_EQ(filesIn(partsDir), QStringList { QStringLiteral("1.qmf") });
    EXPECT_FALSE(paste()->isEnabled());
    EXPECT_TRUE(form->PendingFiles().isEmpty());
}

TEST_F(FileMenteOpsTest, MoveNeedsASelectionAndAFolder)
{
    list()->clearSelection();
    click("sbtnMove");
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(0), QStringLiteral("移動するファイルを選択してください"));

    QString askedTitle, askedStart;
    QString answer;
    // The lambda captures the locals by reference, so a later change of answer reaches it without
    // setting the picker again. For the same reason it must not be called after the test has
    // returned.
    TfrmFileMenteComm::setFolderPicker([&](QWidget *, const QString &title, const QString &start) {
        askedTitle = title;
        askedStart = start;
        return answer;
    });
    selectRows({ 0, 1 });
    // The answer is still empty, which counts as cancelling: the picker was asked, starting in
    // partsDir, but no file moves.
    click("sbtnMove"); // cancelled
    EXPECT_EQ(askedTitle, QStringLiteral("移動先のフォルダーを選択してください"));
    EXPECT_EQ(askedStart, partsDir);
    EXPECT_EQ(filesIn(partsDir).size(), 2);

    answer = otherDir;
    selectRows({ 0, 1 });
    click("sbtnMove");
    EXPECT_EQ(filesIn(otherDir).size(), 2);
    EXPECT_TRUE(filesIn(partsDir).isEmpty());
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_FALSE(paste()->isEnabled());
}

TEST_F(FileMenteOpsTest, DeleteAsksAndMovesToTrash)
{
    list()->clearSelection();
    click("sbtnDelete");
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(0), QStringLiteral("削除する部品をチェックしてください"));

    TQuarnMessageDlg::clearShownTexts();
    selectRows({ 0, 1 });
    // The question is shown even when the answer is No, so its text can be checked while both
    // files stay.
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    click("sbtnDelete");
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(0), QStringLiteral("2個のファイルをゴミ箱に移しますか？"));
    EXPECT_EQ(filesIn(partsDir).size(), 2);

    selectRows({ 1 });
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    click("sbtnDelete");
    EXPECT_EQ(filesIn(partsDir), QStringList { QStringLiteral("1.qmf") });
    EXPECT_EQ(form->RowCount(), 1);
}

TEST_F(FileMenteOpsTest, PartFilesReadAndWriteOnlyWithTheirExtension)
{
    TVaskFILE f;
    EXPECT_FALSE(form->ReadPartFile(f, partsDir + QStringLiteral("/missing.qmf")));
    EXPECT_TRUE(form->ReadPartFile(f, partsDir + QStringLiteral("/1.qmf")));
    // The extension is checked before anything is created, so a refused name leaves no empty file
    // behind.
    EXPECT_FALSE(form->WritePartFile(f, partsDir + QStringLiteral("/1.txt")));
    EXPECT_FALSE(QFileInfo::exists(partsDir + QStringLiteral("/1.txt")));
    f.PartsRec[0].SinaCD = QStringLiteral("Z");
    EXPECT_TRUE(form->WritePartFile(f, partsDir + QStringLiteral("/1.qmf")));
    form->UpdateDisp();
    // Part A was row 0. Saved as Z it sorts after B, so the refreshed list shows it in row 1.
    EXPECT_EQ(form->SubItem(1, 0), QStringLiteral("Z"));

    // A failed read leaves nothing of the file read before: a save of the image that follows
    // cannot put one file's part into another file.
    QFile damaged(partsDir + QStringLiteral("/damaged.qmf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The length 10 is needed because the text contains null bytes; without it QByteArray would
    // stop after the first letter.
    damaged.write(QByteArray("F\0Q\0M\0F\0\xc8\0", 10) + QByteArray(100, 'x'));
    damaged.close();
    // The image still holds the part read earlier, so finding it empty afterwards proves that the
    // failed read cleared it.
    ASSERT_FALSE(f.PartsRec.isEmpty());
    EXPECT_FALSE(form->ReadPartFile(f, damaged.fileName()));
    EXPECT_TRUE(f.PartsRec.isEmpty());
}

TEST_F(FileMenteOpsTest, FolderCutAndPasteMovesTheWholeFolder)
{
    // The argument true asks for a cut. The folder meant is the current one, partsDir, so this
    // call must come before otherDir is opened.
    form->FolderCopy(true);
    form->OpenFolder(otherDir);
    serve(50);
    form->FolderPaste();
    EXPECT_EQ(filesIn(otherDir + QStringLiteral("/parts")),
        (QStringList { QStringLiteral("1.qmf"), QStringLiteral("2.qmf") }));
    EXPECT_FALSE(QFileInfo::exists(partsDir));
    // The paste puts the folder below otherDir under its own name, and the form stays in otherDir
    // instead of following it.
    EXPECT_EQ(form->CurrentFolder(), otherDir);
}

} // namespace
