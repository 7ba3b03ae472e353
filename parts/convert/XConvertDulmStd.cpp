/*
 * Converts DULM codes to standard codes and back with one table row per type, and turns every
 * outcome into an XML answer. Either direction clears the state, parses its input into FRec, reads
 * the row, builds the new code in BuildCode and completes it in MakeResponse. The steps are
 * chained so that the first one returning false ends the run, with an answer already written by
 * then. FRec.Kind tells the shared steps the direction: "0" to the standard code, "1" to the DULM
 * code. ReadRow also parses the DULM parameters, because the row applies only if they pass its
 * judgement code.
 */
#include "XConvertDulmStd.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "RuleTables.h"
#include "VaskXmlText.h"

#include <QLocale>

namespace {

const QString kDulmToStd = QStringLiteral("VASK_ConvDulmToStd");
const QString kStdToDulm = QStringLiteral("VASK_ConvStdToDulm");
const QString kNoProductInfo = QStringLiteral("設計対象商品情報が欠落しています");
const QString kNeedsDulm = QStringLiteral("DULM-で始まるコードが必要です");
const QString kDulmPrefix = QStringLiteral("DULM-");
const QString kNoTable = QStringLiteral("INIファイルがありません");

// type, material and the rest of a code, cut at its first two hyphens.
void cutTypeAndMaterial(const QString &code, QString &type, QString &material, QString &rest)
{
    // "AB-C-10-20" gives the type "AB", the material "C" and the rest "10-20". With fewer hyphens
    // the later pieces are empty.
    const qsizetype first = code.indexOf(u'-');
    const qsizetype second = first < 0 ? -1 : code.indexOf(u'-', first + 1);
    type = first < 0 ? code : code.left(first);
    material = first < 0 ? QString() : second < 0 ? code.mid(first + 1) : code.mid(first + 1, second - first - 1);
    rest = second < 0 ? QString() : code.mid(second + 1);
}

// Removes the first part from open to the next close; inner gets the text between.
bool removeSpan(QString &text, const QString &open, QChar close, QString *inner = nullptr)
{
    const qsizetype at = text.indexOf(open);
    if (at < 0)
        return false;
    // An opening without a closing counts as not found and leaves the text alone, so the loops
    // that call this until it fails come to an end.
    const qsizetype end = text.indexOf(close, at + open.size());
    if (end < 0)
        return false;
    if (inner)
        *inner = text.mid(at + open.size(), end - at - open.size());
    text.remove(at, end - at + 1);
    return true;
}

QString withoutQuotes(QString text)
{
    text = text.trimmed();
    // The length test keeps a lone quote from being taken as both the opening and the closing one.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

// The parameter lists hold "#" for a name without a value; in a code such a name stands alone.
QString valueText(const QString &value) { return value == u"#" ? QString() : value; }

// "-(" name "," value ")" for every "name=value" of a "|" list.
QString addedParamsText(const QStringList &items)
{
    // "E=5" becomes "-(E,5)". Splitting an empty text still yields one empty item, which would
    // give "-()", so callers test for an empty list first.
    QString out;
    for (const QString &item : items)
        out += QStringLiteral("-(") + QString(item).replace(u'=', u',') + u')';
    return out;
}

// Marks the first whole segment equal to segment, after the first skip segments, with "@".
void markFixed(QString &code, const QString &segment, qsizetype skip)
{
    // Whole segments are compared, so marking "A1" leaves "A10" alone. The skipped segments are
    // the type and the material, which could look like a parameter.
    QStringList parts = code.split(u'-');
    for (qsizetype i = skip; i < parts.size(); ++i) {
        if (parts[i] == segment) {
            parts[i] = u'@' + segment;
            code = parts.join(u'-');
            return;
        }
    }
}

std::optional<double> number(const TNameValues &names, const QString &name)
{
    const QString *v = FindNameValue(names, name);
    if (!v)
        return std::nullopt;
    bool ok = false;
    // The C locale fixes the decimal point whatever the system settings are. The placeholder "#"
    // is no number and gives nullopt.
    const double d = QLocale::c().toDouble(v->trimmed(), &ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

qsizetype indexOfName(const TNameValues &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].first == name)
            return i;
    return -1;
}

} // namespace

bool JudgeDulmParams(const QString &productKind, QChar judgementCode, const TNameValues &names)
{
    const auto has = [&](const char *n) { return indexOfName(names, QString::fromLatin1(n)) >= 0; };
    const auto num = [&](const char *n) { return number(names, QString::fromLatin1(n)); };
    // The text has to be exactly "0": neither "0.0" nor the placeholder "#" counts as zero.
    const auto eAbsentOrZero = [&] {
        const QString *e = FindNameValue(names, QStringLiteral("E"));
        return !e || *e == u"0";
    };
    // The order within the code matters here, not the values. The condition also holds when Z or E
    // is absent.
    const auto noZBeforeE = [&] {
        const qsizetype z = indexOfName(names, QStringLiteral("Z"));
        const qsizetype e = indexOfName(names, QStringLiteral("E"));
        return !(z >= 0 && e >= 0 && z < e);
    };
    // All five have to be numbers, and the comparison is exact. A = 50 and X = 5 ask for V = 40,
    // and W = 30 asks for L = 15.
    const auto vAndL = [&] {
        const auto v = num("V"), a = num("A"), x = num("X"), l = num("L"), w = num("W");
        return v && a && x && l && w && *v == *a - 2 * *x && *l == *w / 2;
    };
    const auto lAtLeastX = [&] {
        const auto l = num("L"), x = num("X");
        return l && x && *l >= *x;
    };
    // If N and NA are both present they decide alone, and M and MA are not looked at even when N
    // and NA differ.
    const auto sameNorM = [&] {
        if (has("N") && has("NA")) {
            const auto n = num("N"), na = num("NA");
            return n && na && *n == *na;
        }
        if (has("M") && has("MA")) {
            const auto m = num("M"), ma = num("MA");
            return m && ma && *m == *ma;
        }
        return false;
    };
    // A row without a judgement code arrives as a null character, which matches no case and is
    // therefore refused.
    const char16_t c = judgementCode.unicode();
    // Code 0 sets no condition, but the product kind still has to be one of the five known ones.
    if (c == u'0'
        && (productKind == u"1" || productKind == u"2" || productKind == u"3" || productKind == u"4"
            || productKind == u"5"))
        return true;
    // The same digit means different conditions for different kinds: 3 asks for L of at least X
    // here, but for the V and L relation with kinds 2 to 5. A change to one switch therefore says
    // nothing about the others.
    if (productKind == u"1") {
        switch (c) {
        case u'1':
            return eAbsentOrZero();
        case u'2':
            return sameNorM();
        case u'3':
            return lAtLeastX();
        default:
            return false;
        }
    }
    if (productKind == u"2") {
        switch (c) {
        case u'1':
            return eAbsentOrZero() && vAndL();
        case u'2':
            return eAbsentOrZero() && noZBeforeE();
        case u'3':
            return vAndL();
        case u'4':
            return !has("Z");
        case u'5':
            return !has("Z") && lAtLeastX();
        case u'6':
            return eAbsentOrZero() && noZBeforeE() && lAtLeastX();
        default:
            return false;
        }
    }
    if (productKind == u"3" || productKind == u"4" || productKind == u"5") {
        switch (c) {
        case u'1':
            return eAbsentOrZero();
        case u'2':
            return sameNorM();
        case u'3':
            return vAndL();
        case u'4':
            return !has("Z");
        case u'5':
            return lAtLeastX();
        case u'6':
            return !has("Z") && lAtLeastX();
        default:
            return false;
        }
    }
    return false;
}

void TXConvertDulmStd::Clear()
{
    // One object may serve several calls, so the answer, the record and the lists of the previous
    // one are dropped here.
    FResponse.clear();
    FResMes.clear();
    FRec = TDulmCodeRec();
    FDulmList.clear();
    FStdList.clear();
    FMarkedSegments.clear();
    FMarkedNames.clear();
}

void TXConvertDulmStd::Answer(const QString &status, const QString &message, const QString &code, const QString &code2)
{
    QList<QPair<QString, QString>> elements { { QStringLiteral("fname"), FFuncName },
        { QStringLiteral("status"), status }, { QStringLiteral("message"), message },
        { QStringLiteral("dulmcode"), code } };
    // The second code is part of the answer in the DULM to standard direction only, even when it
    // is empty.
    if (FFuncName == kDulmToStd)
        elements.append({ QStringLiteral("dulmcode2"), code2 });
    FResponse = MakeXmlResponse(elements);
}

void TXConvertDulmStd::Fail(const QString &message)
{
    FResMes = message;
    Answer(QStringLiteral("-1"), message);
}

bool TXConvertDulmStd::Accept(std::initializer_list<std::pair<bool, QString>> checks)
{
    // The first refused check supplies the message. All conditions are worked out before the call,
    // so each must be valid to evaluate even if an earlier one is refused.
    for (const auto &[refused, message] : checks) {
        if (refused) {
            Fail(message);
            return false;
        }
    }
    return true;
}

int TXConvertDulmStd::Run(const QString &funcName, const std::function<bool(const CatalogTable &)> &convert)
{
    Clear();
    // Answer reads the function name, so it has to be set before anything can fail.
    FFuncName = funcName;
    try {
        // The table is opened inside the try block so that an error while opening it also becomes
        // an answer.
        const CatalogTable table(CatalogFiles::tablePath(QString::fromLatin1(CatalogFiles::XConvDulmStd)));
        return convert(table) ? 1 : 0;
    } catch (const ECatalogTableError &e) {
        Fail(e.message());
    } catch (const std::exception &e) {
        Fail(QString::fromUtf8(e.what()));
    }
    return 0;
}

int TXConvertDulmStd::ConverDulmToStd(const QString &dulmCode)
{
    Run(kDulmToStd,
        [&](const CatalogTable &table) { return ParseDulmCode(table, dulmCode) && BuildCode() && MakeResponse(); });
    // The return value is 1 whatever happened; the outcome is in the status of the answer.
    return 1;
}

int TXConvertDulmStd::ConverStdToDulm(const QString &stdCode, const QString &dulmCode)
{
    return Run(kStdToDulm, [&](const CatalogTable &table) {
        // The parameters of the standard code go to FStdList, from which BuildCode takes its
        // values. The DULM code supplies the product information, the mirror code and the marks.
        if (!ParseStdCode(table, stdCode, dulmCode) || !ParseStdParams(FRec.Std_Snacd, FRec.Params2, FStdList))
            return false;
        FRec.ParamCount2 = int(FRec.Params2.size());
        return BuildCode() && MakeResponse();
    });
}

bool TXConvertDulmStd::ParseDulmCode(const CatalogTable &table, const QString &code)
{
    if (!Accept({ { !table.exists(), kNoTable }, { code.isEmpty(), QStringLiteral("DULMコードが空です") },
            { !code.startsWith(kDulmPrefix), kNeedsDulm } }))
        return false;
    FRec.Kind = QStringLiteral("0");
    if (!SplitDulmBody(code)) {
        Fail(kNoProductInfo);
        return false;
    }
    return ReadRow(table);
}

bool TXConvertDulmStd::ParseStdCode(const CatalogTable &table, const QString &stdCode, const QString &dulmCode)
{
    if (!Accept({ { !table.exists(), kNoTable }, { stdCode.isEmpty(), QStringLiteral("カタログコードが空です") },
            { dulmCode.isEmpty(), QStringLiteral("DULM内部コードが空です") },
            { !dulmCode.startsWith(kDulmPrefix), kNeedsDulm } }))
        return false;
    FRec.Kind = QStringLiteral("1");
    // Strips what a DULM code adds, leaving plain segments: "DULM-AB-C-@A10-(E,5)-[1,X]" becomes
    // "AB-C-A10". The parenthesised parts can occur several times, hence the loop.
    QString code = stdCode;
    if (code.startsWith(kDulmPrefix))
        code = code.mid(kDulmPrefix.size());
    code.replace(QLatin1String("-@"), QLatin1String("-")).replace(QLatin1String("-$"), QLatin1String("-"));
    removeSpan(code, QStringLiteral("-["), u']');
    while (removeSpan(code, QStringLiteral("-("), u')')) { }
    removeSpan(code, QStringLiteral("-{"), u'}');
    FRec.Std_Snacd = code;
    QString rest;
    cutTypeAndMaterial(code, FRec.Std_TypeCode, FRec.Std_MateCode, rest);
    // Type and material of the DULM code are kept apart from those of the standard code, because
    // the finished code combines the two.
    if (!SplitDulmBody(dulmCode)) {
        Fail(kNoProductInfo);
        return false;
    }
    return ReadRow(table);
}

bool TXConvertDulmStd::SplitDulmBody(const QString &code)
{
    FRec.CatalogCode = code.mid(kDulmPrefix.size());
    QString rest;
    cutTypeAndMaterial(FRec.CatalogCode, FRec.TypeCode, FRec.MateCode, rest);
    // The product information in square brackets is mandatory and is searched after the material.
    // From "DULM-AB-C-A10-[1,X]-{M}" come "1,X" and the mirror code "M"; the latter may be absent.
    if (FindBracketed(rest, u'[', u']', FRec.PartsInfoDB) != TBracketState::Present)
        return false;
    QString mirror;
    if (FindBracketed(rest, u'{', u'}', mirror) == TBracketState::Present)
        FRec.MirrorCode = mirror;
    return true;
}

bool TXConvertDulmStd::ReadRow(const CatalogTable &table)
{
    // The first field of the product information is the kind. It selects the table section and
    // later the set of judgement conditions.
    const QString kind = FRec.PartsInfoDB.section(u',', 0, 0).trimmed();
    QString section;
    if (kind == u"1")
        section = QStringLiteral("SENSOR");
    else if (kind == u"2")
        section = QStringLiteral("MOTOR");
    else if (kind == u"3" || kind == u"4" || kind == u"5")
        section = QStringLiteral("CYLINDER");
    // A mirrored product has a row of its own: type "AB" with mirror code "M" is looked up as
    // "AB-M".
    const QString key = FRec.MirrorCode.isEmpty() ? FRec.TypeCode : FRec.TypeCode + u'-' + FRec.MirrorCode;
    const QString row = section.isEmpty() ? QString() : table.readString(section, key).trimmed();
    // An unknown kind and a type without a row are no errors: both are answered with status 1 and
    // no code.
    if (row.isEmpty()) {
        Answer(QStringLiteral("1"), QString());
        return false;
    }
    // Fills FDulmList, which the judgement below and BuildCode read.
    if (!ParseDulmParams(FRec.CatalogCode)) {
        Fail(FResMes);
        return false;
    }
    // The "$" is split first because the second and third parts are option lists with commas of
    // their own. The first part holds the comma-separated fields, and fields absent from a short
    // row come out empty.
    const QStringList parts = row.split(u'$');
    const QStringList f = parts[0].split(u',');
    const QString judgement = f.value(0).trimmed();
    // Only the first character of the field counts. Parameters that fail the condition get the
    // same answer as a type without a row.
    if (!JudgeDulmParams(kind, judgement.isEmpty() ? QChar() : judgement[0], FDulmList)) {
        Answer(QStringLiteral("1"), QString());
        return false;
    }
    FRec.StdMirvCD = f.value(1).trimmed();
    FRec.HanteiStr = f.value(2).trimmed();
    FRec.BaseHoleParamsDB = f.value(3).trimmed();
    FRec.KoteiParamsDB = f.value(4).trimmed();
    FRec.HanKoteiParamsDB = f.value(5).trimmed();
    FRec.TuizuiParamsDB = f.value(6).trimmed();
    FRec.EtcHissuParamsDB = f.value(7).trimmed();
    FRec.SameValParamsDB = f.value(8).trimmed();
    FRec.Okikae_to_Std = withoutQuotes(parts.value(1));
    FRec.Okikae_to_Dulm = withoutQuotes(parts.value(2));
    return true;
}

bool TXConvertDulmStd::ParseDulmParams(QString body)
{
    FRec.Sinacd = FRec.TypeCode + u'-' + FRec.MateCode;
    FRec.KoteiParms.clear();
    FRec.HanKoteiParms.clear();
    FRec.TuizuiParams.clear();
    FRec.Params.clear();
    FDulmList.clear();
    FMarkedSegments.clear();
    FMarkedNames.clear();

    QStringList added;
    QString inner;
    // The spans are taken out before the split at hyphens, since their content is not a normal
    // segment. "-(E,5)" is kept as "-E=5" and several are joined with "|"; without a comma "-(E)"
    // becomes "-E".
    while (removeSpan(body, QStringLiteral("-("), u')', &inner)) {
        const qsizetype comma = inner.indexOf(u',');
        added.append(u'-' + (comma < 0 ? inner : inner.left(comma) + u'=' + inner.mid(comma + 1)));
    }
    FRec.TuizuiParams = added.join(u'|');
    if (removeSpan(body, QStringLiteral("-["), u']', &inner))
        FRec.PartsInfoDB = inner;
    // A mirror code may hold hyphens of its own: it leaves the body before the split.
    if (removeSpan(body, QStringLiteral("-{"), u'}', &inner))
        FRec.MirrorCode = inner;

    const QStringList segments = body.split(u'-');
    QStringList kotei, hanKotei;
    // The first two segments are the type and the material.
    for (qsizetype i = 2; i < segments.size(); ++i) {
        QString segment = segments[i];
        const QChar mark = segment.isEmpty() ? QChar() : segment[0];
        // The mark is cut off for parsing only. From "@A10" the name A goes to the fixed list,
        // while the segment is remembered with its mark.
        if (mark == u'@' || mark == u'$')
            segment = segment.mid(1);
        if (segment.startsWith(u'{') && segment.endsWith(u'}')) {
            FRec.MirrorCode = segment.mid(1, segment.size() - 2);
            continue;
        }
        TCataLogCodeRec parsed;
        QString note;
        if (!ParseCatalogCode(segment, parsed, tkQuarn, note)) {
            FResMes = QStringLiteral("パラメータが空です。カタログコードを確認してください。");
            return false;
        }
        for (TParam p : parsed.Params) {
            if (mark == u'@')
                kotei.append(p.ParamStr);
            else if (mark == u'$')
                hanKotei.append(p.ParamStr);
            // The two lists grow together, so that one position holds a segment and its name;
            // MakeResponse relies on this.
            if (mark == u'@' || mark == u'$') {
                FMarkedSegments.append(segments[i]);
                FMarkedNames.append(p.ParamStr);
            }
            // Each segment is parsed on its own, so the index is assigned again to count through
            // the whole code from 1.
            p.Index = int(FRec.Params.size()) + 1;
            FRec.Params.append(p);
            const QString value = p.ParamVal.trimmed();
            FDulmList.append({ p.ParamStr, value.isEmpty() ? QStringLiteral("#") : value });
            FRec.Sinacd += u'-' + p.ParamStr + value;
        }
    }
    FRec.KoteiParms = kotei.join(u'|');
    FRec.HanKoteiParms = hanKotei.join(u'|');
    FRec.ParamCount = int(FRec.Params.size());
    return !segments.isEmpty();
}

bool TXConvertDulmStd::ParseStdParams(const QString &code, QList<TParam> &params, TNameValues &list)
{
    list.clear();
    params.clear();
    QString type, material, rest;
    // Called for the standard code given as input and again for the code that BuildCode made; both
    // carry type and material in front, which are cut off here.
    cutTypeAndMaterial(code, type, material, rest);
    if (rest.isEmpty()) {
        // Nothing to carry over: the page gets a "no conversion" answer instead of none.
        FResMes = QStringLiteral("変換するパラメータがありません。カタログコードを確認してください。");
        Answer(QStringLiteral("1"), FResMes);
        return false;
    }
    TCataLogCodeRec parsed;
    QString note;
    if (!ParseCatalogCode(rest, parsed, tkQuarn, note)) {
        Fail(QStringLiteral("パラメータが空です。カタログコードを確認してください。"));
        return false;
    }
    params = parsed.Params;
    for (const TParam &p : params) {
        const QString value = p.ParamVal.trimmed();
        list.append({ p.ParamStr, value.isEmpty() ? QStringLiteral("#") : value });
    }
    return true;
}

bool TXConvertDulmStd::BuildCode()
{
    const bool toStd = FRec.Kind == u"0";
    // Towards the standard code the type comes from the row. In the other direction the DULM
    // code's own type is kept, and MakeResponse later puts in the standard code's material.
    QString code = (toStd ? FRec.StdMirvCD : FRec.TypeCode) + u'-' + FRec.MateCode;
    // A copy, because operands taken as zero are added to it below.
    TNameValues names = toStd ? FDulmList : FStdList;
    const QStringList baseHoles = FRec.BaseHoleParamsDB.split(u'|');
    for (const TOptionItem &item : SplitOptionList(toStd ? FRec.Okikae_to_Std : FRec.Okikae_to_Dulm)) {
        if (!IsFormulaSource(item.Source)) {
            // A source that is absent adds nothing. One present without a value adds the bare
            // target: "A,B" with A as "#" gives "-B".
            if (const QString *value = FindNameValue(names, item.Source))
                for (const QString &target : item.Targets)
                    code += u'-' + target + valueText(*value);
            continue;
        }
        for (const QString &operand : FormulaOperands(item.Source, true)) {
            // An operand starting with a digit is a constant of the formula and needs no
            // parameter.
            if (operand[0].isDigit() || FindNameValue(names, operand))
                continue;
            // An absent operand counts as zero only if the row lists it with a 0 among the base
            // holes: E needs an entry "E0". Otherwise the conversion fails.
            if (!baseHoles.contains(operand + u'0')) {
                Fail(QStringLiteral("置換の計算式に必要なパラメータがありません（") + operand + u'）');
                return false;
            }
            // The zero stays in the list for the following items too, so their order in the rule
            // can matter.
            names.append({ operand, QStringLiteral("0") });
        }
        const std::optional<double> value = EvaluateOptionFormula(item.Source, names);
        // Zero is allowed, a negative result is not: "A-B" with 10 and 12 gives -2 and fails. A
        // formula without a value, for instance because an operand is "#", leaves the target's
        // name alone.
        if (value && *value < 0) {
            Fail(QStringLiteral("置換の計算式の結果がマイナスで不正です（") + item.Source + u'）');
            return false;
        }
        for (const QString &target : item.Targets)
            code += u'-' + target + (value ? ShortestDecimal(*value) : QString());
    }
    FRec.ConvertCode = code;
    return true;
}

bool TXConvertDulmStd::MakeResponse()
{
    QString code, code2;
    if (FRec.Kind == u"1") {
        QList<TParam> params;
        // The built code is parsed once more to get its names, which the marks need. FStdList now
        // holds the converted parameters, no longer the input.
        if (!ParseStdParams(FRec.ConvertCode, params, FStdList))
            return false;
        code = FRec.TypeCode + u'-' + FRec.Std_MateCode;
        // The marks follow the names in the DULM code: if A was fixed there, the new A10 is
        // written as "@A10".
        const QStringList kotei = FRec.KoteiParms.split(u'|');
        const QStringList hanKotei = FRec.HanKoteiParms.split(u'|');
        for (const auto &[name, value] : FStdList) {
            QString n = name;
            if (kotei.contains(name))
                n = u'@' + n;
            if (hanKotei.contains(name))
                n = u'$' + n;
            code += u'-' + n + valueText(value);
        }
        // Marked parameters that the conversion did not produce are taken over from the DULM code,
        // mark included, so that they are not lost.
        for (qsizetype i = 0; i < FMarkedSegments.size(); ++i)
            if (!FindNameValue(FStdList, FMarkedNames[i]))
                code += u'-' + FMarkedSegments[i];
        if (!FRec.TuizuiParams.isEmpty()) {
            // Stored as "-name=value": written back in the form they were read in.
            QStringList items = FRec.TuizuiParams.split(u'|');
            for (QString &item : items)
                if (item.startsWith(u'-'))
                    item.remove(0, 1);
            code += addedParamsText(items);
        }
    } else {
        code = FRec.ConvertCode;
        TNameValues names;
        QString type, material, rest;
        cutTypeAndMaterial(code, type, material, rest);
        TCataLogCodeRec parsed;
        QString note;
        if (!rest.isEmpty() && ParseCatalogCode(rest, parsed, tkQuarn, note))
            for (const TParam &p : parsed.Params)
                names.append({ p.ParamStr, p.ParamVal.trimmed() });
        // A second code is offered when the row lists base holes and the converted code lacks the
        // deciding parameter. It is the first code with these added: "E0|F0" appends "-E0-F0".
        if (!FRec.BaseHoleParamsDB.isEmpty() && !FindNameValue(names, FRec.HanteiStr))
            code2 = code + u'-' + QString(FRec.BaseHoleParamsDB).replace(u'|', u'-');
        // The type from the row may contain hyphens itself: "AB-C" takes two segments, and with
        // the material three are skipped.
        const qsizetype head = FRec.StdMirvCD.count(u'-') + 2;
        for (const QString &name : FRec.KoteiParamsDB.split(u'|', Qt::SkipEmptyParts)) {
            if (const QString *value = FindNameValue(names, name)) {
                // The segment is put together again from name and value to be found as a whole. It
                // is marked in both codes, since the second was copied before the marks were set.
                markFixed(code, name + valueText(*value), head);
                if (!code2.isEmpty())
                    markFixed(code2, name + valueText(*value), head);
            }
        }
        // Here the added parameters come from the row instead of the input, and both codes get
        // them.
        if (!FRec.TuizuiParamsDB.isEmpty()) {
            const QString added = addedParamsText(FRec.TuizuiParamsDB.split(u'|'));
            code += added;
            if (!code2.isEmpty())
                code2 += added;
        }
    }
    // Wraps a finished body in the prefix and the product information it came with. The mirror
    // code is written back towards the DULM code only.
    const auto frame = [&](const QString &c) {
        QString out = kDulmPrefix + c + QStringLiteral("-[") + FRec.PartsInfoDB + u']';
        if (FRec.Kind == u"1" && !FRec.MirrorCode.isEmpty())
            out += QStringLiteral("-{") + FRec.MirrorCode + u'}';
        return out;
    };
    FRec.ConvertCode = frame(code);
    FRec.ConvertCode2 = code2.isEmpty() ? QString() : frame(code2);
    if (FRec.Kind == u"1") {
        Answer(QStringLiteral("0"), QString(), FRec.ConvertCode);
    } else {
        // Status 2 still delivers both codes; it tells the caller that the rule table marks this
        // type with a "2".
        const bool limited = ReadTypeRule(QStringLiteral("ORNIX"), TypeOfCode(FRec.StdMirvCD)) == u"2";
        Answer(limited ? QStringLiteral("2") : QStringLiteral("0"), QString(), FRec.ConvertCode, FRec.ConvertCode2);
    }
    return true;
}
