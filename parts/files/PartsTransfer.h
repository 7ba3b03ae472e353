#pragma once
// Title-block fields of a part passed as one text (between the design window and the
// drawing-data screens): UserSinaNm, UserSinacd, Shamei, Seizu, Sekkei, Kenzu, Suryo, Buban
// and ZuBikou in this order, joined with the character 1.

#include <QString>

#include "PartRecords.h"

QString PartsInfoToText(const TVaskParts &parts);

// The reverse: a missing field becomes empty, a quantity that is not a number 0 (one too large
// for the field 65535); texts are clipped to their fields. Always true.
bool TextToPartsInfo(const QString &text, TVaskParts &parts);
