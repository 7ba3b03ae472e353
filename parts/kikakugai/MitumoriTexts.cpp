/*
 * Turns stored request data into the texts of the request screens and back, and decides from plain
 * values what those screens allow. ListRowTexts is where much of it meets: it reads one row
 * through a column reader and passes status, answer date, quantities and remarks through the
 * helpers here. The functions keep no state between calls and report bad input through their
 * result, such as an empty text or a default layout. Only DiscardReason also hands back a message.
 */
#include "MitumoriTexts.h"

#include "CommFunction.h"
#include "Cp932.h"

#include <QLocale>
#include <QSet>

namespace {
const QChar StoredBreak(0x0001);
}

// The CR LF pair has to be replaced first. Otherwise "a\r\nb" would turn into two stored breaks
// and come back with an empty line in between.
QString ToStoredText(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QString(StoredBreak));
    s.replace(QLatin1Char('\n'), StoredBreak);
    s.replace(QLatin1Char('\r'), StoredBreak);
    return s;
}

// Not an exact inverse of ToStoredText: a lone LF or CR in the original text comes back as CR LF.
QString StoredToLines(const QString &stored)
{
    QString s = stored;
    return s.replace(StoredBreak, QStringLiteral("\r\n"));
}

QString StoredToLine(const QString &stored)
{
    QString s = stored;
    return s.replace(StoredBreak, QLatin1Char(' '));
}

QString StatusText(const QString &code, bool isAdmin) { return GetOrderStatusText(code, isAdmin); }

// Tries the known codes in this order and returns the first whose administrator text is equal, so
// a new status code must be added to this list to be found.
QString StatusCode(const QString &adminText)
{
    for (const char *c : { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A" })
        if (GetOrderStatusText(QString::fromLatin1(c), true) == adminText)
            return QString::fromLatin1(c);
    return {};
}

QString FormatRangeNumber(qint64 n) { return n > 0 ? QString::number(n) : QString(); }

QString FormatStatusLabel(TERMode mode, const QString &status, bool isAdmin)
{
    QString head;
    switch (mode) {
    case emNew:
        head = QStringLiteral("新規依頼(");
        break;
    case emChg:
        head = QStringLiteral("条件変更(");
        break;
    case emAns:
        head = QStringLiteral("見積回答(");
        break;
    case emRoy:
        return {};
    }
    QString s = head + GetOrderStatusText(status, isAdmin) + QLatin1Char(')');
    // An empty status text leaves an empty pair of brackets, which is dropped: "見積回答()" becomes
    // "見積回答".
    const qsizetype at = s.indexOf(QStringLiteral("()"));
    if (at >= 0)
        s.remove(at, 2);
    return s;
}

// The date 20000101 stands for "no fixed date", just like an empty text. With nouki 5 both give
// "実働5日目出荷".
QString FormatShipDay(const QString &shukka, int nouki)
{
    if (!shukka.isEmpty() && shukka != QLatin1String("20000101"))
        return shukka + QStringLiteral(" 出荷日指定");
    return QStringLiteral("実働") + QString::number(nouki) + QStringLiteral("日目出荷");
}

// The no-date value must be tested first, since it also ends in 00:00 and would otherwise show as
// "2000/01/01 AM". "2026/03/31 12:00" becomes "2026/03/31 PM"; other times, such as 09:30, stay as
// they are.
QString FormatAnsDayForList(const QString &ansDay)
{
    if (ansDay == QLatin1String("2000/01/01 00:00"))
        return {};
    QString s = ansDay;
    if (qsizetype at = s.indexOf(QLatin1String("00:00")); at >= 0)
        return s.replace(at, 5, QStringLiteral("AM"));
    if (qsizetype at = s.indexOf(QLatin1String("12:00")); at >= 0)
        return s.replace(at, 5, QStringLiteral("PM"));
    return s;
}

// The first range is shown whatever it holds; the later ones stop at the first minimum that is "0"
// or empty, even if a filled range follows. Minimums 1, 2, 10, 0 with maximums 1, 9, 49, 0 give
// "1, 2～9, 10～49". Lists shorter than five entries are read as if padded with empty texts.
QString FormatQuantityColumn(const QStringList &mins, const QStringList &maxs)
{
    auto range = [&](int i) {
        const QString lo = i < mins.size() ? mins.at(i) : QString();
        const QString hi = i < maxs.size() ? maxs.at(i) : QString();
        return lo == hi ? lo : lo + QStringLiteral("～") + hi;
    };
    QString s = range(0);
    for (int i = 1; i < 5; ++i) {
        const QString lo = i < mins.size() ? mins.at(i) : QString();
        if (lo == QLatin1String("0") || lo.isEmpty())
            break;
        s += QStringLiteral(", ") + range(i);
    }
    return s;
}

// The C locale leaves out group separators by default, and resetting the options switches them on.
// Using it keeps "70,000" the same whatever the regional settings of the machine.
QString FormatThousands(qint64 n)
{
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(n);
}

QString FormatSheetQuantity(qint32 min, qint32 max)
{
    if (max == 0)
        return {};
    if (min == max)
        return FormatThousands(min);
    return FormatThousands(min) + QStringLiteral(" ～ ") + FormatThousands(max);
}

// A used range without a valid date is passed over, so fallback appears only when no used range
// has one. Equal dates are listed once, in the order of the ranges.
QString AnswerValidityText(const TQuarnMitumori &m, const QString &fallback)
{
    QStringList texts;
    for (const TMitumoriRange &r : m.Range) {
        if (r.Max <= 0)
            continue;
        const QDate d = QDate::fromString(r.LimitDay.toString().trimmed(), QStringLiteral("yyyyMMdd"));
        if (!d.isValid() || d == NoDate())
            continue;
        const QString t = QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
        if (!texts.contains(t))
            texts << t;
    }
    return texts.isEmpty() ? fallback : texts.join(QStringLiteral("、"));
}

// Measures one character at a time and takes a surrogate pair as a unit, so the cut never falls
// inside either. "あいう" with maxBytes 5 gives "あい": two characters use 4 bytes and the third would
// make 6.
QString ClipCp932(const QString &text, int maxBytes)
{
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const int bytes = int(Cp932::encode(text.mid(i, len)).size());
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i += len;
    }
    return text.left(i);
}

// Expects the columns of ListQuery; RequestQuery lacks DRAW_ATTRIBUTE. The status is kept twice,
// as shown text and as raw code, so that rules such as ButtonRulesFor can work on the code.
// Positions 27 and 28 are never filled and stay empty.
QStringList ListRowTexts(const TColumnReader &column, bool isAdmin)
{
    auto c = [&column](const char *name) { return column(QString::fromLatin1(name)); };
    QStringList s(ERRow::Count);
    const QString status = c("STATUS");
    s[ERRow::StatusText] = GetOrderStatusText(status, isAdmin);
    s[ERRow::CatalogCode] = c("CATALOGCODE");
    s[ERRow::SinaNM] = c("SINANM");
    s[ERRow::IraiDay] = c("IRAI_DAY");
    s[ERRow::KanriKey] = c("ERKANRI_KEY");
    s[ERRow::AnsDay] = FormatAnsDayForList(c("ANS_DAY"));
    s[ERRow::SinaCD] = c("SINACD");
    QStringList mins, maxs;
    for (int n = 1; n <= 5; ++n) {
        mins << column(QStringLiteral("R%1_MIN").arg(n));
        maxs << column(QStringLiteral("R%1_MAX").arg(n));
    }
    s[ERRow::Quantity] = FormatQuantityColumn(mins, maxs);
    s[ERRow::Bikou] = StoredToLine(c("BIKOU"));
    const QString ver = c("VER");
    s[ERRow::Ver] = ver == QLatin1String("0") ? QString() : ver;
    s[ERRow::QueNo] = c("QUENO");
    s[ERRow::TokuNM] = c("TOKUNM");
    s[ERRow::Busho] = c("BUSHO");
    s[ERRow::TantouNM] = c("TANTOUNM");
    // The names must stand in the order of ERRow from LoginID to ServiceID, because the position
    // is computed from the index. The same goes for tail, from Seq to Status. A name added to
    // either array also needs its loop bound raised.
    const char *hidden[] = { "LOGINID", "TOKUCD", "TIMELIMIT", "IS_NOUKI", "CST_CD", "MC", "YAKU", "TANTOUCD", "TEL",
        "FAX", "EMAIL", "BAITAI_KBN", "SERVICEID" };
    for (int i = 0; i < 13; ++i)
        s[ERRow::LoginID + i] = c(hidden[i]);
    const char *tail[] = { "SEQ", "UKE_NO", "FAXFLG", "DRAW_KIND", "MUKOU", "DRAW_ATTRIBUTE", "EMAIL2", "STATUS" };
    for (int i = 0; i < 8; ++i)
        s[ERRow::Seq + i] = c(tail[i]);
    return s;
}

TERButtonRules ButtonRulesFor(const QString &status, bool rowSelected)
{
    TERButtonRules r;
    if (!rowSelected)
        return r;
    // A substring test that relies on one-character codes. The check for empty is needed because
    // every string contains the empty one. Status "6" thus allows everything except cancel, and
    // "7" just preview and answer.
    auto in = [&status](const char *codes) { return !status.isEmpty() && QString::fromLatin1(codes).contains(status); };
    r.preview = true;
    r.change = status != QLatin1String("7");
    r.cancel = in("123");
    r.answer = in("45678");
    r.save = in("6A");
    r.replace = in("456A");
    return r;
}

// The warning is written only on refusal and may be null; on success the caller's text stays
// untouched. An unchanged placeholder counts as no comment.
QString DiscardReason(int choice, const QString &comment, QString *warning)
{
    const QString c = comment.trimmed();
    if (choice == 3 && (c.isEmpty() || c == CommentPlaceholder)) {
        if (warning)
            *warning = QStringLiteral("理由が「その他」の場合は、コメントを入力してください");
        return {};
    }
    switch (choice) {
    case 1:
        return QStringLiteral("値段が高い");
    case 2:
        return QStringLiteral("納期が長い");
    case 3:
        return c;
    default:
        if (warning)
            *warning = QStringLiteral("理由を選択又は入力してください");
        return {};
    }
}

// With n entries required and each index in range and unseen, the result must be a permutation. A
// bad width does not reject the layout but becomes 50: for two columns, "1,40;0,x" gives the order
// 1, 0 and the widths 50 for column 0 and 40 for column 1.
TColumnLayout ParseColumnLayout(const QString &text, const QList<int> &defaultWidths)
{
    const int n = int(defaultWidths.size());
    TColumnLayout def;
    for (int i = 0; i < n; ++i)
        def.order << i;
    def.widths = defaultWidths;
    if (text.trimmed().isEmpty())
        return def;
    const QStringList items = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (items.size() != n)
        return def;
    TColumnLayout l;
    l.widths = defaultWidths;
    QSet<int> seen;
    for (const QString &item : items) {
        bool ok = false;
        const int index = item.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= n || seen.contains(index))
            return def;
        seen.insert(index);
        l.order << index;
        bool wok = false;
        const int width = item.section(QLatin1Char(','), 1).trimmed().toInt(&wok);
        l.widths[index] = (wok && width >= 0) ? width : 50;
    }
    return l;
}

// Writes the form that ParseColumnLayout reads. Widths are looked up by column index, not by
// display position, so order 1, 0 with widths 50, 40 gives "1,40;0,50".
QString FormatColumnLayout(const TColumnLayout &layout)
{
    QStringList items;
    for (int index : layout.order)
        items << QString::number(index) + QLatin1Char(',') + QString::number(layout.widths.value(index, 50));
    return items.join(QLatin1Char(';'));
}
