#pragma once
// What the operations of TZoxDBMan share: the busy cursor, the texts of exceptions, numbers
// read from a result row, the request kind of a part and the part-file read in either form.

#include <PartRecords.h>
#include <QuarnError.h>
#include <WaitCursor.h>

#include <QString>
#include <QStringList>

#include <exception>

namespace WebMan {

// The log and message text of a stop by the user.
inline const QString CancelText = QStringLiteral("ユーザにより処理がキャンセルされました");

// The message of any exception of the program (what() is UTF-8 throughout).
QString exceptionText(const std::exception &e);

// The named column of the current row of set n as a whole number: 0 when empty or not a
// number, rounded when the server gives a fraction, held to the 32-bit range.
qint32 columnInt(int set, const QString &column);

// The first part of a record; a record without one throws EQuarnError naming its place.
template <class Record> auto &firstPart(Record &record, qsizetype index)
{
    if (record.PartsRec.isEmpty())
        throw EQuarnError(QStringLiteral("部品データがありません（%1件目）").arg(index + 1));
    return record.PartsRec[0];
}

// The request kind and the code sent for a part: "3" and the order code for an
// additional-machining part (order code beginning "ORNIX-" or "W9-"), "2" and the short code
// when the part has one, else "1" and the order code. An empty catalogue code is first set to
// the order code.
template <class Part> void kindAndCode(Part &part, QString &kind, QString &code)
{
    if (part.CatalogCD.isEmpty())
        part.CatalogCD = part.SinaCD.toString();
    const QString sinaCD = part.SinaCD.toString();
    if (sinaCD.startsWith(QLatin1String("ORNIX-")) || sinaCD.startsWith(QLatin1String("W9-"))) {
        kind = QStringLiteral("3");
        code = sinaCD;
    } else if (!part.MirvTanCode.isEmpty()) {
        kind = QStringLiteral("2");
        code = part.MirvTanCode.toString();
    } else {
        kind = QStringLiteral("1");
        code = sinaCD;
    }
}

// A text value of a statement, quoted by the one quoting routine.
QString q(const QString &value);

// A value list "a, b, c" for an INSERT.
inline QString joinValues(const QStringList &values, const QString &separator = QStringLiteral(", "))
{
    return values.join(separator);
}

// Every record's first part gets the estimate number and its index.
template <class Records> void stampEstimateNo(Records &records, const QString &erno)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        auto &part = records[i].PartsRec[0];
        part.ERNO = erno;
        part.IDX = quint8(i);
    }
}

// The report of a row the server could not calculate: the part's estimate number, "→" and
// the server's message.
template <class Part> QString failedRowText(const Part &part, const QString &errmes)
{
    return part.ERNO.toString() + QStringLiteral("→") + errmes;
}

// Reads a part file in the old text form, else in the compressed form; false when neither
// answers.
bool readPartFile(const QString &path, TVaskFILE &file);

// The texts of a one-character code field: empty for none.
template <class Char> QString charText(Char c) { return c == 0 ? QString() : QString(QChar(char16_t(c))); }

// The first character of a text as a code field (0 when empty).
inline char16_t firstChar(const QString &text) { return text.isEmpty() ? char16_t(0) : text.at(0).unicode(); }

} // namespace WebMan
