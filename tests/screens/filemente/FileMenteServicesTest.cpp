#include "FileMenteTestSupport.h"

#include "PartsRow.h"
#include "QuarnPaths.h"

#include <QFile>
#include <QFileInfo>

namespace {

class FileMenteServicesTest : public FileMenteTest
{
protected:
    void SetUp() override
    {
        FileMenteTest::SetUp();
        // The lambda reads form, result and resultPath through this when a drawing is made, not
        // when it is installed. It can therefore be set before the form exists, and a test can
        // change the answer between two calls. The message in res is the same whatever result
        // says.
        TfrmFileMenteComm::setKeldRunner([this](const TUserPrintData &job, bool dxf, QString &res, QString &path) {
            jobs << job.Sinacd.text();
            dxfJobs << dxf;
            busyWhileDrawing << form->FWaiting; // the tab refuses to close meanwhile
            res = QStringLiteral("値が範囲外です");
            path = resultPath;
            return result;
        });
        form = std::make_unique<TfrmFileMenteComm>(nullptr, quint8(1));
    }
    // The runner holds this fixture's address and file dialog hooks hold references to a test's
    // locals, so a hook left in place would point at dead objects in the next test. They go before
    // the base class takes its own setup down.
    void TearDown() override
    {
        TfrmFileMenteComm::setKeldRunner({});
        TQuarnRWFile::setFileDialog({});
        TKeldInterMan::SetWeightRoutine({});
        FileMenteTest::TearDown();
    }
    // Puts the part straight into the form without a file on disk. The whole record is replaced
    // first, so the new part is at index 0 and nothing from an earlier call in the same test
    // remains.
    void setPart(const QString &code, char16_t kind, const QString &shortCode = {})
    {
        form->FMyVaskFILE = TVaskFILE();
        TVaskParts p;
        p.SinaCD = code;
        p.MirvTanCode = shortCode;
        p.CatalogCD = QStringLiteral("CAT");
        p.Kind = kind;
        form->FMyVaskFILE.PartsRec << p;
    }

    QStringList jobs;
    QList<bool> dxfJobs, busyWhileDrawing;
    int result = 0;
    QString resultPath;
};

TEST_F(FileMenteServicesTest, JobCodeAndLongCodeNote)
{
    TKeldInterMan::SetWeightRoutine([](const QString &code) { return code == QStringLiteral("CAT") ? 321 : 0; });
    // The two lengths sit on either side of the limit: a code of 74 characters is repeated in
    // KetaOver, one of 75 puts the fixed note there, while Sinacd carries the code whole in both
    // cases. Kind 2 leaves both texts empty, and kind 3 sends the short code J8-9 instead of X-1.
    const QString code74(74, u'A');
    const QString code75(75, u'A');
    const struct
    {
        QString code;
        char16_t kind;
        QString shortCode;
        QString sinacd;
        QString ketaOver;
    } cases[] = {
        { code74, u'1', {}, code74, code74 },
        { code75, u'4', {}, code75, QString::fromUtf8(KeldKetaOverNote) },
        { QStringLiteral("X-1"), u'2', {}, {}, {} },
        { QStringLiteral("X-1"), u'3', QStringLiteral("J8-9"), QStringLiteral("J8-9"), {} },
    };
    for (const auto &c : cases) {
        setPart(c.code, c.kind, c.shortCode);
        // Has to follow setPart, which builds a new record and would drop the version.
        form->FMyVaskFILE.PartsRec[0].Sysver = 1525;
        TUserPrintData job;
        form->FillPrintData(job, form->FMyVaskFILE);
        // The expected texts are cut to 128 and 80 characters, so a longer one is compared by its
        // leading part only.
        EXPECT_EQ(job.Sinacd.text(), c.sinacd.left(128)) << c.code.size();
        EXPECT_EQ(job.KetaOver.text(), c.ketaOver.left(80)) << c.code.size();
        // The version is held as a whole number of thousandths: 1525 is printed as 1.525.
        EXPECT_EQ(job.Ver.text(), QStringLiteral("1.525"));
        // The weight routine knows only CAT and gives 0 for other codes, so 321 proves that the
        // lookup uses CatalogCD and not the part's own code.
        EXPECT_EQ(job.Weight.text(), QStringLiteral("321"));
    }
}

TEST_F(FileMenteServicesTest, DrawingQuestionsFollowTheCheckStatus)
{
    // Kind 0 is refused outright: one message, no question and no job, and the form is left
    // enabled.
    setPart(QStringLiteral("A-1"), u'0');
    form->MakeDrawingOrDxf(nullptr, QStringLiteral("DRAW"));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(),
        QStringList { QStringLiteral("この部品は、現在「未チェック」状態となっています。再設計してください。") });
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_TRUE(form->isEnabled());

    // Outside the catalogue rules, declined.
    TQuarnMessageDlg::clearShownTexts();
    // Kind 2 is asked about before any drawing starts, so a No means the runner is not reached and
    // jobs stays empty.
    setPart(QStringLiteral("T1-5"), u'2');
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    form->MakeDrawingOrDxf(nullptr, QStringLiteral("DXF"));
    EXPECT_TRUE(
        TQuarnMessageDlg::shownTexts().value(0).startsWith(QStringLiteral("この部品は、「特注部品」となっています。")));
    EXPECT_TRUE(jobs.isEmpty());

    // A failing drawing program asks again; declining stops before the viewer.
    TQuarnMessageDlg::clearShownTexts();
    setPart(QStringLiteral("A-1"), u'1');
    // Kind 1 raises no question beforehand. The job runs once, and its nonzero result brings up a
    // question that quotes the runner's message after 内容：.
    result = 5;
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    form->MakeDrawingOrDxf(nullptr, QStringLiteral("DRAW"));
    EXPECT_EQ(jobs, QStringList { QStringLiteral("A-1") });
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(0),
        QStringLiteral("パラメーターの値に問題があります。\n内容：値が範囲外です\n\n強制的に図面を作成しますか？\n（図"
                       "面が表示されない場合があります）"));
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(FileMenteServicesTest, DxfIsProposedUnderThePartCodeAndASpecialPartAsksOnce)
{
    // The runner only reports this path, so the file must really exist for the form to have
    // something to save under the chosen name.
    resultPath = tempPath(QStringLiteral("made.dxf"));
    QFile made(resultPath);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("0\nSECTION\n");
    made.close();
    QString proposed;
    const QString saved = otherDir + QStringLiteral("/saved.dxf");
    TQuarnRWFile::setFileDialog([&](const TQuarnFileDialogRequest &r) {
        proposed = r.proposedName;
        return saved;
    });
    setPart(QStringLiteral("B-2"), u'4');
    // A nonzero result adds no second question here, unlike the kind 1 part above: the Yes given
    // beforehand covers it, and the file is still saved.
    result = 7;
    TQuarnMessageDlg::setNextAnswer(cmrYes); // the outside-the-rules question only
    form->MakeDrawingOrDxf(nullptr, QStringLiteral("DXF"));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    EXPECT_EQ(dxfJobs, QList<bool> { true });
    // FWaiting is true while the runner works and false again afterwards.
    EXPECT_EQ(busyWhileDrawing, QList<bool> { true });
    EXPECT_FALSE(form->FWaiting);
    EXPECT_EQ(proposed, QStringLiteral("B-2.dxf"));
    EXPECT_TRUE(QFileInfo::exists(saved));

    // A part whose job carries no order code is still proposed under its own code.
    jobs.clear();
    // Kind 3 takes its job code from the short code, which is empty here, so the job is logged as
    // one empty string. The proposed file name comes from SinaCD instead and so is not just
    // ".dxf".
    setPart(QStringLiteral("PLA-A5052-T10"), u'3');
    result = 0;
    form->MakeDrawingOrDxf(nullptr, QStringLiteral("DXF"));
    EXPECT_EQ(jobs, QStringList { QString() });
    EXPECT_EQ(proposed, QStringLiteral("PLA-A5052-T10.dxf"));
}

TEST_F(FileMenteServicesTest, StoredDrawingsGoToTheirViewer)
{
    QString program;
    QStringList args;
    // Reports every start as failed. ShowDrawingBytes still returns true below, since there was a
    // drawing to show; the failed start is told only by the message.
    ctx.runProgram = [&](const QString &p, const QStringList &a) {
        program = p;
        args = a;
        return false;
    };
    // The second argument is the index of the last byte, not a length: 7 keeps the eight bytes
    // %PDF-1.4 and drops the rest. An empty drawing is therefore passed as -1.
    EXPECT_TRUE(form->ShowDrawingBytes("%PDF-1.4 xyz", 7, u'3'));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral(".pdf")));
    QFile pdf(opened.first());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), "%PDF-1.4");
    // In the user folder, never the program folder, and a new file for every showing.
    EXPECT_TRUE(opened.first().startsWith(QuarnPaths::userSubfolder(QStringLiteral("tmp")) + QStringLiteral("TMP_")))
        << opened.first().toStdString();
    EXPECT_TRUE(form->ShowDrawingBytes("%PDF-1.4 xyz", 7, u'3'));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    opened.clear();
    // Nothing stored: said, nothing opened.
    TQuarnMessageDlg::clearShownTexts();
    EXPECT_FALSE(form->ShowDrawingBytes(QByteArray(), -1, u'3'));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("この部品には図面が保存されていません。") });
    EXPECT_TRUE(opened.isEmpty());

    // Both kinds are written as .tif and handed to the named program with /YOKO, while kind 3
    // above is opened as a .pdf.
    for (char16_t kind : { u'4', u'0' }) {
        TQuarnMessageDlg::clearShownTexts();
        EXPECT_TRUE(form->ShowDrawingBytes("II*\0", 3, kind));
        EXPECT_EQ(program, QStringLiteral("Gravelle"));
        ASSERT_EQ(args.size(), 2);
        EXPECT_TRUE(args.at(0).endsWith(QStringLiteral(".tif")));
        EXPECT_EQ(args.at(1), QStringLiteral("/YOKO"));
        EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QStringLiteral("Gravelleの起動に失敗しました") });
    }
}

TEST_F(FileMenteServicesTest, MaterialNamesFromTheTable)
{
    QDir(tempPath()).mkpath(QStringLiteral("quarndb"));
    QFile table(tempPath(QStringLiteral("quarndb/TB_NAME_MATERIAL_M.ini")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // A note with "(" marks the material for the design page; the mark stays as stored.
    table.write("[DATA]\r\nAB-SS=SS400,Ni,HRC40,,,x,(old),M\r\nAB-AL=A5052,,,Face,Heat,x,y,\x81\x7E\r\n");
    table.close();
    QString material, mark, netuCaption, faceCaption, netu, face;
    // The part code carries sizes after the key: AB-SS-10-20 finds the entry AB-SS.
    form->ReadMaterialInfo(QStringLiteral("AB-SS-10-20"), material, mark, netuCaption, faceCaption, netu, face);
    EXPECT_EQ(material, QStringLiteral("SS400"));
    EXPECT_EQ(face, QStringLiteral("Ni"));
    EXPECT_EQ(netu, QStringLiteral("HRC40"));
    EXPECT_EQ(faceCaption, QStringLiteral("表面処理"));
    EXPECT_EQ(netuCaption, QStringLiteral("熱処理"));
    EXPECT_EQ(mark, QStringLiteral("M"));
    // The same variables are passed again, still holding the values of AB-SS. The empty mark below
    // thus shows that the old M was overwritten.
    form->ReadMaterialInfo(QStringLiteral("AB-AL"), material, mark, netuCaption, faceCaption, netu, face);
    EXPECT_EQ(faceCaption, QStringLiteral("Face"));
    EXPECT_EQ(netuCaption, QStringLiteral("Heat"));
    EXPECT_EQ(mark, QString()); // "×" is never given back
    // An unknown code must empty the outputs, or the caller would go on showing A5052 and Face
    // from the call before.
    form->ReadMaterialInfo(QStringLiteral("ZZ-1"), material, mark, netuCaption, faceCaption, netu, face);
    EXPECT_TRUE(material.isEmpty() && faceCaption.isEmpty());
}

TEST_F(FileMenteServicesTest, ErrorReportOnlineAndOffline)
{
    useWorkStatus(false);
    WorkStatus->QuarnwIni.URLKeldWeb = QStringLiteral("https://web.example/ornix/");
    // The command kind chooses the last part of the address: 1 gives REDESIGN, 2 MIRVTAN_CALC and
    // 3 ORDER. The configured address ends in a slash, so the path is appended directly.
    const std::pair<int, const char *> kinds[] = { { 1, "REDESIGN" }, { 2, "MIRVTAN_CALC" }, { 3, "ORDER" } };
    for (const auto &[kind, page] : kinds) {
        opened.clear();
        form->FCOMMAND_Kind = kind;
        form->sbtnErrVaskClick();
        EXPECT_EQ(opened,
            QStringList { QStringLiteral("https://web.example/ornix/mailform/errform.php?page=4&CATALOGCODE=")
                + QLatin1String(page) });
    }
    opened.clear();
    // With true the form counts as offline: it tells the user and opens the local fax form instead
    // of the web page.
    useWorkStatus(true);
    form->sbtnErrVaskClick();
    EXPECT_TRUE(
        TQuarnMessageDlg::shownTexts().value(0).startsWith(QStringLiteral("インターネットに接続できませんでした")));
    EXPECT_EQ(opened,
        QStringList { tempPath(QStringLiteral("pdf/コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf")) });
}

TEST_F(FileMenteServicesTest, PriceRecordsOfTheSelectedRows)
{
    writePart(partsDir + QStringLiteral("/1.qmf"), QStringLiteral("A-1"));
    writePart(partsDir + QStringLiteral("/2.qmf"), QStringLiteral("B-2"), u'1', QStringLiteral("J8-2"));
    useWorkStatus(false); // version 1.52
    form->show();
    // The rows arrive after show() returns, so counting or selecting them earlier would find an
    // unfinished list.
    waitListed();
    ASSERT_EQ(form->RowCount(), 2);
    selectRows({ 1 });
    const TVaskFILERec records = form->PriceRecordsOfChecked();
    ASSERT_EQ(records.size(), 1);
    const TVaskParts &p = records.first().PartsRec.first();
    // Memo carries the path of the part's file, which ties a price record back to its row.
    EXPECT_EQ(records.first().Prop.Memo.toString(), partsDir + QStringLiteral("/2.qmf"));
    // A short code takes the place of the part's own code: J8-2 is sent, not B-2.
    EXPECT_EQ(p.SinaCD.toString(), QStringLiteral("J8-2"));
    EXPECT_EQ(p.CatalogCD.toString(), QStringLiteral("CAT-B-2"));
    EXPECT_EQ(p.SaveDate.toString(), QStringLiteral("250607080910"));
    // Version 1.52 becomes 1520, the same thousandths that FillPrintData prints.
    EXPECT_EQ(p.Sysver, 1520);
}

} // namespace
