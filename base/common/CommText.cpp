// Texts, key filters, dates, status texts and code helpers of the common routines.
#include "CommFunction.h"

#include "QuarnPaths.h"

#include <QLocale>

#include <chrono>

QString CutToken(QString &s, const QString &separator)
{
    // An empty separator counts as not found. indexOf would report it at position 0, and a caller
    // cutting tokens until s is empty would never finish.
    const qsizetype at = separator.isEmpty() ? -1 : s.indexOf(separator);
    if (at < 0) {
        QString all = s;
        s.clear();
        return all;
    }
    QString token = s.left(at);
    // "a,b,c" cut at "," returns "a" and leaves "b,c"; the separator itself belongs to neither.
    s.remove(0, at + separator.size());
    return token;
}

QString MakeTickId()
{
    // steady_clock is the monotonic clock: milliseconds since boot, as the tick count is.
    const auto ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // Only the low 32 bits are kept, so the text starts over after about 49.7 days, and two calls
    // within one millisecond give the same id.
    return QStringLiteral("%1").arg(quint32(ms.count()), 8, 16, QLatin1Char('0')).toUpper();
}

namespace {

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

} // namespace

QChar KeyFilterDigits(QChar key)
{
    const char16_t c = key.unicode();
    return (c == 8 || c == 9 || c == 10 || c == 13 || isAsciiDigit(c)) ? key : QChar();
}

QChar KeyFilterCode(QChar key)
{
    const char16_t c = key.unicode();
    return (c == u'-' || c == u'.' || isAsciiDigit(c) || isAsciiLetter(c)) ? key : QChar();
}

QChar KeyFilterMailAddr(QChar key)
{
    static const QString kMarks = QStringLiteral("!#$%&*+-./@^_`{}");
    const char16_t c = key.unicode();
    return (c != 0 && (kMarks.contains(key) || isAsciiDigit(c) || isAsciiLetter(c))) ? key : QChar();
}

QChar FindInvalidCodeChar(const QString &text)
{
    for (const QChar c : text)
        if (KeyFilterCode(c).isNull())
            return c;
    return QChar();
}

// The C locale keeps the digits ASCII whatever the user's language; an invalid date gives an empty
// text.
QString DateToYMD(const QDate &date) { return QLocale::c().toString(date, QStringLiteral("yyyyMMdd")); }

QString FormatYMDHM(const QString &s)
{
    if (s.size() != 12)
        return s;
    // Only the length is checked, not that the characters are digits: "240315093000" becomes
    // "2024/03/15 09:30", and the century is fixed at 20.
    return QStringLiteral("20%1/%2/%3 %4:%5").arg(s.mid(0, 2), s.mid(2, 2), s.mid(4, 2), s.mid(6, 2), s.mid(8, 2));
}

QString FormatYMDHMS(const QString &s)
{
    if (s.size() != 12)
        return s;
    return FormatYMDHM(s) + u':' + s.mid(10, 2);
}

QString FormatYMD(const QString &s)
{
    if (s.size() != 8)
        return s;
    return s.left(4) + u'/' + s.mid(4, 2) + u'/' + s.mid(6, 2);
}

QString GetOrderStatusText(const QString &status, bool isAdmin)
{
    struct Row
    {
        char16_t state;
        const char16_t *admin;
        const char16_t *user;
    };
    // The user sees fewer stages than the administrator: 0 to 3 all read 依頼中, and 4, 5, 6 and A
    // all read 回答済. A new state needs both texts here, otherwise it shows as empty.
    static const Row kRows[] = {
        { u'0', u"未完成", u"依頼中" },
        { u'1', u"受付中", u"依頼中" },
        { u'2', u"見積中", u"依頼中" },
        { u'3', u"再見積", u"依頼中" },
        { u'4', u"回答済", u"回答済" },
        { u'5', u"登録中", u"回答済" },
        { u'6', u"登録済", u"回答済" },
        { u'7', u"不可", u"不可" },
        { u'8', u"破棄", u"破棄" },
        { u'9', u"取消", u"取消" },
        { u'A', u"保存済", u"回答済" },
    };
    if (status.isEmpty())
        return {};
    // Only the first character counts and case matters, so "A1" is found but "a" is not.
    for (const Row &r : kRows)
        if (status.front() == r.state)
            return QString::fromUtf16(isAdmin ? r.admin : r.user);
    return {};
}

QString GetPartsKindText(const QString &kind, const QString &code)
{
    if (kind != u"6" && kind != u"8")
        return QStringLiteral("??");
    if (code.startsWith(u"J8-") || code.startsWith(u"KELD-"))
        return QStringLiteral("Mirv短");
    if (code.startsWith(u"W9-") || code.startsWith(u"ORNIX-"))
        return QStringLiteral("Ornix");
    return QStringLiteral("規格品");
}

QString GetOrderStateText(const QString &code, const QString &state)
{
    // The same state means different things by code: "1" is 受注 under 022 but 出荷 under 032.
    if (code == u"022") {
        if (state == u"0" || state == u"1" || state == u"4")
            return QStringLiteral("受注");
        if (state == u"2" || state == u"3")
            return QStringLiteral("取消");
    } else if (code == u"032" && (state == u"1" || state == u"4")) {
        return QStringLiteral("出荷");
    }
    return {};
}

bool SplitParamToken(const QString &param, QString &letters, QString &number, QString &message)
{
    constexpr qsizetype kPartLength = 15;
    qsizetype n = 0;
    // Only ASCII letters are taken, so a full-width letter stops the scan and lands in the number
    // part, where it sets the message.
    while (n < param.size() && isAsciiLetter(param[n].unicode()))
        ++n;
    letters = param.left(n).toUpper().left(kPartLength);
    // The clipping comes before the number check, so characters past the fifteenth are dropped
    // without being looked at.
    number = param.mid(n).left(kPartLength);
    message.clear();
    bool ok = true;
    // Blanks are trimmed only for the check and stay in number. "AB" alone has no number part and
    // passes without a message.
    if (!number.isEmpty())
        QLocale::c().toDouble(number.trimmed(), &ok);
    if (!ok)
        message = QStringLiteral("数値が不正です");
    return true;
}
