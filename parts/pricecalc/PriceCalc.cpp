/*
 * Builds the price statements for a code, runs them, and turns the answers into the text a window
 * can show. Run() drives it all, and CalcNum1 picks the form: a list with one line per material,
 * or full text blocks starting with the code's own. For each material, SubstituteMaterial makes
 * the pair of codes, ask() fetches the answer, and a formatter returns the text and reports
 * through ok whether the answer counts as good. Run() gathers the text in m_text and the tallies
 * in m_counts, and show() passes on the whole text so far.
 */
#include "PriceCalc.h"

#include "OstrelInf.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString Rule = QStringLiteral(
    "■==============================================================================================================");

// Delphi's "%-8s" and "%8s": padded to eight characters, left or right.
QString left8(const QString &s) { return s.leftJustified(8, u' '); }

// Neither helper cuts: a text longer than eight characters stays whole and pushes the columns
// after it to the right.
QString right8(const QString &s) { return s.rightJustified(8, u' '); }

QString withSeparators(qint64 v)
{
    QLocale c = QLocale::c();
    // The C locale leaves out group separators by default; resetting the options turns them on, so
    // 12345 gives "12,345".
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(v);
}

// Only the first "=" splits a line, so the value may contain more of them. A missing key and an
// empty value both give an empty string, which callers treat alike.
QString valueOf(const QString &answer, const QString &key)
{
    for (const QString &line : answer.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

// The code with its material field replaced: the second field when it holds the material,
// else the first later field that does; unchanged when none does.
QString replaceMaterialField(const QString &code, const QString &part, const QString &material)
{
    QStringList fields = code.split(u'-');
    // Field 0 is not tried, so a code that starts with the same text keeps it: SUS-10-SUS with SUS
    // changed to AL gives SUS-10-AL.
    for (int i = 1; i < fields.size(); ++i)
        if (fields[i] == part) {
            fields[i] = material;
            return fields.join(u'-');
        }
    return code;
}

} // namespace

// Both codes go through SqlQuote before joining the statement. The column alias Result must stay,
// because ask() reads the value by that name.
QString PriceCalcSQL(const QString &sinacd, const QString &catalogcode, bool ini)
{
    return QStringLiteral("select quarn_calcprice_pkg.quarnpcalc(") + SqlQuote(sinacd) + QStringLiteral(", ")
        + SqlQuote(catalogcode)
        + (ini ? QStringLiteral(", 0, 'INI') Result From dual") : QStringLiteral(", 0, 'TXT') Result From dual"));
}

QString PriceCalcMaterialPart(const QString &catalogcode) { return catalogcode.section(u'-', 1, 1); }

TPriceCalcCodes SubstituteMaterial(const QString &sinacd, const QString &catalogcode, const QString &material)
{
    // The part to look for comes from the catalogue code, even when the field is replaced in
    // sinacd. With X1-SUS-5 and AL, the catalogue code becomes X1-AL-5. An empty part returns
    // early, as it would otherwise match an empty field such as the one in "A--B".
    const QString part = PriceCalcMaterialPart(catalogcode);
    const QString base = sinacd.startsWith(QLatin1String("J8-")) ? catalogcode : sinacd;
    if (part.isEmpty())
        return { base, catalogcode };
    return { replaceMaterialField(base, part, material), replaceMaterialField(catalogcode, part, material) };
}

QString PriceCalcIniHeader()
{
    return left8(QStringLiteral("■材質別")) + QStringLiteral("  ") + right8(QStringLiteral("1個単価"))
        + QStringLiteral("  ") + QStringLiteral("納期") + QStringLiteral("\r\n--------------------------------");
}

QString PriceCalcIniLine(const QString &material, const QString &answer, bool *ok)
{
    const QString price = valueOf(answer, QStringLiteral("R1_URI"));
    bool number = false;
    const double value = QLocale::c().toDouble(price, &number);
    // A missing or unreadable price is reported with the answer, never shown as a price.
    *ok = !price.isEmpty() && number;
    if (!*ok)
        return left8(material) + QStringLiteral("  エラー：") + answer.trimmed();
    // llround takes halves away from zero: 1234.5 becomes 1235 and is shown as "1,235円", padded to
    // eight characters.
    return left8(material) + QStringLiteral("  ")
        + right8(withSeparators(qint64(std::llround(value))) + QStringLiteral("円")) + QStringLiteral("  ")
        + QStringLiteral("実") + valueOf(answer, QStringLiteral("R1_NOUKI")) + QStringLiteral("日目出荷");
}

// The marker text in the answer alone decides success. A failed answer is framed with both codes,
// so the reader can tell which request it belongs to.
QString PriceCalcTxtBlock(const QString &sinacd, const QString &catalogcode, const QString &answer, bool *ok)
{
    *ok = answer.contains(QStringLiteral("作成日時"));
    if (*ok)
        return answer;
    return Rule + QStringLiteral("\r\n　発注型式：") + sinacd + QStringLiteral("\r\n") + QStringLiteral("内部コード：")
        + catalogcode + QStringLiteral("\r\n") + answer + QStringLiteral("\r\n") + Rule + QStringLiteral("\r\n");
}

QString PriceCalcCaption(const TPriceCalcCounts &c, double seconds)
{
    const QString title = QStringLiteral("価格計算結果（規格未チェック）");
    // The total stays 0 when Run() had no material list or an empty one; the caption then carries
    // no counts, even if the code's own price was asked.
    if (c.total < 1)
        return title;
    QLocale loc = QLocale::c();
    loc.setNumberOptions(QLocale::DefaultNumberOptions);
    return title
        + QStringLiteral("：全%1件（OK=%2件　NG=%3件） 処理時間＝%4秒")
              .arg(c.total)
              .arg(c.ok)
              .arg(c.ng)
              .arg(loc.toString(seconds, 'f', 3));
}

// Query, when set, replaces the database completely. Otherwise the calls share one statement, so
// the order is fixed: clear, append, execute, then read from result set 0.
QString TPriceCalcRun::ask(const QString &sinacd, const QString &catalogcode, bool ini)
{
    const QString sql = PriceCalcSQL(sinacd, catalogcode, ini);
    if (Query)
        return Query(sql);
    SqlClearSQL();
    SqlAppendSQL(sql);
    SqlExecute();
    return SqlGetValueAsString(0, QStringLiteral("Result"));
}

void TPriceCalcRun::show()
{
    if (Changed)
        Changed(m_text);
}

void TPriceCalcRun::Run()
{
    m_text.clear();
    m_counts = {};
    const auto stopped = [this] { return Stopped && Stopped(); };
    if (CalcNum1) {
        // In list form a missing material list ends the run with an empty text and no call of
        // Changed.
        if (!MateList)
            return;
        m_counts.total = int(MateList->size());
        m_text = PriceCalcIniHeader();
        show();
        for (const QString &m : *MateList) {
            // The stop is checked before the query, so the lines already made stay in the text and
            // in the counts.
            if (stopped())
                break;
            const TPriceCalcCodes codes = SubstituteMaterial(Sinacd, Catalogcode, m);
            bool ok = false;
            m_text += QStringLiteral("\r\n") + PriceCalcIniLine(m, ask(codes.sinacd, codes.catalogcode, true), &ok);
            ++(ok ? m_counts.ok : m_counts.ng);
            show();
        }
        return;
    }
    // The code's own block comes first, without asking Stopped and even when there is no material
    // list.
    bool ok = false;
    m_text = PriceCalcTxtBlock(Sinacd, Catalogcode, ask(Sinacd, Catalogcode, false), &ok);
    ++(ok ? m_counts.ok : m_counts.ng);
    show();
    if (!MateList)
        return;
    m_counts.total = int(MateList->size());
    const QString own = PriceCalcMaterialPart(Catalogcode);
    for (const QString &m : *MateList) {
        if (stopped())
            break;
        // The own material was priced above. With three different materials, the own one among
        // them, the loop adds two blocks and ok + ng reaches the total of 3.
        if (m == own)
            continue;
        const TPriceCalcCodes codes = SubstituteMaterial(Sinacd, Catalogcode, m);
        m_text += QStringLiteral("\r\n\r\n")
            + PriceCalcTxtBlock(codes.sinacd, codes.catalogcode, ask(codes.sinacd, codes.catalogcode, false), &ok);
        ++(ok ? m_counts.ok : m_counts.ng);
        show();
    }
}
