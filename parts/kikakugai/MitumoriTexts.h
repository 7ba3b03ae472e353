#pragma once
// Texts of special-order requests as the request screens show them, and the small rules of
// those screens that need no window: button states by status, the discard reason and the
// stored column layout of the list.

#include "Mitumori.h"

#include <QList>
#include <QString>
#include <QStringList>

// Remarks are stored with U+0001 for each line break.
QString ToStoredText(const QString &text);
QString StoredToLines(const QString &stored); // line breaks (CR LF)
QString StoredToLine(const QString &stored); // blanks

// The status text in the administrator's or the customer's wording; empty for unknown codes.
QString StatusText(const QString &code, bool isAdmin);
// The code whose administrator text is text; empty when none.
QString StatusCode(const QString &adminText);

// The number as text, empty when not above 0.
QString FormatRangeNumber(qint64 n);
// "新規依頼(…)", "条件変更(…)", "見積回答(…)" with the status text; empty for emRoy.
QString FormatStatusLabel(TERMode mode, const QString &status, bool isAdmin);
// The fixed ship date + " 出荷日指定", else "実働" + days + "日目出荷".
QString FormatShipDay(const QString &shukka, int nouki);
// The answer date of the list: empty for the no-date value, else "00:00" as "AM" or "12:00" as
// "PM".
QString FormatAnsDayForList(const QString &ansDay);
// The quantity column: "1, 2～9, 10～49" from the range bounds as read (texts).
QString FormatQuantityColumn(const QStringList &mins, const QStringList &maxs);
// The sheet's quantity text: "70,000 ～ 100,000", a single value, or empty when max is 0.
QString FormatSheetQuantity(qint32 min, qint32 max);
QString FormatThousands(qint64 n);

// The validity of an answer: the used ranges' own validity dates ("2026年3月31日", distinct,
// joined by "、") when the answer has them, else fallback.
QString AnswerValidityText(const TQuarnMitumori &m, const QString &fallback);
inline const QString DefaultValidityText = QStringLiteral("2015年3月31日");

// Text clipped to maxBytes in code page 932 without splitting a character.
QString ClipCp932(const QString &text, int maxBytes);

// Sub-items of a list row, in the list's order (0 to 36).
namespace ERRow {
enum : int
{
    StatusText = 0,
    CatalogCode = 1,
    SinaNM = 2,
    IraiDay = 3,
    KanriKey = 4,
    AnsDay = 5,
    SinaCD = 6,
    Quantity = 7,
    Bikou = 8,
    Ver = 9,
    QueNo = 10,
    TokuNM = 11,
    Busho = 12,
    TantouNM = 13,
    LoginID = 14,
    TokuCD = 15,
    TimeLimit = 16,
    IsNouki = 17,
    CST_CD = 18,
    MC = 19,
    Yaku = 20,
    TantouCD = 21,
    Tel = 22,
    Fax = 23,
    EMail = 24,
    BaitaiKBN = 25,
    ServiceID = 26,
    Seq = 29,
    UkeNo = 30,
    FaxFlg = 31,
    DrawKind = 32,
    Mukou = 33,
    DrawAttribute = 34,
    EMail2 = 35,
    Status = 36,
    Count = 37
};
}
// The sub-items of one row of the list query.
QStringList ListRowTexts(const TColumnReader &column, bool isAdmin);

// Which actions a selected row allows, by its status code.
struct TERButtonRules
{
    bool preview = false, change = false, cancel = false, answer = false, save = false, replace = false;
    friend bool operator==(const TERButtonRules &, const TERButtonRules &) = default;
};
TERButtonRules ButtonRulesFor(const QString &status, bool rowSelected);

// The discard reason: choice 1 "値段が高い", 2 "納期が長い", 3 "その他" with the comment, 0
// none. Returns the reason, or empty with the warning to show.
inline const QString CommentPlaceholder = QStringLiteral("コメントをお願いします");
QString DiscardReason(int choice, const QString &comment, QString *warning);

// The list's column layout in QuarnW.ini: "index,width;…" per display position. Only a
// permutation of every column is taken; anything else gives the default order and widths.
struct TColumnLayout
{
    QList<int> order; // column index at each display position
    QList<int> widths; // width of each column, by column index
};
TColumnLayout ParseColumnLayout(const QString &text, const QList<int> &defaultWidths);
QString FormatColumnLayout(const TColumnLayout &layout);
