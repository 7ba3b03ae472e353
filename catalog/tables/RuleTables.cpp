/*
 * Answers lookups on the rule and master tables: product names, option codes, type rules, function
 * numbers, PDF lists, materials and mounting parts. Each lookup opens its table anew, so nothing
 * is shared between calls and a changed file takes effect at the next one. A key that is not found
 * gives an empty result or a fixed number instead of an error; the PDF list, however, throws for a
 * flagged row that is too short. Some readers split rows as comma texts, while the product name
 * readers cut at plain commas and drop the quotes themselves.
 */
#include "RuleTables.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommaText.h"

#include <map>

namespace {

CatalogTable open(const char *name, const QString &folder)
{
    return CatalogTable(CatalogFiles::tablePath(QString::fromLatin1(name), folder));
}

// For table names that callers pass in at run time; the overload above serves names held as plain
// char text.
CatalogTable open(const QString &name, const QString &folder)
{
    return CatalogTable(CatalogFiles::tablePath(name, folder));
}

} // namespace

QString GetSinaName(const QString &code, const QString &programFolder)
{
    if (code.isEmpty())
        return QString();
    const CatalogTable table = open(CatalogFiles::TypeInfo, programFolder);
    if (!table.exists())
        return QString();
    // A code without a row gives an empty text, which is cut into one piece and so ends in the
    // size test below.
    const QStringList cut = CutAtCommas(table.readString(QStringLiteral("DATA"), TypeOfCode(code)), 3);
    if (cut.size() < 3)
        return QString();
    return QString(cut[2]).remove(u'"');
}

QString ReadTypeInfo(const QString &type, const QString &programFolder)
{
    // The value is returned raw, quotes included; callers must split it and drop the quotes.
    return open(CatalogFiles::TypeInfo, programFolder).readString(QStringLiteral("DATA"), type);
}

// The code is first reduced by TypeOfCode, so codes of the same type share one answer. Without a
// row the info stays at its defaults. value() lets a short row pass with an empty page or name.
TProductInfo GetProductInfo(const QString &code, const QString &programFolder)
{
    TProductInfo info;
    const QString row = ReadTypeInfo(TypeOfCode(code), programFolder);
    if (row.isEmpty())
        return info;
    const QStringList fields = row.split(u',');
    info.page = QString(fields.value(0)).remove(u'"');
    // Tested after the quotes are dropped, since the raw field may be "999" in quotes. display()
    // relies on this exact replacement text.
    if (info.page == QLatin1String("999"))
        info.page = QStringLiteral("HP掲載品");
    info.name = QString(fields.value(2)).remove(u'"');
    return info;
}

QString TProductInfo::display() const
{
    // The replaced page text stands alone in the brackets, while a number gets its unit: page 12
    // gives "(12ページ)".
    if (page == QLatin1String("HP掲載品"))
        return name + QStringLiteral("  (") + page + u')';
    return name + QStringLiteral("  (") + page + QStringLiteral("ページ)");
}

QStringList ReadAddOptionCodes(const QString &programFolder)
{
    // Only the key names are the options; their values are not read.
    return open(CatalogFiles::TypeInfo, programFolder).readSection(QStringLiteral("W9_OPT"));
}

// Gives the position, counted from 1, of the hyphen before the first option in the code, or 0 for
// none. For "AB-X-Y" with options Y and X, the hits are at 4 and 2, so the result is 3. The order
// of the options does not matter.
int AddOptionPosition(const QString &code, const QStringList &options)
{
    if (code.isEmpty())
        return 0;
    qsizetype best = -1;
    for (const QString &opt : options) {
        // An empty option would match any hyphen in the code.
        if (opt.isEmpty())
            continue;
        // Letter case counts, and the option need not fill the part after the hyphen: "X" is also
        // found in "-XY".
        const qsizetype at = code.indexOf(u'-' + opt);
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    return best < 0 ? 0 : int(best + 1);
}

QString ReadTypeRule(const QString &section, const QString &key, const QString &programFolder)
{
    return open(CatalogFiles::KeldTypeCheck, programFolder).readString(section, key);
}

QString ReadMirvCodeRule(const QString &key, const QString &programFolder)
{
    QString v = ReadTypeRule(QStringLiteral("MIRVCODE"), key, programFolder);
    // Both the plain and the full-width space are removed, inside the value as well as at its
    // ends.
    v.remove(u' ');
    v.remove(QChar(0x3000));
    return v;
}

int ReadFunctionNumber(const QString &name, const QString &programFolder)
{
    // -1 stands for a name that is not listed as well as for a value that is not a number.
    return open(CatalogFiles::FunctionList, programFolder).readInteger(QStringLiteral("FUNCNO"), name.toLower(), -1);
}

QStringList ReadResultColumns(const QString &listName, const QString &programFolder)
{
    const QString v = open(CatalogFiles::FunctionList, programFolder)
                          .readString(QStringLiteral("FUNCTION_RES_LIST"), listName.toLower());
    return v.isEmpty() ? QStringList() : SplitCommaText(v);
}

TCatalogPdfFolders ReadCatalogPdfFolders(const QString &programFolder)
{
    const CatalogTable t = open(CatalogFiles::TypeInfoPdf, programFolder);
    const QString path = QStringLiteral("PATH");
    return { t.readString(path, QStringLiteral("DIR")), t.readString(path, QStringLiteral("PDF_DIR")),
        t.readString(path, QStringLiteral("PRICE_DIR")) };
}

QList<TCatalogPdfEntry> ReadCatalogPdfList(const QString &type, const QString &programFolder)
{
    const CatalogTable t = open(CatalogFiles::TypeInfoPdf, programFolder);
    const QString dir = t.readString(QStringLiteral("PATH"), QStringLiteral("DIR"));
    const int count = t.readInteger(QStringLiteral("PDF"), QStringLiteral("CNT"), 0);
    // Flag i of the type belongs to row i of [PDF]: with "1,0,1" and a CNT of 3, rows 1 and 3 are
    // taken. A type that is not listed has no flags and gives an empty list.
    const QStringList flags = SplitCommaText(t.readString(QStringLiteral("DATA"), type));
    // Sort keys compare as text without letter case, as a sorted name list orders them.
    auto less = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    std::map<QString, TCatalogPdfEntry, decltype(less)> sorted(less);
    // Bounded by both lengths, so flags beyond CNT and rows without a flag are left out.
    for (int i = 1; i <= count && i <= flags.size(); ++i) {
        if (flags[i - 1] != QLatin1String("1"))
            continue;
        const QStringList f = SplitCommaText(t.readString(QStringLiteral("PDF"), QString::number(i)));
        // Only flagged rows get this far, so a short row that the type does not use does no harm.
        if (f.size() < 3)
            throw ECatalogTableError(
                QStringLiteral("%1 [PDF] %2: 項目が足りません").arg(QLatin1String(CatalogFiles::TypeInfoPdf)).arg(i));
        // When two rows have the same first field, letter case aside, the later one replaces the
        // earlier. DIR and the file name are joined as they stand, with no separator put in
        // between.
        sorted[f[0]] = { f[0], f[1], dir + f[2] };
    }
    QList<TCatalogPdfEntry> out;
    for (const auto &e : sorted)
        out.append(e.second);
    return out;
}

// With a code name this is a single lookup; without one it collects the materials of the part by
// scanning the section. Both ways give rows that start with the part and the code, followed by the
// table's fields.
QList<QStringList> ReadMaterialRows(const QString &partsId, const QString &codeName, const QString &programFolder)
{
    const CatalogTable t = open(CatalogFiles::MaterialM, programFolder);
    const QString data = QStringLiteral("DATA");
    const QString id = partsId.trimmed();
    const QString name = codeName.trimmed();
    QList<QStringList> rows;
    if (!name.isEmpty()) {
        const QStringList fields = ReadMaterialFields(id, name, programFolder);
        if (!fields.isEmpty())
            rows.append(QStringList { id, name } + fields);
    } else {
        // The hyphen belongs to the prefix, so that part "AB" does not take in the keys of "ABC".
        const QString prefix = id.toUpper() + u'-';
        QString previous;
        bool ending = false;
        for (const auto &[key, value] : t.readEntries(data)) {
            // While ending is false, a key that does not match is only passed over and the scan
            // goes on.
            if (!key.toUpper().startsWith(prefix)) {
                if (ending)
                    break;
                continue;
            }
            if (value.isEmpty())
                continue;
            // Materials of a part stand together: once the keys change their first three
            // characters, the next key that does not match ends the scan.
            if (!previous.isEmpty() && key.left(3) != previous.left(3))
                ending = true;
            previous = key;
            // The key is split at its first hyphen: "AB-C-1" gives "AB" and "C-1". There is always
            // one, as the prefix contains it.
            const qsizetype dash = key.indexOf(u'-');
            rows.append(QStringList { key.left(dash), key.mid(dash + 1) } + SplitCommaText(value));
        }
    }
    for (QStringList &row : rows)
        if (row.size() > 9 && row[8].contains(u'('))
            row[9] += QStringLiteral("(×)");
    return rows;
}

QStringList ReadMaterialFields(const QString &partsId, const QString &codeName, const QString &programFolder)
{
    const CatalogTable t = open(CatalogFiles::MaterialM, programFolder);
    const QString v = t.readString(QStringLiteral("DATA"), (partsId.trimmed() + u'-' + codeName.trimmed()).toUpper());
    return v.isEmpty() ? QStringList {} : SplitCommaText(v);
}

int MountPattern::rowFieldCount(const QString &table)
{
    if (table.compare(QLatin1String(Motor), Qt::CaseInsensitive) == 0)
        return 14;
    if (table.compare(QLatin1String(CenterCyl), Qt::CaseInsensitive) == 0)
        return 11;
    if (table.compare(QLatin1String(TanmenCyl), Qt::CaseInsensitive) == 0)
        return 15;
    if (table.compare(QLatin1String(Sensor), Qt::CaseInsensitive) == 0)
        return 18;
    // Tells callers that the table is none of the four known ones; 0 would look like a real count.
    return -1;
}

QStringList ReadMountPattern(const QString &table, const QString &mountType, const QString &programFolder)
{
    const QString v = open(table, programFolder).readString(QStringLiteral("DATA"), mountType);
    if (v.isEmpty())
        return {};
    // The type goes in front as field 0, as the value itself lacks it: type "M1" with value "a,b"
    // gives M1, a, b.
    return SplitCommaText(QString(mountType + u',' + v));
}

// Goes through the makers in the order of their numbers and returns the first row whose first
// field equals seq. A key with "P" before and "7" after the separator and the value "a,b" gives 7,
// a, b, or 7, P, a, b with withPrefix.
QStringList FindMountMaster(const QString &table, const QString &seq, bool withPrefix, const QString &programFolder)
{
    const CatalogTable t = open(table, programFolder);
    const QString maker = QStringLiteral("MAKER");
    const int count = t.readInteger(maker, QStringLiteral("CNT"), 0);
    for (int i = 1; i <= count; ++i) {
        // The first three characters of a maker's entry are the name of the section that holds its
        // rows.
        const QString section = t.readString(maker, QString::number(i)).left(3);
        for (const auto &[key, value] : t.readEntries(section)) {
            const qsizetype sep = key.indexOf(MountKeySeparator);
            const QString before = sep < 0 ? key : key.left(sep);
            // A key without a separator has an empty first field, so it can only match an empty
            // seq.
            const QString after = sep < 0 ? QString() : key.mid(sep + 1);
            const QStringList row
                = SplitCommaText(QString(after + u',' + (withPrefix ? before + u',' : QString()) + value));
            if (row.value(0) == seq)
                return row;
        }
    }
    return {};
}

QStringList ReadMountDetail(const QString &table, const QString &key, const QString &programFolder)
{
    const QString v = open(table, programFolder).readString(QStringLiteral("DATA"), key);
    return v.isEmpty() ? QStringList() : SplitCommaText(v);
}

int MotorDetailFieldCount(const QString &programFolder)
{
    const QString ver
        = open("TB_MOTER_DTL.ini", programFolder).readString(QStringLiteral("CONFIG"), QStringLiteral("VER"));
    // The comparison is by text, not by number: "2.50" and "2.60" give 23, while "2.49" or a
    // missing VER gives 15.
    return ver.compare(QLatin1String("2.50")) >= 0 ? 23 : 15;
}

int GetAddOptionPos(const QString &code)
{
    if (code.isEmpty())
        return 0;
    // Reads the option list from the default folder on each call; for many codes, read it once and
    // call AddOptionPosition directly.
    return AddOptionPosition(code, ReadAddOptionCodes());
}
