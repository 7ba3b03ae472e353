#pragma once
// The records in which an estimate or an order travels between the web order manager, the
// estimate and order screens, the printed order sheet and the outside estimate library: the
// order (the head of a part file with order lines in place of part records), one order line
// (TOderParts, so spelt), and their 8-bit twins in code page 932. They are held in memory and
// handed over only; no file holds them by themselves.
//
// Byte images (RecordImage.h): TOderParts 2986 before its drawing reference (twin 1518),
// order head 3004 (twin 1514, the library reads the twin by position).

#include "PartRecords.h"

// One order line.
template <class Form> struct BasicOderParts
{
    QUARN_RECORD;
    template <std::size_t N> using Text = typename Form::template Text<N>;
    using Char = typename Form::Char;

    quint16 Sysver = 0;
    quint8 IDX = 0; // line index of the answer
    Text<13> ERNO; // number of the price or estimate calculation
    qint32 SEQ = 0; // sequence number of the order line
    Text<55> ChuNO; // order number
    Text<17> MirvCode; // product type code
    Text<31> MirvTanCode; // short order code
    Text<256> SinaCD; // order code
    Text<256> CatalogCD; // catalogue code
    Text<201> SinaNm; // product name
    Text<75> UserSinacd; // customer's drawing number
    Text<61> UserSinaNm; // customer's part name
    Text<5> SiireCD; // supplier code
    Text<12> InnerCD; // internal code
    Currency Urine; // unit selling price
    Currency Siire; // unit purchase price
    SaturatedUInt16 Suryo; // quantity
    Currency Shoukei; // line amount
    Currency Tax; // tax of the line
    Char Stoke = 0; // stock-service kind
    qint32 Nouki = 0; // shipment on the n-th working day
    Text<201> PriceBikou; // price remark, also the answer's error text
    Text<13> SaveDate; // "YYMMDDHHNNSS"
    Text<13> Kousinday; // "YYMMDDHHNNSS"
    bool isDelete = false;
    Char Kind = 0; // check status as in a part
    Char DrawKind = 0; // kind of the drawing data as in a part
    Text<256> DataPath;
    qint32 DataSize = 0;
    QByteArray DrawData; // not part of the record image

    template <class F, class... R> static void fields(F &&f, R &...r)
    {
        f(r.Sysver...);
        f(r.IDX...);
        f(r.ERNO...);
        f(r.SEQ...);
        f(r.ChuNO...);
        f(r.MirvCode...);
        f(r.MirvTanCode...);
        f(r.SinaCD...);
        f(r.CatalogCD...);
        f(r.SinaNm...);
        f(r.UserSinacd...);
        f(r.UserSinaNm...);
        f(r.SiireCD...);
        f(r.InnerCD...);
        f(r.Urine...);
        f(r.Siire...);
        f(r.Suryo...);
        f(r.Shoukei...);
        f(r.Tax...);
        f(r.Stoke...);
        f(r.Nouki...);
        f(r.PriceBikou...);
        f(r.SaveDate...);
        f(r.Kousinday...);
        f(r.isDelete...);
        f(r.Kind...);
        f(r.DrawKind...);
        f(r.DataPath...);
        f(r.DataSize...);
    }
    friend bool operator==(const BasicOderParts &, const BasicOderParts &) = default;
};

// One order: the head of a part file and its order lines.
template <class Form> struct BasicOrderFILE
{
    QUARN_RECORD;
    std::array<typename Form::Char, 4> CheckStr {};
    quint16 Ver = 0;
    BasicVaskProperty<Form> Prop;
    BasicQuarnUserInfo<Form> UserInfo; // the customer and delivery block of the order
    QList<BasicOderParts<Form>> PartsRec;

    // The head (everything before the order lines).
    template <class F, class... R> static void fields(F &&f, R &...r)
    {
        f(r.CheckStr...);
        f(r.Ver...);
        f(r.Prop...);
        f(r.UserInfo...);
    }
    friend bool operator==(const BasicOrderFILE &, const BasicOrderFILE &) = default;
};

using TOderParts = BasicOderParts<WideForm>;
using TOderPartsA = BasicOderParts<AnsiForm>;
using TOrderFILE = BasicOrderFILE<WideForm>;
using TOrderFILEA = BasicOrderFILE<AnsiForm>;
using TOrderFILERec = QList<TOrderFILE>;
using TOrderFILERecA = QList<TOrderFILEA>; // the list handed to the outside estimate library

namespace RecordSize {
constexpr qsizetype OderParts = 2986;
constexpr qsizetype OderPartsA = 1518;
constexpr qsizetype OrderHead = 3004;
constexpr qsizetype OrderHeadA = 1514;
} // namespace RecordSize

// Every field at its twin's place, texts in code page 932 clipped, the drawing bytes shared.
void ConvertPartsToAnsi(const TOderParts &parts, TOderPartsA &partsA);
// The head, the customer block (PW left zero) and every order line.
void ConvertOrderToAnsi(const TOrderFILE &order, TOrderFILEA &orderA);
TOrderFILERecA ConvertOrderListToAnsi(const TOrderFILERec &list);

// What the printed order sheet shows besides the lines. The ordering user's record belongs to
// the work status, which sits above this layer, so its type is given by the user of the sheet
// (TOrderPrintInfoT<TNowUserInfo>).
template <class NowUserInfo> struct TOrderPrintInfoT
{
    NowUserInfo UserInfo; // the ordering user
    QList<TOderParts> Parts;
    bool isShukkaDay = false; // a shipping date is requested
    TDateTime ShukkaDay = 0;
    qint32 HaitatuKind = 0; // the delivery choice, 1 to 4; the values of each follow
    TDateTime Haitatu1 = 0;
    QString Haitatu2bin;
    QString Haitatu2eigyosyo; // sales office
    TDateTime Haitatu3 = 0;
    QString Haitatu4;
    bool isOkuri = false;
    qint32 isSousin = 0;
    bool isKaitou = false;
};
