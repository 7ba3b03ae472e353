// Width and kana conversion of the common routines.
//
// Half-width katakana (U+FF61 to U+FF9F) and their full-width twins are paired through the
// Unicode compatibility decompositions (<narrow>); a voiced or semi-voiced mark after a
// half-width kana joins it into one full-width character (ｶﾞ -> ガ) and splits off again
// going to half width, as the Japanese input conventions expect.
#include "CommFunction.h"

#include <QHash>

namespace {

constexpr char16_t kHalfVoiced = 0xFF9E; // ﾞ
constexpr char16_t kHalfSemiVoiced = 0xFF9F; // ﾟ
constexpr char16_t kCombiningVoiced = 0x3099;
constexpr char16_t kCombiningSemiVoiced = 0x309A;
constexpr char16_t kVoicedMark = 0x309B; // ゛
constexpr char16_t kSemiVoicedMark = 0x309C; // ゜

// Full-width twin of a half-width kana or mark.
char16_t fullOfHalfKana(char16_t c)
{
    if (c == kHalfVoiced)
        return kVoicedMark;
    if (c == kHalfSemiVoiced)
        return kSemiVoicedMark;
    const QString d = QChar(c).decomposition();
    return d.size() == 1 ? d[0].unicode() : c;
}

const QHash<char16_t, char16_t> &halfOfFullKana()
{
    static const QHash<char16_t, char16_t> map = [] {
        QHash<char16_t, char16_t> m;
        for (char16_t c = 0xFF61; c <= 0xFF9F; ++c)
            m.insert(fullOfHalfKana(c), c);
        m.insert(kCombiningVoiced, kHalfVoiced);
        m.insert(kCombiningSemiVoiced, kHalfSemiVoiced);
        return m;
    }();
    return map;
}

QString toFull(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ') {
            out += QChar(0x3000);
        } else if (c >= 0x21 && c <= 0x7E) {
            out += QChar(char16_t(c + 0xFEE0));
        } else if ((c == kHalfVoiced || c == kHalfSemiVoiced) && !out.isEmpty()) {
            const QString joined
                = (QString(out.back()) + QChar(c == kHalfVoiced ? kCombiningVoiced : kCombiningSemiVoiced))
                      .normalized(QString::NormalizationForm_C);
            if (joined.size() == 1)
                out.back() = joined[0];
            else
                out += QChar(fullOfHalfKana(c));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            out += QChar(fullOfHalfKana(c));
        } else {
            out += ch;
        }
    }
    return out;
}

QString toHalf(const QString &text)
{
    const auto &kana = halfOfFullKana();
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0x3000) {
            out += u' ';
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            out += QChar(char16_t(c - 0xFEE0));
        } else if (c >= 0x30A1 && c <= 0x30FC) {
            // Voiced katakana come apart into the kana and its mark first.
            for (const QChar part : QString(ch).normalized(QString::NormalizationForm_D))
                out += QChar(kana.value(part.unicode(), part.unicode()));
        } else if (auto it = kana.constFind(c); it != kana.constEnd() && (c < 0xFF61 || c > 0xFF9F)) {
            out += QChar(*it); // 。「」、・゛゜
        } else {
            out += ch;
        }
    }
    return out;
}

QString toKatakana(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        const char16_t c = ch.unicode();
        if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E)
            ch = QChar(char16_t(c + 0x60));
    }
    return out;
}

QString toHiragana(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        const char16_t c = ch.unicode();
        if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE)
            ch = QChar(char16_t(c - 0x60));
    }
    return out;
}

} // namespace

QString LCMapText(const QString &text, int flags)
{
    if (text.isEmpty())
        return {};
    QString out = text;
    if (flags & LCMapKatakana)
        out = toKatakana(out);
    else if (flags & LCMapHiragana)
        out = toHiragana(out);
    if (flags & LCMapHalfWidth)
        out = toHalf(out);
    else if (flags & LCMapFullWidth)
        out = toFull(out);
    return out;
}

QString ToFullWidth(const QString &text) { return LCMapText(text, LCMapFullWidth).left(255); }

QString ToHalfWidth(const QString &text) { return LCMapText(text, LCMapHalfWidth); }

QString ToKatakana(const QString &text) { return LCMapText(text, LCMapKatakana); }
