#include "PrintJob.h"

#include "Cp932.h"
#include "KeldException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// "" or "-" give the default; anything else must be a whole number.
int toInteger(const QString &value, int def)
{
    if (value.isEmpty() || value == QLatin1String("-"))
        return def;
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok)
        throw ECLSException(KeldErrors::FileAccess);
    return n;
}

void assign(INIProperty &p, const QString &key, const QString &value, PrintJobFields fields)
{
    struct TextKey
    {
        const char *name;
        QString INIProperty::*field;
    };
    static const TextKey texts[] = {
        {"SIZE", &INIProperty::SIZE},         {"SINACD", &INIProperty::SINACD},
        {"TOKUNAME", &INIProperty::TOKUNAME}, {"CHUNO", &INIProperty::CHUNO},
        {"BIKOU", &INIProperty::BIKOU},       {"MKSHUKKA", &INIProperty::MKSHUKKA},
        {"NETUSHORI", &INIProperty::NETUSHORI}, {"MENSHORI", &INIProperty::MENSHORI},
        {"MISNO", &INIProperty::MISNO},       {"ZAISITU", &INIProperty::ZAISITU},
        {"NOUKU", &INIProperty::NOUKU},       {"NOUKI", &INIProperty::NOUKI},
        {"MISDAY", &INIProperty::MISDAY},     {"BARCODE", &INIProperty::BARCODE},
        {"DETAIL", &INIProperty::DETAIL},     {"VER", &INIProperty::VER},
        {"CM", &INIProperty::CM},             {"CATALOGNO", &INIProperty::CATALOGNO},
        {"DIMFLG", &INIProperty::DIMFLG},     {"KIKAKUFLG", &INIProperty::KIKAKUFLG},
        {"TEMP_PATH", &INIProperty::TEMP_PATH},
    };
    for (const TextKey &t : texts) {
        if (key == QLatin1String(t.name)) {
            p.*(t.field) = value;
            return;
        }
    }
    if (key == QLatin1String("COPY"))
        p.COPY = toInteger(value, 0);
    else if (key == QLatin1String("SURYO"))
        p.SURYO = toInteger(value, 0);
    else if (key == QLatin1String("OKIBA"))
        p.OKIBA = toInteger(value, 0);
    else if (key == QLatin1String("TIMEOUT"))
        p.TIMEOUT = toInteger(value, 60);
    else if (fields == PrintJobFields::Drawing && key == QLatin1String("DXF_SAVE_PATH"))
        p.DXF_SAVE_PATH = value;
    else if (fields == PrintJobFields::Drawing && key == QLatin1String("DXF_FILE_NAME"))
        p.DXF_FILE_NAME = value;
}

} // namespace

INIProperty parsePrintJob(const QByteArray &bytes, PrintJobFields fields)
{
    INIProperty p;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray line = bytes.mid(start, end - start);
        start = end + 1;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue; // blank lines, section headers
        const QString key = QString::fromLatin1(line.left(eq)).trimmed().toUpper();
        const QString value = Cp932::decode(line.mid(eq + 1)).trimmed();
        assign(p, key, value, fields);
    }
    if (p.SIZE.isEmpty() || p.SIZE == QLatin1String("-"))
        throw ECLSException(KeldErrors::SizeEmpty);
    if (p.COPY == 0)
        throw ECLSException(KeldErrors::CopyEmpty);
    return p;
}

INIProperty readPrintJob(const QString &path, PrintJobFields fields, bool dxfMode)
{
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        throw ECLSException(KeldErrors::FileNameEmpty);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ECLSException(KeldErrors::FileAccess);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ECLSException(KeldErrors::FileAccess);
    INIProperty p = parsePrintJob(bytes, fields);
    if (dxfMode && (p.DXF_SAVE_PATH.isEmpty() || !QFileInfo(p.DXF_SAVE_PATH).isDir()))
        throw ECLSException(KeldErrors::DxfFailed);
    return p;
}
