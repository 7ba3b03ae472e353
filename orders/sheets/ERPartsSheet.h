#pragma once
// The printed estimate of a registered special-order part ("お見積書", A4 portrait): the
// customer, the validity, the order code, up to five quantity ranges with unit price, working
// days and remark, and the maker's answer text.

#include "Mitumori.h"
#include "PdfDocument.h"

#include <QDateTime>
#include <QString>

struct TERSheetCustomer
{
    QString TokuCD, Company, Chubuka, ChuName, Tel, Fax;
};

struct TERSheetData
{
    TERSheetCustomer user;
    TQuarnMitumori request;
    QString Youkokigen; // printed as given
    int SysVer = 0; // the installed data version
    QDateTime printed;
};

// The texts of range row n (1 to 5): quantity, unit price, delivery and remark; "－" where the
// row is not filled. Range 1 is always filled; a range after the first unused one is not.
struct TERSheetRow
{
    QString quantity, price, delivery, remark;
};
TERSheetRow ERSheetRow(const TQuarnMitumori &m, int n);

QuarnPdf::Document BuildERPartsDocument(const TERSheetData &d, const QImage &logo = {});
// Writes the sheet (through a temporary file); false with the reason.
bool WriteERPartsSheet(const TERSheetData &d, const QString &path, QString *error);
