/*
 * Helpers for database statements and result rows, plus a part-file reader that tries two formats
 * in turn.
 */
#include "WebManSupport.h"

#include <OstrelInf.h>
#include <Quarn_FileMan.h>

#include <QCursor>
#include <QGuiApplication>

#include <cmath>
#include <limits>

namespace WebMan {

QString q(const QString &value) { return SqlQuote(value); }

QString exceptionText(const std::exception &e) { return QString::fromUtf8(e.what()); }

qint32 columnInt(int set, const QString &column)
{
    bool ok = false;
    const double value = SqlGetValueAsString(set, column).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    const double rounded = std::round(value);
    // Both limits are tested before the cast, because converting an out-of-range double to an
    // integer is undefined; 3000000000 therefore gives 2147483647.
    if (rounded >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (rounded <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(rounded);
}

bool readPartFile(const QString &path, TVaskFILE &file)
{
    TQuarnQMF qmf;
    // The second reader runs only when the first answers anything but "OK".
    if (qmf.ReadQMFOld(path, file) == QLatin1String("OK"))
        return true;
    return qmf.ReadFileQMF(path, file) == 1;
}

} // namespace WebMan
