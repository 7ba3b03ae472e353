#include "PartsCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CatalogFiles.h"
#include "CommFunction.h"
#include "CommaText.h"
#include "AtomicFile.h"
#include "Cp932.h"
#include "PartFileError.h"
#include "Quarn_FileMan.h"
#include "RuleTables.h"

namespace {

// At most n UTF-16 units, never half a surrogate pair.
QString clip(const QString &text, qsizetype n)
{
    if (text.size() <= n)
        return text;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString fmt(const TPartsCsvClock &clock, const QString &format)
{
    return (clock ? clock() : QDateTime::currentDateTime()).toString(format);
}

// The lines of a file as a text list reads them: CR LF, LF or CR end a line, and a break
// at the very end adds no empty line. A UTF-8 byte-order mark selects UTF-8; otherwise the
// text is code page 932.
QStringList readLines(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = Cp932::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The design time of a file: "YYMMDDHHNNSS" from "20YY/MM/DD HH:NN:SS".
QString importTimeStamp(QString value)
{
    value.remove(u'/');
    value.remove(u' ');
    value.remove(u':');
    return value.mid(2, 12);
}

bool isOrnixCode(const QString &orderCode, const QString &internalCode, const QString &programFolder)
{
    if (orderCode.startsWith(QLatin1String("W9-")) || orderCode.startsWith(QLatin1String("ORNIX-")))
        return true;
    return ReadTypeRule(QStringLiteral("ORNIX"), TypeOfCode(internalCode), programFolder) == QLatin1String("1");
}

} // namespace

namespace PartsCsv {

QStringList headerNames()
{
    return { QStringLiteral("Korvel発注型式"), QStringLiteral("内部コード"), QStringLiteral("制御付きコード"),
             QStringLiteral("お客様図番"),     QStringLiteral("お客様部品名称"), QStringLiteral("部番"),
             QStringLiteral("数量"),           QStringLiteral("検図"),         QStringLiteral("設計"),
             QStringLiteral("製図"),           QStringLiteral("コメント"),     QStringLiteral("社名"),
             QStringLiteral("設計日時") };
}

QString headerLine()
{
    return JoinQuotedFields(headerNames());
}

QStringList partToFields(const TVaskParts &p)
{
    const QString orderCode = p.MirvTanCode.isEmpty() ? p.SinaCD.toString() : p.MirvTanCode.toString();
    return { orderCode,
             p.CatalogCD.toString(),
             p.QuarnCD.toString(),
             p.UserSinacd.toString(),
             p.UserSinaNm.toString(),
             p.Buban.toString(),
             QString::number(quint16(p.Suryo)),
             p.Kenzu.toString(),
             p.Sekkei.toString(),
             p.Seizu.toString(),
             p.ZuBikou.toString(),
             p.Shamei.toString(),
             FormatYMDHMS(p.SaveDate.toString()) };
}

QString partToLine(const TVaskParts &parts)
{
    return JoinQuotedFields(partToFields(parts));
}

TVaskParts fieldsToPart(const QStringList &f, quint16 sysver, const QString &programFolder)
{
    TVaskParts p;
    const auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    const QString orderCode = field(0);
    const QString internalCode = field(1);
    if (orderCode.startsWith(QLatin1String("J8-"))) {
        p.MirvTanCode = clip(orderCode, 30);
        p.SinaCD = clip(internalCode, 255);
    } else {
        p.SinaCD = clip(orderCode, 74);
    }
    p.CatalogCD = clip(internalCode, 412);
    if (!internalCode.isEmpty()) {
        const QString name = GetSinaName(internalCode, programFolder);
        if (!name.isEmpty())
            p.SinaNm = clip(name, 200);
    }
    p.QuarnCD = clip(field(2), 255);
    p.UserSinacd = clip(field(3), 74);
    p.UserSinaNm = clip(field(4), 60);
    p.Buban = clip(field(5), 5);
    bool isNumber = false;
    const qlonglong quantity = field(6).trimmed().toLongLong(&isNumber);
    p.Suryo = isNumber ? quantity : 1;
    p.Kenzu = clip(field(7), 10);
    p.Sekkei = clip(field(8), 10);
    p.Seizu = clip(field(9), 10);
    p.ZuBikou = clip(field(10), 80);
    p.Shamei = clip(field(11), 30);
    const QString stamp = importTimeStamp(field(12));
    p.SaveDate = stamp;
    p.Kousinday = stamp;
    p.IDX = 0;
    p.Sysver = sysver;
    p.Kind = u'1';
    p.isOrnix = isOrnixCode(orderCode, internalCode, programFolder);
    return p;
}

QString safeFileName(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    return out;
}

QString freeImportPath(const QString &folder, const QString &code, const QString &stamp, bool *renamed)
{
    QString path = folder + QStringLiteral("IMPORT_") + code + QStringLiteral(".qmf");
    if (renamed)
        *renamed = false;
    if (!QFileInfo::exists(path))
        return path;
    const QString stem = folder + QStringLiteral("IMPORT_") + stamp + u'_' + code;
    path = stem + QStringLiteral(".qmf");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + u'_' + QString::number(n) + QStringLiteral(".qmf");
    if (renamed)
        *renamed = true;
    return path;
}

QString kindStatusText(QChar kind)
{
    switch (kind.unicode()) {
    case u'1':
        return QStringLiteral("○規格内＞");
    case u'2':
        return QStringLiteral("×規格外＞");
    case u'4':
        return QStringLiteral("×特注＞");
    case u'0':
        return QStringLiteral("△未完成＞");
    default:
        return {};
    }
}

QString exportFileName(const QString &typed)
{
    QString name = typed;
    name.replace(u'\\', u'/');
    name = QFileInfo(name).fileName();
    if (!name.toLower().contains(QLatin1String(".csv")))
        name += QLatin1String(".csv");
    return name;
}

} // namespace PartsCsv

TPartsCsvResult TPartsCsvImport::run() const
{
    const auto say = [this](const QString &text) {
        if (log)
            log(text);
    };
    TPartsCsvResult result;
    const auto fail = [&](const QString &message) {
        result.ok = false;
        result.message = message;
        return result;
    };

    QFile file(csvPath);
    if (!QFileInfo(csvPath).isFile()) {
        const QString message = QStringLiteral("ファイルが見つかりません：") + csvPath;
        say(message);
        return fail(message);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = QStringLiteral("ファイルが読めません：") + csvPath;
        say(message);
        return fail(message);
    }
    const QStringList lines = readLines(file.readAll());
    file.close();

    const QString firstLine = lines.isEmpty() ? QString() : lines.first();
    if (firstLine != PartsCsv::headerLine()) {
        const QString message = QStringLiteral("ヘッダー情報が不正です：") + firstLine;
        say(message);
        return fail(message);
    }

    QString folder = QDir::fromNativeSeparators(targetFolder);
    if (!folder.endsWith(u'/'))
        folder += u'/';

    for (qsizetype j = 1; j < lines.size(); ++j) {
        const QString &line = lines.at(j);
        const QString lineNo = QString::number(j);
        say(lineNo + QStringLiteral("行目を取り込み中"));
        const QStringList fields = SplitCommaText(line);
        if (fields.size() != PartsCsv::ColumnCount) {
            const QString message = lineNo + QStringLiteral("行目のデータ数が不正＝") + QString::number(fields.size());
            say(message);
            return fail(message);
        }

        QString path;
        bool written = false;
        if (!fields.at(1).isEmpty()) {
            TVaskFILE data;
            data.Prop.PrtCount = 1;
            data.Prop.Memo = fmt(clock, QStringLiteral("yyyy/MM/dd hh:mm:ss")) + QStringLiteral(" インポートより生成");
            data.PartsRec.append(PartsCsv::fieldsToPart(fields, sysver, programFolder));

            const QString code = PartsCsv::safeFileName(fields.at(0));
            bool renamed = false;
            path = PartsCsv::freeImportPath(folder, code, fmt(clock, QStringLiteral("yyMMddhhmmss")), &renamed);
            if (renamed)
                say(QStringLiteral("同名ありファイル名変更：") + path);
            try {
                TQuarnQMF qmf;
                written = qmf.WriteFileQMF(path, &data) == 1;
            } catch (const EPartFileError &e) {
                say(e.message());
                written = false;
            }
        }
        if (!written) {
            say(QStringLiteral("ファイル作成失敗：CSV=") + line + QStringLiteral(" DIR=") + targetFolder);
            say(lineNo + QStringLiteral("行目のデータファイル作成でエラー") + line);
            return fail(lineNo + QStringLiteral("行目のファイル作成でエラー"));
        }
        say(QStringLiteral("ファイル作成完了：") + path);
        result.files.append(path);
        ++result.count;
        if (onFileMade)
            onFileMade(result.count);
    }
    result.ok = true;
    result.message = QStringLiteral("インポート完了");
    say(result.message);
    return result;
}

QList<TPartsCsvRow> ReadPartFilesForExport(const QString &folder)
{
    QList<TPartsCsvRow> rows;
    const QDir dir(folder);
    const QStringList names = dir.entryList({ QStringLiteral("*.qmf") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        TQuarnQMF qmf;
        if (!qmf.SetFilePath(path))
            continue;
        TVaskFILE data;
        qmf.GetFileData(data);
        if (data.PartsRec.isEmpty())
            continue;
        rows.append({ path, data.PartsRec.first() });
    }
    return rows;
}

TPartsCsvResult ExportPartsCsv(const QString &path, const QList<TVaskParts> &parts, const TPartsCsvLog &log)
{
    const auto say = [&log](const QString &text) {
        if (log)
            log(text);
    };
    QString text = PartsCsv::headerLine() + QStringLiteral("\r\n");
    int n = 0;
    for (const TVaskParts &p : parts) {
        const QString line = PartsCsv::partToLine(p);
        text += line + QStringLiteral("\r\n");
        say(QString::number(++n) + QStringLiteral("行目を出力完了：") + line);
    }
    TPartsCsvResult result;
    QString error;
    if (!writeFileAtomically(path, Cp932::encode(text), &error)) {
        result.message = QStringLiteral("ファイルの保存に失敗しました：") + error;
        say(result.message);
        return result;
    }
    result.ok = true;
    result.count = n;
    result.message = QString::number(n) + QStringLiteral("件を出力しました。");
    say(result.message);
    return result;
}

TPartsCsvSelection ApplyExportSelection(const QList<bool> &checked, const QList<bool> &inSpec,
                                        const QStringList &codes)
{
    TPartsCsvSelection out;
    out.checked = checked;
    bool anyChecked = false;
    for (qsizetype i = 0; i < out.checked.size(); ++i) {
        if (!out.checked.at(i))
            continue;
        anyChecked = true;
        if (!inSpec.value(i)) {
            out.checked[i] = false;
            out.outsideCodes.append(codes.value(i));
        }
    }
    if (!out.outsideCodes.isEmpty())
        out.warning = QStringLiteral("規格外の部品\r\n") + out.outsideCodes.join(QStringLiteral("\r\n"))
            + QStringLiteral("\r\n上記の部品は、「規格内」では無いのでチェックを除外しました");
    if (!anyChecked) {
        for (qsizetype i = 0; i < out.checked.size(); ++i)
            out.checked[i] = inSpec.value(i);
    }
    return out;
}
