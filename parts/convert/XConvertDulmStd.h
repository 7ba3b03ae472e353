#pragma once
// Conversion between Dulm codes (the design page's internal codes of mounting-component
// configurations) and the codes of the matching standard products, driven by
// XCONV_DULM_STD_DATA.ini. A Dulm code is "DULM-" + type + "-" + material + parameters,
// where a parameter may be marked "@" (fixed) or "$" (semi-fixed), "-(" name "," value ")"
// is an added parameter, "-[" ... "]" the product information (its first item the product
// kind: 1 sensor, 2 motor, 3 to 5 cylinder) and "-{" ... "}" the mirror code. Each
// conversion leaves the finished answer XML for the design page in Response(); nothing
// shows a dialog.

#include "OptionFormula.h"
#include "Quarn_CalcMan.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class CatalogTable;

struct TDulmCodeRec
{
    QString Kind; // "0" Dulm to standard, "1" standard to Dulm
    QString Sinacd, Std_Snacd, CatalogCode, TypeCode, Std_TypeCode, Std_MateCode;
    QString KoteiParms, HanKoteiParms, TuizuiParams; // "|" lists
    QString PartsInfoDB, MirrorCode;
    QString ConvertCode, ConvertCode2, StdMirvCD, MateCode;
    QString HanteiStr, BaseHoleParamsDB, KoteiParamsDB, HanKoteiParamsDB, TuizuiParamsDB, EtcHissuParamsDB,
        SameValParamsDB;
    QString Okikae_to_Std, Okikae_to_Dulm;
    int ParamCount = 0;
    QList<TParam> Params;
    int ParamCount2 = 0;
    QList<TParam> Params2;
};

// Whether a Dulm code's parameters meet the judgement code of its table row for its
// product kind ("1" sensor, "2" motor, "3" to "5" cylinder). names: the code's parameters,
// "#" for a parameter without value.
bool JudgeDulmParams(const QString &productKind, QChar judgementCode, const TNameValues &names);

class TXConvertDulmStd
{
public:
    TXConvertDulmStd() = default;

    // A Dulm code to its standard product's code (page function VASK_ConvDulmToStd).
    // Always 1; the outcome is in Response() and ResMes().
    int ConverDulmToStd(const QString &dulmCode);
    // A standard code back to the Dulm code it belongs to (page function
    // VASK_ConvStdToDulm). 1 when converted; Response() holds the answer in every case.
    int ConverStdToDulm(const QString &stdCode, const QString &dulmCode);

    QString Response() const { return FResponse; }
    QString ResMes() const { return FResMes; }
    const TDulmCodeRec &Record() const { return FRec; }
    QString EXE_PATH() const { return FEXE_PATH; }
    void setEXE_PATH(const QString &path) { FEXE_PATH = path; } // stored only

private:
    void Clear();
    // Clears, opens the table and runs one conversion; 1 when it succeeded.
    int Run(const QString &funcName, const std::function<bool(const CatalogTable &)> &convert);
    bool ParseDulmCode(const CatalogTable &table, const QString &code);
    bool ParseStdCode(const CatalogTable &table, const QString &stdCode, const QString &dulmCode);
    bool SplitDulmBody(const QString &code);
    // The table row of the code; false (answered) when there is none, the parameters are
    // bad or the judgement refuses the code.
    bool ReadRow(const CatalogTable &table);
    bool ParseDulmParams(QString body);
    // The parameters after type and material; a code without any is answered as not
    // convertible.
    bool ParseStdParams(const QString &code, QList<TParam> &params, TNameValues &list);
    bool BuildCode();
    bool MakeResponse();
    void Answer(const QString &status, const QString &message, const QString &code = {}, const QString &code2 = {});
    void Fail(const QString &message);
    // Fails with the message of the first check that refuses; true when none does.
    bool Accept(std::initializer_list<std::pair<bool, QString>> checks);

    TDulmCodeRec FRec;
    TNameValues FDulmList; // the Dulm code's parameters
    TNameValues FStdList; // the standard code's parameters
    QStringList FMarkedSegments; // "@" and "$" segments of the Dulm body as written
    QStringList FMarkedNames;
    QString FFuncName; // the page function being answered
    QString FResponse, FResMes, FEXE_PATH;
};
