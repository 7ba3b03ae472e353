/*
 * Gives a SQLite connection the SQL functions of an Oracle-like server, written against SQLite's
 * callback interface. registerAll ties SQL names to the callbacks, which read their arguments as
 * QString, do the work in Qt types and hand the answer back as UTF-8 text. Date texts come in
 * through parseDate or parseWithFormat and go out through formatDate or the dialect's own date
 * text. formatTokens splits a format for both directions, so a new format element needs a case in
 * both. The price callback also runs a query on the connection that called it.
 */
#include "ServerFunctions.h"

#include "OracleDialect.h"
#include "OstrelServer.h"

#include <QCryptographicHash>
#include <QLocale>

#include <sqlite3.h>

namespace ServerFunctions {

namespace {

QString argText(sqlite3_value *v)
{
    // The text call must come before sqlite3_value_bytes: it may convert the value to UTF-8, and
    // the byte count then belongs to that form. SQL NULL gives a null pointer and so a null
    // QString.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is destroyed
    // when this function returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *ctx, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// The date of a stored value: a date text, or an integer of 8 or 14 digits that a
// text of digits became in a DATE column.
QDateTime valueDate(sqlite3_value *v)
{
    // The number is turned back into its digits for parseDate: 20260115 becomes "20260115" and is
    // read as yyyyMMdd. A float loses its fraction on the way.
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT)
        return parseDate(QString::number(sqlite3_value_int64(v)));
    return parseDate(argText(v));
}

// One piece of a date format. literal has a meaning only when kind is Literal; the other kinds
// carry an empty QChar.
struct FormatToken
{
    enum Kind
    {
        Literal,
        Year4,
        Year2,
        Month,
        Day,
        Hour24,
        Hour12,
        Minute,
        Second
    } kind;
    QChar literal;
};

// Scans from left to right and takes the first table name that fits at each position.
// "YYMMDDHH24MISS" gives Year2, Month, Day, Hour24, Minute, Second.
QList<FormatToken> formatTokens(const QString &format)
{
    // Longer names must stand before their own prefixes. With "YY" ahead of "YYYY" a four-digit
    // year would become two Year2 tokens, and with "HH" first "HH24" would leave "2" and "4" as
    // literals.
    static const struct
    {
        const char *name;
        FormatToken::Kind kind;
    } names[] = {
        { "YYYY", FormatToken::Year4 },
        { "HH24", FormatToken::Hour24 },
        { "HH12", FormatToken::Hour12 },
        { "YY", FormatToken::Year2 },
        { "MM", FormatToken::Month },
        { "DD", FormatToken::Day },
        { "HH", FormatToken::Hour12 },
        { "MI", FormatToken::Minute },
        { "SS", FormatToken::Second },
    };
    QList<FormatToken> out;
    // Lower-case formats work because of this, but letters that end up as literals are upper-cased
    // too.
    const QString f = format.toUpper();
    qsizetype i = 0;
    while (i < f.size()) {
        bool matched = false;
        for (const auto &n : names) {
            const QLatin1String name(n.name);
            if (f.mid(i, name.size()) == name) {
                out.append({ n.kind, QChar() });
                i += name.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            out.append({ FormatToken::Literal, f[i++] });
    }
    return out;
}

// Serves one and two arguments. NULL stays NULL, while a text that cannot be read as a date makes
// the SQL statement fail instead of giving NULL.
void toDateFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // A number is written out as whole digits first, so that it takes the same parsing path as a
    // text.
    const QString text
        = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? argText(argv[0]) : QString::number(sqlite3_value_int64(argv[0]));
    const QDateTime time = argc > 1 ? parseWithFormat(text, argText(argv[1])) : parseDate(text);
    if (!time.isValid()) {
        resultError(ctx, QStringLiteral("日付の形式が書式と一致しません：") + text);
        return;
    }
    resultText(ctx, OracleDialect::dateText(time));
}

void toCharFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Without a format, a number is not tried as a date; it goes back unchanged and keeps its
    // SQLite type. With a format, the same number is read as date digits by valueDate.
    if (argc == 1 && type != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QDateTime time = valueDate(argv[0]);
    if (!time.isValid()) {
        resultError(ctx, QStringLiteral("日付ではない値です：") + argText(argv[0]));
        return;
    }
    resultText(ctx, argc > 1 ? formatDate(time, argText(argv[1])) : OracleDialect::dateText(time));
}

// ostrel_sysdate([days]): the server's time, moved by a number of days.
void sysdateFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QDateTime time = OstrelServer::now();
    // A day has 86,400,000 ms, so fractions of a day work: 0.5 adds 12 hours and -1 goes back one
    // day.
    if (argc > 0)
        time = time.addMSecs(qint64(sqlite3_value_double(argv[0]) * 86400000.0));
    resultText(ctx, OracleDialect::dateText(time));
}

void zoxEncryptFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL must be caught here, since argText would turn it into an empty string and the result
    // would be the hash of an empty password.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, zoxEncrypt(argText(argv[0])));
}

void nvlFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Only SQL NULL selects the second argument; an empty text counts as a value and is returned.
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// The column counterpart of argText, with the same order of calls. A NULL column becomes a null
// QString, which the isEmpty tests in priceFunction treat like an empty text.
QString columnText(sqlite3_stmt *st, int col)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

// quarn_calcprice_pkg.quarnpcalc(code, catalogue code, quantity, 'INI' | 'TXT'): the price
// of a code from the rule table, as name=value lines or as a printable text.
void priceFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString code = argText(argv[0]);
    const QString catalog = argText(argv[1]);
    const bool ini = argText(argv[3]).compare(QLatin1String("INI"), Qt::CaseInsensitive) == 0;
    // The query runs on the connection that is executing the calling statement, so it also sees
    // that connection's uncommitted changes.
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *st = nullptr;
    // A rule applies when its CODE_PREFIX begins the catalogue code (?1) or the ordered code (?2).
    // Rules that fit the catalogue code come first, then the longer prefix wins: for catalogue
    // code "ABC100", prefix "ABC" beats "AB", and "AB" still beats a longer prefix that fits only
    // the ordered code.
    const char *sql
        = "SELECT * FROM QUARN_PRICE_RULE WHERE substr(?1, 1, length(CODE_PREFIX)) = CODE_PREFIX "
          "OR substr(?2, 1, length(CODE_PREFIX)) = CODE_PREFIX "
          "ORDER BY substr(?1, 1, length(CODE_PREFIX)) = CODE_PREFIX DESC, length(CODE_PREFIX) DESC LIMIT 1";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    // The bind order is the reverse of the SQL function's arguments: the catalogue code is
    // parameter 1 and the code is parameter 2.
    const QByteArray c1 = catalog.toUtf8(), c2 = code.toUtf8();
    sqlite3_bind_text(st, 1, c1.constData(), int(c1.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, c2.constData(), int(c2.size()), SQLITE_TRANSIENT);
    // Keyed by the upper-cased column name, so the lookups below do not depend on how the table
    // spells its columns. It stays empty when no rule matches.
    QHash<QString, QString> rule;
    if (sqlite3_step(st) == SQLITE_ROW) {
        for (int k = 0; k < sqlite3_column_count(st); ++k)
            rule.insert(QString::fromUtf8(sqlite3_column_name(st, k)).toUpper(), columnText(st, k));
    }
    sqlite3_finalize(st);

    QString answer;
    // Only STATUS 2 lets a price through. A table without that column counts as 2, but a NULL in
    // it does not. The refusal is returned as ordinary text, so the SQL statement itself succeeds
    // and the caller has to look for the error in the answer.
    if (rule.isEmpty() || rule.value(QStringLiteral("STATUS"), QStringLiteral("2")) != QLatin1String("2")) {
        const QString reason
            = rule.isEmpty() ? QStringLiteral("価格の登録がない型式です") : rule.value(QStringLiteral("ERRMES"));
        answer = ini ? QStringLiteral("ERROR=") + reason + QLatin1String("\r\n")
                     : QStringLiteral("価格計算エラー：") + reason;
        resultText(ctx, answer);
        return;
    }
    // The used ranges: NUMMINk neither empty nor 0.
    QList<QStringList> ranges;
    // Each range keeps its column number as its first entry, because gaps are allowed: with
    // NUMMIN2 at 0, ranges 1 and 3 are written as R1_ and R3_ and are not renumbered.
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        const QString min = rule.value(QStringLiteral("NUMMIN") + n);
        if (!min.isEmpty() && min != QLatin1String("0"))
            ranges.append({ n, min, rule.value(QStringLiteral("NUMMAX") + n), rule.value(QStringLiteral("URI") + n),
                rule.value(QStringLiteral("SITANKA") + n), rule.value(QStringLiteral("NOUKI") + n) });
    }
    if (ini) {
        answer += QStringLiteral("SINANM=") + rule.value(QStringLiteral("SINANM")) + QLatin1String("\r\n");
        // Passing the six values in one arg() call replaces the markers in a single pass, so a
        // percent sign inside a value is not taken for a marker.
        for (const QStringList &r : ranges)
            answer += QStringLiteral("R%1_MIN=%2\r\nR%1_MAX=%3\r\nR%1_URI=%4\r\nR%1_SIRE=%5\r\nR%1_NOUKI=%6\r\n")
                          .arg(r[0], r[1], r[2], r[3], r[4], r[5]);
    } else {
        answer = QStringLiteral("作成日時：") + OracleDialect::dateText(OstrelServer::now()) + QLatin1String("\r\n")
            + QStringLiteral("発注型式：") + code + QLatin1String("\r\n") + QStringLiteral("内部コード：") + catalog
            + QLatin1String("\r\n") + QStringLiteral("品名：") + rule.value(QStringLiteral("SINANM"))
            + QLatin1String("\r\n");
        // The printable form shows URI as the unit price and leaves out the SITANKA value, which
        // only the INI form carries, as Rn_SIRE.
        for (const QStringList &r : ranges)
            answer += QStringLiteral("  %1～%2個　単価 %3円　出荷 %4日目\r\n").arg(r[1], r[2], r[3], r[5]);
    }
    resultText(ctx, answer);
}

} // namespace

// Hashes "ZOX:" plus the UTF-8 password with SHA-256 and returns 64 upper-case hex digits. Values
// already stored match only while the prefix, the encoding and the letter case stay as they are.
QString zoxEncrypt(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash("ZOX:" + password.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
}

// Tries the forms in turn; each must fit the whole trimmed text. "2026/01/15" fails the two forms
// with a time and fits the third, which gives midnight.
QDateTime parseDate(const QString &input)
{
    const QString text = input.trimmed();
    static const char *forms[] = { "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd HH:mm", "yyyy/MM/dd", "yyyy-MM-dd HH:mm:ss",
        "yyyy-MM-dd", "yyyyMMddHHmmss", "yyyyMMdd" };
    for (const char *form : forms) {
        const QDateTime t = QDateTime::fromString(text, QLatin1String(form));
        if (t.isValid())
            return t;
    }
    return QDateTime();
}

QString formatDate(const QDateTime &time, const QString &format)
{
    QString out;
    const QDate d = time.date();
    const QTime t = time.time();
    // Pads to two digits, so 5 becomes "05".
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (const FormatToken &tok : formatTokens(format)) {
        switch (tok.kind) {
        case FormatToken::Literal:
            out += tok.literal;
            break;
        case FormatToken::Year4:
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        case FormatToken::Year2:
            out += two(d.year() % 100);
            break;
        case FormatToken::Month:
            out += two(d.month());
            break;
        case FormatToken::Day:
            out += two(d.day());
            break;
        case FormatToken::Hour24:
            out += two(t.hour());
            break;
        case FormatToken::Hour12:
            // Hours 0 and 12 both show as 12, and 13 shows as 01.
            out += two(t.hour() % 12 == 0 ? 12 : t.hour() % 12);
            break;
        case FormatToken::Minute:
            out += two(t.minute());
            break;
        case FormatToken::Second:
            out += two(t.second());
            break;
        }
    }
    return out;
}

// Walks the tokens and the text side by side, with pos as the next unread character. Fields the
// text does not reach keep the defaults below: "2026/03" with "YYYY/MM/DD" gives 1 March 2026 at
// midnight.
QDateTime parseWithFormat(const QString &text, const QString &format)
{
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    qsizetype pos = 0;
    const QString s = text.trimmed();
    for (const FormatToken &tok : formatTokens(format)) {
        if (pos >= s.size())
            break; // missing trailing fields keep their defaults
        if (tok.kind == FormatToken::Literal) {
            // Any non-digit may stand for a separator, so "2026-01-15" fits "YYYY/MM/DD". When a
            // digit stands there, the separator is passed over without consuming it, so "20260115"
            // fits as well.
            if (s[pos] == tok.literal || (!s[pos].isDigit() && !tok.literal.isLetterOrNumber()))
                ++pos;
            continue;
        }
        // This is an upper limit: a field ends early at a non-digit, so "2026/1/5" is read too. A
        // field without a digit makes the text invalid.
        const int width = tok.kind == FormatToken::Year4 ? 4 : 2;
        qsizetype end = pos;
        while (end < s.size() && end - pos < width && s[end].isDigit())
            ++end;
        if (end == pos)
            return QDateTime();
        const int value = s.mid(pos, end - pos).toInt();
        pos = end;
        switch (tok.kind) {
        case FormatToken::Year4:
            year = value;
            break;
        case FormatToken::Year2:
            year = 2000 + value;
            break;
        case FormatToken::Month:
            month = value;
            break;
        case FormatToken::Day:
            day = value;
            break;
        case FormatToken::Hour24:
        case FormatToken::Hour12:
            hour = value;
            break;
        case FormatToken::Minute:
            minute = value;
            break;
        case FormatToken::Second:
            second = value;
            break;
        case FormatToken::Literal:
            break;
        }
    }
    // Text left over after the last token means that the format does not fit, such as a time
    // behind a date-only format.
    if (pos < s.size())
        return QDateTime();
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    // The fields were taken without range checks; month 13, 30 February or hour 24 is refused
    // here.
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

// Stops at the first failure; the functions registered before it remain on the connection.
int registerAll(sqlite3 *db)
{
    struct Def
    {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
        bool deterministic;
    };
    // SQLite picks a function by name and argument count, so an optional argument needs one entry
    // per count. The deterministic flag lets SQLite reuse a result for equal arguments, so it must
    // stay off for functions that read the clock or a table.
    static const Def defs[] = {
        { "ZOX_ENCRYPT", 1, zoxEncryptFunction, true },
        { "TO_DATE", 1, toDateFunction, true },
        { "TO_DATE", 2, toDateFunction, true },
        { "TO_CHAR", 1, toCharFunction, true },
        { "TO_CHAR", 2, toCharFunction, true },
        { "NVL", 2, nvlFunction, true },
        { "ostrel_date", 1, toDateFunction, true }, // the stored form of a date value
        { "ostrel_sysdate", 0, sysdateFunction, false },
        { "ostrel_sysdate", 1, sysdateFunction, false },
        { "QUARN_CALCPRICE_PKG__QUARNPCALC", 4, priceFunction, false },
    };
    for (const Def &d : defs) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, d.name, d.args, flags, nullptr, d.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace ServerFunctions
