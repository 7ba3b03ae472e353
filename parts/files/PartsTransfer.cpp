/*
 * Packs nine title-block fields of a part into one text and unpacks them again. A token is known
 * only by its position, so both functions must list the fields in the same order.
 */
#include "PartsTransfer.h"

#include "CommFunction.h"

namespace {

const QString Separator = QString(QChar(1));

} // namespace

QString PartsInfoToText(const TVaskParts &p)
{
    const QStringList fields = {
        p.UserSinaNm.toString(),
        p.UserSinacd.toString(),
        p.Shamei.toString(),
        p.Seizu.toString(),
        p.Sekkei.toString(),
        p.Kenzu.toString(),
        QString::number(quint16(p.Suryo)),
        p.Buban.toString(),
        p.ZuBikou.toString(),
    };
    return fields.join(Separator);
}

bool TextToPartsInfo(const QString &text, TVaskParts &p)
{
    QString rest = text;
    p.UserSinaNm = CutToken(rest, Separator);
    p.UserSinacd = CutToken(rest, Separator);
    p.Shamei = CutToken(rest, Separator);
    p.Seizu = CutToken(rest, Separator);
    p.Sekkei = CutToken(rest, Separator);
    p.Kenzu = CutToken(rest, Separator);
    bool ok = false;
    // Parsed as 64 bits so that the field does the limiting: 70000 is stored as 65535 and -5 as 0.
    const qlonglong suryo = CutToken(rest, Separator).trimmed().toLongLong(&ok);
    p.Suryo = ok ? suryo : 0;
    p.Buban = CutToken(rest, Separator);
    p.ZuBikou = CutToken(rest, Separator);
    return true;
}
