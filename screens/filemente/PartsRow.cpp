/*
 * Turns the first part record of a part file into the texts of one list row. SubItems fills a
 * fixed-size list by index and takes the price text from MakePriceText, while Caption maps the
 * kind character through KindCaption. A file without part records still gives a usable row: a "？"
 * caption, empty sub-items and no price text.
 */
#include "PartsRow.h"

#include "CommFunction.h"

#include <QFileInfo>
#include <QLocale>

namespace PartsRow {

namespace {
// A zero character means no value here; QString(QChar(0)) would be a string of length one, not an
// empty one.
QString charText(char16_t c) { return c == 0 ? QString() : QString(QChar(c)); }

QString num(qint64 v) { return QString::number(v); }

// "#,##0": thousands separated by ",".
QString grouped(qint64 v)
{
    // The C locale leaves out group separators by default, so its number options are reset:
    // 1234567 gives "1,234,567".
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::NumberOptions());
    return c.toString(v);
}
} // namespace

QString KindCaption(char16_t kind)
{
    switch (kind) {
    case u'0':
        return QStringLiteral("未");
    case u'1':
    case u'3':
        return QStringLiteral("内");
    case u'2':
    case u'4':
        return QStringLiteral("外");
    default:
        return QStringLiteral("？");
    }
}

QString Caption(const TVaskFILE &file)
{
    return KindCaption(file.PartsRec.isEmpty() ? char16_t(0) : file.PartsRec.first().Kind);
}

QStringList SubItems(const QString &path, const TVaskFILE &file)
{
    // The list has its full length from the start, so reading by index works even for a file
    // without parts. Indexes 12 and 13 are not assigned and stay empty.
    QStringList s(SubItemCount);
    if (file.PartsRec.isEmpty())
        return s;
    const TVaskParts &p = file.PartsRec.first();
    const QString shortCode = p.MirvTanCode.toString();
    s[0] = shortCode.isEmpty() ? p.SinaCD.toString() : shortCode;
    s[1] = num(s[0].size());
    s[2] = p.MirvCode.toString();
    s[3] = p.SinaNm.toString();
    s[4] = p.UserSinacd.toString();
    s[5] = p.UserSinaNm.toString();
    s[6] = p.ERNO.isEmpty() ? QStringLiteral("未") : QStringLiteral("済");
    s[7] = FormatYMDHMS(p.SaveDate.toString());
    s[8] = FormatYMDHMS(p.Kousinday.toString());
    s[9] = p.CatalogCD.toString();
    s[10] = p.ZuBikou.toString();
    s[11] = QFileInfo(path).fileName();
    // Each of the five ranges fills two blocks: k = 0 writes 14 to 18 and 40 to 42, k = 4 writes
    // 34 to 38 and 52 to 54. Index 39 between the blocks holds the common price note.
    for (int k = 0; k < 5; ++k) {
        const TPriceRange &r = p.PriceRange[std::size_t(k)];
        s[14 + 5 * k] = num(r.NUMMIN);
        s[15 + 5 * k] = num(r.NUMMAX);
        s[16 + 5 * k] = num(r.Uri);
        s[17 + 5 * k] = num(r.Nouki);
        s[18 + 5 * k] = r.Bikou.toString();
        s[40 + 3 * k] = num(r.Sitanka);
        s[41 + 3 * k] = charText(r.NounyuKbn);
        s[42 + 3 * k] = r.Siirecd.toString();
    }
    s[39] = p.PriceBikou.toString();
    s[55] = path;
    s[56] = MakePriceText(file);
    s[57] = charText(p.Kind);
    s[58] = shortCode;
    s[59] = p.ZuBikou.toString();
    s[60] = p.CatalogCD.toString();
    s[61] = p.DataPath.toString();
    s[62] = charText(p.NBK_Flg);
    return s;
}

QString MakePriceText(const TVaskFILE &file)
{
    if (file.PartsRec.isEmpty())
        return {};
    const TVaskParts &p = file.PartsRec.first();
    QStringList lines;
    for (int k = 0; k < 5; ++k) {
        const TPriceRange &r = p.PriceRange[std::size_t(k)];
        // A minimum quantity of 0 marks an unused range; later ranges are still looked at.
        if (r.NUMMIN == 0)
            continue;
        lines << QStringLiteral("[%1～%2個]  単価%3 　(実働%4日目出荷)")
                     .arg(r.NUMMIN, 5)
                     .arg(r.NUMMAX, 5)
                     .arg(grouped(r.Uri), 7)
                     .arg(r.Nouki, 2);
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("■単価及び実働出荷日：表示金額は消費税含まず\r\n") + lines.join(QStringLiteral("\r\n"));
}

} // namespace PartsRow
