/*
 * Turns values handed in by the caller into an options record, a title text and an insert
 * statement; the functions share no state, and only the argument reader looks outside, by asking
 * whether a file exists.
 */
#include "QuarnMainLogic.h"

#include "Quarn_Setting.h"

#include "OstrelInf.h"

#include <QFileInfo>

TQuarnCommandLine ParseQuarnCommandLine(const QStringList &arguments)
{
    TQuarnCommandLine c;
    if (arguments.size() < 2)
        return c;
    // The switch wins over a part file: the remaining arguments are not looked at, so qmfFile
    // stays empty.
    if (arguments.at(1).toUpper() == QLatin1String("/NO_CONNECT")) {
        c.noConnect = true;
        return c;
    }
    const QString path = arguments.mid(1).join(u' ').trimmed();
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isFile() && info.suffix().toLower() == QLatin1String("qmf"))
        c.qmfFile = path;
    return c;
}

QString MainCaption(const QString &caption, int sysVer, bool offline, bool debugMode, bool debugHost)
{
    QString text = caption + QStringLiteral(" V") + VersionNumberToText(sysVer);
    if (offline)
        text += QStringLiteral(" (ネット非接続モード）");
    if (debugMode)
        text += QStringLiteral(" [DEBUG MODE]");
    if (debugHost)
        text += QStringLiteral(" (Debug Mode)");
    return text;
}

QString InsertUserUpdateSQL(
    const QString &custNo, const QString &tantouId, const QString &loginId, int memberType, int sysVer, int exeVer)
{
    bool ok = false;
    // " 00123 " becomes 123, while "12A" fails to convert and gives 0. The number stands unquoted
    // in the statement, so the raw text must not be used there.
    const qlonglong cust = custNo.trimmed().toLongLong(&ok);
    const QStringList values = { QString::number(ok ? cust : 0), SqlQuote(tantouId), SqlQuote(loginId),
        SqlQuote(QString::number(memberType)), SqlQuote(QString::number(sysVer)), SqlQuote(QString::number(exeVer)) };
    return QStringLiteral(
               "Insert into QUARN_USER_UPDATE (CST_CD, TANTOUID, LOGINID, MEMBERTYPE, SYSVER, EXEVER) VALUES (")
        + values.join(QLatin1String(", ")) + u')';
}
