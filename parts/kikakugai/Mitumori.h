#pragma once
// One special-order estimate request with its answer (TQuarnMitumori), the modes of the request
// form, and what is derived from the record alone: identifiers, default ranges and the part
// record that saving an answer as a part file builds.

#include "FixedText.h"
#include "PartRecords.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

enum TERMode
{
    emNew,
    emChg,
    emAns,
    emRoy
};

// One quantity range of a request and its answer.
struct TMitumoriRange
{
    qint32 Min = 0; // 0: the range is unused
    qint32 Max = 0;
    qint32 Tanka = 0; // unit price, yen without tax
    qint32 SiTanka = 0; // cost price
    quint16 Nouki = 0; // working days
    WideText<9> Shukka; // fixed ship date "YYYYMMDD"; "20000101" or empty: none
    WideText<9> LimitDay; // validity of the price "YYYYMMDD"
    WideText<81> Bikou; // line breaks stored as U+0001
};

// Fixed arrays of n units hold at most n - 1 characters; dates are invalid for "no date".
struct TQuarnMitumori
{
    char16_t Kind = 0;
    quint16 Ver = 0;
    quint16 QR_Ver = 0;
    quint16 Quarn_Ver = 0;
    char16_t isFuka = 0; // "0" answered with prices, "1" cannot be made
    WideText<10> UKE_NO;
    WideText<11> ERKanri_Key;
    WideText<9> QueNo;
    char16_t Status = 0;
    WideText<5> SiireCD;
    WideText<75> SinaCD;
    WideText<256> CatalogCode;
    WideText<81> SinaNM;
    WideText<81> UserSinaNM;
    WideText<75> UserSinaCD;
    WideText<17> Seq;
    char16_t OnORFAX = 0;
    QDateTime Irai_day;
    QDateTime Ans_day;
    bool isAnsDay = false;
    QDateTime ReqAns_Day;
    bool isNouki = false;
    QDate Nouki;
    char16_t Baitai_KBN = 0;
    char16_t SERVICEID = 0;
    qint32 DefRangeCnt = 0;
    WideText<20> KOUSINTIME;
    std::array<TMitumoriRange, 5> Range {};
    WideText<256> KRV_MEMO;
    WideText<501> Tokki;
    WideText<501> ANS_MEMO;
    WideText<101> USER_MEMO;
    char16_t DrawKind = 0;
    WideText<256> DRAWNM;
    bool USER_PDF = false;
    qint32 DataSize = 0;
    QByteArray DrawData;

    QString status() const { return Status ? QString(QChar(Status)) : QString(); }
};

// The first character of a text, 0 for an empty one.
char16_t FirstChar(const QString &text);

// The date that stands for "no date" in the request tables.
QDate NoDate();

// Request number: "YYMM-" + the sequence value as at least four digits. A number longer than
// the record's field (9 characters) would be clipped into another request's number: refused
// with EQuarnError.
QString MakeUkeNo(const QDate &today, qint64 sequenceValue);
// Order code of a registered part: "T1-" + the catalogue code before its first "-" + "-" +
// the two-digit year + the serial as six digits.
QString MakeT1Code(const QString &catalogCode, const QDate &registered, qint64 serial);

// The request's default quantity ranges from PARTS_SLIDE_DATA.ini of the program folder's
// quarndb: false when the code has no entry; a value that is not a number throws EQuarnError.
bool LoadDefaultRanges(const QString &programFolder, TQuarnMitumori &m);

// A column of the current result row, by name.
using TColumnReader = std::function<QString(const QString &column)>;
// The request of a row of the one-request query. A date-time or number text that does not
// convert throws EQuarnError; an empty date is no date.
TQuarnMitumori LoadRequest(const TColumnReader &column);
// "YYYY/MM/DD HH24:MI" or "YYYY/MM/DD" as read back from the tables; empty gives no date.
QDateTime ParseTableDateTime(const QString &text);

// A temporary drawing file in folder: "TMP_" + the time "YYMMDDHHNNSS" + ".pdf" for drawing kind
// "2", else ".tif"; a name already taken (a drawing downloaded in the same second and maybe still
// open) gets "_2", "_3", ... so that no drawing is overwritten.
QString MakeTempDrawingName(const QString &folder, const QString &drawKind, const QDateTime &now);

// The one-part record that saving an answer as a part file writes.
TVaskParts BuildPartsRecord(
    const TQuarnMitumori &m, const QString &drawingFile, const QByteArray &drawing, int sysVer, const QDateTime &now);

// The request as a saved special-order part holds it (for its estimate sheet): order and
// catalogue codes, names, supplier and the five ranges with their prices and remarks.
TQuarnMitumori MitumoriOfPart(const TVaskParts &p);
