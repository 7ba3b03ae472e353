// Version texts and numbers: what the installation stores and what screens and sheets show.

#include "CommFunction.h"

#include <QRegularExpression>

#include <cstdlib>

int VersionTextToNumber(const QString &text)
{
    // Texts with a decimal point are scaled by their decimals, so "1.5", "1.50" and "1.500"
    // are one version (1500) and "2.0" is 2000, as the display divided by 1000 expects.
    static const QRegularExpression decimal(QStringLiteral("^(\\d+)\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = decimal.match(text);
    if (m.hasMatch()) {
        bool ok = false;
        const int whole = m.captured(1).toInt(&ok);
        if (!ok || whole > 2000000)
            return 0;
        return whole * 1000 + m.captured(2).leftJustified(3, QLatin1Char('0')).toInt();
    }
    // Any other text: without its points, three digits get a fourth ("152" is 1520).
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    if (digits.size() == 3)
        digits += QLatin1Char('0');
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 0;
}

QString VersionNumberToText(int number)
{
    // Format "0.00#": two decimals at least, a third when it is not 0.
    const int whole = number / 1000;
    const int frac = std::abs(number % 1000);
    QString f = QStringLiteral("%1").arg(frac, 3, 10, QLatin1Char('0'));
    if (f.endsWith(QLatin1Char('0')))
        f.chop(1);
    return QStringLiteral("%1%2.%3").arg(number < 0 && whole == 0 ? QStringLiteral("-") : QString()).arg(whole).arg(f);
}
