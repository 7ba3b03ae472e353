/*
 * Wraps the shared UTF-8 tables as QString and adds the code number to the bridge texts.
 */
#include "KeldErrors.h"

namespace KeldErrors {

QString consoleText(int code, bool kikakuOff) { return QString::fromUtf8(consoleTextUtf8(code, kikakuOff)); }

QString bridgeText(int code, const QString &pdfMsgLine)
{
    const QString number = QString::number(code);
    const char *fixed = bridgeTextUtf8(code);
    if (!fixed)
        return QStringLiteral("想定外エラーコード(") + number + QLatin1Char(')');
    // With code 5 and the line "abc" the result is "abc(Code=5)".
    const QString head = usesPdfMsg(code) ? pdfMsgLine : QString::fromUtf8(fixed);
    return head + QStringLiteral("(Code=") + number + QLatin1Char(')');
}

} // namespace KeldErrors
