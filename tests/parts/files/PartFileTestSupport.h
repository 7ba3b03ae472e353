#pragma once
// Record sets and file helpers shared by the part-file tests.

#include <QByteArray>
#include <QFile>
#include <QString>

#include "PartRecords.h"

// The record set that golden_partfile.py writes from the layout tables.
TVaskFILE goldenRecordSet();

// A part file around a payload: the header and the payload compressed with zlib.
QByteArray partFileOf(const QByteArray &payload, quint16 version = 200);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);
