/*
 * Turns a catalogue code into a weight through table lookups and a text formula, and fills a
 * screen list with similar codes. A weight run splits the code at hyphens, stores weight class and
 * gravity in the shared record, then puts these values into the formula text and evaluates it, so
 * each step needs the fields left by the one before. Failures come back as a false or zero result
 * with a message, to which the calculator adds the name of the failed step. The search writes its
 * rows straight into the caller's list and watches a stop flag that another method sets.
 */
#include "Quarn_CalcMan.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommaText.h"
#include "Cp932.h"
#include "QuarnWeightCalc.h"

#include "NestedWait.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>

#include <cmath>

namespace {

// A code parameter: the leading ASCII letters upper-cased and the rest, each at most 15
// characters; a rest that is not a number is noted in message (the split still counts).
void splitParam(const QString &param, QString &letters, QString &number, QString &message)
{
    // "gea12.5" gives "GEA" and "12.5". "12A" gives no letters and the rest "12A", which is noted
    // as not a number. The ASCII test ends the prefix at a full-width letter, which isLetter alone
    // would accept.
    qsizetype i = 0;
    while (i < param.size() && param[i].unicode() < 0x80 && param[i].isLetter())
        ++i;
    letters = param.left(i).toUpper().left(15);
    number = param.mid(i).left(15);
    // A missing number is no error here. The message is set but not cleared, so a note on one
    // parameter survives the valid ones after it.
    if (!number.isEmpty()) {
        bool ok = false;
        QLocale::c().toDouble(number.trimmed(), &ok);
        if (!ok)
            message = QStringLiteral("数値が不正です");
    }
}

// value + 0.5 rounded to the nearest integer, ties to the even one (the FPU's default).
double roundedWeight(double value)
{
    // The added half mostly rounds up: 12.3 becomes 12.8 and gives 13. Whole values land on a tie:
    // 12 becomes 12.5 and stays 12, while 13 becomes 13.5 and gives 14.
    const double w = std::nearbyint(value + 0.5);
    return w == 0 ? 0.0 : w; // no "-0" in messages
}

// Infinity and NaN take the general format, which writes them as words.
QString weightText(double w) { return std::isfinite(w) ? QString::number(w, 'f', 0) : QString::number(w); }

} // namespace

bool ParseCatalogCode(const QString &code, TCataLogCodeRec &rec, TCodeKind kind, QString &message)
{
    message.clear();
    // The record is reset first. After a failed split it may hold the parameters read so far, but
    // ParamCount is still 0 and CatalogCode is empty.
    rec = TCataLogCodeRec();
    const QString upper = code.toUpper();
    // From here on a hyphen and a comma in the code can no longer be told apart. "ABC-S45-20"
    // becomes three items.
    const QStringList items = SplitCommaText(QString(upper).replace(u'-', u','));
    if (items.isEmpty())
        return false;
    for (const QString &item : items) {
        QString letters, number;
        splitParam(item, letters, number, message);
        if (letters.isEmpty() && number.isEmpty()) {
            message = QStringLiteral("パラメータが空です。カタログコードを確認してください。");
            return false;
        }
        TParam p;
        p.Index = int(rec.Params.size()) + 1;
        p.ParamStr = letters.trimmed();
        p.ParamVal = number.trimmed();
        // Because of this blank, GetGravity has to trim the material code it joins from letters
        // and value, and the thickness test below trims as well.
        if (p.ParamVal.isEmpty())
            p.ParamVal = QStringLiteral(" ");
        rec.Params.append(p);
    }
    rec.Kind = kind;
    rec.CatalogCode = upper;
    // Params[0] exists here: an empty item list has returned already, and an item that could not
    // be used has ended the split.
    rec.TypeCode = rec.Params[0].ParamStr;
    rec.ParamCount = int(rec.Params.size());
    // A missing thickness still returns true, so a caller must judge success by the return value
    // and not by an empty message.
    if (kind == tkStd) {
        rec.T_Val = rec.Params[0].ParamVal;
        if (rec.T_Val.trimmed().isEmpty())
            message = QStringLiteral("板厚の指定がありません");
    }
    return true;
}

// QUARN_CALC_DATA.ini, read once for each calculation.
class TQuarnWtCalc::Table : public CatalogTable
{
public:
    Table()
        : CatalogTable(CatalogFiles::tablePath(QString::fromLatin1(CatalogFiles::CalcData)))
    {
    }
};

// An empty code returns 0 with an empty message and leaves the record of the previous code in
// FQuarnCode. A note from a successful split is not reported, since CalcByFormula clears the
// message before it calculates.
int TQuarnWtCalc::Execute(const QString &code)
{
    FResultMes.clear();
    // No formula of an earlier code may be shown for this one.
    FSikiForm.clear();
    FSiki.clear();
    if (code.isEmpty())
        return 0;
    try {
        QString message;
        if (!ParseCatalogCode(code, FQuarnCode, tkQuarn, message)) {
            FResultMes = QStringLiteral("カタログコードのパースエラー：") + message;
            return 0;
        }
        // The table is opened inside the try block, so that an ECatalogTableError ends up as the
        // result message instead of leaving this method.
        const Table table;
        if (!GetWeightClass(table, FQuarnCode, message)) {
            FResultMes = QStringLiteral("重量係数取得エラー：") + message;
            return 0;
        }
        if (!GetGravity(table, FQuarnCode, message)) {
            FResultMes = QStringLiteral("比重取得エラー：") + message;
            return 0;
        }
        const int weight = CalcByFormula(table, FQuarnCode, message);
        if (weight == 0)
            FResultMes = QStringLiteral("重量計算エラー：") + message;
        return weight;
    } catch (const ECatalogTableError &e) {
        FResultMes = e.message();
    } catch (const std::exception &e) {
        FResultMes = QString::fromUtf8(e.what());
    }
    return 0;
}

bool TQuarnWtCalc::GetWeightClass(const Table &table, TCataLogCodeRec &rec, QString &message)
{
    if (rec.ParamCount < 1)
        return false;
    if (rec.TypeCode.isEmpty()) {
        message = QStringLiteral("Mirvコードが空です");
        return false;
    }
    const QString value = table.readString(QStringLiteral("TYPES"), rec.TypeCode);
    if (value.isEmpty()) {
        message = QStringLiteral("Mirvコードの重量区分データがありません");
        return false;
    }
    // The entry holds the weight class and an optional flag: "103,1" gives class "103" and a
    // bearing, "103" alone gives the same class without the flag. The flag must be exactly "1".
    const qsizetype comma = value.indexOf(u',');
    const QString weightClass = comma < 0 ? value : value.left(comma);
    if (weightClass.isEmpty()) {
        message = QStringLiteral("Mirvコードの重量区分値がありません");
        return false;
    }
    rec.WKBN = weightClass;
    rec.isBearing = comma >= 0 && value.mid(comma + 1) == QLatin1String("1");
    return true;
}

bool TQuarnWtCalc::GetGravity(const Table &table, TCataLogCodeRec &rec, QString &message)
{
    // The material comes from the second parameter; the third is the key for the later bearing and
    // gear lookups.
    if (rec.ParamCount < 3) {
        message = QStringLiteral("パラメータの数不足しています：") + QString::number(rec.ParamCount);
        return false;
    }
    const QString material = (rec.Params[1].ParamStr + rec.Params[1].ParamVal).trimmed();
    if (material.isEmpty()) {
        message = QStringLiteral("材質コードが空です");
        return false;
    }
    // Only the presence of an entry for type and material counts, not its value. The group then
    // picks one half of a two-part gravity: from "7.85,2.7", "RE" takes 7.85 and "AL" takes 2.7.
    // Without a comma "AL" finds nothing and the lookup fails.
    rec.MateGroup = table.readString(QStringLiteral("MATE_DUP_GP"), rec.TypeCode + u'-' + material).isEmpty()
        ? QStringLiteral("AL")
        : QStringLiteral("RE");
    QString gravity;
    const QString dup = table.readString(QStringLiteral("MATE_DUP"), material);
    if (!dup.isEmpty()) {
        const qsizetype comma = dup.indexOf(u',');
        if (rec.MateGroup == QLatin1String("RE"))
            gravity = comma < 0 ? dup : dup.left(comma);
        else
            gravity = comma < 0 ? QString() : dup.mid(comma + 1);
    } else {
        // This section is read only when the material has no MATE_DUP entry, so an empty half
        // there does not fall back to it.
        gravity = table.readString(QStringLiteral("MATE"), material);
    }
    if (gravity.isEmpty()) {
        message = QStringLiteral("比重のデータがありません：") + material;
        return false;
    }
    rec.WK = gravity;
    return true;
}

int TQuarnWtCalc::CalcByFormula(const Table &table, TCataLogCodeRec &rec, QString &message)
{
    message.clear();
    // A bearing's weight is read directly from the table, so both formula texts stay empty as
    // Execute left them.
    if (rec.isBearing) {
        const QString key = rec.ParamCount >= 3 ? rec.Params[2].ParamStr + rec.Params[2].ParamVal : QString();
        const QString text = table.readString(QStringLiteral("BEARING"), key);
        bool ok = false;
        const double grams = QLocale::c().toDouble(text.trimmed(), &ok);
        const double w = ok ? roundedWeight(grams) : 0;
        // The range is tested before the cast, because converting a double outside the int range
        // is undefined. The upper limit of 99999 applies to formula results, not here.
        if (!ok || !std::isfinite(w) || std::fabs(w) > 2147483647.0) {
            message = QStringLiteral("ベアリング重量が不正です：") + text;
            return 0;
        }
        return int(w);
    }

    QString formula = table.readString(QStringLiteral("CALC_FORM"), rec.WKBN);
    FSikiForm = formula;
    if (formula.isEmpty()) {
        message = QStringLiteral("計算式が見つかりませんでした：") + rec.WKBN;
        return 0;
    }
    // Gravity and gear go in before the parameter values, so letters inside a value cannot be
    // taken for "WK" or "g". With gravity 7.85 and values 20 and 30, "#1*#2*WK" becomes
    // "#1*#2*7.85" and then "20*30*7.85".
    const qsizetype wk = formula.indexOf(QLatin1String("WK"));
    if (wk >= 0)
        formula.replace(wk, 2, rec.WK);
    // Class 103 keeps its "g" as written. For the other classes the first lower-case "g" is
    // replaced by the gear value found under the third parameter, with 12.5 as the default.
    if (rec.WKBN != QLatin1String("103")) {
        const QString gear = table.readString(
            QStringLiteral("GEAR"), rec.ParamCount >= 3 ? rec.Params[2].ParamVal : QString(), QStringLiteral("12.5"));
        const qsizetype g = formula.indexOf(u'g');
        if (g >= 0)
            formula.replace(g, 1, gear);
    }
    // Descending, so that "#12" is replaced before "#1".
    for (int n = rec.ParamCount; n >= 1; --n)
        formula.replace(u'#' + QString::number(n), rec.Params[n - 1].ParamVal);
    FSiki = formula;

    double value = 0;
    try {
        value = Quarn_WeightCalc(Cp932::encode(formula).constData());
    } catch (const std::exception &) {
        message = QStringLiteral("計算式実行でエラー：") + formula;
        return 0;
    }
    const double w = roundedWeight(value);
    // The condition is negated so that NaN, which fails every comparison, is rejected too.
    if (!(w > 0 && w <= 99999)) {
        message = QStringLiteral("計算結果が不正です：") + weightText(w);
        return 0;
    }
    return int(w);
}

// The message is written only when a calculation gives no positive weight; otherwise the caller's
// old text stays in it.
int CalcWeightByCode(const QString &code, QString &message)
{
    if (code.isEmpty())
        return 0;
    TQuarnWtCalc calc;
    const int grams = calc.Execute(code);
    if (grams <= 0)
        message = calc.ResultMes();
    return grams;
}

// --- similar-code search ---------------------------------------------------------------------

int TQuarnSerch::Execute()
{
    if (FStop)
        return 0;
    FErrorMes.clear();
    if (TypeCode.isEmpty()) {
        FErrorMes = QStringLiteral("型式指定がありません");
        return 0;
    }
    // The list and label are borrowed. They must outlive the search, because Finish uses both
    // again when it ends.
    if (!ListView) {
        FErrorMes = QStringLiteral("標示リストが指定されていません");
        return 0;
    }
    if (!CounterLabel) {
        FErrorMes = QStringLiteral("標示ラベルが指定されていません");
        return 0;
    }
    ListView->BeginUpdate();
    ListView->Clear();
    ListView->EndUpdate();
    CounterLabel->SetCaption(QStringLiteral("%1 件").arg(0));
    FCount = 0;

    // Whatever happens below, the label shows the count, the list leaves its update
    // bracket and the stop flag is cleared.
    struct Finish
    {
        TQuarnSerch &s;
        ~Finish()
        {
            s.CounterLabel->SetCaption(QStringLiteral("%1 件").arg(s.FCount));
            s.ListView->EndUpdate();
            s.FStop = false;
        }
    };
    const CatalogTable table(CatalogFiles::tablePath(QString::fromLatin1(CatalogFiles::NearlyCode)));
    const QString data = QStringLiteral("DATA");
    const QList<QPair<QString, QString>> rows = table.readEntries(data);
    // The update bracket opens after the table has been read, so an exception from reading cannot
    // leave the list locked.
    ListView->BeginUpdate();
    {
        Finish finish { *this };
        for (const auto &[key, value] : rows) {
            if (FStop)
                break;
            // The comparison is case-sensitive. For the key "ABC12", "ABC" matches as a beginning,
            // while "C1" matches only with tsmBubun.
            const bool match = SerchMethod == tsmZenpou ? key.startsWith(TypeCode)
                : SerchMethod == tsmBubun               ? key.contains(TypeCode)
                                                        : key == TypeCode;
            if (!match)
                continue;
            // The quoted key becomes field 0, so the value's own eight fields count from 1. A row
            // with another number of fields is skipped and not counted.
            const QStringList f = SplitCommaText(QString(u'"' + key + QStringLiteral("\",") + value));
            if (f.size() != 9 || FStop)
                continue;
            ListView->AddRow(f[4], { f[1], f[2], f[3], f[5], f[6], f[7], f[8] });
            ++FCount;
        }
        if (FCount == 0)
            FErrorMes = QStringLiteral("ＴＹＰＥがないか、Quarnの類似商品がありません。\r\n"
                                       "※ＴＹＰＥの先頭２～３文字で検索するとヒットしやすくなります。");
    }
    return FCount;
}

void TQuarnSerch::SerchStop()
{
    FStop = true;
    // Each pass processes events for 100 ms and then looks at the flag again, which Finish clears
    // when a search ends. The wait is thus limited to about 5.1 seconds.
    for (int i = 0; i < 51 && FStop; ++i) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        NestedWait::Scope waiting;
        loop.exec();
    }
}
