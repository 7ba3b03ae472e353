#pragma once
// The price of a code, and of the same code in other materials, from the remote database's
// price function, as the texts the price calculation window shows. No widgets: the window gives
// the stop flag, the event pump and the place the text goes.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The price function's statement for a code: 'INI' answers name=value lines, 'TXT' a text.
QString PriceCalcSQL(const QString &sinacd, const QString &catalogcode, bool ini);

// The material part of a catalogue code: its second "-"-separated field.
QString PriceCalcMaterialPart(const QString &catalogcode);

// The code and the catalogue code with material m in place of the material field (the field
// that holds the material part, not any text that happens to contain it). A short code
// ("J8-…") is replaced by the substituted catalogue code.
struct TPriceCalcCodes
{
    QString sinacd, catalogcode;
};
TPriceCalcCodes SubstituteMaterial(const QString &sinacd, const QString &catalogcode, const QString &material);

// One material's line of the single-price list from an 'INI' answer; ok says whether it
// carries a price.
QString PriceCalcIniLine(const QString &material, const QString &answer, bool *ok);
// The header of the single-price list (two lines).
QString PriceCalcIniHeader();
// A 'TXT' answer as shown: as it is when it is a price text, else the failure block.
QString PriceCalcTxtBlock(const QString &sinacd, const QString &catalogcode, const QString &answer, bool *ok);

struct TPriceCalcCounts
{
    int total = 0, ok = 0, ng = 0;
};
// The window's caption after a run.
QString PriceCalcCaption(const TPriceCalcCounts &counts, double seconds);

class TPriceCalcRun
{
public:
    QString Sinacd, Catalogcode;
    std::optional<QStringList> MateList;
    bool CalcNum1 = false;

    // Runs one statement and answers its "Result" (default: the remote database).
    std::function<QString(const QString &sql)> Query;
    // Asked before each material; true ends the loop.
    std::function<bool()> Stopped;
    // Called with the whole text after each step (the window shows it and serves its events).
    std::function<void(const QString &text)> Changed;

    void Run();
    QString Text() const { return m_text; }
    TPriceCalcCounts Counts() const { return m_counts; }

private:
    QString ask(const QString &sinacd, const QString &catalogcode, bool ini);
    void show();
    QString m_text;
    TPriceCalcCounts m_counts;
};
