#include "Lex.h"

#include "FormulaFaults.h"

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace {

// Token rules by priority, 1 highest. ORDER RULE (numberValue switches on it)
enum TRule
{
    ruleNone,
    ruleBinary,
    ruleHexSuffix,
    ruleHexPrefix,
    ruleOctal,
    ruleDecimal,
    ruleIdent
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Each matcher returns the length of its longest match at the start of s, 0 for none.

// [01][01,]*[bB]; run is the length of [01][01,]* read.
size_t matchBinary(std::string_view s, size_t &run)
{
    run = 0;
    if (s.empty() || (s[0] != '0' && s[0] != '1'))
        return 0;
    size_t i = 1;
    while (i < s.size() && (s[i] == '0' || s[i] == '1' || s[i] == ','))
        ++i;
    run = i;
    return (i < s.size() && (s[i] == 'b' || s[i] == 'B')) ? i + 1 : 0;
}

// [0-9A-Fa-f]+[hH]; run is the length of [0-9A-Fa-f]* read.
size_t matchHexSuffix(std::string_view s, size_t &run)
{
    size_t i = 0;
    while (i < s.size() && isHexDigit(s[i]))
        ++i;
    run = i;
    return (i > 0 && i < s.size() && (s[i] == 'h' || s[i] == 'H')) ? i + 1 : 0;
}

// 0[xX][0-9A-Fa-f]+
size_t matchHexPrefix(std::string_view s)
{
    if (s.size() < 3 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
        return 0;
    size_t i = 2;
    while (i < s.size() && isHexDigit(s[i]))
        ++i;
    return i > 2 ? i : 0;
}

// 0[0-7]+
size_t matchOctal(std::string_view s)
{
    if (s.empty() || s[0] != '0')
        return 0;
    size_t i = 1;
    while (i < s.size() && isOctalDigit(s[i]))
        ++i;
    return i > 1 ? i : 0;
}

size_t digitRun(std::string_view s, size_t from)
{
    size_t i = from;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i - from;
}

// [0-9]*(\.[0-9]+)?([eE][+-]?[0-9]+)? : each optional part is taken only when complete.
size_t matchDecimal(std::string_view s)
{
    size_t i = digitRun(s, 0);
    if (i < s.size() && s[i] == '.') {
        if (const size_t fraction = digitRun(s, i + 1))
            i += 1 + fraction;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (const size_t exponent = digitRun(s, j))
            i = j + exponent;
    }
    return i;
}

// [A-Za-z][A-Za-z0-9_]*
size_t matchIdent(std::string_view s)
{
    if (s.empty() || !isLetter(s[0]))
        return 0;
    size_t i = 1;
    while (i < s.size() && (isLetter(s[i]) || isDigit(s[i]) || s[i] == '_'))
        ++i;
    return i;
}

// A 32-bit two's-complement value of up to eight significant hexadecimal digits.
double hexValue(std::string_view digits, std::string_view tokenText)
{
    size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    if (digits.size() - first > 8)
        FormulaFaults::notAnInteger(tokenText);
    uint32_t value = 0;
    for (size_t i = first; i < digits.size(); ++i) {
        const char c = upper(digits[i]);
        value = value * 16 + uint32_t(isDigit(c) ? c - '0' : c - 'A' + 10);
    }
    return double(int32_t(value));
}

// Digits of a base accumulated in 32 bits, the higher bits dropped without error.
double wrappedValue(std::string_view text, uint32_t base)
{
    uint32_t value = 0;
    for (const char c : text) {
        if (isDigit(c))
            value = value * base + uint32_t(c - '0');
    }
    return double(int32_t(value));
}

// The pattern guarantees the form; only a missing mantissa (E5, e+3) or a value outside the
// range of a double fails. A value too small for a double becomes 0 or a subnormal, as the
// rounding to a double always did.
double decimalValue(std::string_view text)
{
    if (text[0] == 'e' || text[0] == 'E')
        FormulaFaults::notAFloat(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size())
        return value;
    if (error != std::errc::result_out_of_range)
        FormulaFaults::notAFloat(text);
    // from_chars leaves the value untouched when out of range; strtod tells which side.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string copy(text);
    value = strtod_l(copy.c_str(), nullptr, cLocale);
    return FormulaFaults::checkedValue(value);
}

} // namespace

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

TLex::TLex(std::string_view text)
    : FText(text)
{
}

int TLex::yylex()
{
    for (;;) {
        const std::string_view rest = FText.substr(FPos);
        if (rest.empty()) {
            FTokenText = {};
            return FToken = tkEnd;
        }
        // Longest match; on equal length the earlier (higher-priority) rule keeps it.
        int rule = ruleNone;
        size_t length = 0;
        const auto consider = [&](int r, size_t n) {
            if (n > length) {
                length = n;
                rule = r;
            }
        };
        size_t run = 0;
        if (FPos >= FBinaryRunEnd) {
            consider(ruleBinary, matchBinary(rest, run));
            FBinaryRunEnd = FPos + run;
        }
        if (FPos >= FHexRunEnd) {
            consider(ruleHexSuffix, matchHexSuffix(rest, run));
            FHexRunEnd = FPos + run;
        }
        consider(ruleHexPrefix, matchHexPrefix(rest));
        consider(ruleOctal, matchOctal(rest));
        consider(ruleDecimal, matchDecimal(rest));
        consider(ruleIdent, matchIdent(rest));
        if (rule == ruleNone) {
            const char c = rest[0];
            FPos += 1;
            if (c == ' ')
                continue;
            if (c == '\r' || c == '\n') {
                // CR LF and LF CR end one line, as do CR and LF alone.
                const char pair = c == '\r' ? '\n' : '\r';
                if (rest.size() > 1 && rest[1] == pair)
                    FPos += 1;
                FTokenText = "\n";
                return FToken = '\n';
            }
            FTokenText = rest.substr(0, 1);
            return FToken = static_cast<unsigned char>(c);
        }
        FTokenText = rest.substr(0, length);
        FPos += length;
        if (rule == ruleIdent) {
            FIdentValue = pooled(FTokenText);
            return FToken = tkIdent;
        }
        FNumValue = numberValue(rule, FTokenText);
        return FToken = tkNum;
    }
}

double TLex::numberValue(int rule, std::string_view text) const
{
    switch (rule) {
    case ruleBinary:
        return wrappedValue(text.substr(0, text.size() - 1), 2);
    case ruleHexSuffix:
        return hexValue(text.substr(0, text.size() - 1), text);
    case ruleHexPrefix:
        return hexValue(text.substr(2), text);
    case ruleOctal:
        return wrappedValue(text, 8);
    default:
        return decimalValue(text);
    }
}

std::string_view TLex::pooled(std::string_view name)
{
    for (const std::string_view known : FIdentPool) {
        if (sameName(known, name))
            return known;
    }
    FIdentPool.append(name);
    return name;
}
