/*
 * Searches a customer's past orders and turns the rows found into CSV or into part files.
 * Conditions go through ValidateConditions, then OrderedGetSQL builds the query, and
 * ReadOrderedRows walks the opened result set into TOrderedRow values. OrderedCsv and
 * TOrderedImport both start from those rows. The import makes one .qmf file per row and gathers
 * counts, file names and an error flag in m_result, which Run clears at its start.
 */
#include "OrderedGet.h"

#include "CommFunction.h"
#include "CommaText.h"
#include "Cp932.h"
#include "OstrelInf.h"
#include "PartsCsv.h"
#include "Quarn_FileMan.h"
#include "RuleTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString DateForm = QStringLiteral("yyyy/MM/dd");

// Text that does not match the form gives an invalid date, which OrderedGetSQL takes as "no
// condition".
QDate dateOf(const QString &text) { return QDate::fromString(text.trimmed(), DateForm); }

QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// A prefix search, or a search anywhere when the text begins with "*".
QString likeValue(const QString &typed)
{
    // "*AB" becomes '%AB%' and "AB" becomes 'AB%'.
    return typed.startsWith(u'*') ? SqlQuote(u'%' + typed.mid(1) + u'%') : SqlQuote(typed + u'%');
}

// The tail is the blank space placed before FROM. The extra text is appended straight after the
// customer code, so it must be empty or begin with " AND ".
QString selectFrom(const QString &table, const QString &tail, const QString &customer, const QString &extra)
{
    return QStringLiteral("SELECT KBN, GYOUMKBN, TOKUCD, MISNO, LTRIM(CHUNO) CHUNO, SINACD, SCATALOG, SURYO, MISDAY, "
                          "KAKUTEINOUKI, UPDFLG, DAYTIME_IDX")
        + tail + QStringLiteral("FROM ") + table
        + QStringLiteral(" WHERE KBN IN ('022', '032') AND SUBSTR(SINACD, 1, 1) <> '%' AND DENKU = '110' AND TOKUCD = ")
        + SqlQuote(customer) + extra;
}

} // namespace

// Returns the message to show, or an empty text when the search may run. The checks go from
// general to specific, so a malformed date is reported before an incomplete period.
QString ValidateConditions(const TOrderedGetConditions &c)
{
    const QString all[] = { c.ChuNo, c.Sinacd, c.MisdayFrom, c.MisdayTo, c.ShukkaFrom, c.ShukkaTo };
    if (std::all_of(std::begin(all), std::end(all), [](const QString &s) { return s.trimmed().isEmpty(); }))
        return QStringLiteral("条件が何も設定されていません。少なくとも一つの条件指定が必要です。");
    for (const QString &d : { c.MisdayFrom, c.MisdayTo, c.ShukkaFrom, c.ShukkaTo })
        if (!d.trimmed().isEmpty() && !dateOf(d).isValid())
            return QStringLiteral("日付の指定が正しくありません（yyyy/mm/dd）：") + d.trimmed();
    const bool mf = !c.MisdayFrom.trimmed().isEmpty(), mt = !c.MisdayTo.trimmed().isEmpty();
    const bool sf = !c.ShukkaFrom.trimmed().isEmpty(), st = !c.ShukkaTo.trimmed().isEmpty();
    // Two date bounds are needed: both ends of one period, or at least one end of each. An order
    // number alone, or just a first order date, is turned down; a first order date with a last
    // shipping date passes.
    if ((mf && mt) || (sf && st) || ((mf || mt) && (sf || st)))
        return QString();
    return QStringLiteral("注文日の（？？～？？）又は、出荷日の（？？～？？）\r\nいずれかの指定が必要です。");
}

// Invalid dates are dropped without notice, which would widen the search, so ValidateConditions
// has to come first. The date conditions compare fixed-width digit texts, for which text order
// equals time order.
QString OrderedGetSQL(const TOrderedGetConditions &c)
{
    QStringList extra;
    if (!c.ChuNo.isEmpty())
        extra << QStringLiteral("LTRIM(CHUNO) LIKE ") + likeValue(c.ChuNo);
    if (!c.Sinacd.isEmpty())
        extra << QStringLiteral("SINACD LIKE ") + likeValue(c.Sinacd);
    if (const QDate from = dateOf(c.MisdayFrom); from.isValid()) {
        // An order day begins at 20:35:01 of the day before; Monday's at that of Saturday.
        const QDate start = from.addDays(from.dayOfWeek() == Qt::Monday ? -2 : -1);
        extra << QStringLiteral("DAYTIME_IDX >=") + SqlQuote(ymd(start) + QStringLiteral("203501"));
    }
    // The order day closes at 20:35:00, one second before the next one begins, so neighbouring
    // days do not overlap. Tuesday 2026/03/31 as both first and last day covers '20260330203501'
    // to '20260331203500'; for Monday 2026/03/30 the start would be '20260328203501'.
    if (const QDate to = dateOf(c.MisdayTo); to.isValid())
        extra << QStringLiteral("DAYTIME_IDX <=") + SqlQuote(ymd(to) + QStringLiteral("203500"));
    if (const QDate from = dateOf(c.ShukkaFrom); from.isValid())
        extra << QStringLiteral("KAKUTEINOUKI >= ") + SqlQuote(ymd(from));
    if (const QDate to = dateOf(c.ShukkaTo); to.isValid())
        extra << QStringLiteral("KAKUTEINOUKI <= ") + SqlQuote(ymd(to));
    const QString conditions
        = extra.isEmpty() ? QString() : QStringLiteral(" AND ") + extra.join(QStringLiteral(" AND "));
    // UNION ALL keeps duplicates, so an order present in both tables is listed twice. The sort
    // stands outside the union to order the two tables' rows together.
    return QStringLiteral("SELECT * FROM (")
        + selectFrom(QStringLiteral("CHUMON20"), QStringLiteral(" "), c.TokuCD, conditions)
        + QStringLiteral(" UNION ALL ")
        + selectFrom(QStringLiteral("CHUMON21"), QStringLiteral("  "), c.TokuCD, conditions) + QStringLiteral(")")
        + QStringLiteral(" ORDER BY MISDAY DESC, MISNO DESC");
}

// OrderedCsv writes these above the values of TOrderedRow::texts(), so both must keep the same
// order and number.
QStringList OrderedColumnCaptions()
{
    return { QStringLiteral("状況"), QStringLiteral("種別"), QStringLiteral("お客様注文番号"),
        QStringLiteral("発注型式"), QStringLiteral("内部コード"), QStringLiteral("数量"), QStringLiteral("注文日"),
        QStringLiteral("出荷日") };
}

// Reads from the current position to the end and leaves the set open for the caller. The callback
// may be empty; it runs after the cursor has moved on, so it must not expect the row just read to
// be current.
QList<TOrderedRow> ReadOrderedRows(int set, const std::function<void()> &perRow)
{
    QList<TOrderedRow> rows;
    while (!SqlIsEof(set)) {
        auto v = [set](const char *column) { return SqlGetValueAsString(set, QLatin1String(column)); };
        TOrderedRow r;
        r.State = GetOrderStateText(v("KBN"), v("UPDFLG"));
        r.Sinacd = v("SINACD");
        r.Kind = GetPartsKindText(v("GYOUMKBN"), r.Sinacd);
        r.ChuNo = v("CHUNO");
        r.Catalog = v("SCATALOG");
        r.Suryo = v("SURYO");
        r.Misday = FormatYMD(v("MISDAY"));
        r.Shukka = FormatYMD(v("KAKUTEINOUKI"));
        rows << r;
        SqlMoveNext(set);
        if (perRow)
            perRow();
    }
    return rows;
}

// Every line ends in CR LF, including the last. The text is encoded as a whole into code page 932.
QByteArray OrderedCsv(const QList<TOrderedRow> &rows, bool withHeader)
{
    QString text;
    if (withHeader)
        text += JoinQuotedFields(OrderedColumnCaptions()) + QStringLiteral("\r\n");
    for (const TOrderedRow &r : rows)
        text += JoinQuotedFields(r.texts()) + QStringLiteral("\r\n");
    return Cp932::encode(text);
}

// The second member is built from the first, so the class must declare m_message before m_what;
// members are initialised in the order of declaration, not of this list.
EOrderedQuantityError::EOrderedQuantityError(QString text)
    : m_message(QStringLiteral("'%1' は数量の範囲（0～65535）外です").arg(text))
    , m_what(m_message.toUtf8())
{
}

TOrderedImport::TOrderedImport(QString folder, QString programFolder, Clock clock, Log log)
    : m_folder(std::move(folder))
    , m_programFolder(std::move(programFolder))
    , m_clock(std::move(clock))
    , m_log(std::move(log))
{
}

// A clock passed to the constructor replaces the system time, which makes stamps and file names
// repeatable.
QDateTime TOrderedImport::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

// Returns an empty path on refusal, which Make counts as an error. Any ".." in the code is
// refused, even inside a name such as "A..B".
QString TOrderedImport::FileNameFor(const QString &orderCode)
{
    const QString folder = QDir(m_folder).absolutePath() + u'/';
    // The file always lands in the part-file folder: a code that would name another place is
    // refused like a write error.
    if (orderCode.contains(u'/') || orderCode.contains(u'\\') || orderCode.contains(QLatin1String(".."))) {
        if (m_log)
            m_log(QStringLiteral("インポートエラー：") + folder + QStringLiteral("IMPORT_") + orderCode
                + QStringLiteral(".qmf"));
        return QString();
    }
    bool renamed = false;
    const QString path
        = PartsCsv::claimImportPath(folder, orderCode, now().toString(QStringLiteral("yyMMddhhmmss")), &renamed);
    if (renamed && m_log)
        m_log(QStringLiteral("同名ありファイル名変更：") + path);
    return path;
}

// With Catalog "ABC-20", the code "J8-100" goes to MirvTanCode and SinaCD becomes "ABC-20".
// "W9-55" stays in SinaCD and sets isOrnix. In both cases MirvCode is "ABC", taken from the
// catalogue text, while a plain code "XYZ-1" gives "XYZ" from itself.
TVaskParts TOrderedImport::PartOf(const TOrderedRow &row, const QString &stamp, const QString &programFolder)
{
    TVaskParts p;
    const QString &code = row.Sinacd;
    const QString &internal = row.Catalog;
    if (code.startsWith(QLatin1String("J8-")) || code.startsWith(QLatin1String("KELD-"))) {
        // A short order code: kept in the short-code field, the design is the internal code.
        p.MirvTanCode = code;
        p.SinaCD = internal;
    } else {
        p.isOrnix = code.startsWith(QLatin1String("W9-")) || code.startsWith(QLatin1String("ORNIX-"));
        p.SinaCD = code;
    }
    p.CatalogCD = internal;
    // The product type as a part file read back fills it.
    const QString source = (code.startsWith(QLatin1String("J8-")) || code.startsWith(QLatin1String("KELD-"))
                               || code.startsWith(QLatin1String("W9-")) || code.startsWith(QLatin1String("ORNIX-")))
        ? internal
        : code;
    p.MirvCode = source.section(u'-', 0, 0).left(16);

    const QString name = GetSinaName(internal, programFolder);
    p.SinaNm = name.isEmpty() ? QStringLiteral("該当データ無し") : name;
    const QString page = CutAtCommas(ReadTypeInfo(internal.section(u'-', 0, 0), programFolder), 1).value(0);
    p.Page = page == QLatin1String("999") ? QStringLiteral("HP掲載品") : page;

    p.Kind = u'1';
    bool ok = false;
    const qlonglong quantity = row.Suryo.trimmed().toLongLong(&ok);
    // Checked before the cast, because quint16 would wrap: 70000 would be saved as 4464. Text that
    // is not a number does not throw but gives quantity 0.
    if (ok && (quantity < 0 || quantity > 65535))
        throw EOrderedQuantityError(row.Suryo);
    p.Suryo = ok ? quint16(quantity) : quint16(0);
    p.SaveDate = stamp;
    p.Kousinday = stamp;
    return p;
}

// The part is built before a name is claimed, so a quantity error leaves no file behind. That
// exception is not caught here: it passes through Run and ends the import, with the row already
// counted as handled.
bool TOrderedImport::Make(const TOrderedRow &row)
{
    ++m_result.handled;
    TVaskFILE file;
    file.Ver = 200;
    file.Prop.PrtCount = 1;
    file.PartsRec.append(PartOf(row, now().toString(QStringLiteral("yyMMddhhmmss")), m_programFolder));
    // The name is claimed only for a part that was made.
    const QString path = FileNameFor(row.Sinacd);
    if (path.isEmpty()) {
        m_result.anyError = true;
        return false;
    }
    bool written = false;
    try {
        TQuarnQMF qmf;
        written = qmf.WriteFileQMF(path, &file) == 1;
    } catch (const std::exception &) {
        written = false; // logged below like any failed write
    }
    if (!written) {
        // Without this, a failed write could leave an empty or partial file under the claimed
        // name.
        QFile::remove(path); // the name claimed for it
        if (m_log)
            m_log(QStringLiteral("インポートエラー：") + path);
        m_result.anyError = true;
        return false;
    }
    ++m_result.saved;
    m_result.savedFiles << path;
    return true;
}

// A row that fails to save does not stop the loop; the result then has anyError set and saved
// lower than handled.
TOrderedImportResult TOrderedImport::Run(const QList<TOrderedRow> &rows)
{
    m_result = {};
    for (const TOrderedRow &row : rows)
        Make(row);
    return m_result;
}
