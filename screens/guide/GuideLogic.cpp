/*
 * Brings typed search texts into one fixed form before they are compared.
 */
#include "GuideLogic.h"

#include "CommFunction.h"

QString FormatPageSearch(const QString &text)
{
    bool ok = false;
    const int page = text.trimmed().toInt(&ok);
    if (!ok || page <= 0)
        return QString();
    // " 7 " becomes "0007", while 12345 keeps its five digits.
    return QString::asprintf("%.04d", page);
}

QString NormalizeCodeSearch(const QString &text) { return ToHalfWidth(text.trimmed()); }

QString NormalizeNameSearch(const QString &text) { return LCMapText(text, LCMapKatakana | LCMapHalfWidth); }
