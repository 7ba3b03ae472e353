#pragma once
// The stock-service answer that a web price calculation leaves in a part's DataPath: ten
// comma-separated whole numbers (items 1 to 10; items 9 and 10 may be missing). Turned here
// into the stock text of the price panel and the unit prices by quantity.

#include <QString>
#include <QStringList>

struct TStockInfo
{
    QString text; // the stock text ("■ストーク" ...)
    bool setCombo = false; // false: the combo box keeps what it holds
    QStringList comboItems; // "%3d本 → %4d円" per quantity, or "ストーク無し"
    int comboIndex = -1; // the item to select
};

// False with the conversion error in error (and an empty text) when answer is not a list of
// whole numbers.
bool MakeStockInfo(const QString &answer, TStockInfo &info, QString *error = nullptr);
