#pragma once
// The formula library QuarnWeightCalc: one formula text in, one double out.
//
// The language: numbers in four bases (101b, 1Fh, 0x1F, 017, 1.5e3), identifiers without
// case, + - * / ^ with unary signs binding tightest and ^ right-associative, calls
// NAME(a, b, ...) of the twenty built-ins, the constant PI. Every failure leaves the call as
// an EWeightCalcError carrying the library's own message ("syntax error", "Zero Divide:+",
// "Undefined Ident:x", ...); a NaN or infinite value stops as a floating-point fault, and
// input nested deeper than 1000 levels stops with "Nesting too deep: ...". Nothing survives
// between calls, and no call shares state with another.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <stdexcept>

#if defined(QUARNWEIGHTCALC_LIBRARY)
#define QUARNWEIGHTCALC_API Q_DECL_EXPORT
#else
#define QUARNWEIGHTCALC_API Q_DECL_IMPORT
#endif

// Every evaluation failure. what() is the message in UTF-8.
class QUARNWEIGHTCALC_API EWeightCalcError : public std::runtime_error
{
public:
    explicit EWeightCalcError(const QString &message);
    ~EWeightCalcError() override;
    QString message() const;
};

// Evaluates a zero-terminated formula text in code page 932. A null or empty text gives -1.0
// without evaluating; every failure throws EWeightCalcError.
extern "C" QUARNWEIGHTCALC_API double Quarn_WeightCalc(const char *formulaCp932);

// The evaluation behind the export, with optional definition lines: "name=formula" adds a
// variable (its formula is evaluated where the name is used; PI comes first and cannot be
// redefined), "name(a,b)=body" a user function. The export passes none.
QUARNWEIGHTCALC_API double EvaluateWithDefinitions(const QByteArray &formulaCp932, const QStringList *definitions);
