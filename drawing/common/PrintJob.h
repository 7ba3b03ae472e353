#pragma once
// The drawing job as the console programs read it from the job file "Print.Dat":
// INI-like lines of key=value in code page 932, section headers ignored. Keys are
// matched whole and without case; a later line of the same key wins; a value is
// everything after the first "=", blanks trimmed, commas and "=" kept.

#include <QString>

struct INIProperty
{
    QString SIZE;
    int COPY = 0;
    int TIMEOUT = 0; // seconds; an absent key leaves 0 (the runner then waits 60 s)
    QString DXF_SAVE_PATH;
    QString SINACD, TOKUNAME, CHUNO, BIKOU, MKSHUKKA, NETUSHORI, MENSHORI, MISNO;
    int SURYO = 0;
    QString ZAISITU;
    int OKIBA = 0;
    QString NOUKU, NOUKI, MISDAY, BARCODE, DETAIL, VER, CM, CATALOGNO, DIMFLG, KIKAKUFLG;
    QString DXF_FILE_NAME;
    QString TEMP_PATH; // the folder the result files go to (written by QuarnW)
    QString BarcodePath; // the barcode bitmap made for the error sheet
    QString ErrorMessage; // the message printed on the error sheet
};

enum class PrintJobFields
{
    Drawing,
    CheckOnly
};

// Reads and checks the job file (JobValues.h). Throws KeldFailure: 8 no such file, 9
// unreadable or a number that is not one, 12 no paper size, 13 no copies, 25 (DXF mode)
// no DXF folder.
INIProperty readPrintJob(const QString &path, PrintJobFields fields, bool dxfMode);

// The same from the file's bytes (for the checks that do not need the file system).
INIProperty parsePrintJob(const QByteArray &bytes, PrintJobFields fields);
