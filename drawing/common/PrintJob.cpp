/*
 * Turns the values of a job file into an INIProperty. Reading and checking are left to JobValues;
 * both public functions pass its result through fromValues, which decodes the texts from code page
 * 932 and copies the numbers. readPrintJob adds the one check that needs the file system, the DXF
 * folder.
 */
#include "PrintJob.h"

#include "Cp932.h"
#include "JobValues.h"
#include "KeldException.h"

#include <QFileInfo>

namespace {

// BarcodePath and ErrorMessage are not set here; they stay empty until the run fills them.
INIProperty fromValues(const JobValues &job, PrintJobFields fields)
{
    const auto text = [&job](const char *key) {
        const std::string &v = job.text(key);
        return Cp932::decode(v.data(), qsizetype(v.size()));
    };
    // Pairs each key with the member it fills, so a new text field needs one more row here and
    // nothing in the loop.
    static const struct
    {
        const char *key;
        QString INIProperty::*field;
    } texts[] = {
        { "SIZE", &INIProperty::SIZE },
        { "SINACD", &INIProperty::SINACD },
        { "TOKUNAME", &INIProperty::TOKUNAME },
        { "CHUNO", &INIProperty::CHUNO },
        { "BIKOU", &INIProperty::BIKOU },
        { "MKSHUKKA", &INIProperty::MKSHUKKA },
        { "NETUSHORI", &INIProperty::NETUSHORI },
        { "MENSHORI", &INIProperty::MENSHORI },
        { "MISNO", &INIProperty::MISNO },
        { "ZAISITU", &INIProperty::ZAISITU },
        { "NOUKU", &INIProperty::NOUKU },
        { "NOUKI", &INIProperty::NOUKI },
        { "MISDAY", &INIProperty::MISDAY },
        { "BARCODE", &INIProperty::BARCODE },
        { "DETAIL", &INIProperty::DETAIL },
        { "VER", &INIProperty::VER },
        { "CM", &INIProperty::CM },
        { "CATALOGNO", &INIProperty::CATALOGNO },
        { "DIMFLG", &INIProperty::DIMFLG },
        { "KIKAKUFLG", &INIProperty::KIKAKUFLG },
        { "TEMP_PATH", &INIProperty::TEMP_PATH },
    };
    INIProperty p;
    for (const auto &t : texts)
        p.*(t.field) = text(t.key);
    p.COPY = job.copies;
    p.TIMEOUT = job.timeoutSec;
    p.SURYO = job.quantity;
    p.OKIBA = job.place;
    // With CheckOnly both DXF fields stay empty.
    if (fields == PrintJobFields::Drawing) {
        p.DXF_SAVE_PATH = text("DXF_SAVE_PATH");
        p.DXF_FILE_NAME = text("DXF_FILE_NAME");
    }
    return p;
}

} // namespace

INIProperty parsePrintJob(const QByteArray &bytes, PrintJobFields fields)
{
    return fromValues(parseJobValues(bytes.toStdString()), fields);
}

INIProperty readPrintJob(const QString &path, PrintJobFields fields, bool dxfMode)
{
    INIProperty p = fromValues(readJobValues(path.toStdString()), fields);
    // A missing, empty or non-folder path fails before any script starts. dxfMode therefore needs
    // PrintJobFields::Drawing, since CheckOnly leaves the path empty.
    if (dxfMode && (p.DXF_SAVE_PATH.isEmpty() || !QFileInfo(p.DXF_SAVE_PATH).isDir()))
        throw ECLSException(KeldErrors::DxfFailed);
    return p;
}
