/*
 * Turns one order print info into a PDF and then shows or prints it. SheetData gathers the values,
 * WriteSheet writes them to a new file, and Preview and Print both begin with WriteSheet and pass
 * on its path. The print info is held by pointer, so its owner has to keep it alive during these
 * calls.
 */
#include "UnitOrderRep.h"

#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "SheetPreview.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

TfrmOrderRep *frmOrderRep = nullptr;

TfrmOrderRep::TfrmOrderRep() { frmOrderRep = this; }

TfrmOrderRep::~TfrmOrderRep()
{
    if (frmOrderRep == this)
        frmOrderRep = nullptr;
}

TOrderRepData TfrmOrderRep::SheetData() const
{
    TOrderRepData d;
    d.PrintTokuInfo = FPrintTokuInfo;
    d.SysVer = WorkStatus ? WorkStatus->REG_SysVer() : 0;
    // Without print info the sheet still gets the print flag and the version, but no customer and
    // no lines.
    if (!FOrderPrintInfo)
        return d;
    const TNowUserInfo &u = FOrderPrintInfo->UserInfo;
    d.MC = u.MC;
    d.TokuCD = u.UserInfo.TokuCD.toString();
    d.TokuNM = u.TokuNM;
    d.Tel = u.Tel;
    d.Fax = u.Fax;
    d.BushoNM = u.BushoNM;
    d.TantouNM = u.TantouNM;
    for (const TOderParts &p : FOrderPrintInfo->Parts) {
        TOrderRepLine line;
        line.ChuNO = p.ChuNO.toString();
        line.SinaCD = p.SinaCD.toString();
        line.Suryo = int(p.Suryo.value);
        // A zero character stands for no option letter and becomes empty text.
        line.Stoke = p.Stoke ? QString(QChar(p.Stoke)) : QString();
        d.Parts << line;
    }
    return d;
}

QString TfrmOrderRep::WriteSheet(QString *error)
{
    // A new name for every sheet, so a sheet still shown in the viewer is never overwritten.
    const QString folder = QuarnPaths::userSubfolder(QStringLiteral("pdfs"));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    QString path = QDir(folder).filePath(QStringLiteral("FAX発注書_%1.pdf").arg(stamp));
    // Should a name with the same millisecond exist, _2, _3 and so on are tried until one is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("FAX発注書_%1_%2.pdf").arg(stamp).arg(n));
    if (!BuildOrderRepDocument(SheetData(), OrderRepFaxNumber()).write(path, error))
        return QString();
    return path;
}

bool TfrmOrderRep::Preview()
{
    QString error;
    const QString path = WriteSheet(&error);
    if (path.isEmpty()) {
        ShowErrMsg(error);
        return false;
    }
    SheetPreview::PreviewSheet(QStringLiteral("FAX発注書"), path);
    return true;
}

bool TfrmOrderRep::Print(QWidget *owner)
{
    QString error;
    const QString path = WriteSheet(&error);
    if (path.isEmpty() || !SheetPreview::PrintSheet(owner, path, &error)) {
        // When no reason text came back, the method returns false without a message.
        if (!error.isEmpty())
            ShowErrMsg(error);
        return false;
    }
    return true;
}
