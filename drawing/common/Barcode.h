#pragma once
// The Code 39 barcode of the error sheet as a 24-bit bitmap file: bars 32 pixels long,
// one pixel per module, turned by 90 degrees (32 pixels wide, as tall as the code is long).

#include <QString>

// Throws ECLSException 11 when the value cannot be encoded or the file not written.
void makeBarcodeBitmap(const QString &value, const QString &path);

// The bitmap's name in a folder: "bmp%3d.bmp" with the blanks removed; the number is
// fixed, so every run reuses (and first deletes) the same file.
QString barcodeBitmapName();
