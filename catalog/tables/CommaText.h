#pragma once
// Comma texts of the catalogue tables, read the way a string list reads its comma text:
// fields are separated by commas; a field may be enclosed in double quotes (inner quotes
// doubled) and then holds commas and blanks; a blank outside quotes also ends a field;
// empty fields between commas count, and a comma at the very end adds one empty field.

#include <QString>
#include <QStringList>
#include <QStringView>

QStringList SplitCommaText(QStringView text);

// Every field enclosed in double quotes (inner quotes doubled), joined by commas: the form
// of the answer rows built from table rows.
QString JoinQuotedFields(const QStringList &fields);

// The text before the n-th comma cut of a value: the fields of a plain split at commas,
// quotes kept (some readers cut a value at its first commas instead of reading it as a
// comma text).
QStringList CutAtCommas(const QString &text, int maxCuts);
