#pragma once
// The conversion of the stored user profile: the older section [USER] of QuarnW.ini, whose
// values (except the customer code) were scrambled byte by byte, becomes the section
// [USER_V2] in plain text with the mark "UPDATE", which tells QuarnW that the profile is
// converted. The rest of the file, [USER] included, is kept byte for byte.

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Converts the bytes of a settings file; now gives the mark.
QByteArray convertUserSectionBytes(const QByteArray &file, const QDateTime &now);

// Converts the file at iniPath (a missing file is taken as empty and made). False, with
// the reason in error, when it cannot be read or written; the old file then stays whole.
bool ConvertUserSection(const QString &iniPath, const QDateTime &now, QString *error);
