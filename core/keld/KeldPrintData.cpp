/*
 * Copies a part record into a drawing job field by field, each text being clipped by PrintText on
 * assignment. The shorter overload takes the version from the global work status and uses 0 while
 * there is none.
 */
#include "KeldInterface.h"

#include "Quarn_Setting.h"

QString KeldVersionText(int regSysVer)
{
    // Only one closing zero goes, so two decimals always remain: 1200 becomes "1.200", then
    // "1.20".
    QString text = QString::number(regSysVer / 1000.0, 'f', 3);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

void PartsToPrintData(TUserPrintData &printData, const TVaskParts &parts, int regSysVer)
{
    const QString shortCode = parts.MirvTanCode.toString();
    const QString designCode = parts.SinaCD.toString();
    printData.Sinacd = shortCode.isEmpty() ? designCode : shortCode;
    if (shortCode.isEmpty()) {
        printData.KetaOver = KeldKetaOverText(designCode);
        // The text stays only for parts of kind '1' without a short code.
        if (parts.Kind != u'1')
            printData.KetaOver = QString();
    }
    printData.Sinaname = parts.SinaNm.toString();
    printData.User_sinanm = parts.UserSinaNm.toString();
    printData.User_sinacd = parts.UserSinacd.toString();
    printData.Tokuname = parts.Shamei.toString();
    printData.Draft = parts.Seizu.toString();
    printData.Design = parts.Sekkei.toString();
    printData.Check = parts.Kenzu.toString();
    printData.Suryo = QString::number(quint16(parts.Suryo));
    printData.Buban = parts.Buban.toString();
    printData.Ver = KeldVersionText(regSysVer);
    printData.Comment = parts.ZuBikou.toString();
    printData.Catalogcd = parts.CatalogCD.toString();
    const quint16 weight = parts.Weight;
    // Reads the catalogue code back from the job, so Catalogcd must be filled before this line.
    printData.Weight = QString::number(weight != 0 ? weight : TKeldInterMan::WeightOfCode(printData.Catalogcd.text()));
}

void PartsToPrintData(TUserPrintData &printData, const TVaskParts &parts)
{
    PartsToPrintData(printData, parts, WorkStatus ? WorkStatus->REG_SysVer() : 0);
}
