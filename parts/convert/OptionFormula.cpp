/*
 * Splits option lists, takes formula texts apart and calculates formulas whose names stand for
 * values. An evaluation first replaces the known names by plain decimal numbers and then passes
 * the text to the formula library; failure at either step gives an empty optional. The functions
 * share no state.
 */
#include "OptionFormula.h"

#include "Cp932.h"
#include "QuarnWeightCalc.h"

#include <QLocale>

namespace {

// Limited to ASCII, so Japanese characters and full-width letters do not start a name and are
// copied unchanged.
bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

// The pointer leads into the list and is valid only while the list exists unchanged. Of duplicate
// names the first wins.
const QString *FindNameValue(const TNameValues &list, const QString &name)
{
    for (const auto &entry : list)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

QList<TOptionItem> SplitOptionList(const QString &list)
{
    QList<TOptionItem> items;
    for (const QString &raw : list.split(u'|')) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        // Only the first comma separates source and targets: "A+B,X;Y|C" gives "A+B" with targets
        // X and Y, then "C" with none.
        const qsizetype comma = item.indexOf(u',');
        TOptionItem o;
        o.Source = (comma < 0 ? item : item.left(comma)).trimmed();
        if (comma >= 0)
            for (const QString &t : item.mid(comma + 1).split(u';'))
                if (!t.trimmed().isEmpty())
                    o.Targets.append(t.trimmed());
        items.append(o);
    }
    return items;
}

bool IsFormulaSource(const QString &source)
{
    // A sign counts as an operator, so "-5" is a formula too.
    for (const QChar c : source)
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/')
            return true;
    return false;
}

QStringList FormulaOperands(const QString &source, bool removeParentheses)
{
    QStringList out;
    QString current;
    // Skipping empty text means that a leading sign or two operators in a row yield no empty
    // operand. "(A+B)*2" gives A, B and 2 with parentheses removed, otherwise "(A", "B)" and 2.
    const auto flush = [&] {
        if (!current.isEmpty())
            out.append(current);
        current.clear();
    };
    for (const QChar c : source) {
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/')
            flush();
        else if (c.isSpace() || (removeParentheses && (c == u'(' || c == u')')))
            continue;
        else
            current += c;
    }
    flush();
    return out;
}

// The text is read once from left to right, so inserted values are not searched for names again.
// An unknown name is copied as it is, but a known name whose value is not a number makes the whole
// result empty.
std::optional<QString> SubstituteNames(const QString &formula, const TNameValues &values)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = formula.size();
    while (i < n) {
        const QChar c = formula[i];
        if (isAsciiLetter(c) || c == u'_') {
            qsizetype j = i + 1;
            while (j < n && (isAsciiLetter(formula[j]) || isAsciiDigit(formula[j]) || formula[j] == u'_'))
                ++j;
            const QString name = formula.mid(i, j - i);
            if (const QString *value = FindNameValue(values, name)) {
                bool ok = false;
                const double v = QLocale::c().toDouble(value->trimmed(), &ok);
                if (!ok)
                    return std::nullopt;
                // The parentheses keep a negative value apart from the operator before it: "A-B"
                // with 5 and -3 becomes "5-(-3)", not "5--3".
                out += v < 0 ? u'(' + ShortestDecimal(v) + u')' : ShortestDecimal(v);
            } else {
                out += name;
            }
            i = j;
        } else if (isAsciiDigit(c) || c == u'.') {
            // A number in any of the library's forms ("1Fh", "101b") is copied whole, so
            // that its letters are never taken for names.
            qsizetype j = i + 1;
            while (j < n && (isAsciiLetter(formula[j]) || isAsciiDigit(formula[j]) || formula[j] == u'.'))
                ++j;
            out += formula.mid(i, j - i);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::optional<double> EvaluateOptionFormula(const QString &source, const TNameValues &values)
{
    const std::optional<QString> formula = SubstituteNames(source, values);
    if (!formula || formula->trimmed().isEmpty())
        return std::nullopt;
    try {
        return Quarn_WeightCalc(Cp932::encode(*formula).constData());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString ShortestDecimal(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    // The fixed format avoids exponents, whose "e" would put a letter into the formula text: 1e-7
    // is written 0.0000001.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

TBracketState FindBracketed(const QString &text, QChar open, QChar close, QString &inner)
{
    inner.clear();
    const qsizetype o = text.indexOf(open);
    // The closing mark is searched after the opening one, so "a)b(" is unbalanced. Nesting is not
    // followed: "(a(b))" gives "a(b".
    const qsizetype c = o < 0 ? -1 : text.indexOf(close, o + 1);
    if (o < 0 && !text.contains(close))
        return TBracketState::Missing;
    if (o < 0 || c < 0)
        return TBracketState::Unbalanced;
    inner = text.mid(o + 1, c - o - 1);
    return TBracketState::Present;
}

bool ReplaceFirst(QString &text, const QString &what, const QString &with)
{
    // When nothing is found the text stays unchanged; an empty search text matches at the start
    // and inserts the replacement there.
    const qsizetype at = text.indexOf(what);
    if (at < 0)
        return false;
    text.replace(at, what.size(), with);
    return true;
}
