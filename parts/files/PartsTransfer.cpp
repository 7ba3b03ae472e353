#include "PartsTransfer.h"

namespace {

constexpr QChar Separator = QChar(1);

// The text before the first separator; s keeps what follows it (empty when there is none).
// Stands in for CutToken of the common routines until they reach this branch.
QString cutToken(QString &s, QChar sep)
{
    const qsizetype at = s.indexOf(sep);
    if (at < 0) {
        QString token = s;
        s.clear();
        return token;
    }
    QString token = s.left(at);
    s.remove(0, at + 1);
    return token;
}

} // namespace

QString PartsInfoToText(const TVaskParts &p)
{
    const QStringList fields = {
        p.UserSinaNm.toString(), p.UserSinacd.toString(), p.Shamei.toString(),
        p.Seizu.toString(),      p.Sekkei.toString(),     p.Kenzu.toString(),
        QString::number(quint16(p.Suryo)), p.Buban.toString(), p.ZuBikou.toString(),
    };
    return fields.join(Separator);
}

bool TextToPartsInfo(const QString &text, TVaskParts &p)
{
    QString rest = text;
    p.UserSinaNm = cutToken(rest, Separator);
    p.UserSinacd = cutToken(rest, Separator);
    p.Shamei = cutToken(rest, Separator);
    p.Seizu = cutToken(rest, Separator);
    p.Sekkei = cutToken(rest, Separator);
    p.Kenzu = cutToken(rest, Separator);
    bool ok = false;
    const qlonglong suryo = cutToken(rest, Separator).trimmed().toLongLong(&ok);
    p.Suryo = ok ? suryo : 0;
    p.Buban = cutToken(rest, Separator);
    p.ZuBikou = cutToken(rest, Separator);
    return true;
}
