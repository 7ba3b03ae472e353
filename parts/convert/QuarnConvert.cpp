/*
 * Turns a parsed standard catalogue code into the product's code by taking the first rule whose
 * key applies and filling in that rule's pattern. BuildCode first resolves the reference in braces
 * and the inner part in angle brackets, then Expand puts the computed options in place of the
 * option list. Single and list conversion share these steps; a non-null rule table switches on the
 * list rules. FStdCode carries the parsed code through them and is changed on the way (Kind,
 * T_Val), so the list conversion starts each entry with a fresh record.
 */
#include "QuarnConvert.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommaText.h"
#include "RuleTables.h"

namespace {

// Has to stay above the two texts built from it: constants of one source file are initialised in
// the order they are written.
const QString kOutOfScopeHead = QStringLiteral(
    "型式変換ツールは 2009年度版カタログ掲載　板金/プレート加工品（QZ□□□/QJ□□□ のみ）が対象です。\r\n");
const QString kNoPattern = kOutOfScopeHead + QStringLiteral("また、現型式は先頭５文字以上を入力してください。");
const QString kShortCode = kOutOfScopeHead + QStringLiteral("また、現型式は発注型式を入力してください。");

CatalogTable openTable(const char *name) { return CatalogTable(CatalogFiles::tablePath(QString::fromLatin1(name))); }

// The value of the first parameter of one of the names, as an integer.
std::optional<int> intParam(const TCataLogCodeRec &code, const QStringList &names)
{
    // Code order decides, not the order of names: for B and BC, a code with BC20 before B30 gives
    // 20. The first match also ends the search when its value is no integer. Index 1 is the type
    // itself and is passed over.
    for (const TParam &p : code.Params) {
        if (p.Index > 1 && names.contains(p.ParamStr)) {
            bool ok = false;
            const int v = p.ParamVal.trimmed().toInt(&ok);
            return ok ? std::optional<int>(v) : std::nullopt;
        }
    }
    return std::nullopt;
}

// A range "from～to" (or "from,to") holding v.
bool rangeHolds(const QString &range, QChar separator, std::optional<int> v)
{
    if (!v)
        return false;
    const qsizetype at = range.indexOf(separator);
    if (at < 0)
        return false;
    // Both ends belong to the range, so "10,20" holds 10 and 20. A range with an end left out
    // fails the number conversion and holds nothing.
    bool okFrom = false, okTo = false;
    const int from = range.left(at).trimmed().toInt(&okFrom);
    const int to = range.mid(at + 1).trimmed().toInt(&okTo);
    return okFrom && okTo && from <= *v && *v <= to;
}

QString joinNonEmpty(const QStringList &parts)
{
    // Dropping empty pieces avoids doubled hyphens: "AB", "" and "10" give "AB-10".
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept.append(p);
    return kept.join(u'-');
}

} // namespace

bool RuleKeyApplies(const QString &key, const TCataLogCodeRec &code, bool listForm)
{
    const QString k = key.trimmed().toUpper();
    // An empty type would be contained in every key, so it is refused first. The containment test
    // is a quick filter; the parts are compared below.
    if (code.TypeCode.isEmpty() || !k.contains(code.TypeCode))
        return false;
    const QStringList parts = k.split(u'_');
    if (parts.size() == 1)
        return parts[0] == code.TypeCode;
    const QString &text = code.CatalogCode;
    // For a code "QA-B10" of type QA and the key "QA_B", the list form finds "QA" and "-B" and
    // accepts. The single form looks for "QA-" and "-B-" and refuses. The list form thus tests
    // beginnings of segments, and "-B" is found in "-BC5" as well.
    if (!text.contains(listForm ? parts[0] : parts[0] + u'-'))
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (!text.contains(listForm ? u'-' + parts[i] : u'-' + parts[i] + u'-'))
            return false;
    return true;
}

void TQuarnConvert::init()
{
    // The input code and the last result code stay as they are.
    FResultMes.clear();
    FStdCode = TCataLogCodeRec();
    FQuarnCode = TCataLogCodeRec();
}

void TQuarnConvert::setStdSinaCD(const QString &code)
{
    FStdSinaCD = code;
    // Rule keys are compared with CatalogCode of the record, so it is set together with the input.
    FStdCode.CatalogCode = code;
}

bool TQuarnConvert::Execute()
{
    FResultCD.clear();
    try {
        QString message;
        if (!ParseCatalogCode(FStdSinaCD, FStdCode, tkStd, message)) {
            FResultMes = QStringLiteral("カタログコードのパースエラー：\r\n") + message;
            return false;
        }
        const CatalogTable rules = openTable(CatalogFiles::StdToQuarn);
        QString pattern;
        if (!FindPattern(rules, false, message, pattern, nullptr)) {
            FResultMes = QStringLiteral("置換データの取得エラー：\r\n") + message;
            return false;
        }
        // BuildCode has no return value; an empty FResultCD is the sign of failure.
        BuildCode(pattern, nullptr, QString(), message, FResultCD);
        FResultMes = message;
        return !FResultCD.isEmpty();
    } catch (const ECatalogTableError &e) {
        FResultMes = e.message();
    } catch (const std::exception &e) {
        FResultMes = QString::fromUtf8(e.what());
    }
    FResultCD.clear();
    return false;
}

bool TQuarnConvert::FindPattern(
    const CatalogTable &rules, bool listForm, QString &message, QString &pattern, QString *matchedKey)
{
    message.clear();
    pattern.clear();
    if (matchedKey)
        matchedKey->clear();
    if (FStdCode.ParamCount < 1)
        return false;
    const QString type = FStdCode.TypeCode;
    // The type is searched as plain text in the table's entry, and the empty test is needed
    // because every text contains the empty one. The Kind set here takes effect in Expand, where
    // the list form looks up thickness types.
    if (!type.isEmpty() && rules.readString(QStringLiteral("T_TYPE"), QStringLiteral("T_TYPE_CODE")).contains(type))
        FStdCode.Kind = tkTType;
    // The first applying key wins. A key "QA" applies to every code of type QA, so a narrower
    // "QA_B" has an effect only when it is read earlier.
    for (const auto &[key, value] : rules.readEntries(QStringLiteral("DATA"))) {
        if (RuleKeyApplies(key, FStdCode, listForm)) {
            pattern = value;
            if (matchedKey)
                *matchedKey = key;
            return true;
        }
    }
    message = kNoPattern;
    return false;
}

void TQuarnConvert::BuildCode(
    const QString &pattern, const CatalogTable *listRules, const QString &matchedKey, QString &message, QString &result)
{
    message.clear();
    result.clear();
    // Example with the pattern "{M-1}-<T5>" and a rule body "AB-10" found for "M-1": the inner
    // part goes between the first piece of the body and its rest, giving "AB-T5-10". The
    // reference's text after its first hyphen becomes the tail, and the result is
    // "MIRV-AB-T5-10-{1}".
    QString p = pattern;
    QString reference, inner;
    const TBracketState ref = FindBracketed(p, u'{', u'}', reference);
    if (ref == TBracketState::Unbalanced) {
        message = QStringLiteral("{}記号が片側しかありません");
        return;
    }
    const TBracketState in = FindBracketed(p, u'<', u'>', inner);
    if (in == TBracketState::Unbalanced) {
        message = QStringLiteral("<>記号が片側しかありません");
        return;
    }
    const bool hasRef = ref == TBracketState::Present;
    QString tail;
    if (!hasRef && in == TBracketState::Present) {
        // Without a reference the angle brackets are mere marks: they go, and the text between
        // them stays where it is.
        ReplaceFirst(p, u'<' + inner + u'>', inner);
    } else if (hasRef) {
        // The lookup uses the trimmed reference, while the replacements below need the untrimmed
        // text to find it in the pattern.
        const QString body = CutAtCommas(ReadMirvCodeRule(reference.trimmed()), 1).value(0);
        if (body.isEmpty()) {
            message = QStringLiteral("MirvCode：") + reference + QStringLiteral(" のデータが見つかりませんでした。");
            return;
        }
        const qsizetype dash = body.indexOf(u'-');
        const QString head = dash < 0 ? body : body.left(dash);
        const QString rest = dash < 0 ? QString() : body.mid(dash + 1);
        if (in == TBracketState::Present) {
            // The hyphen before the inner part is removed along with it, or it would be left
            // dangling once the part has moved.
            if (!ReplaceFirst(p, QStringLiteral("-<") + inner + u'>', QString()))
                ReplaceFirst(p, u'<' + inner + u'>', QString());
            ReplaceFirst(p, u'{' + reference + u'}', joinNonEmpty({ head, inner, rest }));
        } else {
            // Without an inner part the reference stands for the product's code body.
            ReplaceFirst(p, u'{' + reference + u'}', joinNonEmpty({ head, rest }));
        }
        // A reference without a hyphen has an empty tail, and the result then ends in "-{}".
        const qsizetype refDash = reference.indexOf(u'-');
        tail = refDash < 0 ? QString() : reference.mid(refDash + 1).trimmed();
    }
    if (!Expand(p, listRules, matchedKey, message))
        return;
    result = hasRef ? QStringLiteral("MIRV-") + p + QStringLiteral("-{") + tail + u'}' : p;
}

bool TQuarnConvert::Expand(QString &pattern, const CatalogTable *listRules, const QString &matchedKey, QString &message)
{
    QString ignored;
    // Parentheses are only checked for pairing here; they stay in the pattern.
    if (FindBracketed(pattern, u'(', u')', ignored) == TBracketState::Unbalanced) {
        message = QStringLiteral("()記号が片側しかありません");
        return false;
    }
    QString optionList;
    const TBracketState options = FindBracketed(pattern, u'[', u']', optionList);
    if (options == TBracketState::Unbalanced) {
        message = QStringLiteral("[]記号が片側しかありません");
        return false;
    }
    // A pattern without an option list is taken as finished. Thickness, ":T" and the parameter
    // tail are handled only along with a list.
    if (options == TBracketState::Missing)
        return true;

    const bool listForm = listRules != nullptr;
    QString extra, tail;
    // For a thickness type the code's thickness is a key into the table: the entry "B" names the
    // columns and the entry of that thickness holds their values. With columns "L,W,T" and values
    // "10,20,1.5", extra becomes "-L10-W20" and T_Val becomes "1.5". Columns after T are not read.
    if (listForm && FStdCode.Kind == tkTType) {
        const QString section = QStringLiteral("T_TYPE");
        const QStringList names = listRules->readString(section, QStringLiteral("B")).split(u',');
        const QStringList values = listRules->readString(section, FStdCode.T_Val.trimmed()).split(u',');
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = names[i].trimmed();
            const QString value = values.value(i).trimmed();
            if (name == u"T") {
                if (value.isEmpty()) {
                    message = QStringLiteral("板厚の指定がありません");
                    return false;
                }
                FStdCode.T_Val = value;
                break;
            }
            extra += u'-' + name + value;
        }
    }

    // FParams outlives the call, so the parameters of an earlier code have to go first.
    FParams.clear();
    if (listForm) {
        // All separators become commas, so "A,AC|B,BC" reads "A,AC,B,BC,". A parameter is known
        // when its name followed by a comma occurs here, which is why the last name needs a comma
        // too.
        QString known = QString(optionList).replace(u'|', u',').replace(u';', u',') + u',';
        if (!matchedKey.isEmpty())
            known += QString(matchedKey).replace(u'_', u',') + u',';
        // Parameters the rule does not know are copied unchanged to the end of the code: X with 5
        // adds "-X5" to the tail. The known ones become sources for the options.
        for (const TParam &p : FStdCode.Params) {
            const QString value = p.ParamVal.trimmed();
            if (p.ParamStr.isEmpty())
                tail += u'-' + value;
            else if (p.Index > 1 && !known.contains(p.ParamStr + u','))
                tail += u'-' + p.ParamStr + value;
            else if (p.Index > 1) // the type itself is never an option source
                FParams.append({ p.ParamStr, value });
        }
    } else {
        for (const TParam &p : FStdCode.Params)
            if (p.Index > 1)
                FParams.append({ p.ParamStr, p.ParamVal.trimmed() });
    }

    // A code without thickness keeps "-T" alone (its value is one blank after the parse).
    const QString thickness = FStdCode.T_Val.trimmed();
    QString optionText = QStringLiteral("-T") + thickness;
    // Types marked in the rule table get a decimal place: "2" becomes "-T2.0", while "1.5" stays.
    // Only the option text is changed, not thickness itself.
    if (!thickness.isEmpty() && !thickness.contains(u'.')
        && ReadTypeRule(QStringLiteral("T_VALUE_CHECK"), TypeOfCode(pattern)) == u"1")
        optionText += QStringLiteral(".0");
    // Every text starts with an empty prefix, so both settings are tested for emptiness first.
    if (!SeriesPrefix.isEmpty() && !SeriesToken.isEmpty() && pattern.startsWith(SeriesPrefix))
        ReplaceFirst(pattern, SeriesToken, SeriesToken + thickness);

    for (const TOptionItem &item : SplitOptionList(optionList)) {
        // A plain source copies its value to each target: "A,B;C" with A = 10 adds "-B10-C10". A
        // source that the code does not have adds nothing.
        if (!IsFormulaSource(item.Source)) {
            if (const QString *value = FindNameValue(FParams, item.Source))
                for (const QString &target : item.Targets)
                    optionText += u'-' + target + *value;
            continue;
        }
        // Looking up the operands first lets the message name the absent one. The single-code form
        // goes straight to the evaluation.
        if (listForm) {
            for (const QString &operand : FormulaOperands(item.Source, false)) {
                if (!FindNameValue(FParams, operand)) {
                    message
                        = QStringLiteral("標準型式に置換の計算式に必要なパラメータがありません（") + operand + u'）';
                    return false;
                }
            }
        }
        const std::optional<double> value = EvaluateOptionFormula(item.Source, FParams);
        // Zero is refused too: "A-B" with both at 10 stops the list form, whereas the single form
        // writes the 0. The negated comparison also catches a value that is not a number.
        if (listForm && value && !(*value > 0)) {
            message = QStringLiteral("標準型式に置換の計算式の結果が０以下で不正です（") + item.Source + u'）';
            return false;
        }
        // When the formula gave no value, the target is written with its name alone.
        for (const QString &target : item.Targets)
            optionText += u'-' + target + (value ? ShortestDecimal(*value) : QString());
    }

    if (listForm) {
        // The extra options have to be in place before the ranges are checked, because that check
        // searches the option text.
        optionText += extra;
        if (!AppendOptionRanges(*listRules, optionText, message))
            return false;
        // ":T" takes the bare thickness, without the ".0" that "-T" may have got.
        ReplaceFirst(pattern, QStringLiteral(":T"), thickness);
    }
    // This finds the list by its original text, so no earlier step may change anything between the
    // square brackets.
    ReplaceFirst(pattern, u'[' + optionList + u']', optionText);
    pattern += tail;
    return true;
}

bool TQuarnConvert::AppendOptionRanges(const CatalogTable &rules, QString &optionText, QString &message) const
{
    const QString &code = FStdCode.CatalogCode;
    // The lookup runs only when the code has an "-AC" parameter and the options built so far
    // contain "-ACC".
    if (code.contains(QLatin1String("-AC")) && optionText.contains(QLatin1String("-ACC"))) {
        const std::optional<int> b = intParam(FStdCode, { QStringLiteral("B"), QStringLiteral("BC") });
        const std::optional<int> ac = intParam(FStdCode, { QStringLiteral("AC") });
        const QString section = QStringLiteral("AC_OPT");
        const int count = rules.readInteger(section, QStringLiteral("CNT"), 0);
        bool found = false;
        for (int i = 1; i <= count && !found; ++i) {
            // Each numbered line holds a range for B or BC, a range for AC and a suffix. With
            // "10～20,5～15,3", B = 12 and AC = 8 add "-A3". The first fitting line ends the search;
            // the separator has to be the full-width tilde U+FF5E.
            const QStringList f = CutAtCommas(rules.readString(section, QString::number(i)), 2);
            if (f.size() == 3 && rangeHolds(f[0], QChar(0xFF5E), b) && rangeHolds(f[1], QChar(0xFF5E), ac)) {
                optionText += QStringLiteral("-A") + f[2].trimmed();
                found = true;
            }
        }
        if (!found) {
            message = QStringLiteral("ACの値が範囲外です");
            return false;
        }
    }
    if (code.contains(QLatin1String("-BC")) && optionText.contains(QLatin1String("-BCC"))) {
        const std::optional<int> bc = intParam(FStdCode, { QStringLiteral("BC") });
        bool found = false;
        // Here the layout is reversed: the key is the suffix and the value the range. A key "2"
        // with "10,20" adds "-B2" for BC = 15.
        for (const auto &[key, value] : rules.readEntries(QStringLiteral("BC_OPT"))) {
            if (rangeHolds(value, u',', bc)) {
                optionText += QStringLiteral("-B") + key;
                found = true;
                break;
            }
        }
        if (!found) {
            message = QStringLiteral("BCの値が範囲外です");
            return false;
        }
    }
    return true;
}

// --- list conversion ---------------------------------------------------------------------

bool TQuarnConvertEx::ExecuteEx()
{
    // Declared outside the loop because the return value depends on the last entry's message; an
    // empty list therefore returns true.
    QString message;
    try {
        const CatalogTable rules = openTable(CatalogFiles::CnvTo10Std);
        for (TConvList &entry : FList) {
            entry.Msg.clear();
            // Set before the conversion so that an entry interrupted by an exception stays marked
            // as not converted. Such an exception ends the run, and later entries keep their
            // former status and message.
            entry.status = QStringLiteral("-1");
            FStdCode = TCataLogCodeRec();
            FResultCD.clear();
            FStdSinaCD = entry.StdCode;
            QString result;
            ConvertOne(rules, entry.StdCode, message, result);
            entry.status = message.isEmpty() ? QStringLiteral("0") : QStringLiteral("-1");
            entry.Sinacd = result;
            entry.Msg = message;
            FResultCD = result;
            FResultMes = message;
        }
    } catch (const ECatalogTableError &e) {
        FResultMes = e.message();
        FResultCD.clear();
        return false;
    } catch (const std::exception &e) {
        FResultMes = QString::fromUtf8(e.what());
        FResultCD.clear();
        return false;
    }
    return message.isEmpty();
}

void TQuarnConvertEx::ConvertOne(const CatalogTable &rules, const QString &code, QString &message, QString &result)
{
    message.clear();
    result.clear();
    // Codes of up to 11 characters are refused before parsing; 12 is the shortest length that goes
    // on.
    if (code.size() <= 11) {
        message = kShortCode;
        return;
    }
    if (!ParseCatalogCode(code, FStdCode, tkStd, message)) {
        message = QStringLiteral("カタログコードのパースエラー：\r\n") + message;
        return;
    }
    message.clear(); // notes of a code that was split are no failure
    if (!CheckRequiredParams(rules, message))
        return;
    // Direct replacements come before the exclusions, so a code listed in both gets its
    // replacement or note.
    if (SpecialChange(rules, message, result))
        return;
    for (const QString &key : rules.readSection(QStringLiteral("JOGAI_LIST"))) {
        if (RuleKeyApplies(key, FStdCode, true)) {
            // The key is shown in the form of a code: "QA_B" appears as "QA,-B".
            message = QStringLiteral("誠に申し訳ございませんが置換え型式がありません。（")
                + QString(key).replace(u'_', QStringLiteral(",-"))
                + QStringLiteral("）\r\nあいにくプライスダウン・納期短縮には対応しておりませんが、継続供給しております"
                                 "のでそのままの型式でご注文ください。");
            return;
        }
    }
    QString pattern;
    // SecData keeps the matched key for Expand, where its parts count as known names and are not
    // repeated in the tail.
    if (!FindPattern(rules, true, message, pattern, &SecData))
        return;
    BuildCode(pattern, &rules, SecData, message, result);
}

bool TQuarnConvertEx::CheckRequiredParams(const CatalogTable &rules, QString &message) const
{
    const auto entries = rules.readEntries(QStringLiteral("PARAM_DATA"));
    // The first applying key decides which parameters are required; a code without any such rule
    // is refused as well.
    const auto rule = std::find_if(
        entries.begin(), entries.end(), [&](const auto &e) { return RuleKeyApplies(e.first, FStdCode, true); });
    if (rule == entries.end()) {
        message = kShortCode;
        return false;
    }
    QStringList names;
    for (const TParam &p : FStdCode.Params)
        names.append(p.ParamStr);
    QStringList missing;
    // Commas separate requirements, semicolons alternatives: "A,B;C" asks for A and for one of B
    // or C. When nothing of it is present, the message lists "A，[B，C]".
    for (const QString &raw : rule->second.split(u',')) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        QStringList group;
        for (const QString &alt : item.split(u';'))
            if (!alt.trimmed().isEmpty())
                group.append(alt.trimmed());
        if (std::none_of(group.begin(), group.end(), [&](const QString &n) { return names.contains(n); }))
            missing.append(group.size() == 1 ? group[0] : u'[' + group.join(u'，') + u']');
    }
    if (missing.isEmpty())
        return true;
    message = QStringLiteral("必須パラメータがありません（") + missing.join(u'，')
        + QStringLiteral("）\r\n現型式は発注型式を入力してください。");
    return false;
}

bool TQuarnConvertEx::SpecialChange(const CatalogTable &rules, QString &message, QString &result) const
{
    const QString type = FStdCode.TypeCode;
    if (type.isEmpty() || !rules.readString(QStringLiteral("SP_CHG"), QStringLiteral("TYPE_CODDE")).contains(type))
        return false;
    const QString section = QStringLiteral("CHG_DATA");
    const int count = rules.readInteger(section, QStringLiteral("CNT"), 0);
    // The whole input is compared in upper case with the table text as it stands, so a line with
    // lower-case letters in its code never matches.
    const QString code = FStdSinaCD.toUpper();
    for (int i = 1; i <= count; ++i) {
        const QStringList f = CutAtCommas(rules.readString(section, QString::number(i)), 2);
        if (f.value(0).trimmed() != code)
            continue;
        // A line holds the old code, the new code and a note. The note takes precedence: when
        // there is one, the entry ends with that message and no result, even if a new code is
        // given.
        const QString note = f.value(2).trimmed();
        if (!note.isEmpty())
            message = note;
        else
            result = f.value(1).trimmed();
        return true;
    }
    // The conversion then goes on with the exclusions and the pattern rules.
    return false;
}
