#pragma once
// The web price of one code shown as its price sheet: the code and its catalogue code are
// priced by the web price calculation (mode 1) and the price-sheet library writes and opens
// the sheet. Used by the check screens.

#include <PartRecords.h>

#include <QString>

#include <functional>

// Prices the records in place of the web price calculation (tests): result 0 when priced,
// else the message; bikou and mes are the price remark and the estimate message.
using TWebPriceRoutine = std::function<int(TVaskFILERec &records, QString &message, QString &bikou, QString &mes)>;

enum class TWebPriceSheet
{
    Shown,
    PriceFailed,
    SheetFailed,
    NoCatalogCode
};

// message: the price manager's message (PriceFailed) or the sheet library's reason (SheetFailed).
TWebPriceSheet ShowWebPriceSheet(
    const QString &code, const QString &catalogCode, QString &message, const TWebPriceRoutine &pricing = {});
