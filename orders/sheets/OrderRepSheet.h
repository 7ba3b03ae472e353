#pragma once
// The FAX order sheet "FAX発注書": A4 portrait, a customer block and ten order lines a page.
// The page model fills the sheet's labels by their names (qrlChuNo1 … qrlStok10, the customer
// boxes, qrlVersion) page by page; the layout draws the labels with every fixed text of the
// sheet. Built from plain data: the screen that prints it copies the logged-in user and the
// order lines in.

#include "PdfDocument.h"

#include <QHash>
#include <QList>
#include <QString>

struct TOrderRepLine
{
    QString ChuNO; // customer order number
    QString SinaCD; // order code
    int Suryo = 0;
    QString Stoke; // option letter, empty for none
};

struct TOrderRepData
{
    bool PrintTokuInfo = true; // print the customer block
    QString MC, TokuCD, TokuNM, Tel, Fax, BushoNM, TantouNM;
    QList<TOrderRepLine> Parts;
    int SysVer = 0; // the installed data version
};

// One printed page: the label texts by label name, and the font size of each line's code.
struct TOrderRepPage
{
    QHash<QString, QString> labels;
    double sinacdSize[10] = { 12, 12, 12, 12, 12, 12, 12, 12, 12, 12 };
    QString label(const QString &name) const { return labels.value(name); }
};

constexpr int OrderRepLinesPerPage = 10;

// The number of pages for n parts (at least one page: an empty sheet still prints).
int OrderRepPageCount(int parts);
// The code's font size: 12 up to 55 characters, 10 up to 65, 9 above.
double OrderRepSinacdFontSize(const QString &code);
// A quantity with thousands separators ("12,345"; 0 prints as "0").
QString OrderRepQuantityText(int quantity);
// The pages of the sheet, every label of each page filled as the sheet prints it.
QList<TOrderRepPage> BuildOrderRepPages(const TOrderRepData &d);

// The maker's order FAX number printed on the sheet: an installation setting (Browser.ini
// [LUMISK] ORDER_FAX of the program folder) with a sample default.
QString OrderRepFaxNumber();

QuarnPdf::Document BuildOrderRepDocument(const TOrderRepData &d, const QString &orderFax);
