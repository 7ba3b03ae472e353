#pragma once
// The FAX order sheet "FAX発注書" of the estimate and order screen: made for one order print
// info, written as a PDF into the user's pdfs folder, then previewed in the drawing viewer or
// printed through the print dialog, and freed.

#include "OrderFile.h"
#include "OrderRepSheet.h"
#include "Quarn_Setting.h"

#include <QString>

class QWidget;

using TOrderPrintInfo = TOrderPrintInfoT<TNowUserInfo>;

class TfrmOrderRep
{
public:
    TfrmOrderRep();
    ~TfrmOrderRep();
    TfrmOrderRep(const TfrmOrderRep &) = delete;
    TfrmOrderRep &operator=(const TfrmOrderRep &) = delete;

    const TOrderPrintInfo *OrderPrintInfo() const { return FOrderPrintInfo; }
    void setOrderPrintInfo(const TOrderPrintInfo *info) { FOrderPrintInfo = info; }
    bool PrintTokuInfo() const { return FPrintTokuInfo; }
    void setPrintTokuInfo(bool on) { FPrintTokuInfo = on; }

    // What the sheet prints: the user's customer block and the order lines.
    TOrderRepData SheetData() const;
    // Writes the sheet; its path, or empty with the reason in error.
    QString WriteSheet(QString *error);
    // Writes the sheet and shows it in the drawing viewer / prints it; false with the error shown.
    bool Preview();
    bool Print(QWidget *owner);

private:
    const TOrderPrintInfo *FOrderPrintInfo = nullptr;
    bool FPrintTokuInfo = true;
};

// The sheet while one exists.
extern TfrmOrderRep *frmOrderRep;
