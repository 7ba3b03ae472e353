#pragma once
// The records of a part file: the property block, the customer block, one record per part
// with its quantity ranges, and the image of a whole file. Each record is declared once for
// both forms: the UTF-16 records the program keeps (TVaskParts, ...) and their 8-bit twins
// in code page 932 for the outside sheet library (TVaskPartsA, ...); every array of n UTF-16
// units becomes n bytes, every character one byte.
//
// Each record lists its fields in file order in fields(); the byte images (RecordImage.h) and
// the twin conversions walk that list, so the order below is the byte layout and must not be
// changed. Sizes of the images: TPriceRange 194 (twin 107), TVaskProperty 1212 (607),
// TQuarnUserInfo 1782 (901), TVaskParts 13783 (7038 before the drawing reference).

#include <array>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <QByteArray>
#include <QList>

#include "FixedText.h"

// A Delphi date: days since 1899-12-30 as an IEEE double.
using TDateTime = double;

// A 16-bit count (quantity, grams). Screens allow larger values than the field holds: a value
// above 65535 is stored as 65535 and a negative one as 0, never wrapped.
struct SaturatedUInt16
{
    quint16 value = 0;

    SaturatedUInt16() = default;
    template <class T>
    requires std::is_arithmetic_v<T> SaturatedUInt16(T v) { *this = v; }

    template <class T>
    requires std::is_arithmetic_v<T> SaturatedUInt16 &operator=(T v)
    {
        constexpr auto top = std::numeric_limits<quint16>::max();
        if constexpr (std::is_floating_point_v<T>) {
            if (!(v > 0)) // also NaN
                value = 0;
            else if (v >= T(top))
                value = top;
            else
                value = quint16(v + T(0.5));
        } else if constexpr (std::is_signed_v<T>) {
            value = v <= 0 ? 0 : (static_cast<std::make_unsigned_t<T>>(v) >= top ? top : quint16(v));
        } else {
            value = v >= top ? top : quint16(v);
        }
        return *this;
    }

    operator quint16() const { return value; }
};

// An amount of money as a signed 64-bit integer of the amount times 10000 (one yen is 10000).
struct Currency
{
    static constexpr qint64 Scale = 10000;
    qint64 value = 0;

    static constexpr Currency fromYen(qint64 yen) { return Currency { yen * Scale }; }
    double toYen() const { return double(value) / double(Scale); }
    friend bool operator==(const Currency &, const Currency &) = default;
};

// Marks a record type for the field walkers.
#define QUARN_RECORD using IsQuarnRecord = void

// One quantity range of a price answer.
template <class Form> struct BasicPriceRange
{
    QUARN_RECORD;
    qint32 NUMMIN = 0; // lowest quantity; 0 marks an unused range
    qint32 NUMMAX = 0;
    qint32 Uri = 0; // unit selling price, yen without tax
    qint32 Sitanka = 0; // unit purchase price
    qint32 Nouki = 0; // shipment on the n-th working day
    typename Form::Char NounyuKbn = 0;
    typename Form::template Text<5> Siirecd;
    typename Form::template Text<81> Bikou;

    template <class F, class... R> static void fields(F &&f, R &...r)
    {
        f(r.NUMMIN...);
        f(r.NUMMAX...);
        f(r.Uri...);
        f(r.Sitanka...);
        f(r.Nouki...);
        f(r.NounyuKbn...);
        f(r.Siirecd...);
        f(r.Bikou...);
    }
    friend bool operator==(const BasicPriceRange &, const BasicPriceRange &) = default;
};

// The property block of a part file.
template <class Form> struct BasicVaskProperty
{
    QUARN_RECORD;
    typename Form::template Text<51> Title;
    typename Form::template Text<41> Owner;
    quint8 PrtCount = 0; // number of part records
    typename Form::template Text<513> Memo;
    bool isOrder = false; // the file carries the customer block

    template <class F, class... R> static void fields(F &&f, R &...r)
    {
        f(r.Title...);
        f(r.Owner...);
        f(r.PrtCount...);
        f(r.Memo...);
        f(r.isOrder...);
    }
    friend bool operator==(const BasicVaskProperty &, const BasicVaskProperty &) = default;
};

// The customer and delivery block of part and order files.
template <class Form> struct BasicQuarnUserInfo
{
    QUARN_RECORD;
    template <std::size_t N> using Text = typename Form::template Text<N>;

    Text<7> TokuCD;
    Text<81> Company;
    Text<17> Tel1;
    Text<17> Fax1;
    Text<81> Chubuka;
    Text<81> ChuName;
    Text<81> Noubuka;
    Text<81> NouName;
    Text<7> ChokuCD;
    Text<81> ChokuName;
    Text<17> Tel2;
    Text<17> Fax2;
    Text<81> ChokuAddr;
    Text<81> Chokubuka;
    Text<81> ChokuName2;
    TDateTime Hachuday = 0;
    TDateTime Shukkaday = 0;
    Text<3> MC;
    Text<51> LoginID;
    // Kept for the layout only: every writer leaves it zero so that no secret reaches a file.
    Text<16> PW;
    qint32 CST_CD = 0;

    template <class F, class... R> static void fields(F &&f, R &...r)
    {
        f(r.TokuCD...);
        f(r.Company...);
        f(r.Tel1...);
        f(r.Fax1...);
        f(r.Chubuka...);
        f(r.ChuName...);
        f(r.Noubuka...);
        f(r.NouName...);
        f(r.ChokuCD...);
        f(r.ChokuName...);
        f(r.Tel2...);
        f(r.Fax2...);
        f(r.ChokuAddr...);
        f(r.Chokubuka...);
        f(r.ChokuName2...);
        f(r.Hachuday...);
        f(r.Shukkaday...);
        f(r.MC...);
        f(r.LoginID...);
        f(r.PW...);
        f(r.CST_CD...);
    }
    friend bool operator==(const BasicQuarnUserInfo &, const BasicQuarnUserInfo &) = default;
};

// One part: the record image stored in the file (Sysver through PriceRange2), followed in
// memory by its drawing bytes. DrawData holds DataSize bytes whenever DataSize is at least 1.
template <class Form> struct BasicVaskParts
{
    QUARN_RECORD;
    template <std::size_t N> using Text = typename Form::template Text<N>;
    using Char = typename Form::Char;

    quint16 Sysver = 0; // data version at saving; printed as Sysver / 1000
    quint8 IDX = 0;
    Text<13> ERNO; // number of the web price calculation
    Text<17> MirvCode; // product type code: the head of the code before its first "-"
    Text<31> MirvTanCode; // short order code for a code too long to order
    Text<256> SinaCD; // design code with all parameters
    Text<413> CatalogCD; // catalogue code
    Text<201> SinaNm; // product name
    Text<5> Page;
    Text<75> UserSinacd; // customer's drawing number
    Text<61> UserSinaNm; // customer's part name
    Text<31> Shamei; // company name in the title block
    Text<11> Seizu; // drafter
    Text<11> Sekkei; // designer
    Text<11> Kenzu; // checker
    SaturatedUInt16 Suryo; // quantity
    Text<6> Buban;
    Text<81> Mate;
    Text<61> Netu;
    Text<71> Face;
    Text<201> ZuBikou;
    Text<201> BktInfo;
    std::array<BasicPriceRange<Form>, 7> PriceRange {};
    Text<201> PriceBikou;
    Text<256> QuarnCD;
    Text<13> SaveDate; // "YYMMDDHHNNSS"
    Text<13> Kousinday; // "YYMMDDHHNNSS"
    bool isDelete = false;
    bool isOrnix = false;
    Char Mode = 0;
    Char Kind = 0; // check status "0" to "4"
    Char DrawKind = 0; // "3" PDF, "4" TIFF, "0" none
    Text<256> DataPath;
    qint32 DataSize = 0;
    Text<513> InputParts;
    Text<513> StackPanel;
    Text<2001> Position;
    SaturatedUInt16 Weight; // grams; 0 when not calculated
    Char NBK_Flg = 0;
    std::array<BasicPriceRange<Form>, 7> PriceRange2 {};
    QByteArray DrawData; // not part of the record image

    // Every field from Sysver through NBK_Flg: what the 8-bit twin receives.
    template <class F, class... R> static void fieldsBeforeRange2(F &&f, R &...r)
    {
        f(r.Sysver...);
        f(r.IDX...);
        f(r.ERNO...);
        f(r.MirvCode...);
        f(r.MirvTanCode...);
        f(r.SinaCD...);
        f(r.CatalogCD...);
        f(r.SinaNm...);
        f(r.Page...);
        f(r.UserSinacd...);
        f(r.UserSinaNm...);
        f(r.Shamei...);
        f(r.Seizu...);
        f(r.Sekkei...);
        f(r.Kenzu...);
        f(r.Suryo...);
        f(r.Buban...);
        f(r.Mate...);
        f(r.Netu...);
        f(r.Face...);
        f(r.ZuBikou...);
        f(r.BktInfo...);
        f(r.PriceRange...);
        f(r.PriceBikou...);
        f(r.QuarnCD...);
        f(r.SaveDate...);
        f(r.Kousinday...);
        f(r.isDelete...);
        f(r.isOrnix...);
        f(r.Mode...);
        f(r.Kind...);
        f(r.DrawKind...);
        f(r.DataPath...);
        f(r.DataSize...);
        f(r.InputParts...);
        f(r.StackPanel...);
        f(r.Position...);
        f(r.Weight...);
        f(r.NBK_Flg...);
    }

    // The record image: every field from Sysver through PriceRange2.
    template <class F, class... R> static void fields(F &&f, R &...r)
    {
        fieldsBeforeRange2(f, r...);
        f(r.PriceRange2...);
    }
    friend bool operator==(const BasicVaskParts &, const BasicVaskParts &) = default;
};

using TPriceRange = BasicPriceRange<WideForm>;
using TPriceRangeA = BasicPriceRange<AnsiForm>;
using TVaskProperty = BasicVaskProperty<WideForm>;
using TVaskPropertyA = BasicVaskProperty<AnsiForm>;
using TQuarnUserInfo = BasicQuarnUserInfo<WideForm>;
using TQuarnUserInfoA = BasicQuarnUserInfo<AnsiForm>;
using TVaskParts = BasicVaskParts<WideForm>;
using TVaskPartsA = BasicVaskParts<AnsiForm>;

// Byte sizes of the record images.
namespace RecordSize {
constexpr qsizetype PriceRange = 194;
constexpr qsizetype PriceRangeA = 107;
constexpr qsizetype Property = 1212;
constexpr qsizetype PropertyA = 607;
constexpr qsizetype UserInfo = 1782;
constexpr qsizetype UserInfoA = 901;
constexpr qsizetype Parts = 13783;
constexpr qsizetype PartsA = 7038; // followed by the drawing reference in the library's view
} // namespace RecordSize

// The image of a part file: magic, version, property block, customer block and the parts.
// Copies are deep (the drawing bytes are shared until written, as QByteArray does).
struct TVaskFILE
{
    std::array<char16_t, 4> CheckStr {}; // "FQMF"
    quint16 Ver = 0;
    TVaskProperty Prop;
    TQuarnUserInfo UserInfo;
    QList<TVaskParts> PartsRec; // PrtCount entries after a read

    friend bool operator==(const TVaskFILE &, const TVaskFILE &) = default;
};
using PVaskFILE = TVaskFILE *;
using TVaskFILERec = QList<TVaskFILE>;

// Copies a part into its zero-filled 8-bit twin, field by field in declaration order: numbers
// and Booleans unchanged, texts in code page 932 clipped to the array with its terminating
// zero, characters as one byte. PriceRange2 and DrawData are not copied.
void ConvertPartsToAnsi(const TVaskParts &parts, TVaskPartsA &partsA);
