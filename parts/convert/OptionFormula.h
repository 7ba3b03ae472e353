#pragma once
// Option lists of the conversion tables and the values of their formula sources, shared by
// the standard-code and the Dulm-code conversions.
//
// An option list is a text of items joined by "|"; an item is a source, a comma and one or
// more targets joined by ";". A source is a parameter name or a formula over names with
// "+", "-", "*" and "/". A formula's value is found by putting the values of the names in
// place of the names, whole names only (so "A" never touches "AC" or "BA"), and
// evaluating the result with the formula library.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// Names and values of a code's parameters in code order; the first of a name counts.
using TNameValues = QList<QPair<QString, QString>>;

// The value of the first entry of that name, or nullptr.
const QString *FindNameValue(const TNameValues &list, const QString &name);

struct TOptionItem
{
    QString Source;
    QStringList Targets;
};

// The items of an option list, each trimmed; empty items are skipped, an item without a
// comma has no targets.
QList<TOptionItem> SplitOptionList(const QString &list);

// A source holding "+", "-", "*" or "/".
bool IsFormulaSource(const QString &source);

// The operands of a formula source: the source split at "+", "-", "*" and "/", blanks
// removed (and parentheses too when asked), empty pieces dropped.
QStringList FormulaOperands(const QString &source, bool removeParentheses);

// The formula with every whole name that the list holds replaced by its value. nullopt when
// such a value is not a decimal number.
std::optional<QString> SubstituteNames(const QString &formula, const TNameValues &values);

// The value of a formula source, or nullopt when a value is not a number or the formula
// library refuses the text.
std::optional<double> EvaluateOptionFormula(const QString &source, const TNameValues &values);

// The shortest decimal text of a value, without exponent ("150", "0.25", "-3").
QString ShortestDecimal(double value);

// Brackets of the code patterns. Present: both found, the closing one after the opening
// one, inner = the text between. Missing: neither found. Unbalanced: anything else.
enum class TBracketState
{
    Missing,
    Present,
    Unbalanced
};
TBracketState FindBracketed(const QString &text, QChar open, QChar close, QString &inner);

// Replaces the first occurrence; false when there is none.
bool ReplaceFirst(QString &text, const QString &what, const QString &with);
