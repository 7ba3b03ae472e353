/*
 * Fills the support-desk fields from the SUPPORT section of the browser settings, each value
 * trimmed; without an application context the fields stay empty.
 */
#include "SupportContact.h"

#include "QuarnAppContext.h"

TSupportContact TSupportContact::read()
{
    TSupportContact c;
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    if (!ctx)
        return c;
    const MemIniFile &ini = ctx->browserIni();
    const auto value
        = [&ini](const char *key) { return ini.readString(QStringLiteral("SUPPORT"), QLatin1String(key)).trimmed(); };
    c.Name = value("NAME");
    c.Tel = value("TEL");
    c.Fax = value("FAX");
    c.Mail = value("MAIL");
    c.HomePage = value("HOMEPAGE");
    return c;
}
