/*
 * Checks the text functions with tables of input and expected output, from token cutting and key
 * filters to kana conversion, dates, status texts and parameter splitting. Mostly a new case is
 * just a new row. CutToken and SplitParamToken hand results back through their arguments, so their
 * tests pass writable variables and check those too.
 */
#include "CommFunction.h"

#include "QuarnPaths.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Without a separator the whole text is the token and the rest is empty; with one at the start the
// token is empty. The literal with \x01 is in two pieces because \x01b would be read as one hex
// escape.
TEST(CommText, CutTokenSplitsAtTheFirstSeparator)
{
    struct Row
    {
        QString in, sep, token, rest;
    } rows[] = {
        { QStringLiteral("A,B,C"), QStringLiteral(","), QStringLiteral("A"), QStringLiteral("B,C") },
        { QStringLiteral("ABC"), QStringLiteral(","), QStringLiteral("ABC"), QString() },
        { QStringLiteral(",B"), QStringLiteral(","), QString(), QStringLiteral("B") },
        { QStringLiteral("a\x01"
                         "b\x01"),
            QStringLiteral("\x01"), QStringLiteral("a"), QStringLiteral("b\x01") },
        { QStringLiteral("x::y"), QStringLiteral("::"), QStringLiteral("x"), QStringLiteral("y") },
    };
    // The row is copied because CutToken shortens its first argument: A,B,C becomes B,C once A is
    // returned. The input is kept for the failure message.
    for (Row r : rows) {
        const QString in = r.in;
        EXPECT_EQ(CutToken(r.in, r.sep), r.token) << qPrintable(in);
        EXPECT_EQ(r.in, r.rest) << qPrintable(in);
    }
}

TEST(CommText, KeyFiltersPassOnlyTheirCharacters)
{
    using Filter = QChar (*)(QChar);
    struct Row
    {
        const char *name;
        Filter f;
        // A filter returns the character itself to let it pass and a null QChar to refuse it. The
        // digit filter lets backspace through, while the other two refuse it.
        QString pass;
        QString refuse;
    } rows[] = {
        { "digits", KeyFilterDigits, QStringLiteral("\b\t\n\r0189"), QStringLiteral("a-. ０\x1b") },
        { "code", KeyFilterCode, QStringLiteral("-.09AZaz"), QStringLiteral("\b\t_ /ＡｱΩ") },
        { "mail", KeyFilterMailAddr, QStringLiteral("!#$%&*+-./09@AZ^_`az{}"),
            QStringLiteral("\b\r\"(),:;<>[\\]|~ あ") },
    };
    for (const Row &r : rows) {
        for (const QChar c : r.pass)
            EXPECT_EQ(r.f(c), c) << r.name << " " << int(c.unicode());
        for (const QChar c : r.refuse)
            EXPECT_TRUE(r.f(c).isNull()) << r.name << " " << int(c.unicode());
    }
    // The result is the offending character, not its position; null means there is none, as for an
    // empty text.
    EXPECT_EQ(FindInvalidCodeChar(QStringLiteral("KELD-10_x")), QChar(u'_'));
    EXPECT_TRUE(FindInvalidCodeChar(QStringLiteral("AB-1.5")).isNull());
    EXPECT_TRUE(FindInvalidCodeChar(QString()).isNull());
}

TEST(CommText, WidthAndKanaConversion)
{
    struct Row
    {
        const char *name;
        QString in;
        // Flags can be combined: がっこう becomes katakana first and then half width, where ガ takes
        // two places, so four characters become five. When widening, ｱﾞ has no joined form and its
        // mark stays a character of its own.
        int flags;
        QString out;
    } rows[] = {
        { "full-width letters and blank to half", QStringLiteral("ＡＢｃ　１２－＠"), LCMapHalfWidth,
            QStringLiteral("ABc 12-@") },
        { "voiced katakana split into two half-width", QStringLiteral("ガパヴ"), LCMapHalfWidth,
            QStringLiteral("ｶﾞﾊﾟｳﾞ") },
        { "punctuation and long vowel to half", QStringLiteral("。「」、・ー"), LCMapHalfWidth,
            QStringLiteral("｡｢｣､･ｰ") },
        { "hiragana and kanji keep their width", QStringLiteral("ひら漢字"), LCMapHalfWidth,
            QStringLiteral("ひら漢字") },
        { "half-width voiced kana join", QStringLiteral("ｶﾞﾊﾟｳﾞｱﾞ"), LCMapFullWidth, QStringLiteral("ガパヴア゛") },
        { "ascii and blank to full", QStringLiteral("a1 ~"), LCMapFullWidth, QStringLiteral("ａ１　～") },
        { "hiragana to katakana", QStringLiteral("ひらがなゞ漢"), LCMapKatakana, QStringLiteral("ヒラガナヾ漢") },
        { "katakana then half width", QStringLiteral("がっこう"), LCMapKatakana | LCMapHalfWidth,
            QStringLiteral("ｶﾞｯｺｳ") },
        { "empty", QString(), LCMapHalfWidth, QString() },
    };
    for (const Row &r : rows)
        EXPECT_EQ(LCMapText(r.in, r.flags), r.out) << r.name;
    EXPECT_EQ(ToHalfWidth(QStringLiteral("ＫＥＬＤ－１")), QStringLiteral("KELD-1"));
    EXPECT_EQ(ToKatakana(QStringLiteral("あ")), QStringLiteral("ア"));
    // Widening stops at 255 characters, so 300 letters lose 45.
    EXPECT_EQ(ToFullWidth(QString(300, u'a')), QString(255, QChar(0xFF41)));
    EXPECT_EQ(ToHalfWidth(QString(200, QChar(0x30AC))).size(), 400); // never clipped
}

TEST(CommText, DateTexts)
{
    EXPECT_EQ(DateToYMD(QDate(2024, 3, 9)), QStringLiteral("20240309"));
    struct Row
    {
        // The length picks the form: 12 digits give date and time, 8 digits the date in FormatYMD.
        // A text of a different length, such as the 11 digits here, comes back unchanged. The
        // 12-digit form has a two-digit year, and 24 becomes 2024.
        QString in, hm, hms, ymd;
    } rows[] = {
        { QStringLiteral("240309081530"), QStringLiteral("2024/03/09 08:15"), QStringLiteral("2024/03/09 08:15:30"),
            QStringLiteral("240309081530") },
        { QStringLiteral("24030908153"), QStringLiteral("24030908153"), QStringLiteral("24030908153"),
            QStringLiteral("24030908153") },
        { QStringLiteral("20240309"), QStringLiteral("20240309"), QStringLiteral("20240309"),
            QStringLiteral("2024/03/09") },
        { QString(), QString(), QString(), QString() },
    };
    for (const Row &r : rows) {
        EXPECT_EQ(FormatYMDHM(r.in), r.hm) << qPrintable(r.in);
        EXPECT_EQ(FormatYMDHMS(r.in), r.hms) << qPrintable(r.in);
        EXPECT_EQ(FormatYMD(r.in), r.ymd) << qPrintable(r.in);
    }
}

TEST(CommText, StatusTexts)
{
    struct Status
    {
        // The first character decides, so 3x reads as 3. Case matters: A has a text and a has
        // none.
        QString s;
        const char16_t *admin;
        const char16_t *user;
    } states[] = {
        { QStringLiteral("0"), u"未完成", u"依頼中" },
        { QStringLiteral("3x"), u"再見積", u"依頼中" },
        { QStringLiteral("5"), u"登録中", u"回答済" },
        { QStringLiteral("7"), u"不可", u"不可" },
        { QStringLiteral("A"), u"保存済", u"回答済" },
        { QStringLiteral("a"), u"", u"" },
        { QString(), u"", u"" },
    };
    for (const Status &r : states) {
        EXPECT_EQ(GetOrderStatusText(r.s, true), QString::fromUtf16(r.admin)) << qPrintable(r.s);
        EXPECT_EQ(GetOrderStatusText(r.s, false), QString::fromUtf16(r.user)) << qPrintable(r.s);
    }
    struct Kind
    {
        QString kind, code;
        const char16_t *text;
    } kinds[] = {
        { QStringLiteral("6"), QStringLiteral("J8-123"), u"Mirv短" },
        { QStringLiteral("8"), QStringLiteral("KELD-9"), u"Mirv短" },
        { QStringLiteral("6"), QStringLiteral("ORNIX-1"), u"Ornix" },
        { QStringLiteral("8"), QStringLiteral("W9-1"), u"Ornix" },
        { QStringLiteral("6"), QStringLiteral("KP10"), u"規格品" },
        { QStringLiteral("7"), QStringLiteral("J8-123"), u"??" },
    };
    for (const Kind &r : kinds)
        EXPECT_EQ(GetPartsKindText(r.kind, r.code), QString::fromUtf16(r.text)) << qPrintable(r.kind + r.code);
    struct State
    {
        // State 1 has a text under 032 but none under 099, so both values count; an unknown pair
        // gives an empty text.
        QString code, state;
        const char16_t *text;
    } orders[] = {
        { QStringLiteral("022"), QStringLiteral("4"), u"受注" },
        { QStringLiteral("022"), QStringLiteral("3"), u"取消" },
        { QStringLiteral("032"), QStringLiteral("1"), u"出荷" },
        { QStringLiteral("032"), QStringLiteral("0"), u"" },
        { QStringLiteral("099"), QStringLiteral("1"), u"" },
    };
    for (const State &r : orders)
        EXPECT_EQ(GetOrderStateText(r.code, r.state), QString::fromUtf16(r.text)) << qPrintable(r.code + r.state);
}

TEST(CommText, SplitParamTokenSeparatesLettersFromTheNumber)
{
    struct Row
    {
        // Letters are upper-cased and each part is cut at 15 characters: the last row loses 2 of
        // 17 letters and 4 of 19 digits. The full-width Ｌ isn't taken as a letter, so the whole
        // text lands in number and is reported.
        QString in, letters, number;
        bool bad;
    } rows[] = {
        { QStringLiteral("ab12.5"), QStringLiteral("AB"), QStringLiteral("12.5"), false },
        { QStringLiteral("L"), QStringLiteral("L"), QString(), false },
        { QStringLiteral("25"), QString(), QStringLiteral("25"), false },
        { QStringLiteral("T1,5"), QStringLiteral("T"), QStringLiteral("1,5"), true },
        { QStringLiteral("Ｌ10"), QString(), QStringLiteral("Ｌ10"), true },
        { QStringLiteral("ABCDEFGHIJKLMNOPQ1234567890123456789"), QStringLiteral("ABCDEFGHIJKLMNO"),
            QStringLiteral("123456789012345"), false },
    };
    for (const Row &r : rows) {
        // message starts with an old text to show that good input clears it. The function returns
        // true even for a bad number, so callers have to look at message.
        QString letters, number, message = QStringLiteral("old");
        EXPECT_TRUE(SplitParamToken(r.in, letters, number, message));
        EXPECT_EQ(letters, r.letters) << qPrintable(r.in);
        EXPECT_EQ(number, r.number) << qPrintable(r.in);
        EXPECT_EQ(message, r.bad ? QStringLiteral("数値が不正です") : QString()) << qPrintable(r.in);
    }
}

TEST(CommText, TickIdIsEightUpperCaseHexDigits)
{
    // The anchors rule out a shorter or longer text, so a small value must be padded with zeros.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(MakeTickId()).hasMatch());
}
