// The export, the evaluation with definitions and the exception type.

#include "QuarnWeightCalc.h"

#include "FormulaEvaluator.h"
#include "FormulaFaults.h"

#include <cstring>

namespace {

// A definition line "name(a,b)=body" becomes a user function, any other line a variable
// behind the constants. Blanks are removed from the left side of a function.
void SplitDefinitions(const QStringList &definitions, TVariableList &variables, TFunctionList &functions)
{
    for (const QString &line : definitions) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        QString left = equals < 0 ? line : line.left(equals);
        const QString right = equals < 0 ? QString() : line.mid(equals + 1);
        const qsizetype open = left.indexOf(QLatin1Char('('));
        const qsizetype close = left.indexOf(QLatin1Char(')'));
        if (open < 0 && close < 0) {
            // Formula texts are bytes; any character outside ASCII is a syntax error either way.
            variables.append(left.toUtf8(), right.toUtf8());
            continue;
        }
        left.remove(QLatin1Char(' '));
        const qsizetype first = left.indexOf(QLatin1Char('('));
        const qsizetype firstClose = left.indexOf(QLatin1Char(')'));
        const qsizetype last = left.lastIndexOf(QLatin1Char(')'));
        // A ')' with no '(' before it, a '(' with no ')' after it, or text behind the ')'.
        if (first < 0 || firstClose < first || !left.endsWith(QLatin1Char(')')))
            FormulaFaults::invalidIdentDefinition(line);
        if (left.count(QLatin1Char('(')) > 1 || left.count(QLatin1Char(')')) > 1)
            FormulaFaults::invalidFunctionDefinition(line);
        TUserFunction function;
        function.name = left.left(first).toUtf8();
        const QString parameters = left.mid(first + 1, last - first - 1);
        if (!parameters.isEmpty()) {
            for (const QString &parameter : parameters.split(QLatin1Char(',')))
                function.parameters.append(parameter.toUtf8());
        }
        function.body = right.toUtf8();
        functions.append(function);
    }
}

double evaluate(std::string_view formula, const QStringList *definitions)
{
    TFunctionList functions;
    TEvaluationState state;
    if (!definitions || definitions->isEmpty())
        return EvaluateFormula(formula, TVariableList::constants(), functions, state);
    TVariableList variables = TVariableList::constants();
    SplitDefinitions(*definitions, variables, functions);
    return EvaluateFormula(formula, variables, functions, state);
}

} // namespace

EWeightCalcError::EWeightCalcError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

EWeightCalcError::~EWeightCalcError() = default;

QString EWeightCalcError::message() const { return QString::fromUtf8(what()); }

double EvaluateWithDefinitions(const QByteArray &formulaCp932, const QStringList *definitions)
{
    return evaluate(std::string_view(formulaCp932.constData(), size_t(formulaCp932.size())), definitions);
}

extern "C" double Quarn_WeightCalc(const char *formulaCp932)
{
    if (!formulaCp932 || !*formulaCp932)
        return -1.0;
    return evaluate(std::string_view(formulaCp932, std::strlen(formulaCp932)), nullptr);
}
