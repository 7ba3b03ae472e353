// The work status starts the converter once for a profile without its mark.

#include "WorkStatusFixture.h"

#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "SecretStore.h"

#include <gtest/gtest.h>

TEST_F(WorkStatusTest, UnconvertedProfileIsConvertedAtCreation)
{
    // The converter works on the user folder's QuarnW.ini; the host reads the same file.
    host->ini.rename(QuarnPaths::userFolder() + "QuarnW.ini", false);
    {
        QFile f(host->ini.fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[USER]\r\nTokuName=" + SecretStore::scrambleBytes("ACME", SecretStore::legacyKey()) + "\r\n");
    }
    QFile::copy(QStringLiteral(QUARN_CONVDATA_EXE), host->program + "/QuarnConvData");
    TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    TQuarnMessageDlg::clearShownTexts();
    {
        TWorkStatus ws(*host);
        EXPECT_EQ(ws.NowUserInfo.TokuNM, "ACME");
        EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
    }
    // Without the converter in the program folder the start reports it and goes on.
    MemIniFile ini(host->ini.fileName());
    ini.eraseSection("USER_V2");
    ini.updateFile();
    QFile::remove(host->program + "/QuarnConvData");
    TWorkStatus ws(*host);
    EXPECT_FALSE(TQuarnMessageDlg::shownTexts().isEmpty());
}
