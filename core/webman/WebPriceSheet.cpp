/*
 * Builds a one-record, one-part list from a code and its catalogue code, has it priced, and passes
 * the priced part to the price-sheet call. Each step runs only if the one before it succeeded, and
 * the result tells the caller which step stopped.
 */
#include "WebPriceSheet.h"

#include "LumiskCalls.h"
#include "Quarn_Setting.h"
#include "Quarn_WebMan.h"

TWebPriceSheet ShowWebPriceSheet(
    const QString &code, const QString &catalogCode, QString &message, const TWebPriceRoutine &pricing)
{
    message.clear();
    if (catalogCode.isEmpty())
        return TWebPriceSheet::NoCatalogCode;
    TVaskFILERec records(1);
    records[0].Prop.PrtCount = 1;
    TVaskParts part;
    part.SinaCD.assign(code);
    part.CatalogCD.assign(catalogCode);
    records[0].PartsRec = { part };
    QString bikou, mes;
    int res = 0;
    if (pricing) {
        res = pricing(records, message, bikou, mes);
    } else {
        // The remark and the estimate message are read from the same object that did the
        // calculation, so they must be fetched before it goes out of scope.
        TZoxDBMan man;
        res = man.CalcPriceAtWeb(1, records, message);
        bikou = man.PriceBikou();
        mes = man.Mitumori_Mes();
    }
    if (res != 0)
        return TWebPriceSheet::PriceFailed;
    if (records.isEmpty() || records[0].PartsRec.isEmpty())
        return TWebPriceSheet::PriceFailed;
    const QString remark = bikou + QStringLiteral("[|]") + mes + QStringLiteral("[|]")
        + QString::number(WorkStatus ? WorkStatus->REG_SysVer() : 0);
    if (!CallAnsiKakakuPDF(records[0].PartsRec[0], remark, false, &message))
        return TWebPriceSheet::SheetFailed;
    return TWebPriceSheet::Shown;
}
