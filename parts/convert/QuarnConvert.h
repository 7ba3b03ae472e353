#pragma once
// Conversion of the maker's standard catalogue codes of sheet-metal and plate parts into
// the product's own code form, from the rule tables of the catalogue folder:
// TQuarnConvert converts one code with STD_TO_QUARN_DATA.ini, TQuarnConvertEx a list of
// codes with CNV_TO_10STD_DATA.ini (required parameters, direct replacements, excluded
// types, thickness types and option ranges). The tables are read anew for every call;
// nothing shows a dialog: a failure leaves an empty result and the reason in ResultMes().

#include "OptionFormula.h"
#include "Quarn_CalcMan.h"

#include <QList>
#include <QString>

class CatalogTable;

// One conversion job of a list.
struct TConvList
{
    QString status; // "0" converted, "-1" not
    QString seq;
    QString StdCode; // input
    QString Sinacd; // output: the converted code
    QString ParamList;
    QString Msg; // output: the reason when not converted
};

class TQuarnConvert
{
public:
    TQuarnConvert() = default;
    virtual ~TQuarnConvert() = default;

    // Clears ResultMes and both code records.
    void init();

    QString StdSinaCD() const { return FStdSinaCD; }
    void setStdSinaCD(const QString &code);
    QString ResultCD() const { return FResultCD; }
    QString ResultMes() const { return FResultMes; }
    QString EXE_PATH() const { return FEXE_PATH; }
    void setEXE_PATH(const QString &path) { FEXE_PATH = path; } // stored only

    // The series option: a pattern that begins with SeriesPrefix and holds SeriesToken gets
    // the thickness after the first token. Both empty (the default): no series option.
    QString SeriesPrefix;
    QString SeriesToken;

    // Converts StdSinaCD(); true when ResultCD() is not empty.
    bool Execute();

protected:
    // The pattern of the first applying rule key of [DATA]; the record becomes a
    // thickness-type code when [T_TYPE] T_TYPE_CODE holds its type.
    bool FindPattern(const CatalogTable &rules, bool listForm, QString &message, QString &pattern, QString *matchedKey);
    // The pattern with its reference and option list resolved. With a rule table of the
    // list conversion, the list conversion's rules apply (thickness types, parameter tail,
    // formula checks, option ranges, ":T").
    void BuildCode(const QString &pattern, const CatalogTable *listRules, const QString &matchedKey, QString &message,
        QString &result);

    TCataLogCodeRec FStdCode;
    TCataLogCodeRec FQuarnCode; // cleared only
    TNameValues FParams;
    QString FStdSinaCD, FResultCD, FResultMes, FEXE_PATH;

private:
    bool Expand(QString &pattern, const CatalogTable *listRules, const QString &matchedKey, QString &message);
    bool AppendOptionRanges(const CatalogTable &rules, QString &optionText, QString &message) const;
};

// Whether a rule key applies to a parsed code. The key holds the code's type, and either is
// the type alone or its further parts (joined by "_") occur in the code: between two
// hyphens in the single-code form, after a hyphen in the list form.
bool RuleKeyApplies(const QString &key, const TCataLogCodeRec &code, bool listForm);

class TQuarnConvertEx : public TQuarnConvert
{
public:
    explicit TQuarnConvertEx(bool dispMesFlg = true)
        : DispMesFlg(dispMesFlg)
    {
    }

    void Add(const TConvList &entry) { FList.append(entry); }
    void ListClear() { FList.clear(); }
    const QList<TConvList> &List() const { return FList; }

    // Converts every entry; true when the last entry left no message. ResultCD() and
    // ResultMes() hold the last entry's result and message.
    bool ExecuteEx();

    // The caller shows the last message after ExecuteEx when set (batch conversions clear
    // it); the converter itself never shows anything.
    bool DispMesFlg = true;
    QString ConvFile, Seq, Sinacd, Csvfile, Res; // stored only

private:
    void ConvertOne(const CatalogTable &rules, const QString &code, QString &message, QString &result);
    bool CheckRequiredParams(const CatalogTable &rules, QString &message) const;
    // A direct replacement: true when a [CHG_DATA] line answered (result or message).
    bool SpecialChange(const CatalogTable &rules, QString &message, QString &result) const;

    QList<TConvList> FList;
    QString SecData;
};
