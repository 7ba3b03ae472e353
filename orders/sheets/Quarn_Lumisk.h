#pragma once
// The price calculation sheet of one part and the estimate of an order list, written as PDF
// into the user's pdfs folder and opened.

#include "Cp932.h"
#include "OrderFile.h"
#include "Quarn_FileMan.h"
#include "SheetLayouts.h"

#include <QDateTime>
#include <functional>
#include <type_traits>

namespace QuarnSheets {
// Seams for what a test cannot control: the time, the number in the file name, how a
// finished PDF is opened and how an error is shown.
extern std::function<QDateTime()> now;
extern std::function<int()> randomNumber; // 0 to 999
extern std::function<bool(const QString &path)> openFile;
extern std::function<void(const QString &text)> showError;
} // namespace QuarnSheets

// Plain data of the records, for the layouts (both forms of the records).
template <class Form> TPriceSheetData PriceSheetDataOf(const BasicVaskParts<Form> &p)
{
    TPriceSheetData d;
    d.CatalogCD = p.CatalogCD.toString();
    d.SinaCD = p.SinaCD.toString();
    for (const auto &r : p.PriceRange)
        d.ranges << TPriceSheetRange { r.NUMMIN, r.NUMMAX, r.Uri, r.Nouki };
    return d;
}

template <class Form> TEstimateData EstimateDataOf(const QList<BasicOrderFILE<Form>> &list)
{
    TEstimateData d;
    if (list.isEmpty())
        return d;
    const auto &u = list.front().UserInfo;
    d.Company = u.Company.toString();
    d.Chubuka = u.Chubuka.toString();
    d.ChuName = u.ChuName.toString();
    d.Tel1 = u.Tel1.toString();
    d.Fax1 = u.Fax1.toString();
    if (!list.front().PartsRec.isEmpty()) {
        d.ERNO = list.front().PartsRec.front().ERNO.toString();
        // Every line carries the data version the sheet prints and the lines a page.
        d.SysVer = list.front().PartsRec.front().Sysver;
        const int perPage = list.front().PartsRec.front().IDX;
        if (perPage >= 1 && perPage <= 6)
            d.PartsPerPage = perPage;
    }
    for (const auto &order : list) {
        if (order.PartsRec.isEmpty())
            continue;
        const auto &p = order.PartsRec.front();
        TEstimateLine l;
        l.ChuNO = p.ChuNO.toString();
        l.SinaNm = p.SinaNm.toString();
        l.SinaCD = p.SinaCD.toString();
        l.PriceBikou = p.PriceBikou.toString();
        l.Suryo = p.Suryo.value;
        l.Urine = p.Urine.value;
        if (p.Stoke != 0) {
            if constexpr (std::is_same_v<typename Form::Char, char>)
                l.Stoke = Cp932::decode(QByteArray(1, p.Stoke));
            else
                l.Stoke = QString(QChar(p.Stoke));
        }
        l.Nouki = p.Nouki;
        d.lines << l;
    }
    return d;
}

// The file names of the two documents.
QString KakakuPdfFileName(const QString &catalogCD, const QDateTime &at, int random);
QString MitumoriPdfFileName(const QString &erno, int random);

class TKakakuPDF
{
public:
    explicit TKakakuPDF(const TVaskParts &parts, int sysVer = 0);
    ~TKakakuPDF();
    const TVaskParts &VaskParts() const { return FVaskParts; }
    QString ErrorMes() const { return FErrorMes; }
    QString FilePath() const { return FFilePath; }
    QString PriceBikou;
    QString Mitumori_Mes;
    // Draws, writes and opens the sheet; a sheet that could not be written is reported with
    // the error box and nothing leaves the call.
    void Lumisk();

private:
    TVaskParts FVaskParts;
    int FSysVer;
    QString FFilePath;
    QString FErrorMes;
};

class TMitumoriPDF
{
public:
    // Every order line must carry a part record; a list with a line without one is refused
    // (ErrorMes set, nothing written).
    explicit TMitumoriPDF(const TOrderFILERec *orders, int sysVer = 0);
    ~TMitumoriPDF();
    const TOrderFILERec *OrderFILERec() const { return FPOrderFILERec; }
    QString ErrorMes() const { return FErrorMes; }
    QString FilePath() const { return FFilePath; }
    QString ERNO() const { return FERNO; }
    QString PriceBikou;
    QString Mitumori_Mes;
    // Draws, writes and opens the estimate. Nothing for an empty list. Throws when the file
    // cannot be written (the file is not opened then).
    void Lumisk();

private:
    const TOrderFILERec *FPOrderFILERec;
    int FSysVer;
    QString FFilePath;
    QString FErrorMes;
    QString FERNO;
};

// The common steps of both sheets and of the price-sheet library.
bool WritePriceSheet(const TPriceSheetData &d, const QString &path, QString *error);
bool WriteEstimate(const TEstimateData &d, const QString &path, QString *error);
