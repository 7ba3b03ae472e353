#include "ERParts_Rep.h"

#include "ERPartsSheet.h"
#include "MitumoriTexts.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "SheetPreview.h"
#include "UnitCommDataM.h"

QString TfrmERParts_Rep::DefaultValidity()
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    return ctx
        ? ctx->browserIni().readString(QStringLiteral("KIKAKUGAI"), QStringLiteral("YUKOKIGEN"), DefaultValidityText)
        : DefaultValidityText;
}

QString TfrmERParts_Rep::Preview()
{
    if (!MyMitumori)
        return {};
    TERSheetData d;
    if (MyUser)
        d.user = { MyUser->TokuCD.toString(), MyUser->Company.toString(), MyUser->Chubuka.toString(),
            MyUser->ChuName.toString(), MyUser->Tel.toString(), MyUser->Fax.toString() };
    d.request = *MyMitumori;
    d.Youkokigen = Youkokigen;
    d.SysVer = WorkStatus ? WorkStatus->REG_SysVer() : 0;
    d.printed = QDateTime::currentDateTime();
    const QString path
        = MakeTempDrawingName(QuarnPaths::userSubfolder(QStringLiteral("pdfs")), QStringLiteral("2"), d.printed);
    QString error;
    if (!WriteERPartsSheet(d, path, &error)) {
        ShowErrMsg(error);
        return {};
    }
    SheetPreview::PreviewSheet(MyMitumori->SinaCD.toString(), path);
    return path;
}
