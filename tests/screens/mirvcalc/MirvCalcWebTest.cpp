// The short-code issue of the data-output screen against a fresh sample remote database: the
// sample's live code of SFJ10-100-M5-KC5 is reused and written into the part file.
#include "SheetPreview.h"
#include "UnitMirvCalcExp.h"

#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "Quarn_Setting.h"
#include "RemoteDbTest.h"
#include "UnitCommDataM.h"
#include "WorkStatusFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the event loop for at least the given time, in slices of about 5 ms, so that queued events
// and timers of the form are handled while the test waits. The deadline is checked between slices.
void serve(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Fixture that runs the form against the sample database. It needs an application context, a work
// status with a known customer and a parts folder of its own, all in place before the form is
// created.
class MirvCalcWebTest : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        // Moves the settings file into the temporary folder, so the path written below stays out
        // of the user's own settings.
        ctx.quarnwIni().rename(tempPath(QStringLiteral("QuarnW.ini")), true);
        ctx.programFolder = tempPath() + u'/';
        TQuarnAppContext::setInstance(&ctx);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        QDir(tempPath()).mkpath(QStringLiteral("parts"));
        partsDir = tempPath(QStringLiteral("parts"));
        ctx.quarnwIni().writeString(QStringLiteral("SETTING"), QStringLiteral("QmfPath"), partsDir);
        host = std::make_unique<FakeHost>(tempPath(QStringLiteral("status")));
        status = std::make_unique<TWorkStatus>(*host);
        host->onlineCheck = false; // the database is local: no probe of the internet
        status->NowUserInfo.CUST_NO = QStringLiteral("10000001");
        status->NowUserInfo.TANTOUID = QStringLiteral("10000001");
        status->NowUserInfo.UserInfo.TokuCD = QStringLiteral("100001");
        WorkStatus = status.get();
        // Answers the login question with yes, so no dialog opens when an operation asks for it.
        TfrmMirvCalcExp::setLoginCheck([] { return true; });
        // Cleared once more, so that texts shown while the status was being built do not count in
        // a test.
        TQuarnMessageDlg::clearShownTexts();
    }
    void TearDown() override
    {
        // The form goes first, while the work status and the context it was built with still
        // exist.
        form.reset();
        TfrmMirvCalcExp::setLoginCheck({});
        WorkStatus = nullptr;
        status.reset();
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnAppContext::setInstance(nullptr);
        RemoteDbTest::TearDown();
    }

    // The form shown with the one part file of the parts folder as its current row.
    void showTheOnePart()
    {
        form = std::make_unique<TfrmMirvCalcExp>(nullptr);
        form->show();
        auto *count = form->findChild<QLabel *>(QStringLiteral("lbPartsCount"));
        // The count label stays empty until the listing is done. After five seconds the wait gives
        // up, and the row count below then reports the failure.
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && count->text().isEmpty())
            serve(10);
        auto *list = form->findChild<QTreeWidget *>(QStringLiteral("lvPartsList"));
        // A failed ASSERT leaves only this helper, which is why the tests ask HasFatalFailure
        // after the call.
        ASSERT_EQ(form->RowCount(), 1);
        list->setCurrentItem(list->topLevelItem(0));
    }

    // Declared first and therefore destroyed last, after the status and the form.
    TQuarnAppContext ctx;
    QString partsDir;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TWorkStatus> status;
    std::unique_ptr<TfrmMirvCalcExp> form;
};

TEST_F(MirvCalcWebTest, IssuingTheShortCodeOfTheShownPartWritesItIntoTheFileAndTheRow)
{
    const QString path = partsDir + QStringLiteral("/kc5.qmf");
    {
        // The part has to be on disk before the form opens, since the form lists the folder then.
        TVaskFILE f;
        f.Prop.PrtCount = 1;
        TVaskParts p;
        p.SinaCD = QStringLiteral("SFJ10-100-M5-KC5");
        p.CatalogCD = QStringLiteral("SFJ10-100-M5-KC5");
        p.Kind = u'1';
        f.PartsRec << p;
        ASSERT_EQ(TQuarnQMF().WriteFileQMF(path, &f), 1);
    }
    showTheOnePart();
    ASSERT_FALSE(HasFatalFailure());
    auto *issue = form->findChild<QPushButton *>(QStringLiteral("sbntGetMirvtan"));
    ASSERT_TRUE(issue->isEnabled());
    issue->click();
    // Exactly one message for the whole operation; if there are more, their texts are printed.
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().size(), 1) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    TVaskFILE saved;
    // Reads the file again, so the code is known to be stored and not merely shown in the row.
    ASSERT_TRUE(form->ReadPartFile(saved, path));
    EXPECT_EQ(saved.PartsRec.value(0).MirvTanCode.toString(), QLatin1String("J8-SFJ-26000001"));
    EXPECT_EQ(form->SubItem(0, 0), QLatin1String("J8-SFJ-26000001"));
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("edtSinacd"))->text(), QLatin1String("J8-SFJ-26000001"));
    // Withdrawing becomes possible at once, without a new listing.
    EXPECT_TRUE(form->findChild<QPushButton *>(QStringLiteral("sbtnResetMirvTan"))->isEnabled());
}

TEST_F(MirvCalcWebTest, PriceSheetButtonOfASpecialOrderPartPreviewsItsEstimateSheet)
{
    const QString path = partsDir + QStringLiteral("/t1.qmf");
    {
        TVaskFILE f;
        f.Prop.PrtCount = 1;
        TVaskParts p;
        p.SinaCD = QStringLiteral("T1-SFJ16-26000002");
        p.CatalogCD = QStringLiteral("SFJ16-300-M8-SP");
        p.Kind = u'4';
        // One quantity step from 70,000 to 100,000, which must come back as a range in the printed
        // sheet.
        p.PriceRange[0].NUMMIN = 70000;
        p.PriceRange[0].NUMMAX = 100000;
        p.PriceRange[0].Uri = 980;
        p.PriceRange[0].Nouki = 30;
        f.PartsRec << p;
        ASSERT_EQ(TQuarnQMF().WriteFileQMF(path, &f), 1);
    }
    QStringList viewed;
    // Each call adds two entries, the code and the path of the PDF, so a size of 2 below means
    // exactly one preview.
    SheetPreview::setPreviewer([&](const QString &code, const QString &pdf) { viewed << code << pdf; });
    showTheOnePart();
    ASSERT_FALSE(HasFatalFailure());
    auto *sheet = form->findChild<QPushButton *>(QStringLiteral("sbtnKakakuPrev"));
    ASSERT_TRUE(sheet->isEnabled());
    sheet->click();
    // Removed before the checks, as a failed ASSERT would otherwise leave a hook that refers to a
    // local list.
    SheetPreview::setPreviewer({});
    ASSERT_EQ(viewed.size(), 2) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    EXPECT_EQ(viewed[0], QLatin1String("T1-SFJ16-26000002"));
    QProcess text;
    // Needs the pdftotext program on the search path. The layout option keeps the text of a table
    // row together on one line, and the dash sends the result to standard output.
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), viewed[1], QStringLiteral("-") });
    text.waitForFinished(30000);
    // The range sign may come out of the PDF as a wave dash, U+301C, while the expected text uses
    // the full-width tilde, U+FF5E. Mapping one to the other lets the comparison hold for both.
    const QString out = QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(0x301C), QChar(0xFF5E));
    EXPECT_TRUE(out.contains(QStringLiteral("Korvel発注型式：T1-SFJ16-26000002"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("70,000 ～ 100,000"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("2015年3月31日"))) << out.toStdString(); // the setting's default
}

} // namespace
