#pragma once
// The layouts of the price calculation sheet (one A4 portrait page) and of the estimate (A4
// landscape, six lines a page), built from plain data so that the program's wide records and
// the price-sheet library's 8-bit records print the same way.

#include "PdfDocument.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct TPriceSheetRange
{
    int NUMMIN = 0, NUMMAX = 0, Uri = 0, Nouki = 0;
};

struct TPriceSheetData
{
    QString CatalogCD;
    QString SinaCD;
    QList<TPriceSheetRange> ranges; // up to seven, as the part holds them
    QString PriceBikou;
    int SysVer = 0; // the installed data version
};

struct TEstimateLine
{
    QString ChuNO, SinaNm, SinaCD, PriceBikou;
    int Suryo = 0;
    qint64 Urine = 0; // ten-thousandths of a yen
    QString Stoke;
    int Nouki = 0;
};

struct TEstimateData
{
    QString ERNO;
    QString Company, Chubuka, ChuName, Tel1, Fax1;
    QList<TEstimateLine> lines;
    QString Mitumori_Mes;
    int SysVer = 0;
    // Order lines a page: the estimate screen's setting, 1 to 6 (6 when not given).
    int PartsPerPage = 6;
};

// The maker's address block and service number printed on the sheets: installation settings
// (Browser.ini [LUMISK] of the program folder: ADDRESS1 … ADDRESS5, SERVICE_TEL), with defaults.
struct TSheetSettings
{
    QStringList address; // company, department, postal code, street, telephone and fax
    QString serviceTel;
    static TSheetSettings load();
};

// Texts of the sheets.
QString WrapCodeAtHyphen(int limit, const QString &text);
QString CenterInLine(const QString &text);
// "###,###,###"-style formats: thousands separators, rounded to whole numbers, nothing for 0.
QString FormatHashes(double value);
// Range n (1 to 7): quantity, unit price and shipment texts; false when n is out of range or
// the range is empty.
bool FormatPriceRange(const TPriceSheetData &d, int n, QString &quantity, QString &price, QString &shipment);

QuarnPdf::Document BuildKakakuDocument(
    const TPriceSheetData &d, const TSheetSettings &s, const QDate &today, const QImage &logo);
QuarnPdf::Document BuildMitumoriDocument(const TEstimateData &d, const TSheetSettings &s, const QDate &today);

// Pages of an estimate of n lines.
// Pages of an estimate of the given lines, perPage lines a page (six at most, the sheet's rows).
int EstimatePageCount(int lines, int perPage = 6);
