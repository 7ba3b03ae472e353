/*
 * Fills and converts the record of an estimate request. LoadRequest reads it from a result row
 * through a function that returns columns by name, and LoadDefaultRanges sets its quantity ranges
 * from the slide table. BuildPartsRecord turns the record into a part record, and MitumoriOfPart
 * goes the other way. Bad number or date text can end in EQuarnError, so callers of the loading
 * functions have to expect it. The remaining functions make numbers, codes and file names from
 * their arguments, and no state is kept between calls.
 */
#include "Mitumori.h"

#include "CatalogFiles.h"
#include "MemIniFile.h"
#include "QuarnError.h"

#include <QDir>
#include <QFileInfo>

char16_t FirstChar(const QString &text) { return text.isEmpty() ? char16_t(0) : text.front().unicode(); }

QDate NoDate() { return QDate(2000, 1, 1); }

QString MakeUkeNo(const QDate &today, qint64 sequenceValue)
{
    // March 2024 with 57 gives 2403-0057, nine characters, the most UKE_NO holds. 12345 would give
    // ten and is refused; a negative value is tested separately because it could still fit the
    // length.
    const QString number = today.toString(QStringLiteral("yyMM")) + QLatin1Char('-')
        + QStringLiteral("%1").arg(sequenceValue, 4, 10, QLatin1Char('0'));
    if (sequenceValue < 0 || number.size() > int(decltype(TQuarnMitumori::UKE_NO)::Capacity) - 1)
        throw EQuarnError(QStringLiteral("見積依頼番号が桁数を超えています：") + number);
    return number;
}

QString MakeT1Code(const QString &catalogCode, const QDate &registered, qint64 serial)
{
    const QString head = catalogCode.section(QLatin1Char('-'), 0, 0);
    // ABC-12 registered in 2024 with serial 57 gives T1-ABC-24000057. The serial is padded, not
    // cut, so one above 999999 makes the code longer.
    return QStringLiteral("T1-") + head + QLatin1Char('-') + registered.toString(QStringLiteral("yy"))
        + QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0'));
}

namespace {

qint32 toNumber(const QString &text, const QString &what)
{
    bool ok = false;
    // Empty text does not convert either and throws; LoadRequest goes through toNumberOrZero for
    // that reason.
    const qint32 n = text.trimmed().toInt(&ok);
    if (!ok)
        throw EQuarnError(
            QStringLiteral("'") + text + QStringLiteral("' は整数ではありません（") + what + QStringLiteral("）"));
    return n;
}

// Number columns: empty (NULL) reads as 0.
qint32 toNumberOrZero(const QString &text, const QString &what)
{
    return text.trimmed().isEmpty() ? 0 : toNumber(text, what);
}

} // namespace

bool LoadDefaultRanges(const QString &programFolder, TQuarnMitumori &m)
{
    MemIniFile ini(CatalogFiles::tablePath(QString::fromLatin1(CatalogFiles::SlideData), programFolder));
    const QString code = m.CatalogCode.toString();
    // Two segments make the key: ABC-12-3 is looked up as ABC-12.
    const QString key = code.section(QLatin1Char('-'), 0, 0) + QLatin1Char('-') + code.section(QLatin1Char('-'), 1, 1);
    const QString value = ini.readString(QStringLiteral("DATA"), key, QString());
    if (value.isEmpty())
        return false;
    const QStringList e = value.split(QLatin1Char(','));
    auto at = [&](int i) { return i < e.size() ? e.at(i) : QString(); };
    auto num
        = [&](int i) { return toNumber(at(i), QString::fromLatin1(CatalogFiles::SlideData) + QLatin1Char(' ') + key); };
    // From here m is being changed, and a number that fails below throws with the ranges partly
    // filled. A short entry fails the same way, as at() gives an empty text. Prices and remarks
    // already in the ranges are kept.
    for (TMitumoriRange &r : m.Range)
        r.Min = r.Max = 0;
    m.Range[0].Min = num(0);
    m.Range[0].Max = num(0);
    m.Range[1].Min = num(1);
    m.Range[1].Max = num(2) - 1;
    // 1,2,10,20,50 gives 1-1, 2-9, 10-19 and 20-49. When the third and fourth values are the same
    // text, as in 1,2,10,10,50, the last two ranges become one, 10-49, and the count is 3.
    if (at(2) != at(3)) {
        m.Range[2].Min = num(2);
        m.Range[2].Max = num(3) - 1;
        m.Range[3].Min = num(3);
        m.Range[3].Max = num(4) - 1;
        m.DefRangeCnt = 4;
    } else {
        m.Range[2].Min = num(2);
        m.Range[2].Max = num(4) - 1;
        m.DefRangeCnt = 3;
    }
    // The supplier code is taken from an entry of exactly nine values; otherwise SiireCD keeps
    // what it had.
    if (e.size() == 9)
        m.SiireCD = e.at(8);
    return true;
}

QDateTime ParseTableDateTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy/MM/dd HH:mm"));
    // A date without a time means midnight. An invalid date makes the QDateTime invalid as well,
    // which the next test catches.
    if (!d.isValid())
        d = QDateTime(QDate::fromString(t, QStringLiteral("yyyy/MM/dd")), QTime(0, 0));
    if (!d.isValid())
        throw EQuarnError(QStringLiteral("'") + text + QStringLiteral("' は正しい日付ではありません"));
    return d;
}

TQuarnMitumori LoadRequest(const TColumnReader &column)
{
    TQuarnMitumori m;
    auto c = [&column](const char *name) { return column(QString::fromLatin1(name)); };
    m.UKE_NO = c("UKE_NO");
    m.ERKanri_Key = c("ERKANRI_KEY");
    m.QueNo = c("QUENO");
    m.Ver = quint16(toNumberOrZero(c("VER"), QStringLiteral("VER")));
    m.Status = FirstChar(c("STATUS"));
    m.isFuka = FirstChar(c("MUKOU"));
    m.Irai_day = ParseTableDateTime(c("IRAI_DAY"));
    m.Ans_day = ParseTableDateTime(c("ANS_DAY"));
    m.ReqAns_Day = ParseTableDateTime(c("REQANS_DAY"));
    m.isAnsDay = c("TIMELIMIT") == QLatin1String("1");
    m.isNouki = c("IS_NOUKI") == QLatin1String("1");
    m.Nouki = ParseTableDateTime(c("NOUKI")).date();
    m.Baitai_KBN = FirstChar(c("BAITAI_KBN"));
    m.SERVICEID = FirstChar(c("SERVICEID"));
    m.SinaCD = c("SINACD");
    m.CatalogCode = c("CATALOGCODE");
    m.SinaNM = c("SINANM");
    m.SiireCD = c("SIIRECD");
    m.Seq = c("SEQ");
    bool ok = false;
    m.DefRangeCnt = c("DEF_RANGE_CNT").toInt(&ok);
    // Unlike the other numbers, an empty or unreadable count is not an error and falls back to one
    // range.
    if (!ok)
        m.DefRangeCnt = 1;
    for (int n = 1; n <= 5; ++n) {
        TMitumoriRange &r = m.Range[size_t(n - 1)];
        auto rc
            = [&](const char *suffix) { return column(QStringLiteral("R%1_").arg(n) + QString::fromLatin1(suffix)); };
        auto rn = [&](const char *suffix) {
            return toNumberOrZero(rc(suffix), QStringLiteral("R%1_").arg(n) + QString::fromLatin1(suffix));
        };
        r.Min = rn("MIN");
        r.Max = rn("MAX");
        r.Tanka = rn("URI");
        r.SiTanka = rn("SIRE");
        r.Nouki = quint16(rn("NOKI"));
        r.Shukka = rc("SDAY");
        r.LimitDay = rc("LIMIT");
        r.Bikou = rc("MEMO");
    }
    m.KRV_MEMO = c("KRV_MEMO");
    m.Tokki = c("BIKOU");
    m.DRAWNM = c("DRAWNM");
    m.DrawKind = FirstChar(c("DRAW_KIND"));
    m.USER_PDF = c("USER_PDF") == QLatin1String("1");
    m.OnORFAX = FirstChar(c("FAXFLG"));
    return m;
}

TVaskParts BuildPartsRecord(
    const TQuarnMitumori &m, const QString &drawingFile, const QByteArray &drawing, int sysVer, const QDateTime &now)
{
    TVaskParts p;
    const QString code = m.SinaCD.toString();
    p.Sysver = quint16(sysVer);
    p.IDX = 1;
    p.ERNO = m.ERKanri_Key.toString();
    p.MirvCode = code.section(QLatin1Char('-'), 1, 1);
    p.SinaCD = code;
    p.CatalogCD = m.CatalogCode.toString();
    p.SinaNm = m.SinaNM.toString();
    p.UserSinaNm = m.UserSinaNM.toString();
    p.UserSinacd = m.UserSinaCD.toString();
    for (int n = 0; n < 5; ++n) {
        const TMitumoriRange &r = m.Range[size_t(n)];
        auto &pr = p.PriceRange[size_t(n)];
        pr.NUMMIN = r.Min;
        pr.NUMMAX = r.Max;
        pr.Uri = r.Tanka;
        pr.Sitanka = r.SiTanka;
        pr.Nouki = r.Nouki;
        pr.NounyuKbn = u'0';
        // The part record keeps the supplier per range, so the request's one code is repeated;
        // MitumoriOfPart reads it back from the first.
        pr.Siirecd = m.SiireCD.toString();
        pr.Bikou = r.Bikou.toString();
    }
    p.isDelete = false;
    p.isOrnix = false;
    p.Mode = u'0';
    p.Kind = u'4';
    // fileName() leaves out the folder, so a folder name containing .pdf does not decide the kind.
    p.DrawKind = QFileInfo(drawingFile).fileName().toUpper().contains(QLatin1String(".PDF")) ? u'3' : u'4';
    const QString stamp = now.toString(QStringLiteral("yyMMddHHmmss"));
    p.SaveDate = stamp;
    p.Kousinday = stamp;
    p.DataSize = qint32(drawing.size());
    p.DrawData = drawing;
    return p;
}

QString MakeTempDrawingName(const QString &folder, const QString &drawKind, const QDateTime &now)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("TMP_") + now.toString(QStringLiteral("yyMMddHHmmss")));
    const QString ext = drawKind == QLatin1String("2") ? QStringLiteral(".pdf") : QStringLiteral(".tif");
    QString name = stem + ext;
    // This tests names but creates nothing: until the caller writes the file, a second call in the
    // same second returns the same name.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('_') + QString::number(n) + ext;
    return name;
}

TQuarnMitumori MitumoriOfPart(const TVaskParts &p)
{
    TQuarnMitumori m;
    m.SinaCD = p.SinaCD.toString();
    m.CatalogCode = p.CatalogCD.toString();
    m.SinaNM = p.SinaNm.toString();
    m.UserSinaNM = p.UserSinaNm.toString();
    m.UserSinaCD = p.UserSinacd.toString();
    m.ERKanri_Key = p.ERNO.toString();
    m.SiireCD = p.PriceRange[0].Siirecd.toString();
    // Ship dates, price limits and the default range count are not taken from the part and stay at
    // their initial values.
    for (int n = 0; n < 5; ++n) {
        const auto &r = p.PriceRange[size_t(n)];
        TMitumoriRange &t = m.Range[size_t(n)];
        t.Min = r.NUMMIN;
        t.Max = r.NUMMAX;
        t.Tanka = r.Uri;
        t.SiTanka = r.Sitanka;
        t.Nouki = quint16(r.Nouki);
        t.Bikou = r.Bikou.toString();
    }
    m.KRV_MEMO = p.PriceBikou.toString();
    return m;
}
