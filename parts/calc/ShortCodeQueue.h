#pragma once
// The offline short-code request queue "MirvTan_Data.ini" of the user folder: when a part's
// order code is too long and the program is offline, a request line for the part is added
// so that the short code can be asked for later. The data module holds the file's INI;
// this routine changes it and saves it. No part of the program reads the queue.
//
// [SETTING] SEQ counts every attempt; [DATA] CNT is the number of the last line and MISHORI
// the number of requests not processed yet; [DATA] 1..CNT are the lines, 16 fields each in
// double quotes, separated by commas.

#include "PartRecords.h"

#include <QString>

class MemIniFile;

// The values of a request line, taken from the part record.
struct TShortCodeRequest
{
    QString SinaCD, CatalogCD, QuarnCD, UserSinaNm, UserSinacd, Buban;
    int Suryo = 0;
    QString Kenzu, Sekkei, Seizu, ZuBikou, Shamei, SaveDate, Kousinday;
};

// The values of a part record, each text up to its terminating zero.
TShortCodeRequest ShortCodeRequestOf(const TVaskParts &parts);

// The line as stored: "1", "", then the values in the order above.
QString ShortCodeRequestLine(const TShortCodeRequest &request);

// Adds the request to the queue and saves the file: 1 when the line was stored, 0 when not,
// and then errorMessage holds what the caller shows in the error box ("シーケンスデータSEQが
// 不正です", "カウントデータCNTが不正です" or the reason a save failed). A file without CNT
// keeps its SEQ increment.
int QueueShortCodeRequest(const TShortCodeRequest &request, MemIniFile &queue, QString &errorMessage);
int QueueShortCodeRequest(const TVaskParts &parts, MemIniFile &queue, QString &errorMessage);
