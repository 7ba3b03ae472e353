/*
 * Turns what the user offers into codes and judges them by a database lookup and a rule table. A
 * single code goes through RakuCatalogCode and then RakuPreCheck, lists come from RakuReadLines or
 * RakuReadClipboard, and RakuResultsCsv turns the result rows into a file. Refusals travel as
 * plain text: an empty result of RakuPreCheck means the code passed, but an empty catalogue code
 * means no design was found.
 */
#include "RakuRakuCheck.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommaText.h"
#include "Cp932.h"
#include "OstrelInf.h"
#include "QuarnPaths.h"

#include <QFileInfo>

namespace {

// A type that names a shape folder: not empty, and no separator or dot folder that would take
// the lookup outside the shape folders.
bool isShapeName(const QString &type)
{
    if (type.isEmpty() || type == QLatin1String(".") || type == QLatin1String(".."))
        return false;
    for (const QChar c : type) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// For type "ABC" the file looked for is select-parts/A/ABC/parts_ABC.xml. Letter case is ignored,
// so the type in the code and the name on disk may differ in it.
bool shapeAvailable(const QString &type, const QString &programFolder)
{
    if (!isShapeName(type))
        return false;
    const QString relative = QStringLiteral("select-parts/") + type.left(1) + u'/' + type + QStringLiteral("/parts_")
        + type + QStringLiteral(".xml");
    const QString path = QuarnPaths::findCaseInsensitive(CatalogFiles::programFolder(programFolder), relative);
    return QFileInfo(path).isFile();
}

} // namespace

QString RakuCatalogCode(const QString &code)
{
    const QString trimmed = code.trimmed();
    bool design = false;
    for (const char *head : { "KELD-", "ORNIX-", "J8-", "W9-" })
        design = design || trimmed.startsWith(QLatin1String(head));
    if (!design)
        return trimmed;
    // These calls carry no handle, so they work on one shared statement: clear, append, execute,
    // check and read must stay in this order.
    SqlClearSQL();
    SqlAppendSQL(QStringLiteral("Select scatalog from ornixdraw where delflg = '0' and mukou = '0' and sinacd = ")
        + SqlQuote(trimmed) + QStringLiteral(" Order by Kousintime Desc"));
    SqlExecute();
    SqlCheckError();
    if (SqlGetRecordCount(0) <= 0)
        return {};
    // Row 0 is the newest design, because the statement sorts by time downwards.
    return SqlGetValueAsString(0, QStringLiteral("scatalog"));
}

QString RakuPreCheck(const QString &code, const QString &programFolder, const QString &supportName)
{
    const QString type = TypeOfCode(code);
    const QString ask = QStringLiteral("までお問い合わせ下さい。");
    if (!shapeAvailable(type, programFolder))
        return QStringLiteral("ご指定の形状 ") + type + QStringLiteral(" は、ご利用できません。");

    // This one table serves the tests below; a type without a shape file has returned before it is
    // opened.
    const CatalogTable rules(CatalogFiles::tablePath(QString::fromLatin1(CatalogFiles::KeldTypeCheck), programFolder));
    if (rules.readString(QStringLiteral("MITAIOU"), type) == QLatin1String("1"))
        return QStringLiteral("型式 ") + type + QStringLiteral(" は、未サポートです。詳しくは") + supportName + ask;

    const QStringList parts = code.split(u'-');
    // The first two parts stand for the material: "AB-C-10-20" gives "AB-C".
    const QString material = parts.mid(0, 2).join(u'-');
    if (rules.readString(QStringLiteral("HAISHI_MATE"), material) == QLatin1String("1"))
        return QStringLiteral("ご指定の商品 ") + material
            + QStringLiteral(" の指定材質は廃止となっております。詳しくは") + supportName + ask;

    const QString changed = rules.readString(QStringLiteral("CHG_TYPE"), type);
    if (!changed.isEmpty())
        return QStringLiteral("型式 ") + type + QStringLiteral(" は、型式 ") + changed
            + QStringLiteral(" に変更されました。");

    const QString option = rules.readString(QStringLiteral("HAISHI_OPT"), type);
    // The dash ties the option to the start of a part: "K" is found in "AB-10-K" but not in
    // "AB-10K".
    if (!option.isEmpty() && code.contains(u'-' + option))
        return QStringLiteral("ご指定の ") + option + QStringLiteral(" オプションは規格廃止となっております。詳しくは")
            + supportName + ask;

    if (rules.readString(QStringLiteral("HAISHI_TYPE"), type) == QLatin1String("1"))
        return QStringLiteral("ご指定の型式 ") + type + QStringLiteral(" は廃止となっております。詳しくは")
            + supportName + ask;
    return {};
}

TRakuCodes RakuReadLines(const QString &text, bool titleLine, int fieldNo)
{
    TRakuCodes result;
    QStringList lines = text.split(u'\n');
    // A text that ends in a line break splits into one empty entry too many: two ended lines give
    // three entries.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const int field = qMax(1, fieldNo);
    bool first = true;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (first && titleLine) {
            first = false;
            continue;
        }
        first = false;
        const QStringList fields = SplitCommaText(line);
        if (fields.size() < field)
            continue;
        // Tested only when another usable code is at hand, so exactly 999 codes do not count as
        // truncated; the 1000th does.
        if (result.codes.size() >= RakuMaxCodes) {
            result.truncated = true;
            break;
        }
        result.codes << fields.at(field - 1);
    }
    return result;
}

TRakuCodes RakuReadClipboard(const QString &text)
{
    TRakuCodes result;
    // Empty entries (separators side by side) are no codes.
    for (const QString &entry : SplitCommaText(text)) {
        if (!entry.isEmpty())
            result.codes << entry;
    }
    if (result.codes.size() > RakuMaxCodes) {
        result.codes.resize(RakuMaxCodes);
        result.truncated = true;
    }
    return result;
}

QStringList RakuResultCaptions()
{
    // The order is that of the list's columns and of the fields in each saved row.
    return { QStringLiteral("No"), QStringLiteral("結果"), QStringLiteral("型式"), QStringLiteral("商品名"),
        QStringLiteral("ページ"), QStringLiteral("ﾁｪｯｸ結果内容") };
}

QByteArray RakuResultsCsv(const QList<QStringList> &rows)
{
    auto line = [](const QStringList &fields) {
        QStringList quoted;
        // Each field is a copy, as replace changes it in place; 3"x becomes "3""x".
        for (QString f : fields)
            quoted << u'"' + f.replace(u'"', QStringLiteral("\"\"")) + u'"';
        return quoted.join(u',') + QStringLiteral("\r\n");
    };
    QString text = line(RakuResultCaptions());
    for (const QStringList &row : rows)
        text += line(row);
    return Cp932::encode(text);
}
