// Formula texts through the export; short inputs that start with '#' also as a formula line
// followed by definition lines, which reaches variables, user functions and circulation.
// Every outcome is a value or an EWeightCalcError; anything else is a fault.

#include "QuarnWeightCalc.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        // Definitions can make a value take exponential time by design (a=b+b, b=c+c, ...);
        // a short input keeps that bounded.
        if (size > 1 && size <= 64 && text[0] == '#') {
            QStringList lines = QString::fromLatin1(text.substr(1).c_str()).split(QLatin1Char('\n'));
            const QByteArray formula = lines.takeFirst().toLatin1();
            EvaluateWithDefinitions(formula, &lines);
        } else {
            Quarn_WeightCalc(text.c_str());
        }
    } catch (const EWeightCalcError &) {
    }
    return 0;
}
