#pragma once
// The order history of a customer, without its screen: the search conditions and their check,
// the history statement over the two order tables, the rows as the list shows them, the CSV
// export and the part files made from past orders.

#include "PartRecords.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// The six conditions as typed ("yyyy/MM/dd" dates), and the customer searched.
struct TOrderedGetConditions
{
    QString TokuCD;
    QString ChuNo; // customer order number: prefix, or anywhere after a leading "*"
    QString Sinacd; // order code: the same
    QString MisdayFrom, MisdayTo;
    QString ShukkaFrom, ShukkaTo;
};

// Empty when the conditions may be searched; otherwise the message to show.
QString ValidateConditions(const TOrderedGetConditions &c);

// The history statement; dates must have passed ValidateConditions.
QString OrderedGetSQL(const TOrderedGetConditions &c);

// One row of the list: the texts of the columns after the tick, in order.
struct TOrderedRow
{
    QString State, Kind, ChuNo, Sinacd, Catalog, Suryo, Misday, Shukka;
    QStringList texts() const { return { State, Kind, ChuNo, Sinacd, Catalog, Suryo, Misday, Shukka }; }
};

// The captions of the eight columns (the CSV header).
QStringList OrderedColumnCaptions();

// The rows of result set n of the executed history statement, from its current row on.
// perRow runs after each row (the screen serves its events there).
QList<TOrderedRow> ReadOrderedRows(int set, const std::function<void()> &perRow = {});

// The CSV file: the header when there are rows, then one line per row; every value quoted with
// its inner quotes doubled, joined by ","; code page 932, CR LF.
QByteArray OrderedCsv(const QList<TOrderedRow> &rows, bool withHeader);

// Making part files from past orders, one file of one part per row.
struct TOrderedImportResult
{
    int handled = 0; // rows gone through
    int saved = 0; // files written
    bool anyError = false;
    QStringList savedFiles;
};

class TOrderedImport
{
public:
    using Clock = std::function<QDateTime()>;
    using Log = std::function<void(const QString &line)>;

    TOrderedImport(QString folder, QString programFolder, Clock clock = {}, Log log = {});

    // The file of one row, claimed as a new empty file, or empty with the log line written when
    // it cannot be made.
    QString FileNameFor(const QString &orderCode);
    // One part file for the row; false when it was not written (logged). A quantity beyond the
    // part's 16-bit field stops the run: it raises with the conversion error.
    bool Make(const TOrderedRow &row);
    // Every row in order.
    TOrderedImportResult Run(const QList<TOrderedRow> &rows);

    // The part a row becomes (with the file's time stamps).
    static TVaskParts PartOf(const TOrderedRow &row, const QString &stamp, const QString &programFolder);

private:
    QDateTime now() const;
    QString m_folder;
    QString m_programFolder;
    Clock m_clock;
    Log m_log;
    TOrderedImportResult m_result;
};

// The conversion error of a quantity text that does not fit a part (the text as typed).
class EOrderedQuantityError : public std::exception
{
public:
    explicit EOrderedQuantityError(QString text);
    const char *what() const noexcept override { return m_what.constData(); }
    QString message() const { return m_message; }

private:
    QString m_message;
    QByteArray m_what;
};
