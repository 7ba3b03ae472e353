/*
 * Turns each kind of evaluation failure into its message text and throws it as an
 * EWeightCalcError. The throw itself sits in fail() alone, through which the other functions go.
 * Names and token texts arrive as byte views and pass through latin1() before they join a message.
 */
#include "FormulaFaults.h"

#include "QuarnWeightCalc.h"

namespace FormulaFaults {

namespace {

// Latin-1 gives one character per byte, so code page 932 bytes cannot fail to convert, though a
// two-byte character shows as two. The size is passed because a view need not end in a null.
QString latin1(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

} // namespace

void fail(const QString &message) { throw EWeightCalcError(message); }

void syntaxError() { fail(QStringLiteral("syntax error")); }

void zeroDivide(std::string_view lastTokenText) { fail(QStringLiteral("Zero Divide:") + latin1(lastTokenText)); }

void undefinedIdent(std::string_view name) { fail(QStringLiteral("Undefined Ident:") + latin1(name)); }

void circulation() { fail(QStringLiteral("Circulation:")); }

void invalidFunction(std::string_view name) { fail(QStringLiteral("Invalid function:") + latin1(name)); }

void invalidParameter() { fail(QStringLiteral("Invalid parameter:")); }

void valueNotEnough()
{
    // The spelling is the one callers and users have always seen.
    fail(QStringLiteral("Value not enouth:"));
}

void invalidIdentDefinition(const QString &line) { fail(QStringLiteral("Invalid Ident:") + line); }

void invalidFunctionDefinition(const QString &line) { fail(QStringLiteral("Invalid Function:") + line); }

void notAFloat(std::string_view tokenText)
{
    fail(QStringLiteral("'%1' is not a valid floating point value").arg(latin1(tokenText)));
}

void notAnInteger(std::string_view tokenText)
{
    // The text is the whole token, suffix included: 123456789h has nine significant digits and is
    // reported as '123456789h'.
    fail(QStringLiteral("'%1' is not a valid integer value").arg(latin1(tokenText)));
}

void nestingTooDeep(int limit) { fail(QStringLiteral("Nesting too deep: more than %1 levels").arg(limit)); }

void floatingPoint(FloatFault fault)
{
    // The cases need no break because fail() never returns; Overflow leaves the switch for the
    // last line.
    switch (fault) {
    case FloatFault::InvalidOperation:
        fail(QStringLiteral("Invalid floating point operation"));
    case FloatFault::DivisionByZero:
        fail(QStringLiteral("Floating point division by zero"));
    case FloatFault::Overflow:
        break;
    }
    fail(QStringLiteral("Floating point overflow"));
}

} // namespace FormulaFaults
