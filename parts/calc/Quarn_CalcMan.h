#pragma once
// Code calculation: the catalogue-code record and its parser, the weight calculator, the
// similar-code search and the weight routine the drawing jobs use. The data tables are read
// from the catalogue folder "quarndb" of the program folder (QuarnPaths::programFolder()),
// anew for every call; nothing shows a dialog: failures leave a message for the caller.

#include <QList>
#include <QString>
#include <QStringList>

enum TCodeKind
{
    tkStd,
    tkQuarn,
    tkTType
};

// One parameter of a code.
struct TParam
{
    int Index = 0; // position in the code, from 1
    QString ParamStr; // leading letters, upper case
    QString ParamVal; // the rest, trimmed; one blank when there is no value
};

// A catalogue code split into its parameters.
struct TCataLogCodeRec
{
    TCodeKind Kind = tkStd;
    QString MateGroup; // "RE" or "AL", set by the gravity lookup
    bool isBearing = false;
    QString CatalogCode; // the whole code, upper case
    QString TypeCode; // letters of the first parameter
    QString T_Val; // value of the first parameter (standard codes: the thickness)
    QString WKBN; // weight class
    QString WK; // specific gravity as text
    int Weight = 0;
    int ParamCount = 0;
    QList<TParam> Params;
};

// Fills rec from the code; false when the code could not be split. message receives the
// reason, or a note on a code that was split ("数値が不正です", "板厚の指定がありません").
bool ParseCatalogCode(const QString &code, TCataLogCodeRec &rec, TCodeKind kind, QString &message);

// The weight calculator: finds the code's formula and specific gravity in
// QUARN_CALC_DATA.ini, puts the code's values into the formula and evaluates it with the
// formula library.
class TQuarnWtCalc
{
public:
    TQuarnWtCalc() = default;

    // The weight in grams (1 to 99999), or 0 with the reason in ResultMes().
    int Execute(const QString &code);

    const TCataLogCodeRec &QuarnCode() const { return FQuarnCode; }
    void setQuarnCode(const TCataLogCodeRec &rec) { FQuarnCode = rec; }
    QString CalcExpre() const { return FCalcExpre; }
    void setCalcExpre(const QString &text) { FCalcExpre = text; }
    QString EXE_PATH() const { return FEXE_PATH; }
    void setEXE_PATH(const QString &path) { FEXE_PATH = path; } // stored only
    QString ResultMes() const { return FResultMes; }
    QString SikiForm() const { return FSikiForm; } // the formula as read from the table
    QString Siki() const { return FSiki; } // the formula as evaluated

private:
    class Table;
    bool GetWeightClass(const Table &table, TCataLogCodeRec &rec, QString &message);
    bool GetGravity(const Table &table, TCataLogCodeRec &rec, QString &message);
    int CalcByFormula(const Table &table, TCataLogCodeRec &rec, QString &message);

    TCataLogCodeRec FQuarnCode;
    QString FCalcExpre, FEXE_PATH, FResultMes, FSikiForm, FSiki;
};

// The weight of a catalogue code in grams; 0 for an empty code; a result of 0 leaves the
// calculator's message in message. The result is an int: callers that store it in a
// 16-bit record field must keep it from wrapping.
int CalcWeightByCode(const QString &code, QString &message);

// --- similar-code search ---------------------------------------------------------------------

enum TSerchMethod
{
    tsmZenpou,
    tsmBubun,
    tsmKanzen
}; // begins with, contains, equals

// The list the search fills and the label that shows the count; the screen adapts its
// list view and label to these.
class TSerchListView
{
public:
    virtual ~TSerchListView() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Clear() = 0;
    // caption = the product's type code (column "型式"); subItems = index, page, product
    // name and four fields kept for the caller.
    virtual void AddRow(const QString &caption, const QStringList &subItems) = 0;
};

class TSerchCounterLabel
{
public:
    virtual ~TSerchCounterLabel() = default;
    virtual void SetCaption(const QString &text) = 0;
};

class TQuarnSerch
{
public:
    TQuarnSerch() = default;

    // The number of rows added from QUARN_NEARLY_CODE.ini.
    int Execute();
    // Asks a running search to stop and waits up to 51 x 100 ms (processing events) for it
    // to end. Called while no search runs, the flag stays set and the next Execute returns 0.
    void SerchStop();

    QString TypeCode;
    TSerchMethod SerchMethod = tsmZenpou;
    TSerchListView *ListView = nullptr;
    TSerchCounterLabel *CounterLabel = nullptr;
    QString EXE_PATH; // stored only
    QString ErrorMes() const { return FErrorMes; }

private:
    bool FStop = false;
    int FCount = 0;
    QString FErrorMes;
};
