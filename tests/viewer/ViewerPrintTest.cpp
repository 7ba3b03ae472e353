/*
 * Drives the viewer's printing with no printer and no user: the print jobs end up as PDF files
 * that the tests count and read. A test sets the dialog answers first, then triggers a menu action
 * or runs a batch, and afterwards checks the job count, the messages and the log. The batch form
 * takes a list file and a callback; the callback opens a file in the window and prints it, so form
 * and window meet in the test. Job counts add up over a test, even when it starts a second window.
 */
#include "DibGraphicPrinter.h"
#include "Main.h"
#include "MemIniFile.h"
#include "POptForm.h"
#include "PrintTarget.h"
#include "Printbat.h"
#include "TestHome.h"
#include "ViewerDialogs.h"
#include "ViewerFixtures.h"
#include "ViewerWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ViewerPrintTest : public ViewerWindowFixture
{
protected:
    // The options form as the user fills it: a page choice and the page field.
    static void answerOptions(int pageChoice, const QString &page = {}, int result = QDialog::Accepted)
    {
        // The values are copied into the handler because it runs later, when the print action
        // opens the form and these parameters are gone.
        ViewerDialogs::setFormHandler([=](QDialog *form) {
            form->findChild<QRadioButton *>(QStringLiteral("rgpSetPage%1").arg(pageChoice))->click();
            // Null means that the field is left alone; an empty but non-null text would be typed
            // into it.
            if (!page.isNull())
                form->findChild<QLineEdit *>(QStringLiteral("edPage"))->setText(page);
            // The returned value stands for the way the form was closed, so Rejected plays the
            // user's cancel.
            return result;
        });
    }
    // Writes the list that TfrmPrint reads: the count under CNT and the paths under F1, F2 and so
    // on. An empty path still takes a number, so { a, "", b } gives CNT=3 with a blank F2.
    QString batchIni(const QStringList &files)
    {
        MemIniFile ini(tempPath(QStringLiteral("batch.ini")));
        ini.writeInteger(QStringLiteral("TIFFILES"), QStringLiteral("CNT"), files.size());
        for (int i = 0; i < files.size(); ++i)
            ini.writeString(QStringLiteral("TIFFILES"), QStringLiteral("F%1").arg(i + 1), files[i]);
        // The list must be on disk before a form is given its path. EXPECT is used because a gtest
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(ini.updateFile());
        return ini.fileName();
    }
};

// The rows run in order on one window showing a two-page file, so the state left by one row is the
// start of the next. Printing all pages leaves page 2 shown, which is then the current page of the
// second row.
TEST_F(ViewerPrintTest, PageChoiceGivesOneJobPerPageOrOneForTheShownPage)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({ fixture(QStringLiteral("multi2_rgb.tif")) });
    QAction *print = w.findChild<QAction *>(QStringLiteral("PrintMenu"));
    QLineEdit *pageEdit = w.findChild<QLineEdit *>(QStringLiteral("PageEdit"));
    const struct
    {
        const char *name;
        int choice;
        const char *pageField;
        int result;
        int jobs;
        // Text of the page field after the row. The 0 typed in the fourth row stays there, and the
        // cancelled fifth row leaves it untouched.
        const char *pageAfter;
    } rows[] = {
        { "all pages", 0, nullptr, QDialog::Accepted, 2, "2" },
        { "current page", 1, nullptr, QDialog::Accepted, 1, "2" },
        { "given page 1", 2, "1", QDialog::Accepted, 1, "1" },
        { "given page 0 keeps the shown page", 2, "0", QDialog::Accepted, 1, "0" },
        { "cancelled", 0, nullptr, QDialog::Rejected, 0, "0" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Jobs pile up over the rows, so a row is judged by the difference.
        const int before = m_jobs->jobCount();
        const QImage shownBefore = w.shownImage();
        answerOptions(row.choice, row.pageField ? QString::fromLatin1(row.pageField) : QString(), row.result);
        print->trigger();
        EXPECT_EQ(m_jobs->jobCount() - before, row.jobs);
        EXPECT_EQ(pageEdit->text(), QString::fromLatin1(row.pageAfter));
        // A row without a page text gives an empty QByteArray here, which differs from "0", so the
        // image is compared just for the page 0 row.
        if (QByteArray(row.pageField) == "0") {
            EXPECT_EQ(firstDifference(w.shownImage(), shownBefore), "");
        }
    }
    // The rows add up to 2 + 1 + 1 + 1 + 0 = 5 jobs, all with the same title.
    EXPECT_EQ(m_jobs->jobTitles(), QStringList(m_jobs->jobCount(), QStringLiteral("Gravelle")));
    QFile pdf(m_jobs->jobFile(1));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_TRUE(ViewerDialogs::takeMessages().isEmpty());
}

// Without a system printer a print fails until the printer setup chooses a PDF file; the
// failed job must not leave the printer unable to take that choice.
TEST_F(ViewerPrintTest, PrintToAFileChosenInThePrinterSetupWritesTheFile)
{
    REQUIRE_FIXTURES();
    // With a system printer present the first print below would succeed on real paper instead of
    // failing, so the test cannot run there.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a system printer is set up: the test would print on it";
    TfrmMain &w = start({ fixture(QStringLiteral("bw_g4.tif")) });
    w.setPrintTarget(nullptr); // the printer of the printer setup
    QAction *print = w.findChild<QAction *>(QStringLiteral("PrintMenu"));
    // Choice 1 prints the shown page, so one attempt gives one message.
    answerOptions(1);
    print->trigger();
    const auto said = ViewerDialogs::takeMessages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].text,
        QStringLiteral("印刷を開始できません。\r\n印刷設定でプリンターまたは出力ファイルを選んでください。"));

    const QString out = tempPath(QStringLiteral("Gravelle.pdf"));
    // Capturing by reference works because the handler runs inside the trigger below, while out
    // still exists.
    ViewerDialogs::setFormHandler([&](QDialog *setup) {
        setup->show(); // the dialog reads the printer when it is shown
        auto *printers = setup->findChild<QComboBox *>(QStringLiteral("printers"));
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        setup->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(out);
        // accept() sets the result that the next line hands back as the dialog's answer.
        setup->accept();
        return setup->result();
    });
    w.findChild<QAction *>(QStringLiteral("PrintSetupMenu"))->trigger();
    // The setup handler has replaced the earlier answer, so the options answer must be given again
    // before printing.
    answerOptions(1);
    print->trigger();
    EXPECT_TRUE(ViewerDialogs::takeMessages().isEmpty());
    QFile pdf(out);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(ViewerPrintTest, OptionsFormGivesTheModeOfTheChosenButtonAndEnablesItsSizes)
{
    TPrintOptionForm form;
    auto *width = form.findChild<QLineEdit *>(QStringLiteral("WidthFld"));
    auto *height = form.findChild<QLineEdit *>(QStringLiteral("HeightFld"));
    // A fresh form starts with the full page mode, 5 x 3 mm and all pages.
    EXPECT_EQ(form.options().mode, 1);
    EXPECT_EQ(form.options().widthMm, 5);
    EXPECT_EQ(form.options().heightMm, 3);
    EXPECT_EQ(form.options().pageChoice, 0);
    // While all pages are chosen the page field must refuse typing; being disabled or being
    // read-only both pass.
    EXPECT_FALSE(form.findChild<QLineEdit *>(QStringLiteral("edPage"))->isEnabled()
        && !form.findChild<QLineEdit *>(QStringLiteral("edPage"))->isReadOnly());
    // FullPageRB is the form's starting choice, so it comes last: there it is a real change, from
    // a mode that had both size fields on to one that needs neither.
    const struct
    {
        const char *button;
        int mode;
        bool widthOn;
        bool heightOn;
    } rows[] = { { "OriginalSizeRB", 0, false, false }, { "StetchToPageRB", 5, false, false },
        { "SpecificWidthRB", 2, true, false }, { "SpecificHeightRB", 3, false, true },
        { "SpecificWidthAndHeightRB", 4, true, true }, { "FullPageRB", 1, false, false } };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.button);
        form.findChild<QRadioButton *>(QString::fromLatin1(row.button))->setChecked(true);
        EXPECT_EQ(form.options().mode, row.mode);
        EXPECT_EQ(width->isEnabled(), row.widthOn);
        EXPECT_EQ(height->isEnabled(), row.heightOn);
    }
    // The width field is disabled at this point, as full page was chosen last. Its text is still
    // read, and the fraction is kept.
    width->setText(QStringLiteral("120.5"));
    form.findChild<QRadioButton *>(QStringLiteral("rgpSetPage2"))->click();
    form.findChild<QLineEdit *>(QStringLiteral("edPage"))->setText(QStringLiteral("x"));
    EXPECT_EQ(form.options().widthMm, 120.5);
    EXPECT_EQ(form.options().pageChoice, 2);
    // Text that is no number gives page 0, the value that keeps the shown page when printing.
    EXPECT_EQ(form.options().pageNumber, 0);
}

TEST(DibGraphicPrinterPlacement, EachModePlacesTheImageAsItSays)
{
    QImage image(400, 200, QImage::Format_Mono);
    // Rounds to 7874 dots per metre, or 199.9996 dpi. The 0.01 pixel tolerance below absorbs that
    // error.
    image.setDotsPerMeterX(qRound(200 / 0.0254));
    image.setDotsPerMeterY(qRound(200 / 0.0254));
    const QSizeF page(1000, 1400);
    const double dpi = 100; // a millimetre is 100 / 25.4 pixels
    // The image is twice as wide as high. Full page scales by the smaller of 1000 / 400 = 2.5 and
    // 1400 / 200 = 7, giving 1000 x 500. A width of 50 mm brings a height of 25 mm, and a height
    // of 30 mm a width of 60 mm. The last two modes drop the proportions.
    const struct
    {
        int mode;
        QSizeF size;
    } rows[] = {
        { DibGraphicPrinter::OriginalSize, { 200, 100 } }, // 2 x 1 inches
        { DibGraphicPrinter::FullPage, { 1000, 500 } },
        { DibGraphicPrinter::SpecificWidth, { 50 * dpi / 25.4, 25 * dpi / 25.4 } },
        { DibGraphicPrinter::SpecificHeight, { 60 * dpi / 25.4, 30 * dpi / 25.4 } },
        { DibGraphicPrinter::SpecificWidthAndHeight, { 50 * dpi / 25.4, 30 * dpi / 25.4 } },
        { DibGraphicPrinter::StretchToPage, { 1000, 1400 } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.mode);
        // The 50 and 30 mm go to all six modes; the expected sizes show which modes use them.
        const QRectF r = DibGraphicPrinter(row.mode, 50, 30).placement(image, page, dpi);
        EXPECT_NEAR(r.width(), row.size.width(), 0.01);
        EXPECT_NEAR(r.height(), row.size.height(), 0.01);
        // Half of the 1000 x 1400 page: the image is centred in all modes, even when it is as
        // large as the page.
        EXPECT_NEAR(r.center().x(), 500, 0.01);
        EXPECT_NEAR(r.center().y(), 700, 0.01);
    }
}

TEST_F(ViewerPrintTest, BatchPrintsEveryListedFileAndLogsAnEmptyEntry)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({});
    const QString f1 = fixture(QStringLiteral("bw_g4.tif")), f3 = fixture(QStringLiteral("multi3_g4.tif"));
    // printImage(false) prints without the options form, so no form answer is set here.
    TfrmPrint form(batchIni({ f1, QString(), f3 }), [&](const QString &path) {
        w.openFile(path);
        w.printImage(false);
    });
    form.runBatch();
    // The start line is repeated for all three entries, the empty one included, while the end line
    // comes once.
    EXPECT_EQ(form.log(),
        (QStringList { QStringLiteral("*** 印刷開始"), f1 + QStringLiteral("：印刷開始"),
            f1 + QStringLiteral("：印刷終了"), QStringLiteral("*** 印刷開始"), QStringLiteral("F2番目のデータは空です"),
            QStringLiteral("*** 印刷開始"), f3 + QStringLiteral("：印刷開始"), f3 + QStringLiteral("：印刷終了"),
            QStringLiteral("*** 印刷終了") }));
    EXPECT_EQ(m_jobs->jobCount(), 1 + 3); // unattended: all pages, one job each
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->text(), QStringLiteral("閉じる"));
}

TEST_F(ViewerPrintTest, CancelWhileTheFirstFilePrintsStopsBeforeTheSecond)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({});
    const QString f1 = fixture(QStringLiteral("bw_g4.tif")), f2 = fixture(QStringLiteral("gray8.tif"));
    TfrmPrint form(batchIni({ f1, f2 }), [&](const QString &path) {
        w.openFile(path);
        w.printImage(false);
    });
    // The same button cancels while the batch runs and closes the form afterwards, which its text
    // shows at the end.
    auto *button = form.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    // The click comes from inside the first file's print, after its single job is written, so the
    // batch must notice it before taking the second entry.
    m_jobs->setAfterJob([&](int) { button->click(); });
    form.runBatch();
    EXPECT_EQ(m_jobs->jobCount(), 1);
    // The skipped file is logged as cancelled rather than left out.
    EXPECT_TRUE(form.log().contains(f2 + QStringLiteral("：印刷キャンセル")));
    EXPECT_EQ(form.log().last(), QStringLiteral("*** 印刷終了"));
    EXPECT_EQ(button->text(), QStringLiteral("閉じる"));
}

TEST_F(ViewerPrintTest, BatchWithNoFilesOrAnUnreadableFileSaysSoAndCanBeClosed)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({});
    auto printer = [&](const QString &path) {
        w.openFile(path);
        w.printImage(false);
    };
    // A list file that does not exist and an empty path both count as a list of zero files.
    for (const QString &ini : { tempPath(QStringLiteral("missing.ini")), QString() }) {
        TfrmPrint empty(ini, printer);
        empty.runBatch();
        // value(0) yields an empty entry when no message came, so the check fails instead of
        // reading past the end.
        EXPECT_EQ(ViewerDialogs::takeMessages().value(0).text, QStringLiteral("ファイル登録数が０です"));
    }
    const QString damaged = fixture(QStringLiteral("damaged.tif")), next = fixture(QStringLiteral("bw_g4.tif"));
    // The damaged file comes first so that the two kinds of leftover are seen: an empty entry and
    // a good file.
    TfrmPrint form(batchIni({ damaged, QString(), next }), printer);
    form.runBatch();
    const auto said = ViewerDialogs::takeMessages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].text.contains(damaged));
    EXPECT_EQ(m_jobs->jobCount(), 0);
    // The batch stops there; its log keeps the failure and the entries left unprinted.
    const QStringList log = form.log();
    // Guards the index used below. The six lines are the start, the damaged file's start, its
    // error, the empty F2, the unprinted file and the end.
    ASSERT_EQ(log.size(), 6) << qPrintable(log.join(u'|'));
    EXPECT_EQ(log.mid(0, 2), (QStringList { QStringLiteral("*** 印刷開始"), damaged + QStringLiteral("：印刷開始") }));
    EXPECT_TRUE(log[2].startsWith(damaged + QStringLiteral("：印刷エラー：")));
    // Message texts break their lines with \r\n; the log entry has to stay on one line.
    EXPECT_FALSE(log[2].contains(u'\r'));
    EXPECT_EQ(log.mid(3),
        (QStringList { QStringLiteral("F2番目のデータは空です"), next + QStringLiteral("：未印刷"),
            QStringLiteral("*** 印刷終了") }));
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->text(), QStringLiteral("閉じる"));
}

TEST_F(ViewerPrintTest, SlashPAsksUntilAnsweredYesAndRunsTheBatchOnce)
{
    REQUIRE_FIXTURES();
    const QString ini = batchIni({ fixture(QStringLiteral("bw_g4.tif")), fixture(QStringLiteral("gray8.tif")) });
    // Activation is held back so that the form handler and the answers are in place before the
    // window asks.
    TfrmMain &w = start({ QStringLiteral("/p"), ini }, false);
    int forms = 0;
    ViewerDialogs::setFormHandler([&](QDialog *d) {
        ++forms;
        // The cast holds because the batch form is what /p opens; another dialog arriving here
        // would make it invalid.
        static_cast<TfrmPrint *>(d)->runBatch();
        return int(QDialog::Accepted);
    });
    // Cancel opens no form and leaves the batch waiting, so the next activation asks again.
    ViewerDialogs::pushAnswer(QMessageBox::Cancel);
    w.formActivate();
    EXPECT_EQ(forms, 0);
    ViewerDialogs::pushAnswer(QMessageBox::Yes);
    w.formActivate();
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(m_jobs->jobCount(), 2);
    // No answer is queued for this third activation, since the finished batch must not ask again.
    w.formActivate();
    const auto said = ViewerDialogs::takeMessages();
    EXPECT_EQ(said.size(), 2); // asked twice, not a third time
    EXPECT_EQ(said.value(0).text, QStringLiteral("一括印刷を実行します"));
    EXPECT_EQ(forms, 1);
    EXPECT_TRUE(w.view()->hasImage()); // the last printed file stays shown
}

TEST_F(ViewerPrintTest, SlashAllPrintsEachFileUnattendedThenEnds)
{
    REQUIRE_FIXTURES();
    {
        // Without files the mode still ends, once and with no job. The block destroys the spy
        // before the second start() replaces the window it watches. The switch is given in both
        // cases of letters to show that case does not matter.
        TfrmMain &w = start({ QStringLiteral("/ALL") }, false);
        QSignalSpy ended(&w, &TfrmMain::endRequested);
        w.formActivate();
        EXPECT_EQ(ended.count(), 1);
        EXPECT_EQ(m_jobs->jobCount(), 0);
    }
    TfrmMain &w = start(
        { QStringLiteral("/all"), fixture(QStringLiteral("multi3_g3.tif")), fixture(QStringLiteral("rgb_jpeg.tif")) },
        false);
    // The spy must exist before the activation, as the signal is sent while that call runs.
    QSignalSpy ended(&w, &TfrmMain::endRequested);
    w.formActivate();
    EXPECT_EQ(m_jobs->jobCount(), 3 + 1);
    EXPECT_EQ(ended.count(), 1);
    w.formActivate(); // a later activation prints nothing more
    EXPECT_EQ(m_jobs->jobCount(), 4);
}

// A drawing goes to the printer at 1 bit per pixel, black on white: a 24-bit copy of an
// A0 page made its print job 10 MB and took seconds.
TEST_F(ViewerPrintTest, ADrawingIsPrintedAtOneBitBlackOnWhite)
{
    REQUIRE_FIXTURES();
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfrmMain &w = start({ fixture(QStringLiteral("a0_g4.tif")) });
    // Prints directly, with no options form to answer.
    w.printImage(false);
    ASSERT_EQ(m_jobs->jobCount(), 1);
    QProcess list;
    list.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), m_jobs->jobFile(1) });
    list.waitForFinished();
    const QStringList rows
        = QString::fromLatin1(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A tool that failed or did not finish gives fewer rows, and the test stops here before it
    // reads rows[2].
    ASSERT_EQ(rows.size(), 3); // two header lines and the one image
    const QStringList image = rows[2].simplified().split(QLatin1Char(' '));
    // These six columns of the listing are width, height, colour, components, bits per component
    // and encoding.
    EXPECT_EQ(image.mid(3, 6),
        (QStringList { QStringLiteral("13244"), QStringLiteral("18725"), QStringLiteral("gray"), QStringLiteral("1"),
            QStringLiteral("1"), QStringLiteral("image") }));
    // The listing cannot tell black on white from white on black, since both are 1-bit gray. The
    // page is therefore rendered to gray at 20 dpi, on standard output because no output name is
    // given.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-gray"), m_jobs->jobFile(1) });
    render.waitForFinished();
    QImage page;
    // Also guards the division below: a null image would have 0 x 0 pixels.
    ASSERT_TRUE(page.loadFromData(render.readAllStandardOutput()));
    qint64 sum = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            sum += qGray(page.pixel(x, y));
    // Paper is 255 and ink 0, so a drawing with few lines averages near 255, while an inverted one
    // would fall near 0.
    EXPECT_GT(sum / (qint64(page.width()) * page.height()), 200); // mostly white paper
}

} // namespace
