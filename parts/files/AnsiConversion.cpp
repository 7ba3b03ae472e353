/*
 * Fills the 8-bit twins of part and order records: each target is reset, the Converter walks the
 * listed fields, and for orders the data outside that walk is added by hand.
 */
#include "AnsiConversion.h"

#include "OrderFile.h"

namespace AnsiConversion {

char toAnsiChar(char16_t c)
{
    if (c == 0)
        return 0;
    const QByteArray b = Cp932::encode(QString(QChar(c)));
    // A character that takes two bytes in the code page becomes "?".
    return b.size() == 1 ? b.at(0) : '?';
}

} // namespace AnsiConversion

void ConvertPartsToAnsi(const TVaskParts &parts, TVaskPartsA &partsA)
{
    partsA = TVaskPartsA {};
    TVaskParts::fieldsBeforeRange2(AnsiConversion::Converter {}, parts, partsA);
}

void ConvertPartsToAnsi(const TOderParts &parts, TOderPartsA &partsA)
{
    partsA = TOderPartsA {};
    AnsiConversion::Converter {}(parts, partsA);
    // fields() leaves DrawData out, so the walk does not carry it over.
    partsA.DrawData = parts.DrawData;
}

void ConvertOrderToAnsi(const TOrderFILE &order, TOrderFILEA &orderA)
{
    orderA = TOrderFILEA {};
    AnsiConversion::Converter {}(order, orderA);
    // Must follow the walk, which fills UserInfo.
    orderA.UserInfo.PW = {};
    orderA.PartsRec.resize(order.PartsRec.size());
    for (qsizetype i = 0; i < order.PartsRec.size(); ++i)
        ConvertPartsToAnsi(order.PartsRec.at(i), orderA.PartsRec[i]);
}

TOrderFILERecA ConvertOrderListToAnsi(const TOrderFILERec &list)
{
    TOrderFILERecA out(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        ConvertOrderToAnsi(list.at(i), out[i]);
    return out;
}
