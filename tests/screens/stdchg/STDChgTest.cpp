/*
 * Drives the screen that OpenStdChg returns with typed codes, button handlers and batch files, and
 * checks what comes out: recorded messages, opened design tabs and the CNV_ output file. Expected
 * failure texts are fetched by running TQuarnConvert or TQuarnConvertEx on the same code, which
 * ties the screen to the converter and not to a wording. Batches get their input path through the
 * static ChooseCsvFile hook, which has to be set before the handler is called. Messages
 * accumulate, so a test clears them before a step whose messages it compares as a whole.
 */
#include "Cp932.h"
#include "MruList.h"
#include "QuarnConvert.h"
#include "ScreenFixture.h"
#include "UnitSTDChg.h"
#include "UnitSerchMirvCode.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class STDChgTest : public ScreenTest
{
protected:
    // EXPECT_NE does not leave the function, so a failed cast still returns null. Callers
    // therefore put ASSERT_TRUE before the first use.
    TfrmSTDChg *form()
    {
        auto *f = qobject_cast<TfrmSTDChg *>(work()->OpenStdChg(nullptr));
        EXPECT_NE(f, nullptr);
        return f;
    }
    // The converter's own message for a code it refuses.
    static QString singleFailure(const char *code)
    {
        // The two expectations guard the helper itself: if the code converted, or failed without a
        // text, comparing the screen with it would prove nothing.
        TQuarnConvert convert;
        convert.setStdSinaCD(QString::fromLatin1(code));
        EXPECT_FALSE(convert.Execute());
        EXPECT_FALSE(convert.ResultMes().isEmpty());
        return convert.ResultMes();
    }
    static QString tenStdFailure(const char *code)
    {
        TQuarnConvertEx convert(false);
        // The list converter works on entries, so the one code is wrapped in a list of one.
        TConvList entry;
        entry.StdCode = QString::fromLatin1(code);
        entry.seq = QStringLiteral("1");
        convert.Add(entry);
        EXPECT_FALSE(convert.ExecuteEx());
        EXPECT_FALSE(convert.ResultMes().isEmpty());
        return convert.ResultMes();
    }
    // The search goes through the whole tree below the work window. The global is dereferenced
    // unchecked, so the window must exist before this is called.
    QList<TfrmVask *> designs() const { return frmQuarnWork->findChildren<TfrmVask *>(); }
    QString writeInput(const QString &name, const QStringList &lines)
    {
        const QString path = tempPath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The last line gets its CR LF too: a, b becomes a CR LF b CR LF. The file is closed when
        // f leaves scope, so the caller can pass the path on at once.
        f.write(Cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    QStringList readOutput(const QString &name)
    {
        QFile f(tempPath(QStringLiteral("CNV_") + name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        QStringList lines = Cp932::decode(f.readAll()).split(QStringLiteral("\r\n"));
        // Splitting "a CR LF" gives "a" and an empty rest. Only that one rest is dropped, so a
        // surplus blank line in the output still shows up in the comparison.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

TEST_F(STDChgTest, RegisteredFormWithItsCaptionAndControls)
{
    TfrmSTDChg *f = form();
    ASSERT_TRUE(f);
    EXPECT_EQ(f, frmSTDChg);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("標準部品型式からQuarn類似商品を検索"));
    EXPECT_EQ(child<QToolButton>(f, "sbtnConv")->text(), QStringLiteral("型式置換"));
    EXPECT_EQ(child<QPushButton>(f, "sbtnOpenRuiji1")->text(), QStringLiteral("類似商品\r\n検索画面を開く"));
    EXPECT_EQ(child<QLabel>(f, "lbCnt")->text(), QStringLiteral("0件"));
    EXPECT_EQ(work()->OpenStdChg(nullptr), f); // one instance
}

TEST_F(STDChgTest, ConversionOpensTheDesignOrShowsTheReason)
{
    TfrmSTDChg *f = form();
    ASSERT_TRUE(f);
    auto *edit = child<QLineEdit>(f, "edtTypeCD");

    // A full-width letter that came in by pasting is refused and named.
    edit->setText(QStringLiteral("QZPＡ6-SS-A100-B50"));
    f->sbtnConvClick();
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList { QStringLiteral("入力したコードに不正な文字が含まれています→\"Ａ\"") });
    // A refused code must stop before any design opens. This zero is also the base for the count
    // of one below.
    EXPECT_TRUE(designs().isEmpty());

    // Blanks and line breaks are removed and written back; the design opens with the result.
    TQuarnMessageDlg::clearShownTexts();
    // Starts from another mode, so tCatalogcd on the opened design shows that the conversion set
    // it.
    work()->setVASK_QueryMode(tSinacd);
    edit->setText(QStringLiteral("  QZPA6-SS-A100-B50\r\n"));
    f->sbtnConvClick();
    EXPECT_EQ(edit->text(), QStringLiteral("QZPA6-SS-A100-B50"));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
    ASSERT_EQ(designs().size(), 1);
    // Traced: QZPA6 gives PLA and T6.0, SS gives SS400, and A100-B50 carries over unchanged.
    EXPECT_EQ(designs()[0]->args.value(0), QStringLiteral("PLA-SS400-T6.0-A100-B50"));
    EXPECT_EQ(designs()[0]->property("FVASK_QueryMode").toInt(), int(tCatalogcd));
    // The history must hold the cleaned code, not the text with blanks and line break.
    EXPECT_EQ(TMruList(QStringLiteral("frmStdChg.MRUList_Conv")).items().value(0), QStringLiteral("QZPA6-SS-A100-B50"));

    // Failures of both conversions show the converter's message once.
    edit->setText(QStringLiteral("ZZ-1"));
    // The ten-standard button comes first, and the expected list below relies on that order.
    f->sbtn10StdClick();
    f->sbtnConvClick();
    EXPECT_EQ(
        TQuarnMessageDlg::shownTexts(), (QStringList { shown(tenStdFailure("ZZ-1")), shown(singleFailure("ZZ-1")) }));
    EXPECT_EQ(designs().size(), 1);

    // Empty input does nothing.
    TQuarnMessageDlg::clearShownTexts();
    edit->setText(QStringLiteral(" \r\n"));
    f->sbtnConvClick();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
}

TEST_F(STDChgTest, SimilarProductButtonsOpenTheGuideAndTheOneSearchWindow)
{
    TfrmSTDChg *f = form();
    ASSERT_TRUE(f);
    child<QPushButton>(f, "sbtnOpenRuiji1")->click();
    TfrmSerchMirvCode *first = frmSerchMirvCode;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(TfrmQuarnWork::Instance(QStringLiteral("TfrmQuarnGuide")));
    // Hidden first, so that being visible again can only come from the second button. The
    // unchanged pointer shows that the window was reused.
    first->hide();
    child<QPushButton>(f, "sbtnOpenRuiji2")->click();
    EXPECT_EQ(frmSerchMirvCode, first);
    EXPECT_TRUE(first->isVisible());
    delete first;
}

TEST_F(STDChgTest, HiddenBatchButtonsNeedShiftCtrlAltAndTheLeftButton)
{
    TfrmSTDChg *f = form();
    ASSERT_TRUE(f);
    QWidget *image = child<QWidget>(f, "Image4");
    // sendEvent delivers synchronously, so the buttons can be checked right after each press.
    auto press = [image](Qt::MouseButton button, Qt::KeyboardModifiers mods) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), image->mapToGlobal(QPointF(2, 2)), button, button, mods);
        QCoreApplication::sendEvent(image, &e);
    };
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // Two near misses: the left button without Alt, then all three keys with the wrong button.
    press(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    press(Qt::RightButton, all);
    EXPECT_TRUE(child<QWidget>(f, "sbtnIkkatu")->isHidden());
    press(Qt::LeftButton, all);
    for (const char *name : { "sbtnIkkatu", "lbCnt", "sbtnStop", "sbtn10Std", "sbtnIkkatuSTD" })
        EXPECT_FALSE(child<QWidget>(f, name)->isHidden()) << name;
    // The same gesture hides the buttons again.
    press(Qt::LeftButton, all);
    EXPECT_TRUE(child<QWidget>(f, "sbtnIkkatuSTD")->isHidden());
}

TEST_F(STDChgTest, BatchWritesOneQuotedLinePerInputLine)
{
    TfrmSTDChg *f = form();
    ASSERT_TRUE(f);
    // Three input shapes: a quoted pair in lower case, a bare code and an unquoted pair. The bare
    // code gets an empty first field, and a failed line still takes its row, so output and input
    // rows stay in step.
    const QString input = writeInput(QStringLiteral("codes.csv"),
        { QStringLiteral("\"番号1\",\"qzpa6-ss-a100-b50\""), QStringLiteral("ZZ-1"),
            QStringLiteral("x,QZPH3-AL-A100-B50-D8") });
    QFile old(tempPath(QStringLiteral("CNV_codes.csv")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file has more lines than the new output, so leftovers would show if it were not
    // replaced.
    old.write("old\r\nlines\r\nmore\r\nstill\r\n");
    old.close();
    TfrmSTDChg::ChooseCsvFile = [input](QWidget *) { return input; };
    f->sbtnIkkatuClick();
    // A line break inside a converter message would split the record, so the batch is expected to
    // write a blank in its place.
    auto oneLine = [](QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); };
    EXPECT_EQ(readOutput(QStringLiteral("codes.csv")),
        (QStringList { QStringLiteral("\"番号1\",\"qzpa6-ss-a100-b50\",\"PLA-SS400-T6.0-A100-B50\""),
            QStringLiteral("\"\",\"ZZ-1\",\"") + oneLine(singleFailure("ZZ-1")) + u'"',
            QStringLiteral("\"x\",\"QZPH3-AL-A100-B50-D8\",\"PLH-A5052-T3.0-A100-B50-D8\"") }));
    // The failed line counts too.
    EXPECT_EQ(child<QLabel>(f, "lbCnt")->text(), QStringLiteral("3件"));
    EXPECT_FALSE(child<QWidget>(f, "sbtnStop")->isEnabled());
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("おわったよ") });

    // The 10-standard batch takes the whole line as the code.
    const QString ten = writeInput(QStringLiteral("ten.csv"), { QStringLiteral("ZZ-1") });
    TfrmSTDChg::ChooseCsvFile = [ten](QWidget *) { return ten; };
    f->sbtnIkkatuSTDClick();
    EXPECT_EQ(readOutput(QStringLiteral("ten.csv")),
        QStringList { QStringLiteral("\"ZZ-1\",\"") + oneLine(tenStdFailure("ZZ-1")) + u'"' });
}

TEST_F(STDChgTest, StopEndsTheBatchAfterTheCurrentLine)
{
    TfrmSTDChg *f = form();
    ASSERT_TRUE(f);
    const QString input = writeInput(QStringLiteral("stop.csv"),
        { QStringLiteral("a,QZPA6-SS-A100-B50"), QStringLiteral("b,QZPA6-SS-A100-B50"),
            QStringLiteral("c,QZPA6-SS-A100-B50") });
    TfrmSTDChg::ChooseCsvFile = [input](QWidget *) { return input; };
    auto *stop = child<QPushButton>(f, "sbtnStop");
    // Armed before the batch because the handler returns only when the batch is over; the click
    // arrives while the batch serves events. A disabled button would ignore click().
    QTimer::singleShot(0, stop, [stop] { stop->click(); });
    f->sbtnIkkatuClick();
    EXPECT_EQ(readOutput(QStringLiteral("stop.csv")).size(), 1);
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("おわったよ") });
    // A flag left set would carry the stop into the next batch.
    EXPECT_FALSE(f->FStop);
}

TEST_F(STDChgTest, UnreadableInputIsReportedAndNothingIsWritten)
{
    TfrmSTDChg *f = form();
    ASSERT_TRUE(f);
    const QString missing = tempPath(QStringLiteral("missing.csv"));
    TfrmSTDChg::ChooseCsvFile = [missing](QWidget *) { return missing; };
    f->sbtnIkkatuClick();
    // Asserted because the next line reads element 0.
    ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[0].startsWith(QStringLiteral("ファイルを開けません：")));
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("CNV_missing.csv"))));
    EXPECT_FALSE(child<QWidget>(f, "sbtnStop")->isEnabled());
}

} // namespace
