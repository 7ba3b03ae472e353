#pragma once
// The program's calls into the price-sheet library: the records become the library's 8-bit
// byte images here.

#include "OrderFile.h"
#include "Quarn_FileMan.h"

#include <QString>

// remark: price remark, estimate message and data version joined by "[|]"; clipped to 512
// bytes when clip is set (the design window's buffer). False with the reason on failure.
bool CallAnsiKakakuPDF(const TVaskParts &parts, const QString &remark, bool clip, QString *error = nullptr);
bool CallAnsiMitumoriPDF(const TOrderFILERec &list, QString *error = nullptr);
