/*
 * Rewrites one Oracle statement for SQLite in a single pass over its tokens. translate builds a
 * Translator, whose constructor cuts the text into tokens and whose run first tests for the login
 * call, then copies or replaces token after token into m_out. The rules look ahead through nextSig
 * and at, which pass over spaces and comments. Sorting depends on put noting the last emitted
 * tokens and on the bracket depth, while a row limit is held back and appended at the end. All
 * this state belongs to one statement, so a Translator is used once.
 */
#include "OracleDialect.h"

#include <QHash>
#include <QList>

namespace OracleDialect {

namespace {

// Only a Word can match a keyword, so SYSDATE inside a text literal or a quoted name is copied
// unchanged.
enum class Kind
{
    Space,
    Comment,
    String,
    QuotedName,
    Number,
    Word,
    Symbol
};

// The text is the exact slice of the input, delimiters included, so joining all tokens gives the
// statement back.
struct Token
{
    Kind kind;
    QString text;
    bool significant() const { return kind != Kind::Space && kind != Kind::Comment; }
    bool isWord(const char *w) const
    {
        return kind == Kind::Word && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *s) const { return kind == Kind::Symbol && text == QLatin1String(s); }
};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
// Letters of every script count, so a Japanese column name is one Word; $ and # may continue a
// name but not start one.
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// Each turn consumes at least one character, which ends the loop. The comment tests must stay
// ahead of the symbol fallback, or "--" would become two minus signs.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        const QChar c = s[i];
        Kind kind;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            kind = Kind::Space;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            kind = Kind::Comment;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            kind = Kind::Comment;
        } else if (c == u'\'' || c == u'"') {
            // A doubled delimiter stands for itself; an unterminated literal runs to the
            // end and is left for the database to reject.
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            kind = c == u'\'' ? Kind::String : Kind::QuotedName;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && s[i].isDigit())
                ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                // The exponent is taken only when a digit follows: "1E5" is one number, while
                // "1EX" gives the number 1 and the word EX.
                qsizetype j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-'))
                    ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit())
                        ++i;
                }
            }
            kind = Kind::Number;
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(s[i]))
                ++i;
            kind = Kind::Word;
        } else {
            ++i;
            // Two-character operators stay one token, so a test for "<" cannot match the start of
            // "<=".
            static const char *pairs[] = { "<=", ">=", "<>", "!=", "||" };
            for (const char *p : pairs) {
                if (i < n && c == QLatin1Char(p[0]) && s[i] == QLatin1Char(p[1])) {
                    ++i;
                    break;
                }
            }
            kind = Kind::Symbol;
        }
        out.append(Token { kind, s.mid(start, i - start) });
    }
    return out;
}

// The value of a string literal token, or null for '' (Oracle's empty text is NULL).
QVariant literalValue(const Token &t)
{
    if (t.isWord("NULL"))
        return QVariant();
    QString body = t.text.mid(1, t.text.size() - 2);
    body.replace(QLatin1String("''"), QLatin1String("'"));
    return body.isEmpty() ? QVariant() : QVariant(body);
}

QString quoted(const QString &text)
{
    QString q = text;
    q.replace(u'\'', QLatin1String("''"));
    return u'\'' + q + u'\'';
}

// Schemas of the maker's server that live in the one local database.
bool isSchema(const Token &t) { return t.isWord("NOLTUSER") || t.isWord("KELDWEB"); }
// Packages whose functions are plain functions "<package>__<function>" here.
bool isPackage(const Token &t) { return t.isWord("QUARN_CALCPRICE_PKG"); }

class Translator
{
public:
    Translator(const QString &text, const std::function<qint64(const QString &)> &nextValue, const QDateTime &now)
        : m_tokens(tokenize(text))
        , m_nextValue(nextValue)
        , m_now(now)
    {
    }

    Statement run()
    {
        Statement st;
        // A login call returns before any rewriting, with sql left empty and no sequence value
        // drawn.
        if (loginCall(st))
            return st;
        QHash<QString, qint64> sequenceValues; // one value per sequence and statement, as a row gets
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            const Token &t = m_tokens[i];
            if (!t.significant()) {
                m_out += t.text;
                continue;
            }
            // Either index may be the token count; at then yields a blank token that no rule
            // matches.
            const qsizetype n1 = nextSig(i), n2 = nextSig(n1);
            if (t.isSymbol("@") && at(n1).kind == Kind::Word) {
                i = n1; // database link: every linked database is this one
                continue;
            }
            // The dot test lets only the head of a dotted chain through: in A.B.C the rule can
            // apply at A, not at B.
            if (t.kind == Kind::Word && at(n1).isSymbol(".") && at(n2).kind == Kind::Word && !prevIsDot(i)) {
                if (at(n2).isWord("NEXTVAL")) {
                    // The upper-case key makes s.nextval and S.NEXTVAL share one number. The
                    // callback runs during translation, so the number is drawn before the SQL is
                    // executed.
                    const QString name = t.text.toUpper();
                    if (!sequenceValues.contains(name))
                        sequenceValues.insert(name, m_nextValue(name));
                    put(QString::number(sequenceValues.value(name)));
                    i = n2;
                    continue;
                }
                if (isSchema(t)) {
                    // Stopping on the dot drops prefix and dot together, since the loop then steps
                    // to the name: NOLTUSER.T becomes T.
                    i = n1;
                    continue;
                }
                if (isPackage(t)) {
                    put(t.text + QLatin1String("__") + at(n2).text);
                    i = n2;
                    continue;
                }
            }
            if (t.isWord("SYSDATE") && !prevIsDot(i) && !at(n1).isSymbol("(")) {
                QDateTime time = m_now;
                if ((at(n1).isSymbol("-") || at(n1).isSymbol("+")) && at(n2).kind == Kind::Number) {
                    // SYSDATE - 0.5 gives days = -0.5 and a shift of -43200000 ms, twelve hours
                    // back. The offset is consumed here, so the database sees one plain text
                    // literal.
                    const double days = at(n2).text.toDouble() * (at(n1).isSymbol("-") ? -1 : 1);
                    time = time.addMSecs(qint64(days * 86400000.0));
                    i = n2;
                }
                put(quoted(dateText(time)));
                continue;
            }
            if (t.kind == Kind::String && t.text == QLatin1String("''")) {
                put(QStringLiteral("NULL"));
                continue;
            }
            if (t.isWord("ROWNUM") && at(n2).kind == Kind::Number
                && (at(n1).isSymbol("=") || at(n1).isSymbol("<=") || at(n1).isSymbol("<"))) {
                // "<= 10" gives 10, "< 10" gives 9 and "= 1" gives 1.
                qint64 limit = at(n2).text.toLongLong();
                if (at(n1).isSymbol("<"))
                    --limit;
                if (at(n1).isSymbol("=") && limit != 1)
                    limit = 0; // ROWNUM = n > 1 matches no row in Oracle
                // Several conditions keep the tightest limit: 10 followed by 4 leaves 4.
                m_limit = m_limit < 0 ? limit : qMin(m_limit, limit);
                // A condition that is true for every row keeps the surrounding WHERE and AND
                // valid.
                put(QStringLiteral("1 = 1"));
                i = n2;
                continue;
            }
            if (t.isSymbol("(")) {
                ++m_depth;
            } else if (t.isSymbol(")")) {
                // The sort item must be closed before the depth drops and the bracket is written,
                // so that its NULLS text lands inside the brackets.
                closeOrderItem(true);
                --m_depth;
            } else if (t.isSymbol(",")) {
                closeOrderItem(false);
            } else if (t.isWord("ORDER") && at(n1).isWord("BY")) {
                put(t.text);
                m_out += between(i, n1);
                put(at(n1).text);
                // Remembering the depth tells a comma between sort items from one between function
                // arguments.
                m_orderDepths.append(m_depth);
                i = n1;
                continue;
            } else if (t.isWord("LIMIT") || t.isWord("OFFSET") || t.isWord("FOR")) {
                closeOrderItem(true);
            } else if (t.isSymbol(";") && nextSig(i) >= m_tokens.size()) {
                // Dropped because NULLS and LIMIT text may still be appended, and it has to stand
                // inside the statement.
                continue; // a closing semicolon of the one statement
            }
            put(t.text);
        }
        // The last sort item has no comma after it, so it is closed here, ahead of LIMIT as
        // SQLite's grammar requires.
        closeOrderItem(true);
        if (m_limit >= 0)
            m_out += QLatin1String(" LIMIT ") + QString::number(m_limit);
        st.sql = m_out;
        return st;
    }

private:
    const Token &at(qsizetype i) const
    {
        // The blank token spares callers a range check before they look ahead.
        static const Token none { Kind::Space, QString() };
        return i >= 0 && i < m_tokens.size() ? m_tokens[i] : none;
    }
    qsizetype nextSig(qsizetype i) const
    {
        for (++i; i < m_tokens.size(); ++i)
            if (m_tokens[i].significant())
                return i;
        return m_tokens.size();
    }
    bool prevIsDot(qsizetype i) const
    {
        for (--i; i >= 0; --i)
            if (m_tokens[i].significant())
                return m_tokens[i].isSymbol(".");
        return false;
    }
    QString between(qsizetype a, qsizetype b) const
    {
        QString s;
        for (qsizetype k = a + 1; k < b; ++k)
            s += m_tokens[k].text;
        return s;
    }
    void put(const QString &text)
    {
        // Code tokens go through here rather than straight into m_out, because closeOrderItem
        // judges an item by the last two of them. Spaces and comments bypass it.
        m_out += text;
        m_beforeLast = m_last;
        m_last = text.toUpper();
    }

    // Oracle sorts NULL as the highest value: last when ascending, first when
    // descending; SQLite does the opposite, so every ORDER BY item says it.
    void closeOrderItem(bool endsClause)
    {
        // In "ORDER BY F(A, B) DESC, C" the comma inside F is at depth 1 and ignored. The outer
        // one finds DESC and adds NULLS FIRST, and C gets NULLS LAST at the end.
        if (m_orderDepths.isEmpty() || m_orderDepths.last() != m_depth)
            return;
        if (m_last == QLatin1String("DESC"))
            m_out += QLatin1String(" NULLS FIRST");
        else if (!((m_last == QLatin1String("FIRST") || m_last == QLatin1String("LAST"))
                     && m_beforeLast == QLatin1String("NULLS")))
            m_out += QLatin1String(" NULLS LAST");
        m_last.clear();
        if (endsClause)
            m_orderDepths.removeLast();
    }

    // SELECT NOLT_AUTH(a, b) [FROM DUAL]
    bool loginCall(Statement &st) const
    {
        // With semicolons, spaces and comments left out, the call has seven tokens, or nine with
        // FROM DUAL; its arguments are at 3 and 5.
        QList<const Token *> sig;
        for (const Token &t : m_tokens)
            if (t.significant() && !t.isSymbol(";"))
                sig.append(&t);
        const bool shape = (sig.size() == 7 || (sig.size() == 9 && sig[7]->isWord("FROM") && sig[8]->isWord("DUAL")))
            && sig[0]->isWord("SELECT") && sig[1]->isWord("NOLT_AUTH") && sig[2]->isSymbol("(") && sig[4]->isSymbol(",")
            && sig[6]->isSymbol(")");
        if (!shape)
            return false;
        // Any other argument, such as a column or an expression, makes this an ordinary statement
        // for the translation.
        for (int k : { 3, 5 })
            if (sig[k]->kind != Kind::String && !sig[k]->isWord("NULL"))
                return false;
        st.loginFunction = true;
        st.loginId = literalValue(*sig[3]);
        st.loginPassword = literalValue(*sig[5]);
        return true;
    }

    QList<Token> m_tokens;
    std::function<qint64(const QString &)> m_nextValue;
    QDateTime m_now;
    QString m_out;
    QString m_last, m_beforeLast; // the last two emitted tokens, upper case
    int m_depth = 0;
    // A stack, because a subquery or window clause may hold its own ORDER BY inside an outer one.
    QList<int> m_orderDepths;
    // Negative means that no ROWNUM condition was met; 0 is a real limit that returns no rows.
    qint64 m_limit = -1;
};

} // namespace

// Zero-padded fields from year down to second make text order equal to time order.
QString dateText(const QDateTime &time) { return time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

Statement translate(
    const QString &statement, const std::function<qint64(const QString &)> &nextValue, const QDateTime &now)
{
    return Translator(statement, nextValue, now).run();
}

} // namespace OracleDialect
