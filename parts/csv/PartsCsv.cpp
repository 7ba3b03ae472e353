/*
 * Carries part data between CSV text and part files. An import decodes the bytes, cuts them into
 * records, requires the exact header line and turns each further record into a .qmf file holding
 * one part, stopping at the first record that fails. An export goes the other way: the first part
 * of each .qmf file in a folder is read, the ticked rows are settled against the specification,
 * and the chosen parts are written as one code page 932 text. Columns are matched by position
 * alone, so headerNames, partToFields and fieldsToPart must keep the same order.
 */
#include "PartsCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "CatalogFiles.h"
#include "CommFunction.h"
#include "CommaText.h"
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
    // Here the text is longer than n, so index n - 1 exists. A cut at 30 that would split a pair
    // keeps 29 units.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString fmt(const TPartsCsvClock &clock, const QString &format)
{
    return (clock ? clock() : QDateTime::currentDateTime()).toString(format);
}

// The records of a CSV text: a line break ends a record except inside a quoted field, where it
// is part of the field (a comment written over several lines). CR LF, LF and CR end a record,
// and a break at the very end adds no empty record. A UTF-8 byte-order mark selects UTF-8;
// otherwise the text is code page 932. Quotes are followed the way SplitCommaText reads them:
// a field is quoted when its first character after blanks is a quote, and "" inside it is one.
QStringList readRecords(const QByteArray &bytes)
{
    // ExportPartsCsv writes code page 932 without a mark, so its files take the second branch.
    const QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : Cp932::decode(bytes);
    QStringList records;
    QString record;
    bool atFieldStart = true;
    bool quoted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            record += c;
            if (c == u'"') {
                // Both quotes of a doubled pair are kept, because the record stays raw text that
                // SplitCommaText takes apart later. In "a""b" the inner pair therefore does not
                // close the field.
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    record += text.at(++i);
                } else {
                    quoted = false;
                    atFieldStart = true; // a field may follow a closing quote at once
                }
            }
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            // CR LF is taken as one break; otherwise the LF would add an empty record.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            records.append(record);
            record.clear();
            atFieldStart = true;
            continue;
        }
        record += c;
        // A quote in mid-field is plain text: a"b opens nothing, while a "b does, since the blank
        // sets atFieldStart again.
        if (atFieldStart && c == u'"')
            quoted = true;
        else
            atFieldStart = c == u',' || (c.unicode() >= 1 && c.unicode() <= u' '); // blanks end a bare field
    }
    // Keeps a last record that has no line break. A quote left open lands here too, with the rest
    // of the text in one record.
    if (!record.isEmpty())
        records.append(record);
    return records;
}

// Opens an existing regular file for reading without waiting: a FIFO or a device named like a
// CSV file would otherwise block the open or the read for ever.
bool readRegularFile(const QString &path, QByteArray &bytes)
{
    // O_NONBLOCK lets the open of a FIFO return at once, O_NOCTTY keeps a terminal from becoming
    // the controlling one, and O_CLOEXEC keeps the descriptor out of started programs.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // The check is made on the open descriptor, not the path, so it concerns the very file that is
    // read afterwards.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    QFile file;
    // Once this open succeeds the QFile closes the descriptor; until then every exit has to close
    // it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    bytes = file.readAll();
    // readAll also returns what it got before an error, so only the error state tells a complete
    // read. An empty file counts as read.
    return file.error() == QFileDevice::NoError;
}

// Taken and Failed are kept apart because claimImportPath tries another name after Taken but must
// give up after Failed, or it would loop for ever in a folder it cannot write to.
enum class TNewFile
{
    Made,
    Taken,
    Failed
};

// Creates path as a new empty file, the way the operating system guarantees no one else has the
// name: any existing entry, a symbolic link included (even one whose target is missing), makes
// the name taken. The part file is then saved over this file of our own.
TNewFile createNewFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return TNewFile::Made;
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is missing, hence the separate
    // isSymLink().
    return info.exists() || info.isSymLink() ? TNewFile::Taken : TNewFile::Failed;
}

// The design time of a file: "YYMMDDHHNNSS" from "20YY/MM/DD HH:NN:SS".
QString importTimeStamp(QString value)
{
    value.remove(u'/');
    value.remove(u' ');
    value.remove(u':');
    // "2024/05/06 07:08:09" becomes "20240506070809" and then "240506070809". Nothing is padded or
    // checked, and an empty value stays empty.
    return value.mid(2, 12);
}

bool isOrnixCode(const QString &orderCode, const QString &internalCode, const QString &programFolder)
{
    // The prefix of the order code settles the matter first; the rule table is asked only for
    // other codes, by the type of the internal code.
    if (orderCode.startsWith(QLatin1String("W9-")) || orderCode.startsWith(QLatin1String("ORNIX-")))
        return true;
    return ReadTypeRule(QStringLiteral("ORNIX"), TypeOfCode(internalCode), programFolder) == QLatin1String("1");
}

} // namespace

namespace PartsCsv {

QStringList headerNames()
{
    return { QStringLiteral("Korvel発注型式"), QStringLiteral("内部コード"), QStringLiteral("制御付きコード"),
        QStringLiteral("お客様図番"), QStringLiteral("お客様部品名称"), QStringLiteral("部番"), QStringLiteral("数量"),
        QStringLiteral("検図"), QStringLiteral("設計"), QStringLiteral("製図"), QStringLiteral("コメント"),
        QStringLiteral("社名"), QStringLiteral("設計日時") };
}

QString headerLine() { return JoinQuotedFields(headerNames()); }

QStringList partToFields(const TVaskParts &p)
{
    // MirvTanCode goes first when set. fieldsToPart puts a "J8-" order code there, so such a code
    // returns to the first column on export.
    const QString orderCode = p.MirvTanCode.isEmpty() ? p.SinaCD.toString() : p.MirvTanCode.toString();
    return { orderCode, p.CatalogCD.toString(), p.QuarnCD.toString(), p.UserSinacd.toString(), p.UserSinaNm.toString(),
        p.Buban.toString(), QString::number(quint16(p.Suryo)), p.Kenzu.toString(), p.Sekkei.toString(),
        p.Seizu.toString(), p.ZuBikou.toString(), p.Shamei.toString(), FormatYMDHMS(p.SaveDate.toString()) };
}

QString partToLine(const TVaskParts &parts) { return JoinQuotedFields(partToFields(parts)); }

TVaskParts fieldsToPart(const QStringList &f, quint16 sysver, const QString &programFolder)
{
    TVaskParts p;
    // A column that is absent reads as empty, so a short list is accepted here; run() checks the
    // count beforehand.
    const auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    const QString orderCode = field(0);
    const QString internalCode = field(1);
    if (orderCode.startsWith(QLatin1String("J8-"))) {
        p.MirvTanCode = clip(orderCode, 30);
        p.SinaCD = clip(internalCode, 255);
    } else {
        // The whole code is kept; one too long to order has not been checked as such yet.
        p.SinaCD = clip(orderCode, 255);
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
    // Text that is no whole number, such as an empty field or "2.5", gives a quantity of 1.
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
    // The length is that of the uncut order code: 74 units give '1' and 75 give '0', which
    // kindStatusText shows as unfinished. A "J8-" code gets '1' at any length.
    p.Kind = !orderCode.startsWith(QLatin1String("J8-")) && orderCode.size() > 74 ? u'0' : u'1';
    p.isOrnix = isOrnixCode(orderCode, internalCode, programFolder);
    return p;
}

QString safeFileName(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        // Replaced one for one, so "A/B*1" becomes "A_B_1". A slash left in would be read as a
        // folder, and a quoted field can bring line breaks with it.
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    return out;
}

// Returns the path of an empty file it has just created, or an empty string on failure. The caller
// must fill or remove that file. The folder has to end with a slash, since the name is simply
// appended.
QString claimImportPath(const QString &folder, const QString &code, const QString &stamp, bool *renamed)
{
    if (renamed)
        *renamed = false;
    QString path = folder + QStringLiteral("IMPORT_") + code + QStringLiteral(".qmf");
    TNewFile made = createNewFile(path);
    if (made == TNewFile::Taken) {
        // For code AB and stamp 240506070809 the names tried are IMPORT_AB,
        // IMPORT_240506070809_AB, then the same with _2, _3 and so on.
        const QString stem = folder + QStringLiteral("IMPORT_") + stamp + u'_' + code;
        path = stem + QStringLiteral(".qmf");
        // Never write over an earlier file, not even one made in the same second.
        for (int n = 2; (made = createNewFile(path)) == TNewFile::Taken; ++n)
            path = stem + u'_' + QString::number(n) + QStringLiteral(".qmf");
        if (renamed)
            *renamed = true;
    }
    return made == TNewFile::Made ? path : QString();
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
    // Outside Windows QFileInfo splits at "/" only, so backslashes are turned first. "C:\out\list"
    // then loses its folder and ends as "list.csv".
    name.replace(u'\\', u'/');
    name = QFileInfo(name).fileName();
    if (!name.toLower().contains(QLatin1String(".csv")))
        name += QLatin1String(".csv");
    return name;
}

} // namespace PartsCsv

// Records are handled one at a time, without a check of the whole text first, so files made before
// a failing record stay on disk.
TPartsCsvResult TPartsCsvImport::run() const
{
    const auto say = [this](const QString &text) {
        if (log)
            log(text);
    };
    TPartsCsvResult result;
    // Returns the shared result, so a failed run still reports the count and paths of the files
    // already made.
    const auto fail = [&](const QString &message) {
        result.ok = false;
        result.message = message;
        return result;
    };

    if (!QFileInfo(csvPath).isFile()) {
        const QString message = QStringLiteral("ファイルが見つかりません：") + csvPath;
        say(message);
        return fail(message);
    }
    QByteArray bytes;
    if (!readRegularFile(csvPath, bytes)) {
        const QString message = QStringLiteral("ファイルが読めません：") + csvPath;
        say(message);
        return fail(message);
    }
    const QStringList lines = readRecords(bytes);

    const QString firstLine = lines.isEmpty() ? QString() : lines.first();
    // The whole line is compared, quoting included, so renamed or reordered columns are refused.
    // An empty file gives an empty first line and is refused here as well.
    if (firstLine != PartsCsv::headerLine()) {
        const QString message = QStringLiteral("ヘッダー情報が不正です：") + firstLine;
        say(message);
        return fail(message);
    }

    QString folder = QDir::fromNativeSeparators(targetFolder);
    if (!folder.endsWith(u'/'))
        folder += u'/';

    // Record 0 is the header, so j numbers the data from 1. A field written over several lines
    // still counts as one record.
    for (qsizetype j = 1; j < lines.size(); ++j) {
        const QString &line = lines.at(j);
        const QString lineNo = QString::number(j);
        say(lineNo + QStringLiteral("行目を取り込み中"));
        const QStringList fields = SplitCommaText(line);
        // The direct at(0) and at(1) below rely on this check.
        if (fields.size() != PartsCsv::ColumnCount) {
            const QString message = lineNo + QStringLiteral("行目のデータ数が不正＝") + QString::number(fields.size());
            say(message);
            return fail(message);
        }

        QString path;
        bool written = false;
        // A record without internal code gets no file and falls into the failure branch below,
        // which ends the import.
        if (!fields.at(1).isEmpty()) {
            TVaskFILE data;
            data.Prop.PrtCount = 1;
            data.Prop.Memo = fmt(clock, QStringLiteral("yyyy/MM/dd hh:mm:ss")) + QStringLiteral(" インポートより生成");
            data.PartsRec.append(PartsCsv::fieldsToPart(fields, sysver, programFolder));

            const QString code = PartsCsv::safeFileName(fields.at(0));
            bool renamed = false;
            path = PartsCsv::claimImportPath(folder, code, fmt(clock, QStringLiteral("yyMMddhhmmss")), &renamed);
            if (renamed)
                say(QStringLiteral("同名ありファイル名変更：") + path);
            if (!path.isEmpty()) {
                // The writer can report failure by its return value or by an exception; both leave
                // written false.
                try {
                    TQuarnQMF qmf;
                    written = qmf.WriteFileQMF(path, &data) == 1;
                } catch (const EPartFileError &e) {
                    say(e.message());
                    written = false;
                }
                // The claimed file already exists, so it is removed to leave no empty or partial
                // part file and to free the name.
                if (!written)
                    QFile::remove(path);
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
    // A text with only the header also ends here, as a success with a count of 0.
    result.ok = true;
    result.message = QStringLiteral("インポート完了");
    say(result.message);
    return result;
}

QList<TPartsCsvRow> ReadPartFilesForExport(const QString &folder)
{
    QList<TPartsCsvRow> rows;
    const QDir dir(folder);
    // Subfolders are not searched. Sorting by name without regard to case fixes the order of the
    // rows.
    const QStringList names = dir.entryList({ QStringLiteral("*.qmf") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        TQuarnQMF qmf;
        // Files that cannot be opened as part files, or that hold no part, are left out without a
        // message.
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
    // The text is complete before the single write, so the log lines above tell of records
    // prepared, not yet saved. The count is set only after the save.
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

// The lists run in parallel by row. With ticks yes, yes, no and inSpec yes, no, yes, only the
// first row stays ticked and the second code goes into the warning. With no ticks at all, rows one
// and three are selected.
TPartsCsvSelection ApplyExportSelection(const QList<bool> &checked, const QList<bool> &inSpec, const QStringList &codes)
{
    TPartsCsvSelection out;
    out.checked = checked;
    bool anyChecked = false;
    for (qsizetype i = 0; i < out.checked.size(); ++i) {
        if (!out.checked.at(i))
            continue;
        // Set before the tick may be dropped: if only rows outside the specification were ticked,
        // the result is an empty selection, not every row inside it.
        anyChecked = true;
        // value() gives false past the end of the list, so a row without an entry counts as
        // outside.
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
