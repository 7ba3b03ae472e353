/*
 * Builds a TCommDataM on prepared installations and checks what its start makes of them. A test
 * lays out ini files, registry values or file times, constructs the module, then looks at its
 * accessors, at the global WorkStatus and at the files left in the user folder. Several tests
 * construct it two or three times, because what one start saves changes what the next one does.
 * The last tests call MakeDrawingFile and TStarter with the desktop opener, the viewers and the
 * file dialog replaced by recording functions, which must be taken out again at the end.
 */
#include "KeldTestRoot.h"
#include "MemIniFile.h"
#include "OstrelServer.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_FileMan.h"
#include "SecretStore.h"
#include "ShortCodeQueue.h"
#include "TestHome.h"
#include "UnitCommDataM.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Makes the folders on the way and replaces an existing file. A failing ASSERT here ends only this
// helper, not the calling test. The file is closed when f goes out of scope, so the contents are
// complete on return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A missing file and an empty one both give an empty array, so a check that some text is absent
// also passes when there is no file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QFile can set a time only on an open file; ReadWrite does not truncate, so the contents stay.
// Call it after the last write, which would move the time again.
void setFileTime(const QString &path, const QDateTime &time)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

// Each test gets its own home (user folder, registry, documents) and program folder holding
// the sample installation's files, the converter and the installation's registry values.
class CommDataMTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The home is moved before anything asks for the user folder or the registry, so that the
        // test does not touch the real ones.
        useHomeBelow(tempPath());
        program = tempPath("program");
        QDir().mkpath(program);
        for (const char *name : { "Browser.ini", "TAMSEL.INI" })
            QFile::copy(QStringLiteral(QUARN_SAMPLE_DIR "/") + name, program + "/" + name);
        QFile::copy(QStringLiteral(QUARN_CONVDATA_EXE), program + "/QuarnConvData");
        QuarnPaths::setProgramFolder(program);
        // Version 1.52 is high enough for the local search; the test that needs a lower one writes
        // the values again.
        writeMachineRegistry("1.52");
        OstrelServer::setSampleFolder(QStringLiteral(QUARN_SAMPLE_DIR "/database"));
        // Messages are answered OK without a user, and their texts are collected for shownTexts().
        // Clearing them drops what an earlier test left in that shared list.
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        TQuarnMessageDlg::clearShownTexts();
    }
    void TearDown() override
    {
        // The program folder is a process-wide setting and must not go on pointing into a
        // temporary folder.
        QuarnPaths::setProgramFolder({});
        TempDirTest::TearDown();
    }
    // Writes the values an installer would leave, in registry.ini of the program folder. Only the
    // system version varies; a second call overwrites the first.
    void writeMachineRegistry(const QString &sysVer)
    {
        RegistryStore machine(program + "/registry.ini", false);
        machine.writeString(QuarnRegKey, "SYS_Version", sysVer);
        machine.writeString(QuarnRegKey, "EXE_Version", "2.10");
        machine.writeString(QuarnRegKey, "InstallPath", program);
    }
    // userFolder() ends with a slash, so the name is simply appended.
    QString userFile(const QString &name) const { return QuarnPaths::userFolder() + name; }
    // A user folder that has been started once already (migrated, profile converted).
    void startedBefore(const QByteArray &quarnIni = {})
    {
        // The caller's text lands inside [SETTING], so plain keys such as UseProxy=1 belong to
        // that section, and the text may then open sections of its own. MOVE_DONE=1 marks the
        // migration as done and the [USER_V2] entry the profile as converted. Each call replaces
        // the whole file.
        writeFile(userFile("QuarnW.ini"),
            "[SETTING]\r\nMOVE_DONE=1\r\n" + quarnIni + "\r\n[USER_V2]\r\nUPDATE=20260101000000\r\n");
    }

    // Without a closing slash; the tests add it themselves.
    QString program;
};

// A fresh user of the sample installation can queue a short-code request while offline.
TEST_F(CommDataMTest, AFreshInstallationQueuesShortCodeRequests)
{
    // The copy must be there before the module is built: it is the first start that carries this
    // file over to the user folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUARN_SAMPLE_DIR "/MirvTan_Data.ini"), program + "/MirvTan_Data.ini"));
    TCommDataM dm;
    TVaskParts parts;
    // 22 characters of code plus 80 times X give a code of 102 characters.
    parts.SinaCD = QString(QStringLiteral("PLA-SS400-T10-A100-B50")).append(QString(80, u'X'));
    parts.CatalogCD = parts.SinaCD.toString();
    QString error;
    EXPECT_EQ(QueueShortCodeRequest(parts, dm.MirvTanIniCtrl, error), 1) << error.toStdString();
    // Read through a second object while dm still lives, which shows that the request was written
    // to disk and not just kept in memory.
    MemIniFile saved(userFile("MirvTan_Data.ini"));
    EXPECT_EQ(saved.readInteger("DATA", "CNT", -1), 1);
    EXPECT_EQ(saved.readInteger("SETTING", "SEQ", -1), 1);
}

// A newcomer on the sample installation: no version check against an update server that does
// not exist, and the local database is reachable without touching the settings.
TEST_F(CommDataMTest, TheSampleInstallationStartsWithoutUpdateCheckAndReachesItsDatabase)
{
    // Goes into the program folder, not the user folder, so the settings arrive by way of a first
    // start.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUARN_SAMPLE_DIR "/QuarnW.ini"), program + "/QuarnW.ini"));
    TCommDataM dm;
    EXPECT_FALSE(dm.isVerCheck());
    EXPECT_FALSE(dm.OnlineCheck());
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(WorkStatus, nullptr);
    EXPECT_TRUE(WorkStatus->isOnline());
}

// The proxy is used only when the switch is on, the address is not empty and the port is above 0.
// The table breaks one condition at a time; ports 0 and -1 both count as none.
TEST_F(CommDataMTest, ProxyIsForcedOffWithoutAddressOrPort)
{
    const struct
    {
        const char *settings;
        bool useProxy;
    } cases[] = {
        { "UseProxy=1\r\nProxyAddress=\r\nProxyPort=8080\r\n", false },
        { "UseProxy=1\r\nProxyAddress=proxy.example\r\nProxyPort=0\r\n", false },
        { "UseProxy=1\r\nProxyAddress=proxy.example\r\nProxyPort=-1\r\n", false },
        { "UseProxy=1\r\nProxyAddress=proxy.example\r\nProxyPort=8080\r\n", true },
        { "UseProxy=0\r\nProxyAddress=proxy.example\r\nProxyPort=8080\r\n", false },
    };
    for (const auto &c : cases) {
        // Rewrites the whole ini, so no setting of the previous round is left.
        startedBefore(c.settings);
        TCommDataM dm;
        EXPECT_EQ(dm.UseProxy(), c.useProxy) << c.settings;
        EXPECT_EQ(dm.OnProxy(), c.useProxy) << c.settings; // handed to the remote-SQL client
    }
}

// With a proxy in use and no OnlineDefaultSet in the ini, the start turns OnlineCheck off and
// stores OnlineDefaultSet. Later starts find that mark and leave the setting alone.
TEST_F(CommDataMTest, FirstStartBehindAProxySwitchesTheOnlineCheckOffOnce)
{
    startedBefore("UseProxy=1\r\nProxyAddress=proxy.example\r\nProxyPort=8080\r\nOnlineCheck=1\r\n");
    {
        TCommDataM dm;
        EXPECT_FALSE(dm.OnlineCheck());
    }
    // Opened after the module is gone, so it sees what the first start really saved. The defaults
    // are the opposite of the expected values, so a missing key fails the test.
    MemIniFile ini(userFile("QuarnW.ini"));
    EXPECT_TRUE(ini.readBool("SETTING", "OnlineDefaultSet", false));
    EXPECT_FALSE(ini.readBool("SETTING", "OnlineCheck", true));
    // The user's later choice is kept.
    ini.writeBool("SETTING", "OnlineCheck", true);
    // The next module reads the file, so the change must be on disk before it is built.
    ini.updateFile();
    TCommDataM dm;
    EXPECT_TRUE(dm.OnlineCheck());
}

// The flags do not all work the same way round. A 0 in Read_ListViewColInfo or
// Read_ERListViewColInfo empties the stored column layouts and is then set to 1, while a 1 in
// KensakuSetUp switches doLoacalKensaku on and is then set to 0.
TEST_F(CommDataMTest, ControlIniFlagsActOnceAndResetThemselves)
{
    startedBefore(
        "doLoacalKensaku=0\r\n[PartsList]\r\nListViewColInfo1=a\r\nListViewColInfo2=b\r\nListViewColInfo3=c\r\n"
        "[KikakugaiList]\r\nListViewColInfo=d\r\n");
    writeFile(userFile("Control.ini"),
        "[SETTING]\r\nRead_ListViewColInfo=0\r\nRead_ERListViewColInfo=0\r\nKensakuSetUp=1\r\nUseSSL=0\r\n");
    {
        TCommDataM dm;
        EXPECT_FALSE(dm.UseSSL());
        // The default "x" would come back for a missing key, so the empty result shows that the
        // key is still there with an empty value.
        EXPECT_EQ(dm.IniCtrl.readString("PartsList", "ListViewColInfo2", "x"), "");
        EXPECT_EQ(dm.IniCtrl.readString("KikakugaiList", "ListViewColInfo", "x"), "");
        EXPECT_TRUE(dm.IniCtrl.readBool("SETTING", "doLoacalKensaku", false));
        // Saved at once, before anything else could fail.
        MemIniFile control(userFile("Control.ini"));
        EXPECT_TRUE(control.readBool("SETTING", "Read_ListViewColInfo", false));
        EXPECT_TRUE(control.readBool("SETTING", "Read_ERListViewColInfo", false));
        EXPECT_FALSE(control.readBool("SETTING", "KensakuSetUp", true));
        // Stands for a layout the user makes after the reset. It has to outlive the next start,
        // which now finds the flag at 1.
        dm.IniCtrl.writeString("PartsList", "ListViewColInfo1", "kept");
        dm.IniCtrl.updateFile();
    }
    TCommDataM dm;
    EXPECT_EQ(dm.IniCtrl.readString("PartsList", "ListViewColInfo1"), "kept");
}

// DEBUGMODE=1 outranks configured addresses: the IP from Control.ini and the URLZOX from
// Browser.ini must both give way to the test servers. Entries that name no server, such as
// PDF_CATALOG_VER, still count.
TEST_F(CommDataMTest, DebugModeUsesTheTestServers)
{
    startedBefore();
    writeFile(userFile("Control.ini"), "[SETTING]\r\nDEBUGMODE=1\r\nIP=ignored.example\r\n");
    // Replaces the sample Browser.ini that SetUp copied, so only these three entries are
    // configured.
    writeFile(program + "/Browser.ini",
        "[URLS]\r\nURLZOX=https://prod.example/zox\r\nPDF_CATALOG_VER=7\r\nMIRVHOMEPATH=vask\\VASK.html\r\n");
    TCommDataM dm;
    const TQuarnwIni &q = WorkStatus->QuarnwIni;
    EXPECT_TRUE(dm.DebugMode());
    EXPECT_EQ(q.IP, "quarn-test.korvel.example");
    EXPECT_EQ(q.URLQuarnControl, "https://quarn-test.korvel.example/QUARNW/QuarnControl.htm");
    EXPECT_EQ(q.URLVerInfoDat, "https://quarn-test.korvel.example/QUARNW/QUARNWVerInfoV3.dat");
    EXPECT_EQ(q.URLKeldWeb_Top, "https://quarn-test.korvel.example/ornix/HP.htm");
    // The address to go to after the login is passed along in OK_URL, and it uses http although
    // the login page itself uses https.
    EXPECT_EQ(q.URLKeldWeb,
        "https://zox-test.korvel.example/zox/user/user_login01.jsp?OK_URL=http://quarn-test.korvel.example/QUARNW/"
        "QuarnControl.htm");
    EXPECT_EQ(q.URLZox,
        "https://zox-test.korvel.example/zox/user/user_login01.jsp?OK_URL=http://zox-test.korvel.example/zox/user/"
        "zoxlogin.do");
    EXPECT_EQ(q.URLZOX_Admin,
        "https://zox-test.korvel.example/zoxkanri/kanri/korvel_login01.jsp?OK_URL=http://quarn-test.korvel.example/"
        "Kanri/Asp/Resonate.asp");
    EXPECT_EQ(q.URLZOX_RELOGIN, "https://zox-test.korvel.example/zoxkanri/kanri/korvel_login02.jsp");
    EXPECT_EQ(q.PDFCatalogVer, "7"); // still read in debug mode
    // The relative path with its backslash becomes a file URL below the program folder:
    // vask\VASK.html ends as .../program/vask/VASK.html.
    EXPECT_EQ(q.MIRVHOMEPATH, QUrl::fromLocalFile(program + "/vask/VASK.html").toString());
    EXPECT_EQ(q.HomePagePath, q.MIRVHOMEPATH);
}

// Without DEBUGMODE the IP comes from Control.ini. A folder given in the ini is used with its
// backslashes turned into slashes, while the three folders left out get defaults below the data
// folder.
TEST_F(CommDataMTest, ProductionSettingsAndPathDefaults)
{
    startedBefore("BktPath=D:\\bkt\\\r\n");
    writeFile(userFile("Control.ini"), "[SETTING]\r\nIP=db.example\r\n");
    TCommDataM dm;
    const TQuarnwIni &q = WorkStatus->QuarnwIni;
    const QString data = QuarnPaths::dataFolder();
    EXPECT_FALSE(dm.DebugMode());
    EXPECT_EQ(q.IP, "db.example");
    EXPECT_EQ(q.URLQuarnControl, "http://quarn.korvel.example/QUARNW/QuarnControl.htm");
    EXPECT_EQ(q.URLVerInfoDat, "https://update.korvel.example/QUARNW/QUARNWVerInfoV3.dat");
    EXPECT_EQ(q.QmfPath, data + QString::fromUtf8("部品/"));
    EXPECT_EQ(q.OdrPath, data + QString::fromUtf8("見積・発注/"));
    EXPECT_EQ(q.ExpPath, data + QString::fromUtf8("エクスポート/"));
    EXPECT_EQ(q.BktPath, "D:/bkt/");
    EXPECT_EQ(q.DocPath, "Doc/");
    // IniFolderPath has no closing slash but userFolder() has one; code that joins paths must know
    // which of the two it holds.
    EXPECT_EQ(q.IniFolderPath + "/", QuarnPaths::userFolder());
    EXPECT_FALSE(q.doLoacalKensaku); // no local search data in this installation
    EXPECT_TRUE(Work_TopGamen && Vask_Settei && Main_Design);
}

// Counted in thousandths, 0.15 is 150 and not above the limit, 0.151 is 151 and just above it, and
// 1.52 is 1520. The ini asks for the local search in each case, so only the version decides here.
TEST_F(CommDataMTest, LocalSearchNeedsItsDataAndAVersionAbove150)
{
    // An empty folder is enough for the data to count as present.
    QDir().mkpath(program + "/doc/KorvelCP/QuarnSet"); // found whatever the letter case
    const struct
    {
        const char *sysVer;
        bool expected;
    } cases[] = { { "1.52", true }, { "0.15", false }, { "0.151", true } };
    for (const auto &c : cases) {
        // Starts each round without the user's registry, so that no version from the round before
        // can be found there.
        QFile::remove(RegistryStore::userFileName());
        writeMachineRegistry(c.sysVer);
        startedBefore("doLoacalKensaku=1\r\n");
        TCommDataM dm;
        EXPECT_EQ(WorkStatus->QuarnwIni.doLoacalKensaku, c.expected) << c.sysVer;
    }
}

// No user folder is prepared here, so the old files in the program folder are all there is. Their
// values must already count in this first start, which works only if they are copied and the
// profile converted before the settings are read.
TEST_F(CommDataMTest, FirstStartMigratesOldSettingsBeforeReadingThem)
{
    // An older installation kept everything in the program folder.
    writeFile(program + "/QuarnW.ini",
        "[SETTING]\r\nOFFLine=1\r\nVerCheck=0\r\n[USER]\r\nTOKUCD=100001\r\nTEL="
            + SecretStore::scrambleBytes("03-1111-2222", SecretStore::legacyKey()) + "\r\n");
    // The queued request must move along too, or the user would lose it.
    writeFile(program + "/MirvTan_Data.ini", "[QUEUE]\r\n1=ABC-123\r\n");
    writeFile(program + "/Control.ini", "[SETTING]\r\nKensakuSetUp=1\r\nUseSSL=0\r\n");
    {
        TCommDataM dm;
        EXPECT_TRUE(dm.OFFLine());
        EXPECT_FALSE(dm.isVerCheck());
        EXPECT_FALSE(dm.UseSSL());
        EXPECT_EQ(dm.MirvTanIniCtrl.readString("QUEUE", "1"), "ABC-123");
        // The phone number was stored scrambled under [USER]; the conversion puts it in clear
        // under [USER_V2], as the last line of the test confirms.
        EXPECT_EQ(WorkStatus->NowUserInfo.Tel, "03-1111-2222"); // converted profile
        EXPECT_EQ(WorkStatus->NowUserInfo.UserInfo.TokuCD.toString(), "100001");
        EXPECT_TRUE(dm.IniCtrl.readBool("SETTING", "MOVE_DONE", false));
    }
    EXPECT_EQ(MemIniFile(userFile("MirvTan_Data.ini")).readString("QUEUE", "1"), "ABC-123");
    // The flag came over with the migrated file and was used up in the same start, so the user's
    // copy now holds 0.
    EXPECT_FALSE(MemIniFile(userFile("Control.ini")).readBool("SETTING", "KensakuSetUp", true));
    MemIniFile ini(userFile("QuarnW.ini"));
    EXPECT_TRUE(ini.readBool("SETTING", "OFFLine", false));
    EXPECT_EQ(ini.readString("USER_V2", "TEL"), "03-1111-2222");
}

// The four files cover the choices. One second newer is enough for the virtualised copy to win,
// equal times go to the program folder, and a file found only there is taken from there. A
// virtualised copy without a counterpart in the program folder is not taken, however new it is.
TEST_F(CommDataMTest, MigrationPrefersTheVirtualisedCopyOnlyWhenStrictlyNewer)
{
    const QString vs = TCommDataM::VirtualStoreFolder();
    // A fixed base time makes the one-second differences exact, whatever the time of the run.
    const QDateTime t(QDate(2025, 5, 1), QTime(12, 0, 0));
    const struct
    {
        const char *name;
        int virtualAge; // seconds newer than the program folder's copy; -99 none
        bool programCopy;
        const char *expected; // "virtual", "program" or "" (nothing copied)
    } cases[] = {
        { "MirvTan_Data.ini", 1, true, "virtual" },
        { "Gravelle.ini", 0, true, "program" },
        { "QUARNW_Tree.dat", -99, true, "program" },
        { "QuarnW.ini", 5, false, "" },
    };
    // All files are laid out before the one start, because the migration is not repeated once it
    // is done.
    for (const auto &c : cases) {
        if (c.programCopy) {
            writeFile(program + "/" + c.name, "program");
            setFileTime(program + "/" + c.name, t);
        }
        if (c.virtualAge != -99) {
            writeFile(vs + c.name, "virtual");
            setFileTime(vs + c.name, t.addSecs(c.virtualAge));
        }
    }
    TCommDataM dm;
    for (const auto &c : cases) {
        // This file exists after the start anyway, so the test looks for the foreign contents
        // instead of expecting an empty file.
        if (QString(c.name) == "QuarnW.ini") // made by the start itself, not copied
            EXPECT_FALSE(readFile(userFile(c.name)).contains("virtual"));
        else
            EXPECT_EQ(readFile(userFile(c.name)), QByteArray(c.expected)) << c.name;
    }
}

// The ini says the migration is done, so the folders must not depend on it: a user who deletes one
// gets it back at the next start.
TEST_F(CommDataMTest, UserSubfoldersAreMadeAtEveryStart)
{
    startedBefore();
    QDir(QuarnPaths::userFolder() + "tmp").removeRecursively();
    QDir(QuarnPaths::userFolder() + "Print_Data").removeRecursively();
    TCommDataM dm;
    for (const char *sub : { "CustomCache", "tmp", "Update", "pdfs", "Print_Data" })
        EXPECT_TRUE(QFileInfo(dm.IniFolder() + sub).isDir()) << sub;
    EXPECT_EQ(dm.EdgeUserDataFolder(), dm.IniFolder() + "CustomCache/");
}

TEST_F(CommDataMTest, OldTemporaryFilesGoAfter24Hours)
{
    startedBefore();
    TCommDataM dm;
    const QString tmp = dm.IniFolder() + "tmp/";
    // Only .pdf, .tmp and .dxf are cleaned up. The extension is compared as a whole, so e.PDFX
    // stays although it begins like a PDF.
    for (const char *name : { "a.pdf", "b.tmp", "c.dxf", "d.txt", "e.PDFX" })
        writeFile(tmp + name, "x");
    // The clean-up does not go down into subfolders.
    writeFile(tmp + "sub/f.pdf", "x");
    // The age counts from the file's creation, or from its last change where the file system keeps
    // no creation time. The calls below pass a "now" of 86398 and 86401 seconds later, one on each
    // side of the 86400 seconds of a day.
    const QDateTime created = QFileInfo(tmp + "a.pdf").birthTime().isValid() ? QFileInfo(tmp + "a.pdf").birthTime()
                                                                             : QFileInfo(tmp + "a.pdf").lastModified();
    // One second short of a day: everything stays.
    dm.DeleteTmpFilesAll(created.addSecs(24 * 3600 - 2));
    EXPECT_TRUE(QFile::exists(tmp + "a.pdf"));
    // Exactly a day (times count in whole seconds).
    dm.DeleteTmpFilesAll(created.addSecs(24 * 3600 + 1));
    EXPECT_FALSE(QFile::exists(tmp + "a.pdf"));
    EXPECT_FALSE(QFile::exists(tmp + "b.tmp"));
    EXPECT_FALSE(QFile::exists(tmp + "c.dxf"));
    EXPECT_TRUE(QFile::exists(tmp + "d.txt"));
    EXPECT_TRUE(QFile::exists(tmp + "e.PDFX"));
    EXPECT_TRUE(QFile::exists(tmp + "sub/f.pdf"));
}

// A password found in clear still works and is stored in protected form by the time the module is
// gone. The second start shows that the protected form reads back to the same text.
TEST_F(CommDataMTest, ProxyPasswordIsStoredProtected)
{
    startedBefore("UseProxy=1\r\nProxyAddress=proxy.example\r\nProxyPort=8080\r\nProxyPassWord=older-clear\r\n");
    {
        TCommDataM dm;
        EXPECT_EQ(dm.ProxyPassword(), "older-clear");
    }
    EXPECT_FALSE(readFile(userFile("QuarnW.ini")).contains("older-clear"));
    {
        TCommDataM dm;
        EXPECT_EQ(dm.ProxyPassword(), "older-clear");
        // Nothing is saved explicitly here; the new value reaches the file when the module is
        // destroyed at the end of the block.
        dm.FProxyPassword = QString::fromUtf8("新しい-pass");
    }
    EXPECT_FALSE(readFile(userFile("QuarnW.ini")).contains(QString::fromUtf8("新しい-pass").toUtf8()));
    // The ASCII tail is looked for on its own, since it would remain readable even if the Japanese
    // characters were stored in another encoding.
    EXPECT_FALSE(readFile(userFile("QuarnW.ini")).contains("-pass"));
    TCommDataM dm;
    EXPECT_EQ(dm.ProxyPassword(), QString::fromUtf8("新しい-pass"));
    // Messages must not give the password away either.
    for (const QString &text : TQuarnMessageDlg::shownTexts())
        EXPECT_FALSE(text.contains("pass")) << text.toStdString();
}

TEST_F(CommDataMTest, MissingInstallationIsReportedOnceAndStartGoesOn)
{
    startedBefore();
    // Takes away the versions and the install path that SetUp wrote.
    QFile::remove(program + "/registry.ini");
    TCommDataM dm;
    // Counted after the start, which has already reported the missing installation. Asking for the
    // versions again gives 0 for the system version and must not add another message.
    const int before = TQuarnMessageDlg::shownTexts().size();
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().filter("インストール情報が見つかりませんでした").size(), 1);
    EXPECT_EQ(WorkStatus->REG_SysVer(), 0);
    WorkStatus->REG_ExeVer();
    WorkStatus->REG_SysVer();
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().size(), before);
}

TEST_F(CommDataMTest, AStepThatFailsIsReportedWithItsPlaceAndTheModuleStays)
{
    // No user folder can be made below a plain file.
    writeFile(tempPath("blocked"), "x");
    // The user folder is looked up below this path while the module is built, so the variable has
    // to be set first.
    qputenv("XDG_DATA_HOME", tempPath("blocked").toLocal8Bit());
    {
        TCommDataM dm;
        // The failure does not leave the constructor as an exception: it becomes a single message
        // starting with "DM:", and dm can still be used.
        const QStringList shown = TQuarnMessageDlg::shownTexts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith("DM:")) << shown[0].toStdString();
        EXPECT_FALSE(dm.ExePath().isEmpty());
    }
    // WorkStatus lives no longer than its module, so it must not be used after this point.
    EXPECT_EQ(WorkStatus, nullptr);
}

// Runs through the ways a drawing can go: refused at the warning, forced but not made, made and
// opened by the desktop, made but not opened, shown in the program's viewer, and saved as DXF.
// After each step the recorded calls show who received something.
TEST_F(CommDataMTest, DrawingGoesToTheDesktopViewerOrTheDrawingViewerNeverBoth)
{
    startedBefore();
    TCommDataM dm;
    // MakeDrawingFile takes no module as an argument, so the global has to point to this one. It
    // is set back to null at the end because dm is a local object.
    CommDataM = &dm;
    QList<QUrl> opened;
    QStringList viewerCalls, dialogs;
    // The opener captures this by reference, so changing it later changes the answer of the
    // desktop.
    bool desktopOpens = true;
    TStarter::setOpener([&](const QUrl &url) {
        opened << url;
        return desktopOpens;
    });
    SetDrawingViewer([&](const QString &sinacd, const QString &) { viewerCalls << sinacd; });
    SetDocumentViewer([&](const QString &path) { viewerCalls << path; });
    // Records the proposed name and answers with a fixed path, as if the user had chosen it.
    TQuarnRWFile::setFileDialog([&](const TQuarnFileDialogRequest &r) {
        dialogs << r.proposedName;
        return tempPath("saved.dxf");
    });

    // No drawing programs in this installation: the warning asks whether to go on anyway.
    TQuarnMessageDlg::clearShownTexts();
    // Answering No ends the call after this one message, and nothing is drawn.
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    MakeDrawingFile("S-1", "ABC-10", false);
    ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    const QString warning = TQuarnMessageDlg::shownTexts()[0].remove(QLatin1Char('\r'));
    EXPECT_TRUE(warning.startsWith(QString::fromUtf8("パラメーターの値に問題があります。\n内容：")))
        << warning.toStdString();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[0].contains(QString::fromUtf8("強制的に図面を作成しますか？")));
    EXPECT_TRUE(viewerCalls.isEmpty());

    // Going on anyway without a drawing: the user is told, no viewer gets an empty file and no
    // save dialog opens for a DXF that is not there.
    for (bool desktop : { true, false }) {
        // The outcome must be the same with either viewer chosen, as there is no file to hand
        // over.
        dm.setOpenPDFViewer(desktop);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setNextAnswer(cmrYes);
        MakeDrawingFile("S-2", "ABC-10", false);
        // The first message is the warning answered with Yes, the second says that no drawing was
        // made.
        ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 2) << desktop;
        EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[1].startsWith(QString::fromUtf8("図面を作成できませんでした。")));
    }
    TQuarnMessageDlg::clearShownTexts();
    TQuarnMessageDlg::setNextAnswer(cmrYes);
    MakeDrawingFile("S-2", "ABC-10", true);
    ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 2);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[1].startsWith(QString::fromUtf8("DXFを作成できませんでした。")));
    EXPECT_TRUE(viewerCalls.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());

    // A DXF warning takes the caller's message in its place.
    TQuarnMessageDlg::clearShownTexts();
    TQuarnMessageDlg::setNextAnswer(cmrNo);
    MakeDrawingFile("S-4", "ABC-10", true, QString::fromUtf8("独自の警告"));
    EXPECT_EQ(TQuarnMessageDlg::shownTexts(), QStringList { QString::fromUtf8("独自の警告") });

    // With the drawing programs: the drawing goes to one viewer, the DXF to the chosen file.
    KeldTestRoot install(program);
    const QString code = "PLH-SS400-T10-A100-B50-D10";
    TQuarnMessageDlg::clearShownTexts();
    dm.setOpenPDFViewer(true);
    MakeDrawingFile(code, code, false);
    ASSERT_EQ(opened.size(), 1) << TQuarnMessageDlg::shownTexts().join('|').toStdString();
    EXPECT_TRUE(opened[0].toLocalFile().endsWith(".pdf"));
    EXPECT_TRUE(viewerCalls.isEmpty()) << "the drawing viewer must not be made";
    // Nor when the desktop has no PDF viewer: the user is told.
    desktopOpens = false;
    // The opener records the address before it refuses, so opened now holds two entries.
    MakeDrawingFile(code, code, false);
    EXPECT_TRUE(viewerCalls.isEmpty()) << "the drawing viewer must not be made";
    ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    EXPECT_TRUE(
        TQuarnMessageDlg::shownTexts()[0].startsWith(QString::fromUtf8("ファイルを開くことができませんでした。")));
    // ... and how to go back to the program's own viewer.
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[0].contains(QString::fromUtf8("プログラム内のビューワーに戻す")));
    TQuarnMessageDlg::clearShownTexts();
    // Drops the refused attempt. With one entry left, the size check further down shows that the
    // desktop was not asked again.
    opened.removeLast();
    desktopOpens = true;
    dm.setOpenPDFViewer(false);
    MakeDrawingFile(code, code, false);
    EXPECT_EQ(viewerCalls, QStringList { code });
    EXPECT_EQ(opened.size(), 1);
    MakeDrawingFile(code, code, true);
    EXPECT_EQ(dialogs, QStringList { code + ".dxf" });
    // The DXF must really have been written to the path the dialog gave back.
    EXPECT_GT(QFileInfo(tempPath("saved.dxf")).size(), 0);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << TQuarnMessageDlg::shownTexts().join('|').toStdString();

    // The hooks are static and hold references to local variables of this test, so they must be
    // emptied before it returns.
    TQuarnRWFile::setFileDialog({});
    TStarter::setOpener({});
    SetDrawingViewer({});
    SetDocumentViewer({});
    CommDataM = nullptr;
}

// What the desktop cannot open: a PDF goes to the program's viewer as a document (not as a
// drawing), anything else is told, a web address as such.
TEST_F(CommDataMTest, AFileTheDesktopCannotOpenIsShownOrTold)
{
    QStringList viewerCalls;
    TStarter::setOpener([](const QUrl &) { return false; });
    // The prefix tells the two viewers apart, so a PDF that ends up in the drawing viewer would
    // fail the comparison.
    SetDrawingViewer(
        [&](const QString &sinacd, const QString &path) { viewerCalls << "drawing|" + sinacd + "|" + path; });
    SetDocumentViewer([&](const QString &path) { viewerCalls << "document|" + path; });
    writeFile(tempPath("見積書.pdf"), "%PDF-1.4\n");
    writeFile(tempPath("list.csv"), "a,b\n");
    struct Case
    {
        QString command;
        bool opened;
        QString viewer;
        QString told;
    } cases[] = {
        { tempPath("見積書.pdf"), true, "document|" + tempPath("見積書.pdf"), {} },
        { tempPath("list.csv"), false, {}, "ファイルを開くことができませんでした。" },
        { tempPath("gone.pdf"), false, {}, "ファイルが見つかりません。" },
        { "https://www.example.jp/", false, {}, "Webページを開くことができませんでした。" },
    };
    // Only the existing PDF counts as opened. The missing one is reported as not found before a
    // viewer is tried, although its name also ends in .pdf.
    for (const Case &c : cases) {
        viewerCalls.clear();
        TQuarnMessageDlg::clearShownTexts();
        TStarter starter;
        starter.Command = c.command;
        EXPECT_EQ(starter.Execute(), c.opened) << c.command.toStdString();
        // value(0) gives an empty string for an empty list, which matches the cases that expect no
        // viewer. The message check below relies on the same for the case without a message.
        EXPECT_EQ(viewerCalls.value(0), c.viewer) << c.command.toStdString();
        // Only the first line of the first message is compared, with carriage returns taken out,
        // so further details in the text do not matter.
        EXPECT_EQ(
            TQuarnMessageDlg::shownTexts().value(0).remove(QLatin1Char('\r')).section(QLatin1Char('\n'), 0, 0), c.told)
            << c.command.toStdString();
    }
    // viewerCalls ends with this test, and the viewer hooks refer to it.
    TStarter::setOpener({});
    SetDrawingViewer({});
    SetDocumentViewer({});
}
